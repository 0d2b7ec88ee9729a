#include "installer_flow.h"

#include <climits>
#include <ctime>

#include "extractor.h"
#include "progress_ui.h"
#include "setup_runner.h"
#include "temp_folder.h"

namespace korvande {

const char kAbortedMessage[] = "Setup is aborted.";
const char kBrokenMessage[] = "Failed to extract setup files.\n\nSetup file may be broken.";

namespace {

// Something the setup program left behind may keep the folder for a moment.
constexpr int kRemoveAttempts = 20;
constexpr long kRemovePauseNs = 100L * 1000 * 1000;

}  // namespace

int RunInstaller(ProgressUi& ui, Extractor& extractor, const char* archivePath,
                 const char* tempBase) {
    char folder[PATH_MAX];
    if (!MakeExtractionFolder(tempBase, folder, sizeof folder)) {
        ui.showError(kBrokenMessage);
        ui.close();
        return 0;
    }

    ui.setWorkFolder(folder);
    if (extractor.extractArchive(ui, archivePath, folder)) {
        ui.close();
        char setup[PATH_MAX];
        if (FindSetupProgram(folder, setup, sizeof setup)) RunAndWait(setup);
    } else {
        ui.showError(ui.cancelled() ? kAbortedMessage : kBrokenMessage);
        ui.close();
    }

    for (int attempt = 1; !DeleteFolderTree(folder) && attempt < kRemoveAttempts; ++attempt) {
        ui.pump();
        const timespec pause{0, kRemovePauseNs};
        nanosleep(&pause, nullptr);
    }
    return 0;
}

}  // namespace korvande
