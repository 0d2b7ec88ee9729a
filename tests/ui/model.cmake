# Widget-free rules and models: pane texts and lists, the settings record, the
# command-line switches, sites, URLs and the preferences' rules.
ostrand_add_test(ui_pane_model_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model/PaneTextsTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/model/RemotePathStyleTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/model/FolderCacheTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/model/RemoteListModelTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/model/PaceTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/model/ArrivalBatchTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/model/CachedRenameTest.cpp
          QT_MAIN gui ICON_THEME
  LIBS ostrand_ui_model ostrand_platform_sound Qt6::Test
  LABELS ui)

# The layout of the lists' icon and list styles.
ostrand_add_test(ui_item_grid_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model/ItemGridTest.cpp
          QT_MAIN gui
  LIBS ostrand_ui_model
  LABELS ui sanitize)

# Items looked up again by identity.
ostrand_add_test(ui_pane_selection_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model/PaneSelectionTest.cpp
  LIBS ostrand_ui_model
  LABELS ui sanitize)

# Site list, recent sites, URL model, comparison and preferences rules.
ostrand_add_test(ui_sites_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/model/SiteListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/model/URLModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/model/SiteRulesTest.cpp
  LIBS ostrand_ui_model
  LABELS ui sanitize)

# The settings record and the settings file.
ostrand_add_test(ui_options_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model/OptionsTest.cpp
  LIBS ostrand_ui_model
  LABELS ui)

# The command-line switches and the second pass of a command-line run.
ostrand_add_test(ui_command_line_switches_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/model/CommandLineSwitchesTest.cpp
  LIBS ostrand_ui_model
  LABELS ui)
