#pragma once
// The main program from its first line to its exit code: the start words of the
// automation bus, the usage window, one stand-alone copy per user and session,
// the settings file and site list, the main window, and its orderly end on a
// signal or at the end of the desktop session.
namespace ui {

// Exit codes: 0 after a normal end, 1 when another stand-alone copy was asked
// to come forward instead, 2 when a "-x" run did not do everything, the
// activation file could not be written or the automation service could not be
// registered, 3 when no display could be opened. Each says why on standard error.
int RunMainProgram(int argc, char** argv);

} // namespace ui
