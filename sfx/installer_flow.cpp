/*
 * Runs an installer from start to end. It makes an extraction folder, extracts the appended
 * archive, starts the setup program found there and waits for it, then deletes the folder with
 * retries. Each failure goes through Fail, which shows its message, closes the UI and returns the
 * matching exit status. The folder is deleted after ExtractAndRun returns, whatever its outcome.
 */
#include "installer_flow.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "cancel_signals.h"
#include "extractor.h"
#include "progress_ui.h"
#include "setup_runner.h"
#include "temp_folder.h"

namespace korvande {

const char kAbortedMessage[] = "Setup is aborted.";
const char kBrokenMessage[] = "Failed to extract setup files.\n\nSetup file may be broken.";
const char kNothingAppendedMessage[] = "No setup files are attached to this installer.";
const char kNoSetupProgramMessage[] = "The setup files hold no setup program\n(SETUP32.EXE or SETUP.EXE).";
const char kSetupNotStartedMessage[] = "Failed to start the setup program.";

namespace {

// Something the setup program left behind may keep the folder for a moment.
constexpr int kRemoveAttempts = 20;
// This is 100 ms. Twenty attempts allow at most 19 pauses, about 1.9 s in all.
constexpr long kRemovePauseNs = 100L * 1000 * 1000;

int Fail(ProgressUi& ui, const char* message, int status)
{
    ui.showError(message);
    ui.close();
    return status;
}

// Everything between making the folder and removing it.
int ExtractAndRun(ProgressUi& ui, Extractor& extractor, const char* archivePath, const char* folder)
{
    if (!extractor.extractArchive(ui, archivePath, folder)) {
        // A false result is split into cancelled and broken by asking the UI whether the user
        // cancelled.
        return ui.cancelled() ? Fail(ui, kAbortedMessage, kExitCancelled) : Fail(ui, kBrokenMessage, kExitBroken);
    }
    // This is checked only after a successful extraction, since extractArchive sets the archive
    // size.
    if (extractor.nothingAppended())
        return Fail(ui, kNothingAppendedMessage, kExitNothingAppended);

    char setup[PATH_MAX];
    if (!FindSetupProgram(folder, setup, sizeof setup))
        return Fail(ui, kNoSetupProgramMessage, kExitNoSetupProgram);
    // Started before the dialog goes, so that a failure can still be shown.
    int error = 0;
    // The start and its recording with SetProgramToStopOnExit both happen while end signals are
    // held.
    HoldEndSignals(true);
    const pid_t program = StartProgram(setup, error);
    SetProgramToStopOnExit(program);
    HoldEndSignals(false);
    if (program < 0) {
        char message[200];
        snprintf(message, sizeof message, "%s\n\n%s", kSetupNotStartedMessage, strerror(error));
        return Fail(ui, message, kExitSetupNotStarted);
    }
    // The dialog is closed only once the program has started, so a start error can still be shown
    // in it.
    ui.close();
    const int status = WaitForProgram(program);
    SetProgramToStopOnExit(-1);
    return status;
}

} // namespace

int RunInstaller(ProgressUi& ui, Extractor& extractor, const char* archivePath, const char* tempBase)
{
    char folder[PATH_MAX];
    if (!MakeExtractionFolder(tempBase, folder, sizeof folder))
        return Fail(ui, kBrokenMessage, kExitBroken);

    SetFolderToRemoveOnExit(folder);
    const int status = ExtractAndRun(ui, extractor, archivePath, folder);
    // The first deletion runs without a pause. The loop stops at the first success or after the
    // 20th failed attempt, pumping the UI so it stays responsive.
    for (int attempt = 1; !DeleteFolderTree(folder) && attempt < kRemoveAttempts; ++attempt) {
        ui.pump();
        const timespec pause{0, kRemovePauseNs};
        nanosleep(&pause, nullptr);
    }
    SetFolderToRemoveOnExit(nullptr);
    return status;
}

} // namespace korvande
