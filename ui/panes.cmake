# The panes: widget-free models and rules (ui/model), the host connection as the
# panes see it (ui/session), the pane widgets (ui/views) and the transfer prompts
# (ui/dialogs).
include(${PROJECT_SOURCE_DIR}/platform/sound/sound.cmake)

add_library(ostrand_ui_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/model/IconTheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/PaneStatusText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/MaskFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/PaneKeyMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/RemotePathStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/ItemUrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/TabCaptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/RemoteSortOrder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/SortKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/FolderCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/FolderTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/ColumnWidths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/ItemGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/PromptTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/RemoteListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/LocalFilesModel.cpp)
target_include_directories(ostrand_ui_model PUBLIC ${PROJECT_SOURCE_DIR})
# No Widgets here: the models are tested headless. ICU makes the compact sort keys.
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
target_link_libraries(ostrand_ui_model PUBLIC ostrand_engine_files ostrand_platform_config Qt6::Core Qt6::Gui
                      PRIVATE PkgConfig::ICU)

# The transfer prompts and the properties dialog.
add_library(ostrand_ui_prompts STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/PromptDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/OverwritePrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/RestartPrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/DeleteConfirmPrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/RemotePropertiesDialog.cpp)
target_include_directories(ostrand_ui_prompts PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_prompts PUBLIC ostrand_ui_model Qt6::Widgets)

# The host connection as a pane sees it; the only place here that knows the engine's component.
add_library(ostrand_ui_session STATIC
  ${CMAKE_CURRENT_LIST_DIR}/session/FTPHostConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/session/PaneTransferQueue.cpp)
target_include_directories(ostrand_ui_session PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_session PUBLIC ostrand_engine_core ostrand_engine_transfer Qt6::Core)

# The pane widgets over the models.
add_library(ostrand_ui_views STATIC
  ${CMAKE_CURRENT_LIST_DIR}/views/PaneStatusBar.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/CustomView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/DnDListView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/DnDListViewStyles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/ListAccessibility.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/HostView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/HostTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/HostViewEditing.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/HostViewDragDrop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/PasswordEdit.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/FolderRowsModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/LocalFileOps.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/ShellItemMenu.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/LocalView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/LocalViewColumns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/HeaderColumnWidths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/TransferPrompts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/views/HostTransfers.cpp)
target_include_directories(ostrand_ui_views PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_views
  PUBLIC ostrand_ui_model ostrand_ui_session ostrand_ui_prompts ostrand_ui_options ostrand_controls_widgets
         ostrand_ui_dnd_widgets ostrand_ui_transfer_rules
         ostrand_platform_dialogs ostrand_platform_sound Qt6::Widgets Qt6::DBus)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_views)
