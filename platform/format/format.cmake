# The format routine for messages and log lines.
add_library(ostrand_platform_format STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Format.cpp)
target_include_directories(ostrand_platform_format PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_platform INTERFACE ostrand_platform_format)
