// Writes the project's clips into the folder named on the command line.
#include <cstdio>
#include <fstream>

#include "ClipArt.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    // Clips are written in list order. The first failure stops with exit code 1, and files already
    // written remain.
    for (const clipgen::ClipRecipe& recipe : clipgen::ProjectClips()) {
        std::vector<uint8_t> bytes = clipgen::MakeClip(recipe);
        // The output folder must already exist; nothing here creates it.
        std::string path = std::string(argv[1]) + "/" + recipe.fileName;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // One check covers both a failed open and a failed write, since writing to a failed stream
        // leaves it failed.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
