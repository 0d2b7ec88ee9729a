# The main window's services that need no pane (log file, viewer, mask menu, debug
# mode, clipboard texts, menu tables) and the about box.
set(OSTRAND_SERVICES_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(ostrand_ui_services STATIC
  ${OSTRAND_SERVICES_DIR}/UrlOpener.cpp
  ${OSTRAND_SERVICES_DIR}/MaskMenu.cpp
  ${OSTRAND_SERVICES_DIR}/AboutRules.cpp
  ${OSTRAND_SERVICES_DIR}/LogFileAppend.cpp
  ${OSTRAND_SERVICES_DIR}/ViewerLauncher.cpp
  ${OSTRAND_SERVICES_DIR}/MainServiceRules.cpp)
target_include_directories(ostrand_ui_services PUBLIC ${PROJECT_SOURCE_DIR})
# No widgets of its own: boxes go through the message road.
target_link_libraries(ostrand_ui_services
  PUBLIC ostrand_ui_options ostrand_engine_files ostrand_platform_dialogs Qt6::Core Qt6::Gui)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_services)

# The about box.
add_library(ostrand_ui_about STATIC
  ${OSTRAND_SERVICES_DIR}/About.h
  ${OSTRAND_SERVICES_DIR}/About.cpp)
target_include_directories(ostrand_ui_about PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_about PUBLIC ostrand_ui_services ostrand_controls_gif ostrand_controls_widgets Qt6::Widgets)
qt_add_resources(ostrand_ui_about "about_pictures"
  PREFIX "/ostrand/about"
  BASE ${PROJECT_SOURCE_DIR}/assets/about
  FILES ${PROJECT_SOURCE_DIR}/assets/about/teluran-logo.png)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_about)

# Puts the about box's logo, banners and link file next to a program.
function(ostrand_copy_about_assets target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/assets/about/drovane.grf
            $<TARGET_FILE_DIR:${target}>/drovane.grf
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/assets/about/adv $<TARGET_FILE_DIR:${target}>/adv
    VERBATIM)
endfunction()

# The generator of the pictures in assets/about.
find_package(GIF REQUIRED)
add_executable(ostrand_aboutgen ${PROJECT_SOURCE_DIR}/assets/about/generator/main.cpp)
target_link_libraries(ostrand_aboutgen PRIVATE Qt6::Gui GIF::GIF)
