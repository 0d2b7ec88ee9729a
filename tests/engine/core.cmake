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

ostrand_add_test(engine_held_connection_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core/HeldConnectionTest.cpp
  LIBS ostrand_engine_core ostrand_test_support_scripted Qt6::Core
  LABELS sanitize network)

ostrand_add_test(engine_command_listener_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core/CommandListenerTest.cpp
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

# The fuzz target of the reply reader and parsers (see ostrand_add_fuzz_target).
ostrand_add_fuzz_target(engine_reply_fuzz
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/core/ReplyFuzz.cpp
    ${PROJECT_SOURCE_DIR}/engine/core/ReplyParsing.cpp
    ${PROJECT_SOURCE_DIR}/engine/core/ReplyReader.cpp
  LIBS ostrand_engine_files
  LABELS engine sanitize)
set_target_properties(engine_reply_fuzz PROPERTIES AUTOMOC OFF)
