# Start-up rules of the main program.
ostrand_add_test(ui_startup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/WindowPlacementTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/app/CommandLineSwitchesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/app/MainWindowRulesTest.cpp
  LIBS ostrand_ui_startup
  LABELS ui)
target_include_directories(ui_startup_test PRIVATE ${PROJECT_SOURCE_DIR})
ostrand_add_test(ui_usage_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/CommandLineOptionsTest.cpp
          QT_MAIN fusion
  LIBS ostrand_ui_usage Qt6::Test
  LABELS ui)

# The host list's pop-up menu: its enable table and default item.
ostrand_add_test(ui_host_menu_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/HostMenuRulesTest.cpp
  LIBS ostrand_ui_startup
  LABELS ui)
target_include_directories(ui_host_menu_rules_test PRIVATE ${PROJECT_SOURCE_DIR})
# The view-style buttons' cycle and checks, and the toolbar grip's rule.
ostrand_add_test(ui_view_style_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/ViewStyleRulesTest.cpp
  LIBS ostrand_ui_startup
  LABELS ui)
target_include_directories(ui_view_style_rules_test PRIVATE ${PROJECT_SOURCE_DIR})
# The command table and the rules that enable its commands.
ostrand_add_test(ui_command_table_test
  SOURCES ${PROJECT_SOURCE_DIR}/tests/ui/commands/CommandTableTest.cpp
  LIBS ostrand_ui_mainwindow
  LABELS ui)
