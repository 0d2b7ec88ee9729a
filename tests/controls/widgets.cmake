# Tests of the program's own controls and of the clip reader.
set(OSTRAND_CONTROLS_TESTS ${CMAKE_CURRENT_LIST_DIR}/widgets)

ostrand_add_test(controls_avi_test
  SOURCES ${OSTRAND_CONTROLS_TESTS}/AviClipTest.cpp
  LIBS ostrand_controls_avi ostrand_clipgen_art
  LABELS sanitize)

ostrand_add_test(controls_geometry_test
  SOURCES ${OSTRAND_CONTROLS_TESTS}/GeometryTest.cpp
  LIBS ostrand_controls_geometry)

ostrand_add_test(controls_widgets_test
  SOURCES
    QT_MAIN fusion
    ${OSTRAND_CONTROLS_TESTS}/AnimateTest.cpp
    ${OSTRAND_CONTROLS_TESTS}/ExplorerButtonTest.cpp
    ${OSTRAND_CONTROLS_TESTS}/ImageListSpacerTest.cpp
    ${OSTRAND_CONTROLS_TESTS}/TreeComboTest.cpp
    ${OSTRAND_CONTROLS_TESTS}/HelpButtonTest.cpp
  LIBS ostrand_controls_widgets Qt6::Widgets Qt6::Test)

# Not a test: draws each control offscreen into PNG files for looking at them.
add_executable(controls_screens ${OSTRAND_CONTROLS_TESTS}/ControlScreens.cpp)
target_link_libraries(controls_screens PRIVATE ostrand_controls_widgets Qt6::Widgets Qt6::Test)
target_compile_definitions(controls_screens PRIVATE OSTRAND_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# The fuzz target of the clip reader (see ostrand_add_fuzz_target); its seeds
# are the program's own clips.
ostrand_add_fuzz_target(avi_fuzz
  SOURCES ${OSTRAND_CONTROLS_TESTS}/AviClipFuzz.cpp ${PROJECT_SOURCE_DIR}/controls/widgets/AviClip.cpp
  LABELS controls sanitize
  SEEDS ${PROJECT_SOURCE_DIR}/assets/clips)
set_target_properties(avi_fuzz PROPERTIES AUTOMOC OFF)
