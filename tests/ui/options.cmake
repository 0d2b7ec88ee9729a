# The settings record and the settings file.
ostrand_add_test(ui_options_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/options/OptionsTest.cpp
  LIBS ostrand_ui_options
  LABELS ui)
