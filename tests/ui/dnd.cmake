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

# A libFuzzer target for the readers of dropped data, outside the default build:
# configure a tree with CMAKE_CXX_COMPILER=clang++ and -DOSTRAND_FUZZ=ON, then run
#   dnd_reader_fuzz -max_total_time=60 <corpus folder>
if(OSTRAND_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  get_target_property(dnd_sources ostrand_ui_dnd SOURCES)
  list(FILTER dnd_sources EXCLUDE REGEX "(DragLoop|X11DirectSave)")
  add_executable(dnd_reader_fuzz ${CMAKE_CURRENT_LIST_DIR}/dnd/DropReaderFuzz.cpp ${dnd_sources})
  target_include_directories(dnd_reader_fuzz PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(dnd_reader_fuzz PRIVATE Qt6::Core Qt6::Gui)
  target_compile_options(dnd_reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(dnd_reader_fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
endif()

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
