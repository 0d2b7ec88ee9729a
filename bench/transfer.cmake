# The transfer benchmark is built here.
