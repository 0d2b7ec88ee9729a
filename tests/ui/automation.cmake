# The automation service, on a private session bus started by the test.
ostrand_add_test(ui_automation_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/automation/AutomationServiceTest.cpp
  LIBS ostrand_ui_automation Qt6::Test
  LABELS ui)
target_include_directories(ui_automation_test PRIVATE ${PROJECT_SOURCE_DIR})
