#pragma once
// One entry of a remote folder listing, besides its name.
#include <cstdint>

namespace engine {

// The class library's date-time form: whole days since 30 December 1899 plus the
// fraction of the day (local time).
using TDateTime = double;

// Bits of TRemoteEntry::Attr. The permission bits follow the order of the UNIX
// mode text and are the same values the change-attributes operation takes.
enum : uint16_t {
    RemoteAttrFolder = 0x0001,
    RemoteAttrLink = 0x0002,
    RemoteAttrOwnerRead = 0x0004,
    RemoteAttrOwnerWrite = 0x0008,
    RemoteAttrOwnerExecute = 0x0010,
    RemoteAttrGroupRead = 0x0020,
    RemoteAttrGroupWrite = 0x0040,
    RemoteAttrGroupExecute = 0x0080,
    RemoteAttrOthersRead = 0x0100,
    RemoteAttrOthersWrite = 0x0200,
    RemoteAttrOthersExecute = 0x0400,
    RemoteAttrPermissions = 0x07FC,
    // Set by the host pane (never by a parser) when the user fixed a link's kind;
    // bit 0 then tells the kind instead of a guess from the link target.
    RemoteAttrLinkKindFixed = 0x0800,
    // Set by a parser when the listing gave a day and no time of day (an older UNIX
    // entry's "Mon DD YYYY", an MVS data set, a VM file); Date then holds midnight of
    // that day, and the host list shows the date alone.
    RemoteAttrDateOnly = 0x1000,
};

struct TRemoteEntry {
    uint16_t Attr = 0;
    int64_t Size = 0;   // bytes; never negative once stored
    TDateTime Date = 0; // minute resolution or coarser
};

} // namespace engine
