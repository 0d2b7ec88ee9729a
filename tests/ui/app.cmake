# Start-up rules of the main program.
find_package(Qt6 REQUIRED COMPONENTS Network)  # the first-start test listens on a TCP port
ostrand_add_test(ui_startup_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/WindowPlacementTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/app/MainWindowRulesTest.cpp
  LIBS ostrand_ui_app
  LABELS ui)
target_include_directories(ui_startup_test PRIVATE ${PROJECT_SOURCE_DIR})
# The host list's pop-up menu: its enable table and default item.
ostrand_add_test(ui_host_menu_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/HostMenuRulesTest.cpp
  LIBS ostrand_ui_app
  LABELS ui)
target_include_directories(ui_host_menu_rules_test PRIVATE ${PROJECT_SOURCE_DIR})
# The view-style buttons' cycle and checks, and the toolbar grip's rule.
ostrand_add_test(ui_view_style_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/app/ViewStyleRulesTest.cpp
  LIBS ostrand_ui_app
  LABELS ui)
target_include_directories(ui_view_style_rules_test PRIVATE ${PROJECT_SOURCE_DIR})

# The main window and the main program's start and end.
set(OSTRAND_MAINWINDOW_TESTS ${CMAKE_CURRENT_LIST_DIR}/app)
ostrand_add_test(ui_main_window_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowTabsTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app Qt6::Test
  LABELS ui sanitize)

ostrand_add_test(ui_main_window_server_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowServerTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_main_program_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainProgramProcessTest.cpp
          QT_MAIN core
  LIBS ostrand_ui_services Qt6::Core Qt6::Gui Qt6::DBus Qt6::Test
  LABELS ui)
target_include_directories(ui_main_program_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(ui_main_program_test PRIVATE OSTRAND_CMAKE_COMMAND="${CMAKE_COMMAND}")
add_dependencies(ui_main_program_test ostrand tamberlo ostrand_icons)

ostrand_add_test(ui_main_window_http_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowHttpTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app Qt6::Test
  LABELS ui network)

# Stop and Disconnect while a refused connection is retried.
ostrand_add_test(ui_main_window_stop_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowStopTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app Qt6::Test
  LABELS ui network)
# Stop and at once Reconnect, as keys on the real window (Xvfb, xdotool).
if(NOT OSTRAND_SANITIZE)
  ostrand_add_test(ui_main_window_stop_reconnect_xvfb_test
    SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowStopReconnectXvfbTest.cpp
    LIBS ostrand_ui_app Qt6::Test
    LABELS ui xvfb network)
  target_include_directories(ui_main_window_stop_reconnect_xvfb_test PRIVATE ${PROJECT_SOURCE_DIR})
endif()

ostrand_add_test(ui_command_line_transfers_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/CommandLineTransfersTest.cpp
          QT_MAIN core
  LIBS Qt6::Core Qt6::Test ostrand_test_support ostrand_test_support_scripted
  LABELS ui network)
target_include_directories(ui_command_line_transfers_test PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(ui_command_line_transfers_test ostrand)

# "-x" runs as scripts and cron jobs start them: a table of real processes under a
# bare X server, none of which may wait at a box or report work not done as done.
ostrand_add_test(ui_unattended_run_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/UnattendedRunTest.cpp
          QT_MAIN core
  LIBS Qt6::Core Qt6::Test ostrand_test_support ostrand_test_support_scripted
  LABELS ui network)
target_include_directories(ui_unattended_run_test PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(ui_unattended_run_test PRIVATE OSTRAND_README="${PROJECT_SOURCE_DIR}/README.md")
add_dependencies(ui_unattended_run_test ostrand)

# How a "-x" run with nothing to transfer ends: its log-out, as a real process.
ostrand_add_test(ui_unattended_run_end_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/UnattendedRunEndTest.cpp
          QT_MAIN core
  LIBS Qt6::Core Qt6::Test ostrand_test_support ostrand_test_support_scripted
  LABELS ui network)
target_include_directories(ui_unattended_run_end_test PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(ui_unattended_run_end_test ostrand)

# The host list's pop-up menu and the host commands behind it, against a real server.
ostrand_add_test(ui_host_menu_server_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/HostMenuServerTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test
  LABELS ui network sanitize)
# The lists' view styles, their menus, the local column widths and the toolbar grip.
ostrand_add_test(ui_main_window_views_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowViewsTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app Qt6::Test
  LABELS ui)
# Help Contents, the activity animation's clicks, the queues' title and the manager's log menu.
ostrand_add_test(ui_main_window_help_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowHelpTitleTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app Qt6::Test
  LABELS ui)

# The main window's help, about box and clip from a copy installed under a prefix.
ostrand_add_test(ui_installed_data_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/InstalledDataTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app Qt6::Test
  LABELS ui)
target_compile_definitions(ui_installed_data_test PRIVATE OSTRAND_CMAKE_COMMAND="${CMAKE_COMMAND}")
add_dependencies(ui_installed_data_test ostrand tamberlo ostrand_icons)

# The quit question while a dragged-out file is still fetched, against a slowed server.
ostrand_add_test(ui_main_window_drag_out_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowDragOutQuitTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test
  LABELS ui network)
target_include_directories(ui_main_window_drag_out_test PRIVATE ${PROJECT_SOURCE_DIR})

# "-x" in the window: runs with nothing to transfer and failed log-ins end too.
ostrand_add_test(ui_main_window_exit_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowExitWhenDoneTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test
  LABELS ui network)

# Keys, open-menu shortcuts, host tab badges and finished queues, without a server;
# then the host side's keys and the automation chooser against pyftpdlib.
ostrand_add_test(ui_main_window_services_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowServicesTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app Qt6::Test
  LABELS ui)
ostrand_add_test(ui_main_window_services_server_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowServicesServerTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test
  LABELS ui network)
# A host tab or the whole window closed while its queue downloads, against a slowed server.
ostrand_add_test(ui_main_window_closing_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowClosingMidTransferTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test
  LABELS ui network sanitize)
target_include_directories(ui_main_window_closing_test PRIVATE ${PROJECT_SOURCE_DIR})

# Questions and dialogs whose pane, tab, queue or listed items change or go while they are open.
ostrand_add_test(ui_main_window_nested_loops_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowNestedLoopsTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test
  LABELS ui network sanitize)

# A fetch to look at (or Download Now) and an upload sharing the pane's connection, against a slowed server.
ostrand_add_test(ui_main_window_shared_connection_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowSharedConnectionTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test
  LABELS ui network)
target_include_directories(ui_main_window_shared_connection_test PRIVATE ${PROJECT_SOURCE_DIR})

# What a user meets first: the progress window opened by a download, the manager
# following the running queue, the host commands after a transfer, the focus after
# opening a remote folder, failed log-ins told, the first start and accessible names.
ostrand_add_test(ui_main_window_first_use_test
  SOURCES ${OSTRAND_MAINWINDOW_TESTS}/MainWindowFirstUseTest.cpp
          ${OSTRAND_MAINWINDOW_TESTS}/MainWindowFirstStartTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_app ostrand_test_support Qt6::Test Qt6::Network
  LABELS ui network)
target_include_directories(ui_main_window_first_use_test PRIVATE ${PROJECT_SOURCE_DIR})
