# The transfer windows. The list models over the queues need no widget; the
# progress window, the manager (with its Viewer page's fetcher) and the link the
# main window hands to the queues are widgets.
add_library(ostrand_ui_transfer_models STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TransferListModels.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferListModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferIcons.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowsHost.h)
target_include_directories(ostrand_ui_transfer_models PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_transfer_models PUBLIC ostrand_engine_transfer ostrand_ui_transfer_rules Qt6::Core Qt6::Gui)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_transfer_models)

add_library(ostrand_ui_transfer_windows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/TransferLogList.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferLogList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogMenuRules.h
  ${CMAKE_CURRENT_LIST_DIR}/LogMenuRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogPopupMenu.h
  ${CMAKE_CURRENT_LIST_DIR}/LogPopupMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferProgressWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferProgressWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferManagerWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferManagerWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerFetcher.h
  ${CMAKE_CURRENT_LIST_DIR}/ViewerFetcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowsLink.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowsLink.cpp)
target_include_directories(ostrand_ui_transfer_windows PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_transfer_windows PUBLIC ostrand_ui_transfer_models ostrand_ui_viewer
  ostrand_controls_widgets ostrand_platform_config ostrand_platform_dialogs Qt6::Widgets)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_transfer_windows)
