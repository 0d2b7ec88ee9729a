# Fails when a source of the user interface outside ui/session includes the engine's
# connection component: the windows reach connections through ui/session only.
# Run with -DROOT=<source tree>.
file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/ui/*.h" "${ROOT}/ui/*.cpp")
set(offenders "")
foreach(source IN LISTS sources)
  if(source MATCHES "^ui/session/")
    continue()
  endif()
  file(STRINGS "${ROOT}/${source}" hits REGEX "#[ \t]*include[ \t]*[\"<]engine/core/FTPComponent\\.h[\">]")
  if(hits)
    list(APPEND offenders "${source}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "These include engine/core/FTPComponent.h outside ui/session:\n  ${text}")
endif()
