# The main window's services without widgets, and the about box (offscreen).
ostrand_add_test(ui_services_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services/AboutRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/services/MaskMenuTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/services/LogFileAppendTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/services/ViewerLauncherTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/services/MainServiceRulesTest.cpp
  LIBS ostrand_ui_services
  LABELS ui)
ostrand_add_test(ui_about_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services/AboutTest.cpp
          QT_MAIN fusion
  LIBS ostrand_ui_about Qt6::Test
  LABELS ui)
# The box's own files next to the test program, as next to the main program.
ostrand_copy_about_assets(ui_about_test)
