# The settings record, the settings file, and the tool-tip switch they apply.
add_library(ostrand_ui_options STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationHints.cpp)
target_include_directories(ostrand_ui_options PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_options
  PUBLIC ostrand_platform_config ostrand_platform_dialogs ostrand_engine_core ostrand_engine_files Qt6::Core)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_options)
