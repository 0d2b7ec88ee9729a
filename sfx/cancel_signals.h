// Ctrl+C, SIGTERM and SIGHUP ask the installer to cancel, like its Cancel
// button, instead of killing it with its extraction folder left behind.
#pragma once

namespace korvande {

void InstallCancelHandlers();
bool CancelRequested();

}  // namespace korvande
