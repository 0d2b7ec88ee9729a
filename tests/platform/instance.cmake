# One stand-alone copy per session; quit signals. Tested with two real processes.
add_executable(single_instance_probe ${CMAKE_CURRENT_LIST_DIR}/instance/SingleInstanceProbe.cpp)
target_link_libraries(single_instance_probe PRIVATE ostrand_platform_instance)
set_target_properties(single_instance_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
ostrand_add_test(platform_instance_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/instance/SingleInstanceTest.cpp
  LIBS Qt6::Core
  LABELS platform)
target_include_directories(platform_instance_test PRIVATE ${PROJECT_SOURCE_DIR})
add_dependencies(platform_instance_test single_instance_probe)
