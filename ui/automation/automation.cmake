# The automation service on the session bus and the start words that select it.
add_library(ostrand_ui_automation STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AutomationTarget.h
  ${CMAKE_CURRENT_LIST_DIR}/AutomationService.h
  ${CMAKE_CURRENT_LIST_DIR}/AutomationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StartMode.h
  ${CMAKE_CURRENT_LIST_DIR}/StartMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/automation.qrc)
set_target_properties(ostrand_ui_automation PROPERTIES AUTORCC ON)
target_include_directories(ostrand_ui_automation PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_automation PUBLIC Qt6::Core Qt6::DBus)
# The interface description, for clients and tools, where D-Bus looks for it.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/org.teluran.Ostrand.xml DESTINATION share/dbus-1/interfaces)
# The activation file naming the installed program, so the bus starts it for a
# client without "-REGSERVER". Written at install time: the prefix may be given
# to "cmake --install" then.
install(CODE [[
  set(_ostrand_services "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/dbus-1/services")
  set(_ostrand_exec "${CMAKE_INSTALL_PREFIX}/bin/ostrand")
  if(_ostrand_exec MATCHES "[ \t\"'\\$`]")
    string(REPLACE "'" "'\\''" _ostrand_exec "${_ostrand_exec}")
    set(_ostrand_exec "'${_ostrand_exec}'")
  endif()
  file(MAKE_DIRECTORY "${_ostrand_services}")
  message(STATUS "Installing: ${_ostrand_services}/org.teluran.Ostrand.service")
  file(WRITE "${_ostrand_services}/org.teluran.Ostrand.service"
       "[D-BUS Service]\nName=org.teluran.Ostrand\nExec=${_ostrand_exec} -AUTOMATION\n")
]])
