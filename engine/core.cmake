# Filled in as the core part of the engine is built.
