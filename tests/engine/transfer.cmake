# Tests of transfer items and queues: headless with stand-ins, then against real
# servers on loopback.
ostrand_add_test(engine_transfer_queue_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer/TransferQueueTest.cpp
  LIBS ostrand_engine_transfer Qt6::Core
  LABELS sanitize)

ostrand_add_test(engine_transfer_real_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer/RealServerQueueTest.cpp
  LIBS ostrand_engine_transfer ostrand_test_support ostrand_test_support_scripted Qt6::Core
  LABELS sanitize network)

ostrand_add_test(engine_transfer_ahead_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer/QueueAheadTest.cpp
  LIBS ostrand_engine_transfer ostrand_test_support Qt6::Core
  LABELS network)

ostrand_add_test(engine_transfer_lease_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/transfer/ConnectionLeaseTest.cpp
  LIBS ostrand_engine_transfer Qt6::Core
  LABELS sanitize)
