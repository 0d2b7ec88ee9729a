# The pane widgets over the models: the host and local views, their lists, status
# bars and transfer prompts.
add_library(ostrand_ui_views STATIC
  ${CMAKE_CURRENT_LIST_DIR}/CustomView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CustomView.h
  ${CMAKE_CURRENT_LIST_DIR}/DnDListView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DnDListView.h
  ${CMAKE_CURRENT_LIST_DIR}/DnDListViewStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderRowsModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderRowsModel.h
  ${CMAKE_CURRENT_LIST_DIR}/HeaderColumnWidths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HeaderColumnWidths.h
  ${CMAKE_CURRENT_LIST_DIR}/HostDropHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostDropHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/HostEditing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostEditing.h
  ${CMAKE_CURRENT_LIST_DIR}/HostFolderTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostFolderTree.h
  ${CMAKE_CURRENT_LIST_DIR}/HostListView.h
  ${CMAKE_CURRENT_LIST_DIR}/HostLogIn.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostLogIn.h
  ${CMAKE_CURRENT_LIST_DIR}/HostTabCaptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostTabCaptions.h
  ${CMAKE_CURRENT_LIST_DIR}/HostConnectionShare.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostConnectionShare.h
  ${CMAKE_CURRENT_LIST_DIR}/HostTransferJobs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/HostView.h
  ${CMAKE_CURRENT_LIST_DIR}/HostViewParts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListAccessibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListAccessibility.h
  ${CMAKE_CURRENT_LIST_DIR}/ListItemDelegate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListItemDelegate.h
  ${CMAKE_CURRENT_LIST_DIR}/LocalFileOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalFileOps.h
  ${CMAKE_CURRENT_LIST_DIR}/LocalView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalView.h
  ${CMAKE_CURRENT_LIST_DIR}/LocalViewColumns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaneStatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaneStatusBar.h
  ${CMAKE_CURRENT_LIST_DIR}/PasswordEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasswordEdit.h
  ${CMAKE_CURRENT_LIST_DIR}/ShellItemMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShellItemMenu.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferPrompts.h
  ${CMAKE_CURRENT_LIST_DIR}/WaitCursor.h
)
target_include_directories(ostrand_ui_views PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_views
  PUBLIC ostrand_ui_model ostrand_ui_session ostrand_ui_dialogs ostrand_ui_dnd ostrand_ui_transfer
         ostrand_controls_widgets ostrand_engine_files ostrand_engine_transfer ostrand_platform_config
         ostrand_platform_dialogs ostrand_platform_format ostrand_platform_sound Qt6::Widgets Qt6::DBus)
