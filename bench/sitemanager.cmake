# site_manager_bench: the site manager offscreen on generated site lists; prints the
# time to open it, to Apply a new site and to Delete it.
add_executable(site_manager_bench ${CMAKE_CURRENT_LIST_DIR}/SiteManagerBench.cpp)
target_link_libraries(site_manager_bench PRIVATE ostrand_ui_dialogs Qt6::Widgets)
