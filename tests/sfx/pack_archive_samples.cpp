// Build step of the extraction tests: packs the sample files into the folder
// named on the command line and writes its stamp file last. Without lha it
// packs nothing and leaves no stamp (the tests then skip, and the next build
// tries again).
#include <cstdio>
#include <system_error>

#include "archive_samples.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER STAMP\n", argv[0]);
        return 2;
    }
    const sfxtest::fs::path folder = argv[1];
    const sfxtest::fs::path stamp = argv[2];
    std::error_code ignored;
    sfxtest::fs::remove(stamp, ignored);
    sfxtest::fs::remove_all(folder, ignored);
    if (!sfxtest::LhaAvailable()) {
        std::fprintf(stderr, "lha is not installed: the extraction tests of lha archives will skip\n");
        return 0;
    }
    sfxtest::fs::create_directories(folder);
    if (!sfxtest::PackSamples(folder)) {
        std::fprintf(stderr, "lha failed to pack the samples in %s\n", folder.c_str());
        return 1;
    }
    sfxtest::WriteFile(stamp, "packed\n");
    return 0;
}
