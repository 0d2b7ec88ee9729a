# The dialogs, the transfer prompts and the about box, offscreen.
ostrand_add_test(ui_prompts_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/PromptDialogsTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_dialogs Qt6::Test
  LABELS ui)

ostrand_add_test(ui_sites_dialogs_test
  SOURCES
    QT_MAIN fusion
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/SiteManagerDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/SmallDialogsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/OptionsDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/URLDialogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dialogs/ReconnectAndHelpTest.cpp
  LIBS ostrand_ui_dialogs Qt6::Test
  LABELS ui)
# The help books beside the test program, where the Help buttons look for them.
ostrand_copy_control_assets(ui_sites_dialogs_test)

ostrand_add_test(ui_about_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/AboutTest.cpp
          QT_MAIN fusion
  LIBS ostrand_ui_dialogs Qt6::Test
  LABELS ui)
# The box's own files next to the test program, as next to the main program.
ostrand_copy_about_assets(ui_about_test)

ostrand_add_test(ui_usage_window_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/CommandLineOptionsTest.cpp
          QT_MAIN fusion
  LIBS ostrand_ui_dialogs Qt6::Test
  LABELS ui)
