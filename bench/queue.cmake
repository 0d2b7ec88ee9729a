# queue_bench: adds 10,000 items to a transfer queue (duplicate check included) and
# prints the time taken.
add_executable(queue_bench ${CMAKE_CURRENT_LIST_DIR}/QueueBench.cpp)
target_link_libraries(queue_bench PRIVATE ostrand_engine_transfer Qt6::Core)
