# upload_window_bench: every file of a local folder uploaded through the main
# window's Upload button into the folder its host pane shows; bench/upload_window_bench.sh
# times it beside lftp's "mirror -R".
add_executable(upload_window_bench ${CMAKE_CURRENT_LIST_DIR}/UploadWindowBench.cpp)
target_link_libraries(upload_window_bench PRIVATE ostrand_ui_app)
