# Site list, recent sites, URL model, folder comparison and the preferences rules
# (no widgets), and the dialogs over them.
add_library(ostrand_ui_sites STATIC
  ${CMAKE_CURRENT_LIST_DIR}/model/SiteCommaText.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/SiteList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/SiteRecentList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/CompareRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/MaskRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/OptionsDialogRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model/URLModel.cpp)
target_include_directories(ostrand_ui_sites PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_sites
  PUBLIC ostrand_ui_options ostrand_platform_config ostrand_engine_core Qt6::Core)
