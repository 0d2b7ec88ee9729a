/*
 * Builds the sample set for the extraction tests and packs it with lha. Each full archive covers
 * an empty file, a one-byte file, sizes just around 32768, long zero runs, noise and far repeats.
 */
#include "archive_samples.h"

#include <vector>

namespace sfxtest {

std::map<std::string, std::string> SampleFiles()
{
    std::map<std::string, std::string> files;
    files["empty.bin"] = "";
    files["one.bin"] = "x";
    files["text.txt"] = Text(23000, 1);
    files["chunk.txt"] = Text(32768, 2);
    files["chunk1.txt"] = Text(32769, 3);
    files["big.txt"] = Text(300000, 4);
    files["noise.bin"] = Noise(5000, 5);
    // Two copies of a block 30 KB apart: matches farther than 8 KiB.
    const std::string block = Noise(20000, 6);
    files["far.bin"] = block + Text(10000, 7) + block;
    files["zeros.bin"] = std::string(100000, '\0');
    std::string mixed;
    // Adds noise for i = 0, 3, 6… (99 bytes) and text for the other i (777 bytes) until at least
    // 70000 bytes are built, then cuts to exactly 70000.
    for (int i = 0; mixed.size() < 70000; ++i)
        mixed += i % 3 ? Text(777, i) : Noise(99, i);
    mixed.resize(70000);
    files["mixed.bin"] = mixed;
    return files;
}

bool PackSamples(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& [name, data] : SampleFiles()) {
        WriteFile(folder / name, data);
        names.push_back(name);
    }
    // Each command also names its archive, such as "c1z" giving c1z.lzh. The first lha failure
    // ends packing with false.
    for (const char* command : {"c1z", "c1", "c1o6"})
        if (!Lha(folder, command, std::string(command) + ".lzh", names))
            return false;
    return Lha(folder, "c1", "small.lzh", {"text.txt", "one.bin"}) && Lha(folder, "c1o6", "far6.lzh", {"far.bin"});
}

} // namespace sfxtest
