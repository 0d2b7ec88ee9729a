# The road every message box and modal prompt of the main program takes. The road
# itself needs no widgets, so widget-free code can ask through it and a test can
# answer it; the boxes, dialogs and file choosers need QtWidgets.
add_library(ostrand_platform_messages STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MessageRoad.h
  ${CMAKE_CURRENT_LIST_DIR}/MessageRoad.cpp)
target_include_directories(ostrand_platform_messages PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_platform_messages PUBLIC Qt6::Core Qt6::Gui)

add_library(ostrand_platform_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MessageDialogs.h
  ${CMAKE_CURRENT_LIST_DIR}/MessageDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputQuery.h
  ${CMAKE_CURRENT_LIST_DIR}/InputQuery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainText.h)
target_include_directories(ostrand_platform_dialogs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_platform_dialogs PUBLIC ostrand_platform_messages Qt6::Widgets)
