# pane_bench: a host pane offscreen given a generated listing; prints the time to
# show it, to sort it by each column, and the peak memory.
add_executable(pane_bench ${CMAKE_CURRENT_LIST_DIR}/PaneBench.cpp)
target_link_libraries(pane_bench PRIVATE ostrand_ui_views ostrand_engine_parsers Qt6::Widgets)
