# tree_bench: a folder tree uploaded through the host pane and downloaded back,
# with files, bytes and seconds of each direction. bench/tree_bench.sh times it
# beside lftp's mirror against a local server.
add_executable(tree_bench ${CMAKE_CURRENT_LIST_DIR}/TreeBench.cpp)
target_link_libraries(tree_bench PRIVATE ostrand_ui_views Qt6::Widgets)
