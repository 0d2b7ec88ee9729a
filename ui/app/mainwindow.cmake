# The main window, its commands, and the program's start and end.
add_library(ostrand_ui_mainwindow STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowTransfers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostSide.h
  ${CMAKE_CURRENT_LIST_DIR}/HostSide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowViews.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolbarGrip.h
  ${CMAKE_CURRENT_LIST_DIR}/ToolbarGrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowTitle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowExit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowChooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalSide.h
  ${CMAKE_CURRENT_LIST_DIR}/LocalSide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SideHelpers.h
  ${CMAKE_CURRENT_LIST_DIR}/SideHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostTabBar.h
  ${CMAKE_CURRENT_LIST_DIR}/HostTabBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainAutomationTarget.h
  ${CMAKE_CURRENT_LIST_DIR}/MainAutomationTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Application.h
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${PROJECT_SOURCE_DIR}/ui/commands/EnableRule.h
  ${PROJECT_SOURCE_DIR}/ui/commands/CommandTable.h
  ${PROJECT_SOURCE_DIR}/ui/commands/CommandTable.cpp
  ${PROJECT_SOURCE_DIR}/ui/commands/CommandActions.h
  ${PROJECT_SOURCE_DIR}/ui/commands/CommandActions.cpp
  ${PROJECT_SOURCE_DIR}/ui/commands/ConnectionCommands.h
  ${PROJECT_SOURCE_DIR}/ui/commands/ConnectionCommands.cpp
  ${PROJECT_SOURCE_DIR}/ui/commands/PaneCommands.h
  ${PROJECT_SOURCE_DIR}/ui/commands/PaneCommands.cpp
  ${PROJECT_SOURCE_DIR}/ui/commands/UrlCommands.h
  ${PROJECT_SOURCE_DIR}/ui/commands/UrlCommands.cpp)
set_target_properties(ostrand_ui_mainwindow PROPERTIES AUTOMOC ON)
target_include_directories(ostrand_ui_mainwindow PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_mainwindow
  PUBLIC ostrand_ui_views ostrand_ui_transfer_windows ostrand_ui_sites_dialogs ostrand_ui_services ostrand_ui_about ostrand_ui_startup ostrand_ui_usage
         ostrand_ui_automation ostrand_platform_instance ostrand_platform_dialogs ostrand_platform_sound
         ostrand_controls_widgets ostrand_engine Qt6::Widgets)
target_compile_definitions(ostrand_ui_mainwindow PRIVATE OSTRAND_VERSION="${PROJECT_VERSION}")
