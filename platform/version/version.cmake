# The program's version as a generated header, so only its readers rebuild when it changes.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProgramVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/platform/version/ProgramVersion.h @ONLY)
add_library(ostrand_platform_version INTERFACE)
target_include_directories(ostrand_platform_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
