# Helpers shared by every test folder.
#
# ostrand_add_test(NAME SOURCES... [LIBS ...] [LABELS ...] [TIMEOUT s])
#   Builds one GoogleTest executable and registers each of its tests with CTest.
#   Label "sanitize" marks tests that the sanitizer tree runs too (decoders,
#   parsers, the engine); "network" marks tests that start servers on loopback.
find_package(GTest REQUIRED)
include(GoogleTest)

function(ostrand_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    OSTRAND_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OSTRAND_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(props TIMEOUT ${T_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    # Keep several labels one value when the property list is expanded.
    string(REPLACE ";" "\\;" labels "${T_LABELS}")
    list(APPEND props LABELS "${labels}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
  if("sanitize" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY OSTRAND_SANITIZE_TESTS ${name})
  endif()
endfunction()
