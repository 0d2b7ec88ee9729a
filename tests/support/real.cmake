add_library(ostrand_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/FtpServerFixture.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerProcess.cpp)
target_include_directories(ostrand_test_support PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(ostrand_test_support PRIVATE OSTRAND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

ostrand_add_test(ftp_server_fixture_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/FtpServerFixtureTest.cpp
  LIBS ostrand_test_support
  LABELS network)
