#pragma once
// The local disks a queue found full. A download into one of them fails at once,
// with the system's reason, while that disk has less room than the file still needs,
// instead of fetching the file only to fail writing it; once room is made there the
// downloads run again. A disk is found full by a write that failed for want of room,
// or by a download that failed on a disk left without room for the rest of its file.
// User-interface thread only.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class TFullDisks {
public:
    // A write into Folder failed for want of room (ENOSPC, EDQUOT).
    void Remember(const std::string& Folder);
    // Remembers Folder's disk when it has less room than Bytes; true then.
    bool RememberWhenShort(const std::string& Folder, int64_t Bytes);
    // A download of Bytes more into Folder cannot be written: its disk was found
    // full and has less room than that now (at least a byte is needed).
    bool Refuses(const std::string& Folder, int64_t Bytes) const;
    // The reason given for a refused download.
    static std::string Reason();

private:
    std::vector<dev_t> FDevices;
};

} // namespace engine
