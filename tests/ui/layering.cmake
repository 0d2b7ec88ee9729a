# Rules of the user interface's folders, checked on the sources.
add_test(NAME ui_engine_reach_rule
  COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/layering/EngineReach.cmake)
set_tests_properties(ui_engine_reach_rule PROPERTIES LABELS "ui")
