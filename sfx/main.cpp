// KORVANDE: an installer is this program followed by an LHA archive. It
// unpacks the archive into a private temporary folder, runs the setup program
// found there, waits for it, removes the folder and exits with the setup
// program's status (see exit_status.h for its own). Arguments are ignored.
#include <cstdlib>

#include "cancel_signals.h"
#include "extractor.h"
#include "installer_flow.h"
#include "terminal_ui.h"
#include "x11_ui.h"

namespace {

// Large buffers and tables: kept out of the stack.
korvande::Extractor extractor;

const char* TempBase()
{
    const char* base = getenv("TMPDIR");
    return base != nullptr && base[0] == '/' ? base : "/tmp";
}

} // namespace

int main()
{
    using namespace korvande;
    InstallSignalHandlers();
    // The archive is read from the running file itself, whatever its name.
    const char* self = "/proc/self/exe";
    X11Ui dialog;
    if (dialog.open())
        return RunInstaller(dialog, extractor, self, TempBase());
    TerminalUi terminal;
    return RunInstaller(terminal, extractor, self, TempBase());
}
