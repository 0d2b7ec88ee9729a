# transfer_windows_bench: the user-interface thread's CPU share while the transfer
# windows follow one large loopback download (pyftpdlib); prints figures.
add_executable(transfer_windows_bench ${CMAKE_CURRENT_LIST_DIR}/TransferWindowsBench.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/ServerProcess.cpp)
target_link_libraries(transfer_windows_bench PRIVATE ostrand_ui_transferwindows Qt6::Widgets)
target_include_directories(transfer_windows_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(transfer_windows_bench PRIVATE OSTRAND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
