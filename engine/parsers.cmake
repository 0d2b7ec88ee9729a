# Filled in as the parsers part of the engine is built.
