# The dialogs: site manager, preferences, URL, folder comparison, masks, password,
# the transfer prompts, the remote properties, the command-line usage window and the
# about box. Every modal goes through the message road.
add_library(ostrand_ui_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/About.cpp
  ${CMAKE_CURRENT_LIST_DIR}/About.h
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineOptions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CommandLineOptions.h
  ${CMAKE_CURRENT_LIST_DIR}/CompareOptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CompareOptionsDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/DeleteConfirmPrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeleteConfirmPrompt.h
  ${CMAKE_CURRENT_LIST_DIR}/MaskDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaskDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/OptionsDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OptionsDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/OverwritePrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverwritePrompt.h
  ${CMAKE_CURRENT_LIST_DIR}/PasswordDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PasswordDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/PromptDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PromptDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/RemotePropertiesDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RemotePropertiesDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/RestartPrompt.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RestartPrompt.h
  ${CMAKE_CURRENT_LIST_DIR}/SiteDialogHelp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteDialogHelp.h
  ${CMAKE_CURRENT_LIST_DIR}/SiteManagerDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteManagerDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/SiteReconnect.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SiteReconnect.h
  ${CMAKE_CURRENT_LIST_DIR}/URLDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/URLDialog.h
)
target_include_directories(ostrand_ui_dialogs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_dialogs
  PUBLIC ostrand_ui_model ostrand_ui_services ostrand_controls_widgets ostrand_controls_gif ostrand_engine_files
         ostrand_engine_parsers ostrand_platform_config ostrand_platform_dialogs ostrand_platform_sound Qt6::Widgets)
qt_add_resources(ostrand_ui_dialogs "about_pictures"
  PREFIX "/ostrand/about"
  BASE ${PROJECT_SOURCE_DIR}/assets/about
  FILES ${PROJECT_SOURCE_DIR}/assets/about/teluran-logo.png)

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
