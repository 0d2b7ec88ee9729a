# The command-line usage window.
add_library(ostrand_ui_usage STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineOptions.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineOptions.cpp)
target_include_directories(ostrand_ui_usage PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_usage PUBLIC ostrand_ui_startup Qt6::Widgets)
