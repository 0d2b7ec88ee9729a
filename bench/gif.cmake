# gif_bench: the GIF decoder's speed beside giflib's, and a dump of composed frames.
find_package(GIF REQUIRED)
add_executable(gif_bench ${CMAKE_CURRENT_LIST_DIR}/GifBench.cpp)
target_link_libraries(gif_bench PRIVATE ostrand_controls_gifdecoder GIF::GIF)
