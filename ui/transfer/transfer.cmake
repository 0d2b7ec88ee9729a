# Widget-free rules of transfers: name conversions and local names, the
# skip/resume/overwrite decision, the private folder for opened downloads and the
# open guard, progress figures, preview routing, file dates; the transfer jobs
# the host pane starts (a selection walked and queued, the action downloads).
add_library(ostrand_ui_transfer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/ActionDownloadJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ActionDownloadJob.h
  ${CMAKE_CURRENT_LIST_DIR}/ExistingFiles.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExistingFiles.h
  ${CMAKE_CURRENT_LIST_DIR}/FileTimes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileTimes.h
  ${CMAKE_CURRENT_LIST_DIR}/LocalNames.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LocalNames.h
  ${CMAKE_CURRENT_LIST_DIR}/NameConversions.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NameConversions.h
  ${CMAKE_CURRENT_LIST_DIR}/OpenGuard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OpenGuard.h
  ${CMAKE_CURRENT_LIST_DIR}/PreviewRouting.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PreviewRouting.h
  ${CMAKE_CURRENT_LIST_DIR}/PrivateTempFolder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrivateTempFolder.h
  ${CMAKE_CURRENT_LIST_DIR}/ProgressFigures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressFigures.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferDecision.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferDecision.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferItemBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferItemBuilder.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferJob.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferJob.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferJobPanes.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferOptions.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferPlanning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferPlanning.h
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowRules.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransferWindowRules.h
)
target_include_directories(ostrand_ui_transfer PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_transfer PUBLIC ostrand_ui_model ostrand_ui_session ostrand_engine_transfer ostrand_platform_format Qt6::Core Qt6::Gui)
