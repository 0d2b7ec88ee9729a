# The pane widgets: the host and local panes, their lists, transfers and selections.
ostrand_add_test(ui_host_view_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/HostViewTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/views/HostFolderTreeTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

ostrand_add_test(ui_host_editing_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/HostEditingTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

ostrand_add_test(ui_host_view_real_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/RealServerPaneTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_host_editing_real_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/RealServerEditingTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_host_view_scripted_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/ScriptedServerPaneTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support_scripted Qt6::Test
  LABELS ui network)

# The host list with other programs on a real X server (started by the test, inside
# its own session bus): a drag into PCManFM-Qt, a paste of what xclip offers.
if(NOT OSTRAND_SANITIZE)
  ostrand_add_test(ui_host_xvfb_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/HostListXvfbTest.cpp
    LIBS ostrand_ui_views ostrand_test_support Qt6::Test
    LABELS ui xvfb network)
  # Clicks with modifiers on both panes' lists, made by xdotool on a real X server.
  ostrand_add_test(ui_pane_clicks_xvfb_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/PaneClicksXvfbTest.cpp
    LIBS ostrand_ui_views ostrand_test_support Qt6::Test
    LABELS ui xvfb network)
endif()
ostrand_add_test(ui_local_view_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/LocalViewTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

ostrand_add_test(ui_pane_transfers_real_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/PaneTransfersTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support Qt6::Test
  LABELS ui network)

# Selections taken before a transfer's or a delete's questions, while the lists change.
ostrand_add_test(ui_pane_selections_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/PaneSelectionsTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_pane_hostile_names_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/HostileNamesTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views ostrand_test_support_scripted Qt6::Test
  LABELS ui network)

ostrand_add_test(ui_host_transfer_plan_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/HostTransferPlanTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)

# The list in each of its styles.
ostrand_add_test(ui_list_view_styles_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/views/ListViewStylesTest.cpp
          QT_MAIN widgets ICON_THEME
  LIBS ostrand_ui_views Qt6::Test
  LABELS ui sanitize)
