# One host connection as the panes see it; the only place here that knows the
# engine's component.
add_library(ostrand_ui_session STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Connections.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Connections.h
  ${CMAKE_CURRENT_LIST_DIR}/FileFetchConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileFetchConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/FTPHostConnection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FTPHostConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/HostConnection.h
  ${CMAKE_CURRENT_LIST_DIR}/PaneQueue.h
  ${CMAKE_CURRENT_LIST_DIR}/PaneTransferQueue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PaneTransferQueue.h
)
target_include_directories(ostrand_ui_session PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_session PUBLIC ostrand_engine_core ostrand_engine_transfer Qt6::Core)
