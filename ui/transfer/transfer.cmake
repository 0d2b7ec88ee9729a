# Widget-free rules of transfers and of the transfer windows: name conversions and
# local names, the skip/resume/overwrite decision, the private folder for opened
# downloads and the open guard, progress figures, preview routing, file dates.
add_library(ostrand_ui_transfer_rules STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ExistingFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileTimes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameConversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewRouting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivateTempFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressFigures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferDecision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferPlanning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowRules.cpp)
target_include_directories(ostrand_ui_transfer_rules PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_transfer_rules PUBLIC ostrand_platform_format Qt6::Core Qt6::Gui)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_transfer_rules)

# The transfer manager's Viewer page (a QTextBrowser with its own loader).
add_library(ostrand_ui_viewer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ViewerPage.h
  ${CMAKE_CURRENT_LIST_DIR}/ViewerPage.cpp)
target_include_directories(ostrand_ui_viewer PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_viewer PUBLIC ostrand_ui_transfer_rules Qt6::Widgets)
target_link_libraries(ostrand_ui INTERFACE ostrand_ui_viewer)
# Its start page goes next to the program.
configure_file(${PROJECT_SOURCE_DIR}/assets/welcome.html ${CMAKE_CURRENT_BINARY_DIR}/welcome.html COPYONLY)
