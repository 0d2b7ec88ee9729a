# The main window's services without widgets.
ostrand_add_test(ui_services_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/services/AboutRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/services/MaskMenuTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/services/LogFileAppendTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/services/ViewerLauncherTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/services/MainServiceRulesTest.cpp
  LIBS ostrand_ui_services
  LABELS ui)
