# The commands that menus, toolbar, drag and drop, automation and the command line
# call alike, and the table of the main window's commands with their enable rules.
add_library(ostrand_ui_commands STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CommandActions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandActions.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandTable.h
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/EnableRule.h
  ${CMAKE_CURRENT_LIST_DIR}/PaneCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaneCommands.h
  ${CMAKE_CURRENT_LIST_DIR}/ThemeIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ThemeIcon.h
  ${CMAKE_CURRENT_LIST_DIR}/UrlCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UrlCommands.h
)
target_include_directories(ostrand_ui_commands PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_commands
  PUBLIC ostrand_ui_model ostrand_ui_session ostrand_ui_transfer ostrand_ui_views ostrand_ui_dialogs ostrand_engine_core
         ostrand_engine_transfer ostrand_platform_dialogs Qt6::Widgets)
