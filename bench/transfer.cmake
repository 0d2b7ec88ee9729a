# transfer_bench: one file moved by the engine, with its speed printed.
# bench/transfer_bench.sh times it beside curl and lftp against a local server.
add_executable(transfer_bench ${CMAKE_CURRENT_LIST_DIR}/TransferBench.cpp)
target_link_libraries(transfer_bench PRIVATE ostrand_engine_core Qt6::Core)
