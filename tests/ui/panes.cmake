# Pane models, the host pane, the transfer prompts.
set(OSTRAND_PANES_TESTS ${CMAKE_CURRENT_LIST_DIR}/panes)
ostrand_add_test(ui_pane_model_test
  SOURCES ${OSTRAND_PANES_TESTS}/PaneTextsTest.cpp
          ${OSTRAND_PANES_TESTS}/RemotePathStyleTest.cpp
          ${OSTRAND_PANES_TESTS}/FolderCacheTest.cpp
          ${OSTRAND_PANES_TESTS}/RemoteListModelTest.cpp
          QT_MAIN gui ICON_THEME
  LIBS ostrand_ui_model ostrand_platform_sound
  LABELS ui)

ostrand_add_test(ui_prompts_test
  SOURCES ${OSTRAND_PANES_TESTS}/PromptDialogsTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_prompts Qt6::Test
  LABELS ui)

ostrand_add_test(ui_host_view_test
  SOURCES ${OSTRAND_PANES_TESTS}/HostViewTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

ostrand_add_test(ui_host_editing_test
  SOURCES ${OSTRAND_PANES_TESTS}/HostEditingTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

ostrand_add_test(ui_host_view_real_test
  SOURCES ${OSTRAND_PANES_TESTS}/RealServerPaneTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_host_editing_real_test
  SOURCES ${OSTRAND_PANES_TESTS}/RealServerEditingTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_host_view_scripted_test
  SOURCES ${OSTRAND_PANES_TESTS}/ScriptedServerPaneTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support_scripted Qt6::Test
  LABELS ui network)

# The host list with other programs on a real X server (started by the test, inside
# its own session bus): a drag into PCManFM-Qt, a paste of what xclip offers.
if(NOT OSTRAND_SANITIZE)
  ostrand_add_test(ui_host_xvfb_test
    SOURCES ${OSTRAND_PANES_TESTS}/HostListXvfbTest.cpp
    LIBS ostrand_ui_views ostrand_test_support Qt6::Test
    LABELS ui xvfb network)
endif()
ostrand_add_test(ui_local_view_test
  SOURCES ${OSTRAND_PANES_TESTS}/LocalViewTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

ostrand_add_test(ui_pane_transfers_real_test
  SOURCES ${OSTRAND_PANES_TESTS}/PaneTransfersTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support Qt6::Test
  LABELS ui network)

# Selections taken before a transfer's or a delete's questions, while the lists change.
ostrand_add_test(ui_pane_selections_test
  SOURCES ${OSTRAND_PANES_TESTS}/PaneSelectionsTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_pane_hostile_names_test
  SOURCES ${OSTRAND_PANES_TESTS}/HostileNamesTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support_scripted Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_host_transfer_plan_test
  SOURCES ${OSTRAND_PANES_TESTS}/HostTransferPlanTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

# The layout of the lists' icon and list styles, and the list in each of its styles.
ostrand_add_test(ui_list_view_styles_test
  SOURCES ${OSTRAND_PANES_TESTS}/ItemGridTest.cpp
          ${OSTRAND_PANES_TESTS}/ListViewStylesTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

# A host pane letting go of its queue while an item runs, on quiet connections.
ostrand_add_test(ui_pane_queue_release_test
  SOURCES ${OSTRAND_PANES_TESTS}/PaneQueueReleaseTest.cpp
  LIBS ostrand_ui_session Qt6::Core
  LABELS ui sanitize)
