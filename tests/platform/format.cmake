# The format routine for messages and log lines.
ostrand_add_test(platform_format_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/format/FormatTest.cpp
  LIBS ostrand_platform_format
  LABELS platform sanitize)
