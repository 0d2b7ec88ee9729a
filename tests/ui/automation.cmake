# The automation service, on a private session bus started by the test.
ostrand_add_test(ui_automation_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/automation/AutomationServiceTest.cpp
  LIBS ostrand_ui_automation Qt6::Test
  LABELS ui)
target_include_directories(ui_automation_test PRIVATE ${PROJECT_SOURCE_DIR})

# The target the service drives, with a stand-in for the main window's functions.
ostrand_add_test(ui_automation_target_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/automation/MainAutomationTargetTest.cpp
  LIBS ostrand_ui_automation
  LABELS ui sanitize)
target_include_directories(ui_automation_target_test PRIVATE ${PROJECT_SOURCE_DIR})

# End to end: the program started by the session bus, driven by a real client
# (python3-dbus) against pyftpdlib, on a session bus of the test's own.
add_test(NAME ui_automation_end_to_end
  COMMAND sh -c "d=$(mktemp -d) && XDG_DATA_HOME=\"$d\" dbus-run-session -- /usr/bin/python3 \"$0\" \"$1\" \"$2\"; rc=$?; rm -rf \"$d\"; exit $rc"
          ${CMAKE_CURRENT_LIST_DIR}/automation/automation_e2e.py $<TARGET_FILE:ostrand>
          ${PROJECT_SOURCE_DIR}/tests/support/pyftpd_server.py)
set_tests_properties(ui_automation_end_to_end PROPERTIES LABELS "ui;network;dbus" TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Abort, then ConnectTo at once, fifty times, from a real client on a session bus of
# the test's own, against a loopback port nobody listens on.
add_test(NAME ui_automation_stop_then_connect
  COMMAND sh -c "d=$(mktemp -d) && XDG_DATA_HOME=\"$d\" dbus-run-session -- /usr/bin/python3 \"$0\" \"$1\"; rc=$?; rm -rf \"$d\"; exit $rc"
          ${CMAKE_CURRENT_LIST_DIR}/automation/stop_then_connect_e2e.py $<TARGET_FILE:ostrand>)
set_tests_properties(ui_automation_stop_then_connect PROPERTIES LABELS "ui;network;dbus" TIMEOUT 600
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Calls while a download has the pane's connection, against a throttled pyftpdlib.
add_test(NAME ui_automation_busy_end_to_end
  COMMAND sh -c "d=$(mktemp -d) && XDG_DATA_HOME=\"$d\" dbus-run-session -- /usr/bin/python3 \"$0\" \"$1\" \"$2\"; rc=$?; rm -rf \"$d\"; exit $rc"
          ${CMAKE_CURRENT_LIST_DIR}/automation/automation_busy_e2e.py $<TARGET_FILE:ostrand>
          ${PROJECT_SOURCE_DIR}/tests/support/pyftpd_server.py)
set_tests_properties(ui_automation_busy_end_to_end PROPERTIES LABELS "ui;network;dbus" TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")

# Two clients that start at the same moment, each served by a process of its own.
add_test(NAME ui_automation_two_clients_end_to_end
  COMMAND sh -c "d=$(mktemp -d) && XDG_DATA_HOME=\"$d\" dbus-run-session -- /usr/bin/python3 \"$0\" \"$1\" \"$2\"; rc=$?; rm -rf \"$d\"; exit $rc"
          ${CMAKE_CURRENT_LIST_DIR}/automation/automation_two_clients_e2e.py $<TARGET_FILE:ostrand>
          ${PROJECT_SOURCE_DIR}/tests/support/pyftpd_server.py)
set_tests_properties(ui_automation_two_clients_end_to_end PROPERTIES LABELS "ui;network;dbus" TIMEOUT 300
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
