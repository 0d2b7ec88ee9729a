# The diagnostic log and line routines, the shared string, URL and file utilities,
# the safe file stream and the lock of a file being written.
add_library(ostrand_engine_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DebugLog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileFlusher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPUtils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LockedFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SafeFileStream.cpp)
target_include_directories(ostrand_engine_files PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_engine_files PUBLIC ostrand_platform_config ostrand_platform_format Threads::Threads)
target_link_libraries(ostrand_engine INTERFACE ostrand_engine_files)
