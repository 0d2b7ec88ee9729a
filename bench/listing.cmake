# listing_bench: parses a listing file with a chosen server type's grammar, prints the
# entries (--dump) or lines per second and peak memory.
add_executable(listing_bench ${CMAKE_CURRENT_LIST_DIR}/ListingBench.cpp)
target_link_libraries(listing_bench PRIVATE ostrand_engine_parsers)
set_target_properties(listing_bench PROPERTIES AUTOMOC OFF)
