# Drag and drop and the clipboard: the descriptions, the data object and the types
# it offers, the readers of dropped data, the key-state and auto-scroll rules, the
# drop target over Qt's drag events, the clipboard functions, the order of a
# recursive delete, and the drag loop with the X11 direct-save exchange (thin glue
# over Qt and xcb). No widgets.
add_library(ostrand_ui_dnd STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AutoScroll.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoScroll.h
  ${CMAKE_CURRENT_LIST_DIR}/Clipboard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Clipboard.h
  ${CMAKE_CURRENT_LIST_DIR}/DataObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DataObject.h
  ${CMAKE_CURRENT_LIST_DIR}/DirectSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DirectSave.h
  ${CMAKE_CURRENT_LIST_DIR}/DnDFormats.h
  ${CMAKE_CURRENT_LIST_DIR}/DragDropInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DragDropInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/DragLoop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DragLoop.h
  ${CMAKE_CURRENT_LIST_DIR}/DragUrls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DragUrls.h
  ${CMAKE_CURRENT_LIST_DIR}/DropEffects.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DropEffects.h
  ${CMAKE_CURRENT_LIST_DIR}/DropInfo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DropInfo.h
  ${CMAKE_CURRENT_LIST_DIR}/DropReaders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DropReaders.h
  ${CMAKE_CURRENT_LIST_DIR}/DropTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DropTarget.h
  ${CMAKE_CURRENT_LIST_DIR}/OfferedFormats.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OfferedFormats.h
  ${CMAKE_CURRENT_LIST_DIR}/RecursiveDelete.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RecursiveDelete.h
  ${CMAKE_CURRENT_LIST_DIR}/SourceId.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SourceId.h
  ${CMAKE_CURRENT_LIST_DIR}/X11DirectSave.cpp
  ${CMAKE_CURRENT_LIST_DIR}/X11DirectSave.h
)
target_include_directories(ostrand_ui_dnd PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_dnd PUBLIC ostrand_engine_parsers Qt6::Core Qt6::Gui)
find_library(OSTRAND_XCB_LIBRARY xcb)
if(OSTRAND_XCB_LIBRARY)
  target_link_libraries(ostrand_ui_dnd PRIVATE ${OSTRAND_XCB_LIBRARY})
endif()
