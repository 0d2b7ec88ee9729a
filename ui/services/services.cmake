# The main window's services that need no pane and no widget (log file, viewer,
# mask menu, debug mode, clipboard texts, menu tables, the about box's rules): boxes
# go through the message road.
add_library(ostrand_ui_services STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AboutRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AboutRules.h
  ${CMAKE_CURRENT_LIST_DIR}/LogFileAppend.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogFileAppend.h
  ${CMAKE_CURRENT_LIST_DIR}/MainServiceRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainServiceRules.h
  ${CMAKE_CURRENT_LIST_DIR}/MaskMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaskMenu.h
  ${CMAKE_CURRENT_LIST_DIR}/UrlOpener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UrlOpener.h
  ${CMAKE_CURRENT_LIST_DIR}/ViewerLauncher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerLauncher.h
)
target_include_directories(ostrand_ui_services PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_services
  PUBLIC ostrand_ui_model ostrand_engine_files ostrand_platform_messages Qt6::Core Qt6::Gui
  PRIVATE ostrand_platform_version)
