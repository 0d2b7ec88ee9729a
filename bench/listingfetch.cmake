# listing_fetch_bench: one folder listed by the engine from a server, with its time and
# peak memory; bench/listing_bench.sh runs it for 100k, 1 M and 10 M entries.
add_executable(listing_fetch_bench ${CMAKE_CURRENT_LIST_DIR}/ListingFetchBench.cpp)
target_link_libraries(listing_fetch_bench PRIVATE ostrand_engine_core Qt6::Core)
