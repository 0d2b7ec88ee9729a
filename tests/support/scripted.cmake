# The scripted FTP peer: a Python script driven by a JSON script per test, and the
# C++ wrapper that starts it on a free port and reports what the client sent.
add_library(ostrand_test_support_scripted STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ScriptedFtpServer.cpp)
target_include_directories(ostrand_test_support_scripted PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(ostrand_test_support_scripted PRIVATE OSTRAND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
