# The message-box road.
ostrand_add_test(platform_dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dialogs/MessageDialogsTest.cpp
  LIBS ostrand_platform_dialogs
  LABELS platform)
