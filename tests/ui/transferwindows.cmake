# The transfer progress window and the manager, offscreen with queues that never
# reach the network.
ostrand_add_test(ui_transfer_windows_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transferwindows/TransferWindowsTest.cpp
          QT_MAIN fusion
  LIBS ostrand_ui_transferwindows Qt6::Test
  LABELS ui)
target_include_directories(ui_transfer_windows_test PRIVATE ${PROJECT_SOURCE_DIR})

# The same with the real engine against pyftpdlib on loopback.
ostrand_add_test(ui_transfer_windows_real_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transferwindows/RealServerWindowsTest.cpp
          QT_MAIN fusion
  LIBS ostrand_ui_transferwindows ostrand_test_support Qt6::Test
  LABELS ui network)
target_include_directories(ui_transfer_windows_real_test PRIVATE ${PROJECT_SOURCE_DIR})

# The log lists' pop-up menu.
ostrand_add_test(ui_log_popup_menu_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transferwindows/LogPopupMenuTest.cpp
          QT_MAIN fusion
  LIBS ostrand_ui_transferwindows Qt6::Test
  LABELS ui)
target_include_directories(ui_log_popup_menu_test PRIVATE ${PROJECT_SOURCE_DIR})

# The Viewer page, offscreen.
ostrand_add_test(ui_viewer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transferwindows/ViewerPageTest.cpp
          QT_MAIN fusion
  LIBS ostrand_ui_transferwindows
  LABELS ui)
target_include_directories(ui_viewer_test PRIVATE ${PROJECT_SOURCE_DIR})

# Reordering the waiting list with a real mouse drag, on an Xvfb of the test's own.
if(NOT OSTRAND_SANITIZE)
  ostrand_add_test(ui_transfer_manager_drag_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/transferwindows/ManagerDragTest.cpp
    LIBS ostrand_ui_transferwindows Qt6::Test
    LABELS ui)
  target_include_directories(ui_transfer_manager_drag_test PRIVATE ${PROJECT_SOURCE_DIR})
endif()
