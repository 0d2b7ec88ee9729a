# INI files, the per-user store, and the message-box road.
ostrand_add_test(platform_config_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config/IniFileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config/UserRegistryTest.cpp
  LIBS ostrand_platform_config
  LABELS platform sanitize)
ostrand_add_test(platform_dialogs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config/MessageDialogsTest.cpp
  LIBS ostrand_platform_dialogs
  LABELS platform)
