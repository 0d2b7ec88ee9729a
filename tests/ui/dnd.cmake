# Drag and drop and the clipboard without widgets: tables of the pure rules, the
# data object and the readers on constructed data, the clipboard in process.
ostrand_add_test(ui_dnd_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dnd/DropEffectsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dnd/DragUrlsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dnd/DataObjectTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dnd/DropReadersTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dnd/DropTargetTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dnd/ClipboardTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dnd/RecursiveDeleteTest.cpp
    QT_MAIN gui
  LIBS ostrand_ui_dnd
  LABELS ui sanitize)

# The fuzz target of the readers of dropped data (see ostrand_add_fuzz_target).
get_target_property(dnd_sources ostrand_ui_dnd SOURCES)
list(FILTER dnd_sources EXCLUDE REGEX "(DragLoop|X11DirectSave)")
ostrand_add_fuzz_target(dnd_reader_fuzz
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dnd/DropReaderFuzz.cpp ${dnd_sources}
  LIBS Qt6::Core Qt6::Gui
  LABELS ui sanitize)

# The drag loop over Qt (no display: the loop itself returns at once).
ostrand_add_test(ui_dnd_widgets_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/dnd/DragLoopTest.cpp
    QT_MAIN gui
  LIBS ostrand_ui_dnd
  LABELS ui)

# The direct-save exchange on a real X server (Xvfb, started by the test).
if(OSTRAND_XCB_LIBRARY AND NOT OSTRAND_SANITIZE)
  ostrand_add_test(ui_dnd_x11_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/dnd/DirectSaveX11Test.cpp
    LIBS ostrand_ui_dnd ${OSTRAND_XCB_LIBRARY}
    LABELS ui)
endif()
