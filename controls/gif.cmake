# Filled in as the gif part of the controls is built.
