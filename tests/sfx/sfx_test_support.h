// Shared helpers of the installer stub's tests: scratch folders, archives
// made by the real archiver (lha) and by hand, installer files, and a
// scripted progress display.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "progress_ui.h"

namespace sfxtest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, const std::string& data);

// Reproducible contents: text that compresses well, and bytes that do not.
std::string Text(size_t size, unsigned seed);
std::string Noise(size_t size, unsigned seed);

// Checks done() every millisecond until it holds; false when Seconds passed first.
bool WaitUntil(const std::function<bool()>& done, int seconds = 60);

bool LhaAvailable();
// Runs "lha <command> archive names..." inside folder; the command gives the
// header level ("c1") and method ("z", "o5", "o6").
bool Lha(const fs::path& folder, const std::string& command, const std::string& archive,
         const std::vector<std::string>& names);

// A level-1 member made by hand around already packed data.
struct HandMember {
    std::string method = "-lh0-";
    std::string name;
    std::string packed;
    uint32_t originalSize = 0;
    uint16_t crc = 0;
    uint8_t level = 1;
    std::vector<std::string> extended; // each: type byte and data, without the next size
};
std::string BuildMember(const HandMember& member);
// A stored member of the data with its right CRC.
std::string StoredMember(const std::string& name, const std::string& data);
uint16_t Crc16Of(const std::string& data);

// Offsets of the member headers of a level-1 archive.
std::vector<size_t> MemberOffsets(const std::string& archive);
// Sets a header's checksum byte to the sum of its bytes.
void FixChecksum(std::string& archive, size_t headerOffset);

// Writes the 32768-byte stub area (or the given stub) followed by the archive.
void WriteInstaller(const fs::path& path, const std::string& archive, const std::string& stub = {});

// A progress display that records what it is shown and cancels on request.
class ScriptedUi final : public korvande::ProgressUi {
public:
    void setStatus(const char* text) override { statuses.push_back(text); }
    void setProgress(int percent) override { progress.push_back(percent); }
    bool cancelled() override
    {
        ++cancelChecks;
        return cancelAfter >= 0 && cancelChecks > cancelAfter;
    }
    void showError(const char* text) override { errors.push_back(text); }
    void close() override { ++closes; }

    int cancelAfter = -1; // cancel from the check after this many; -1 never
    int cancelChecks = 0;
    int closes = 0;
    std::vector<std::string> statuses;
    std::vector<int> progress;
    std::vector<std::string> errors;
};

} // namespace sfxtest
