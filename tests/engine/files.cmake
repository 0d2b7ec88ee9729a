# The diagnostic log, the shared utilities and the safe file stream.
ostrand_add_test(engine_files_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/files/DebugLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/files/FileFlusherTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/files/FTPUtilsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/files/SafeFileStreamTest.cpp
  LIBS ostrand_engine_files
  LABELS sanitize)
