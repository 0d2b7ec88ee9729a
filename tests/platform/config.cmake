# INI files and the per-user store.
ostrand_add_test(platform_config_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/config/IniFileTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config/UserRegistryTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/config/AppPathsTest.cpp
  LIBS ostrand_platform_config
  LABELS platform sanitize)
