# Sockets with cancellable waits, name lookup, the socket error texts, the message
# target on the user-interface thread, the auto-reset event and string lists.
add_library(ostrand_platform_net STATIC
  ${CMAKE_CURRENT_LIST_DIR}/WinsockErrors.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockingContext.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BlockingSocket.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameLookup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MessageTarget.h
  ${CMAKE_CURRENT_LIST_DIR}/MessageTarget.cpp)
target_include_directories(ostrand_platform_net PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_platform_net PUBLIC Qt6::Core Threads::Threads)
target_link_libraries(ostrand_platform INTERFACE ostrand_platform_net)
