# The automation service on the session bus, the start words that select it, and
# the target it drives: the main window's current host tab, through the window's
# functions (AutomationWindow.h), the panes' own and the transfer item builder.
add_library(ostrand_ui_automation STATIC
  ${CMAKE_CURRENT_LIST_DIR}/AutomationTarget.h
  ${CMAKE_CURRENT_LIST_DIR}/AutomationService.h
  ${CMAKE_CURRENT_LIST_DIR}/AutomationService.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ClientRelay.h
  ${CMAKE_CURRENT_LIST_DIR}/ClientRelay.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutomationWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/MainAutomationTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MainAutomationTarget.h
  ${CMAKE_CURRENT_LIST_DIR}/StartMode.h
  ${CMAKE_CURRENT_LIST_DIR}/StartMode.cpp
  ${CMAKE_CURRENT_LIST_DIR}/automation.qrc)
set_target_properties(ostrand_ui_automation PROPERTIES AUTORCC ON)
target_include_directories(ostrand_ui_automation PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(ostrand_ui_automation
  PUBLIC ostrand_ui_model ostrand_ui_session ostrand_ui_transfer ostrand_ui_views ostrand_ui_services
         ostrand_ui_commands ostrand_ui_transferwindows ostrand_engine_transfer ostrand_platform_dialogs
         Qt6::Core Qt6::DBus)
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
