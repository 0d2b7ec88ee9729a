# The command table and the rules that enable its commands.
ostrand_add_test(ui_command_table_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/commands/CommandTableTest.cpp
  LIBS ostrand_ui_commands ostrand_ui_app
  LABELS ui)
