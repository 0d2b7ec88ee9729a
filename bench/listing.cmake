# The listing benchmark is built here.
