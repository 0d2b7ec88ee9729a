# gif_bench: the GIF decoder's speed beside giflib's, and a dump of composed frames.
find_path(GIFLIB_INCLUDE_DIR gif_lib.h REQUIRED)
find_library(GIFLIB_LIBRARY gif REQUIRED)
add_executable(gif_bench ${CMAKE_CURRENT_LIST_DIR}/GifBench.cpp)
target_include_directories(gif_bench PRIVATE ${GIFLIB_INCLUDE_DIR})
target_link_libraries(gif_bench PRIVATE ostrand_controls_gifdecoder ${GIFLIB_LIBRARY})
