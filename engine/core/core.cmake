# The connection component, its command queue and engine thread, the control
# connection, log-in, firewall dialogues, server types and the engine settings.
add_library(ostrand_engine_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/EngineSettings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextNumbers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplyParsing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ReplyReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExpectedReplies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ControlConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HttpReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ServerTypes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FirewallDialogues.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandArgs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPEvents.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPComponent.h
  ${CMAKE_CURRENT_LIST_DIR}/FTPComponent.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPThread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPControl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPLogin.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferStreams.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListingBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPDataCommands.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPStoppedTransfer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPHttp.cpp)
target_include_directories(ostrand_engine_core PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_engine_core PUBLIC ostrand_platform_net ostrand_platform_format ostrand_engine_files ostrand_engine_parsers
  Qt6::Core Threads::Threads PRIVATE ostrand_platform_version)
target_link_libraries(ostrand_engine INTERFACE ostrand_engine_core)
