# The road every message box and modal prompt of the main program takes. It needs
# QtWidgets, so it is a library of its own that the user interface links.
add_library(ostrand_platform_dialogs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/MessageDialogs.h
  ${CMAKE_CURRENT_LIST_DIR}/MessageDialogs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputQuery.h
  ${CMAKE_CURRENT_LIST_DIR}/InputQuery.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainText.h)
target_include_directories(ostrand_platform_dialogs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_platform_dialogs PUBLIC Qt6::Widgets)
