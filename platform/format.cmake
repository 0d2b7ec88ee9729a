# Filled in as the format routine is built.
