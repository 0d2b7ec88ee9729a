# The program's own controls on Qt Widgets, and the clip reader under the
# animation control (plain C++, so it is tested headless and under the sanitizers).
set(OSTRAND_CONTROLS_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(ostrand_controls_avi STATIC
  ${OSTRAND_CONTROLS_DIR}/AviClip.cpp
  ${OSTRAND_CONTROLS_DIR}/AviWriter.cpp)
target_include_directories(ostrand_controls_avi PUBLIC ${PROJECT_SOURCE_DIR})
set_target_properties(ostrand_controls_avi PROPERTIES AUTOMOC OFF)
target_link_libraries(ostrand_controls INTERFACE ostrand_controls_avi)

# The generator of the clips in assets/clips (drawn by this project); the
# committed clips are its output, and a test checks that they still are.
add_library(ostrand_clipgen_art STATIC
  ${PROJECT_SOURCE_DIR}/assets/clips/generator/ClipCanvas.cpp
  ${PROJECT_SOURCE_DIR}/assets/clips/generator/ClipArt.cpp)
target_include_directories(ostrand_clipgen_art PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/assets/clips/generator)
target_link_libraries(ostrand_clipgen_art PUBLIC ostrand_controls_avi)
set_target_properties(ostrand_clipgen_art PROPERTIES AUTOMOC OFF)
add_executable(ostrand_clipgen ${PROJECT_SOURCE_DIR}/assets/clips/generator/main.cpp)
target_link_libraries(ostrand_clipgen PRIVATE ostrand_clipgen_art)
set_target_properties(ostrand_clipgen PROPERTIES AUTOMOC OFF)

# Geometry and layout helpers of the widgets: QtCore types only, no widgets.
add_library(ostrand_controls_geometry STATIC
  ${OSTRAND_CONTROLS_DIR}/ViewComboGeometry.cpp
  ${OSTRAND_CONTROLS_DIR}/ExplorerButtonLayout.cpp
  ${OSTRAND_CONTROLS_DIR}/HelpButtonGeometry.cpp)
target_include_directories(ostrand_controls_geometry PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_controls_geometry PUBLIC Qt6::Core)
set_target_properties(ostrand_controls_geometry PROPERTIES AUTOMOC OFF)
target_link_libraries(ostrand_controls INTERFACE ostrand_controls_geometry)

# The widgets themselves.
add_library(ostrand_controls_widgets STATIC
  ${OSTRAND_CONTROLS_DIR}/ControlEvents.h
  ${OSTRAND_CONTROLS_DIR}/AnimatePlayer.cpp
  ${OSTRAND_CONTROLS_DIR}/Animate.cpp
  ${OSTRAND_CONTROLS_DIR}/ImageListEx.cpp
  ${OSTRAND_CONTROLS_DIR}/Spacers.cpp
  ${OSTRAND_CONTROLS_DIR}/ExplorerButton.cpp
  ${OSTRAND_CONTROLS_DIR}/ViewCombo.cpp
  ${OSTRAND_CONTROLS_DIR}/TreeCombo.cpp
  ${OSTRAND_CONTROLS_DIR}/HelpSystem.cpp
  ${OSTRAND_CONTROLS_DIR}/HelpButton.cpp)
target_include_directories(ostrand_controls_widgets PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_controls_widgets PUBLIC ostrand_controls_geometry ostrand_controls_avi Qt6::Widgets)
# The common clips of the animation control are part of the program.
qt_add_resources(ostrand_controls_widgets "common_clips"
  PREFIX "/ostrand/clips"
  BASE ${PROJECT_SOURCE_DIR}/assets/clips
  FILES
    ${PROJECT_SOURCE_DIR}/assets/clips/150.avi ${PROJECT_SOURCE_DIR}/assets/clips/151.avi
    ${PROJECT_SOURCE_DIR}/assets/clips/152.avi ${PROJECT_SOURCE_DIR}/assets/clips/160.avi
    ${PROJECT_SOURCE_DIR}/assets/clips/161.avi ${PROJECT_SOURCE_DIR}/assets/clips/162.avi
    ${PROJECT_SOURCE_DIR}/assets/clips/163.avi ${PROJECT_SOURCE_DIR}/assets/clips/164.avi)
target_link_libraries(ostrand_controls INTERFACE ostrand_controls_widgets)

# Puts the files the controls read at run time next to a program: the help
# books (help/<book>/) and the toolbar's activity clip ("Activity.ftp").
# The common clips are built into the library.
function(ostrand_copy_control_assets target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/help $<TARGET_FILE_DIR:${target}>/help
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/clips/Activity.ftp
            $<TARGET_FILE_DIR:${target}>/Activity.ftp
    VERBATIM)
endfunction()
