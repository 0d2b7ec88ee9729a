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
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_LABELS)
    # Labels go on after discovery: a list handed through the discovery's own
    # properties loses its separators, so a second label would become a property name.
    set(label_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${label_file}"
      "foreach(t IN LISTS ${name}_TESTS)\n"
      "  set_tests_properties(\"\${t}\" PROPERTIES LABELS \"${T_LABELS}\")\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${label_file}")
  endif()
  if("sanitize" IN_LIST T_LABELS)
    set_property(GLOBAL APPEND PROPERTY OSTRAND_SANITIZE_TESTS ${name})
  endif()
endfunction()
