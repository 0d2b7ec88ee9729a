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

# A libFuzzer target for the reply reader and parsers, outside the default build:
# configure a tree with CMAKE_CXX_COMPILER=clang++ and -DOSTRAND_FUZZ=ON, then run
#   engine_reply_fuzz -max_total_time=60 <corpus folder>
if(OSTRAND_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_executable(engine_reply_fuzz
    ${CMAKE_CURRENT_LIST_DIR}/core/ReplyFuzz.cpp
    ${PROJECT_SOURCE_DIR}/engine/core/ReplyParsing.cpp
    ${PROJECT_SOURCE_DIR}/engine/core/ReplyReader.cpp)
  target_include_directories(engine_reply_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(engine_reply_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(engine_reply_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(engine_reply_fuzz PROPERTIES AUTOMOC OFF)
endif()
