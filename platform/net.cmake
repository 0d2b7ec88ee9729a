# Filled in as the net part of the platform layer is built.
