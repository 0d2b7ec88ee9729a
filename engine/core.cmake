# The connection component, its command queue and engine thread, the control
# connection, log-in, firewall dialogues, server types and the engine settings.
add_library(ostrand_engine_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/EngineSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPTypes.cpp)
target_include_directories(ostrand_engine_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_engine_core PUBLIC ostrand_platform_net)
target_link_libraries(ostrand_engine INTERFACE ostrand_engine_core)
