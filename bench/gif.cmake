# The gif benchmark is built here.
