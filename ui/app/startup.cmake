# Start-up rules of the main program that need no window: where it opens, the
# layout values read with it, its command-line switches, and the rules of the main
# window that need no widget.
add_library(ostrand_ui_startup STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WindowPlacement.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineSwitches.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineSwitches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowRules.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostMenuRules.h
  ${CMAKE_CURRENT_LIST_DIR}/HostMenuRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewStyleRules.h
  ${CMAKE_CURRENT_LIST_DIR}/ViewStyleRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineRun.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationTitle.h
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationTitle.cpp)
target_include_directories(ostrand_ui_startup PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_startup PUBLIC ostrand_platform_config)
