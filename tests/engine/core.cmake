# Tests of the engine core: tables and the command queue, then the connection
# component against the scripted peer and against real servers.
ostrand_add_test(engine_core_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core/EngineTablesTest.cpp
  LIBS ostrand_engine_core
  LABELS sanitize)

ostrand_add_test(engine_scripted_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/core/ScriptedLoginTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/ScriptedControlTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/ScriptedDataTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/ScriptedHostileTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/core/HttpDownloadTest.cpp
  LIBS ostrand_engine_core ostrand_test_support_scripted Qt6::Core
  LABELS sanitize network)

ostrand_add_test(engine_real_login_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core/RealServerLoginTest.cpp
  LIBS ostrand_engine_core ostrand_test_support Qt6::Core
  LABELS sanitize network)

ostrand_add_test(engine_real_transfer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core/RealServerTransferTest.cpp
  LIBS ostrand_engine_core ostrand_test_support Qt6::Core
  LABELS sanitize network)
