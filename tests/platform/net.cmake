# Tests of the platform's net part: socket error texts, cancellable waits on real
# loopback sockets, name lookup, the message target, the event and string lists.
ostrand_add_test(platform_net_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/net/WinsockErrorsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/BlockingSocketTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/net/MessageTargetTest.cpp
  LIBS ostrand_platform_net Qt6::Core
  LABELS sanitize)
