# Helpers shared by every test folder.
#
# ostrand_add_test(NAME SOURCES... [LIBS ...] [LABELS ...] [TIMEOUT s]
#                  [QT_MAIN core|gui|widgets|fusion [ICON_THEME]])
#   Builds one GoogleTest executable and registers each of its tests with CTest.
#   QT_MAIN gives it the shared main (tests/support/QtTestMain.cpp) that runs the
#   tests inside that kind of Qt application object.
#   ONE_PROCESS registers the whole program as one CTest test, for programs whose
#   cases share what is costly to set up (a server started once); its output
#   still names each failing case.
# ostrand_add_fuzz_target(NAME SOURCES... [LIBS ...] [LABELS ...] [SEEDS paths...])
#   A fuzz target: an entry point LLVMFuzzerTestOneInput and the code it tests,
#   compiled into it. In a clang tree configured with -DOSTRAND_FUZZ=ON it is a
#   libFuzzer program (scripts/fuzz.sh runs it); in every other tree it gets the
#   stand-alone main of tests/support/FuzzReplayMain.cpp and a test, NAME_seeds,
#   that replays its seed files (SEEDS, by default tests/fuzz_seeds/NAME), so a
#   target that no longer builds or fails on its seeds is seen at once.
#   Label "sanitize" marks tests that the sanitizer tree runs too (decoders,
#   parsers, the engine); "network" marks tests that start servers on loopback.
find_package(GTest REQUIRED)
include(GoogleTest)

function(ostrand_add_test name)
  cmake_parse_arguments(T "ICON_THEME;ONE_PROCESS" "TIMEOUT;QT_MAIN" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  if(T_QT_MAIN)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
    if(T_QT_MAIN STREQUAL "gui")
      target_compile_definitions(${name} PRIVATE OSTRAND_TEST_GUI)
      target_link_libraries(${name} PRIVATE Qt6::Gui)
    elseif(T_QT_MAIN STREQUAL "widgets" OR T_QT_MAIN STREQUAL "fusion")
      target_compile_definitions(${name} PRIVATE OSTRAND_TEST_WIDGETS)
      target_link_libraries(${name} PRIVATE Qt6::Widgets)
      if(T_QT_MAIN STREQUAL "fusion")
        target_compile_definitions(${name} PRIVATE OSTRAND_TEST_FUSION)
      endif()
    elseif(T_QT_MAIN STREQUAL "core")
      target_link_libraries(${name} PRIVATE Qt6::Core)
    else()
      message(FATAL_ERROR "ostrand_add_test(${name}): unknown QT_MAIN ${T_QT_MAIN}")
    endif()
    if(T_ICON_THEME)
      target_compile_definitions(${name} PRIVATE OSTRAND_TEST_ICON_THEME)
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    OSTRAND_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    OSTRAND_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    if(T_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES TIMEOUT ${T_TIMEOUT} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  endif()
  if(T_LABELS AND NOT T_ONE_PROCESS)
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

option(OSTRAND_FUZZ "Build the fuzz targets as libFuzzer programs (needs clang)" OFF)

function(ostrand_add_fuzz_target name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS;LABELS;SEEDS" ${ARGN})
  if(NOT F_SEEDS)
    set(F_SEEDS ${PROJECT_SOURCE_DIR}/tests/fuzz_seeds/${name})
  endif()
  add_executable(${name} ${F_SOURCES} ${F_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(OSTRAND_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    return()
  endif()
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
  add_test(NAME ${name}_seeds COMMAND ${name} ${F_SEEDS})
  set_tests_properties(${name}_seeds PROPERTIES TIMEOUT 300 LABELS "fuzz;${F_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if("sanitize" IN_LIST F_LABELS)
    set_property(GLOBAL APPEND PROPERTY OSTRAND_SANITIZE_TESTS ${name})
  endif()
endfunction()
