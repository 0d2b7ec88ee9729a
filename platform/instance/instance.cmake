# Single stand-alone copy per session, and quit signals delivered to the event loop.
add_library(ostrand_platform_instance STATIC
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.h
  ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.h
  ${CMAKE_CURRENT_LIST_DIR}/QuitSignals.cpp)
target_include_directories(ostrand_platform_instance PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_platform_instance PUBLIC Qt6::Core)
