# The transfer windows: the list models over the queues, the progress window, the
# manager with its Viewer page and that page's fetcher, and the link the main window
# hands to the queues.
add_library(ostrand_ui_transferwindows STATIC
  ${CMAKE_CURRENT_LIST_DIR}/LogMenuRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogMenuRules.h
  ${CMAKE_CURRENT_LIST_DIR}/LogPopupMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LogPopupMenu.h
  ${CMAKE_CURRENT_LIST_DIR}/QueueTabs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QueueTabs.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferIcons.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferIcons.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferListModels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferListModels.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferLogList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferLogList.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferManagerWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferManagerWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferProgressWindow.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferProgressWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowsHost.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowsLink.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowsLink.h
  ${CMAKE_CURRENT_LIST_DIR}/ViewerFetcher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerFetcher.h
  ${CMAKE_CURRENT_LIST_DIR}/ViewerPage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewerPage.h
)
target_include_directories(ostrand_ui_transferwindows PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_transferwindows
  PUBLIC ostrand_ui_model ostrand_ui_transfer ostrand_controls_widgets ostrand_engine_core ostrand_engine_files
         ostrand_engine_transfer ostrand_ui_session ostrand_platform_config ostrand_platform_dialogs Qt6::Widgets)
# The Viewer page's start page goes next to the program.
configure_file(${PROJECT_SOURCE_DIR}/assets/welcome.html ${CMAKE_CURRENT_BINARY_DIR}/welcome.html COPYONLY)
