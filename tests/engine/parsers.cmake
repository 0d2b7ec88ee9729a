# Listing parsers: tables of lines per grammar, whole listings, malformed input.
ostrand_add_test(listing_parsers_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/parsers/ListingTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parsers/GrammarTablesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parsers/ListingLoopTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parsers/ListingReaderTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parsers/MalformedListingTest.cpp
  LIBS ostrand_engine_parsers
  LABELS sanitize)
target_include_directories(listing_parsers_test PRIVATE ${PROJECT_SOURCE_DIR})

# Listings made by the real "ls -l", checked against the file system.
ostrand_add_test(listing_ls_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/parsers/LsListingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parsers/ListingGroundTruth.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parsers/RunProgram.cpp
  LIBS ostrand_engine_parsers
  LABELS sanitize)
target_include_directories(listing_ls_test PRIVATE ${PROJECT_SOURCE_DIR})

# Listings from real FTP servers on loopback.
if(TARGET ostrand_test_support)
  ostrand_add_test(listing_server_test
    SOURCES
      ${CMAKE_CURRENT_LIST_DIR}/parsers/RealServerListingTest.cpp
      ${CMAKE_CURRENT_LIST_DIR}/parsers/ListingGroundTruth.cpp
      ${CMAKE_CURRENT_LIST_DIR}/parsers/RunProgram.cpp
    LIBS ostrand_engine_parsers ostrand_test_support
    LABELS network)
  target_include_directories(listing_server_test PRIVATE ${PROJECT_SOURCE_DIR})
endif()

# The fuzz target of the grammars (see ostrand_add_fuzz_target).
get_target_property(listing_parser_sources ostrand_engine_parsers SOURCES)
ostrand_add_fuzz_target(listing_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/parsers/ListingFuzz.cpp ${listing_parser_sources}
  LABELS engine sanitize)
set_target_properties(listing_fuzz PROPERTIES AUTOMOC OFF)

# listing_bench --dump prints exactly the agreed line format.
if(OSTRAND_BENCH)
  add_test(NAME listing_bench_dump
    COMMAND sh -c "\"$0\" --dump --type 11 --today 2026-06-15 \"$1\" | cmp - \"$2\""
            $<TARGET_FILE:listing_bench>
            ${CMAKE_CURRENT_LIST_DIR}/parsers/data/unix-listing.txt
            ${CMAKE_CURRENT_LIST_DIR}/parsers/data/unix-listing.expected)
endif()
