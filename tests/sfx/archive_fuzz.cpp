// libFuzzer entry for the archive reader as a whole: the input is the archive
// that follows the installer's program. Headers, extended headers, names,
// both decoders and the CRC check all see it; members are written into a
// scratch folder that is emptied after every input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "extractor.h"
#include "progress_ui.h"
#include "temp_folder.h"

namespace {

class QuietUi final : public korvande::ProgressUi {};

korvande::Extractor extractor;
int archiveFd = -1;
std::string archivePath;
std::string folder;

void SetUpOnce()
{
    // A member may declare gigabytes, and a code of one symbol gives output
    // without using packed bits: output beyond 1 MiB fails the write, which
    // keeps every run short.
    const rlimit limit{1u << 20, 1u << 20};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_IGN);
    archiveFd = memfd_create("korvande-archive", 0);
    archivePath = "/proc/self/fd/" + std::to_string(archiveFd);
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/korvande-fuzz-XXXXXX";
    if (archiveFd < 0 || mkdtemp(pattern.data()) == nullptr)
        abort();
    folder = pattern;
    atexit([] { korvande::DeleteFolderTree(folder.c_str()); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (archiveFd < 0)
        SetUpOnce();
    // The installer's program is a hole of the right size in front.
    if (ftruncate(archiveFd, 0) != 0
        || pwrite(archiveFd, data, size, korvande::Extractor::kArchiveOffset) != static_cast<ssize_t>(size))
        abort();
    QuietUi ui;
    extractor.extractArchive(ui, archivePath.c_str(), folder.c_str());
    // Empty the folder for the next input, keeping the folder itself.
    korvande::DeleteFolderTree(folder.c_str());
    if (mkdir(folder.c_str(), 0700) != 0)
        abort();
    return 0;
}
