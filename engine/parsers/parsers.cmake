# Listing parsers: the "LIST" reply of each server family read into entries.
add_library(ostrand_engine_parsers STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ListingText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListingDate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListingParsers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListingReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParseUnixLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParseNTLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParseVMLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParseVMSLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParseMVSLine.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ParseOS2Line.cpp)
target_include_directories(ostrand_engine_parsers PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(ostrand_engine_parsers PROPERTIES AUTOMOC OFF)
target_link_libraries(ostrand_engine INTERFACE ostrand_engine_parsers)
