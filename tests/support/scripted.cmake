# Filled in as the scripted server is built.
