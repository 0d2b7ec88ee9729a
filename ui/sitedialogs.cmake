# Site list, recent sites, URL model, folder comparison and the preferences rules
# (no widgets), and the dialogs over them.
add_library(ostrand_ui_sites STATIC
  ${CMAKE_CURRENT_LIST_DIR}/model/SiteCommaText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/SiteList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/SiteRecentList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/SiteConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/CompareRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/MaskRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/OptionsDialogRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/URLModel.cpp)
target_include_directories(ostrand_ui_sites PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_sites
  PUBLIC ostrand_ui_options ostrand_platform_config ostrand_engine_core Qt6::Core)

add_library(ostrand_ui_sites_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/SiteDialogHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/SiteManagerDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/PasswordDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/MaskDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/CompareOptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/OptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/URLDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dialogs/SiteReconnect.cpp)
target_link_libraries(ostrand_ui_sites_dialogs
  PUBLIC ostrand_ui_sites ostrand_controls_widgets ostrand_platform_dialogs ostrand_platform_sound Qt6::Widgets)
set_target_properties(ostrand_ui_sites_dialogs PROPERTIES AUTOMOC ON)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_sites_dialogs)
