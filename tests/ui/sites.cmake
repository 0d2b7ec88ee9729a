# Site list, recent sites, URL model, comparison and preferences rules; the dialogs.
ostrand_add_test(ui_sites_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sites/SiteListTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sites/URLModelTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sites/SiteRulesTest.cpp
  LIBS ostrand_ui_sites
  LABELS ui sanitize)

ostrand_add_test(ui_sites_dialogs_test
  SOURCES
    QT_MAIN fusion
    ${CMAKE_CURRENT_LIST_DIR}/sites/SiteManagerDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sites/SmallDialogsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sites/OptionsDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sites/URLDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sites/ReconnectAndHelpTest.cpp
  LIBS ostrand_ui_sites_dialogs Qt6::Test
  LABELS ui)
# The help books beside the test program, where the Help buttons look for them.
ostrand_copy_control_assets(ui_sites_dialogs_test)
