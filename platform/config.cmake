# Filled in as the config part of the platform layer is built.
