# Filled in as the settings record is built.
