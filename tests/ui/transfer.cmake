# Rules of transfers and of the transfer windows.
ostrand_add_test(ui_transfer_rules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer/NameConversionsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/transfer/TransferDecisionTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/transfer/ProgressFiguresTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/transfer/PreviewRoutingTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/transfer/LocalFilesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/transfer/TransferPlanningTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/transfer/TransferWindowRulesTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/transfer/TransferItemBuilderTest.cpp
  LIBS ostrand_ui_transfer ostrand_ui_model
  LABELS ui)
target_include_directories(ui_transfer_rules_test PRIVATE ${PROJECT_SOURCE_DIR})

# The download rules with the real engine against real servers on loopback.
ostrand_add_test(ui_transfer_real_server_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer/RealServerDownloadTest.cpp
  LIBS ostrand_ui_transfer ostrand_engine_core ostrand_test_support Qt6::Core
  LABELS ui network)
target_include_directories(ui_transfer_real_server_test PRIVATE ${PROJECT_SOURCE_DIR})

# The transfer jobs without a widget: panes that go mid-question, the end reported
# once; the action downloads against a real server on loopback.
ostrand_add_test(ui_transfer_job_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer/TransferJobTest.cpp
  LIBS ostrand_ui_transfer ostrand_ui_session ostrand_test_support Qt6::Core
  LABELS ui network)
target_include_directories(ui_transfer_job_test PRIVATE ${PROJECT_SOURCE_DIR})
