# GIF decoder and composer (plain C++), the animated GIF image control and the
# timer component (Qt Widgets).
add_library(ostrand_controls_gifdecoder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/GIFDecoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GIFComposer.cpp)
target_include_directories(ostrand_controls_gifdecoder PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_controls INTERFACE ostrand_controls_gifdecoder)
