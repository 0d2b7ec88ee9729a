# Transfer items and the queues that run them on connections.
add_library(ostrand_engine_transfer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionLease.h
  ${CMAKE_CURRENT_LIST_DIR}/ConnectionLease.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FullDisks.h
  ${CMAKE_CURRENT_LIST_DIR}/FullDisks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QueueAhead.h
  ${CMAKE_CURRENT_LIST_DIR}/QueueAhead.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferLinks.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferItem.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferItem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferQueueListener.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferQueue.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferQueue.cpp)
target_include_directories(ostrand_engine_transfer PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_engine_transfer PUBLIC ostrand_engine_core ostrand_engine_files Qt6::Core)
target_link_libraries(ostrand_engine INTERFACE ostrand_engine_transfer)
