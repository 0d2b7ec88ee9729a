# Widget-free rules and models of the user interface: the settings record, the
# command-line switches, the pane list models and their rules, the site list, recent
# sites, URLs, folder comparison, masks and the preferences' rules. No Widgets here:
# the linker keeps it so, and the models are tested headless. ICU makes the compact
# sort keys.
add_library(ostrand_ui_model STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ApplicationHints.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ArrivalBatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CachedRename.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ColumnWidths.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineSwitches.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompareRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderCache.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FolderTree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/IconTheme.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemGrid.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ItemUrl.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalFilesModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaskFilters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaskRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Options.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OptionsDialogRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Pace.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaneKeyMap.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaneStatusText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PromptTexts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteListModel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemotePathStyle.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemoteSortOrder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteCommaText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteRecentList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SortKeys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TabCaptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UnattendedRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/URLModel.cpp
)
target_include_directories(ostrand_ui_model PUBLIC ${PROJECT_SOURCE_DIR})
find_package(PkgConfig REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-i18n icu-uc)
target_link_libraries(ostrand_ui_model
  PUBLIC ostrand_engine_core ostrand_engine_files ostrand_engine_parsers ostrand_platform_config
         ostrand_platform_format ostrand_platform_messages Qt6::Core Qt6::Gui
  PRIVATE PkgConfig::ICU)
