# A host pane letting go of its queue while an item runs, on quiet connections.
ostrand_add_test(ui_pane_queue_release_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/session/PaneQueueReleaseTest.cpp
  LIBS ostrand_ui_session Qt6::Core
  LABELS ui sanitize)

# A log-in stopped and replaced at once, fifty times, against a loopback port nobody
# listens on.
ostrand_add_test(ui_replaced_login_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/session/ReplacedLogInTest.cpp
  LIBS ostrand_ui_session Qt6::Core
  LABELS ui sanitize network)
