# The main window, its frame, docks and wiring, the start-up rules (where the window
# opens, the layout values read with it, the enable rules of its menus), and the
# program's start and end.
add_library(ostrand_ui_app STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Application.h
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationTitle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationTitle.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/HostMenuRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostMenuRules.h
  ${CMAKE_CURRENT_LIST_DIR}/HostSide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostSide.h
  ${CMAKE_CURRENT_LIST_DIR}/HostTabBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostTabBar.h
  ${CMAKE_CURRENT_LIST_DIR}/LocalSide.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalSide.h
  ${CMAKE_CURRENT_LIST_DIR}/MainAutomationWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainAutomationWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowChooser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowLeftQueues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowRules.h
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowTitle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowTransfers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainWindowViews.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramIcon.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgramIcon.h
  ${CMAKE_CURRENT_LIST_DIR}/SideHelpers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SideHelpers.h
  ${CMAKE_CURRENT_LIST_DIR}/ToolbarGrip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToolbarGrip.h
  ${CMAKE_CURRENT_LIST_DIR}/UnattendedAnswers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnattendedAnswers.h
  ${CMAKE_CURRENT_LIST_DIR}/UnattendedRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnattendedRun.h
  ${CMAKE_CURRENT_LIST_DIR}/UnattendedRunReport.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnattendedRunUploads.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewStyleRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewStyleRules.h
  ${CMAKE_CURRENT_LIST_DIR}/WindowPlacement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/WindowPlacement.h
)
target_include_directories(ostrand_ui_app PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_app
  PUBLIC ostrand_ui_model ostrand_ui_session ostrand_ui_commands ostrand_ui_views ostrand_ui_dialogs
         ostrand_ui_services ostrand_ui_transfer ostrand_ui_transferwindows ostrand_ui_automation ostrand_ui_dnd
         ostrand_platform_instance ostrand_platform_dialogs ostrand_platform_sound ostrand_platform_config
         ostrand_controls_widgets ostrand_engine ostrand_platform_version Qt6::Widgets Qt6::DBus)

add_executable(ostrand ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(ostrand PRIVATE ostrand_ui_app)
ostrand_copy_control_assets(ostrand)
ostrand_copy_about_assets(ostrand)
install(TARGETS ostrand RUNTIME DESTINATION bin)
