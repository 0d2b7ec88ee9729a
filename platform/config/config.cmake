# INI files, the per-user store, and where the program's written files go.
# Free of Qt, so every part of the programs can use it.
add_library(ostrand_platform_config STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AppPaths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileWrites.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnreadFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UserRegistry.cpp)
target_include_directories(ostrand_platform_config PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_platform INTERFACE ostrand_platform_config)

