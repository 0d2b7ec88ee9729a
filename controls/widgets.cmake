# Filled in as the widgets part of the controls is built.
