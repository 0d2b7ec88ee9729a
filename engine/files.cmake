# Filled in as the files part of the engine is built.
