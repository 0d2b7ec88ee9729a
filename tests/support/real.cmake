# Filled in as the real-server fixture is built.
