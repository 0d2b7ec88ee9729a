/*
 * Names the server types by number and recognises them from reply lines through three pattern
 * tables, each scanned in order so that the first matching row wins. The welcome and HELP tables
 * match case-sensitively; the SYST table does so only for its first nine rows and compares the
 * rest in lower case.
 */
#include "engine/core/ServerTypes.h"

#include <cctype>

#include "engine/files/FTPUtils.h"

namespace engine {

// Indexed by server type number; ServerTypeName guards the range.
const char* const ServerTypeNames[ServerTypeCount] = {
    "Automatic Detect",
    "Not Relevant",
    "Chameleon",
    "FTP PC/TCP",
    "IBM PC TCP/IP",
    "IBM VM",
    "KA9Q/NOS",
    "NCSA/CUTCP",
    "SI NT FTPD",
    "Super TCP",
    "Unisys 5000 (EXOS)",
    "UNIX (standard)",
    "VMS MultiNet",
    "VMS UCX",
    "QVT/Net 2/3",
    "MAC NCSA",
    "MAC Peter Server",
    "Microsoft NT",
    "IBM AS/400",
    "IBM MVS",
    "PDP11 RSX11M",
    "Sun Solaris",
    "OS/9",
    "Ipswitch",
    "BULL GCOS",
    "IBM MVS/KNET",
    "Amiga",
    "CDC Cyber",
    "IBM R1000",
    "BULL CP6",
    "IBM Spartacus KNET",
    "Tandem",
    "Stratus VOS",
    "HP/3000",
    "Serv-U",
    "WFTPD",
    "Netware v4",
    "PCNFS Pro",
    "TGV MultiNet",
    "FTP PC/TCP 3.0",
    "QVT/Net 4.0",
    "MAC VersaTerm",
    "HellSoft",
    "IBM OS2 WARP",
    "PRIMOS",
    "OS2200",
    "UniTree",
    "QNX2",
    "WarFTPD",
    "IBM OS2",
    "Music",
    "AOS/VS",
    "Passport 160",
};

std::string ServerTypeName(int type)
{
    // Example: -1 or ServerTypeCount gives an empty string.
    return type >= 0 && type < ServerTypeCount ? ServerTypeNames[type] : "";
}

// Row order matters where patterns overlap: a line holding two patterns gets the type of the
// earlier row, and several rows may map to the same type.
const TServerTypeXRef BannerServerTypes[26] = {
    {"WAR-FTPD", 48},
    {" MUSIC/SP", 50},
    {"Spartacus KNET", 30},
    {"- qnx -", 47},
    {"(UniTree", 46},
    {"NetWare v4", 36},
    {"Serv-U FTP", 34},
    {" WFTPD ", 35},
    {"HellSoft", 42},
    {"Novell LAN W", 9},
    {"(EXOS", 10},
    {"(XElink", 44},
    {"VersaTerm ", 41},
    {"KNET/MVS", 25},
    {"RSX", 20},
    {"N1BEE", 6},
    {"IBM OS/2 TCP/IP", 4},
    {" OS-9 ", 22},
    {"GCOS", 24},
    {"BULL", 24},
    {"Amiga ", 26},
    {"JNOS", 6},
    {"Rational FTP", 28},
    {"CP-6 FTP", 29},
    {"DOS FTP Server 3.", 39},
    {"IBM TCP/IP for OS/2 - FTP", 49},
};

// The first nine rows are matched as written and the rest without regard to case, so the case of
// the later patterns does not matter.
const TServerTypeXRef SystServerTypes[35] = {
    {"215 MPE/iX", 33},
    {" MUSIC/SP", 50},
    {"WAR-FTPD", 48},
    {"RSX", 20},
    {"UniTree", 46},
    {"NetWare v4", 36},
    {" PRIMOS ", 44},
    {"VersaTerm ", 41},
    {"HellSoft", 42},
    {"windows_nt", 17},
    {" pc ", 23},
    {"macos peter", 16},
    {"os/2 operating", 4},
    {"ultrix", 11},
    {"unix", 11},
    {"mvs", 19},
    {"qvt/net 4", 40},
    {"qvt", 14},
    {"ncsa", 7},
    {"chameleon", 2},
    {"netmanage", 2},
    {"windows [multinet", 38},
    {"vms", 13},
    {"multinet", 12},
    {"os/400", 18},
    {" mts sys", 4},
    {" vm ", 5},
    {" vm/esa", 5},
    {" vm/cms", 5},
    {"vos", 32},
    {"m28", 32},
    {"tandem", 31},
    {"TANDEM", 31},
    {"CYBERB", 27},
    {"dos ftp server 3.", 39},
};

// Rows that share a type are alternative patterns for one server.
const TServerTypeXRef HelpServerTypes[6] = {
    {"NCSA", 7}, {"CUTCP", 7}, {"MACB", 15}, {"HellSoft", 42}, {"214-PC FTP server", 14}, {"QVT", 14},
};

uint8_t ServerTypeFromBannerLine(const std::string& line)
{
    for (const auto& row : BannerServerTypes)
        if (line.find(row.Pattern) != std::string::npos)
            return row.ServerType;
    // Returns 0, stAutoDetect, when no pattern occurs anywhere in the line.
    return 0;
}

uint8_t ServerTypeFromSystLine(const std::string& line)
{
    const std::string lower = AsciiLowerCase(line);
    constexpr int rows = sizeof SystServerTypes / sizeof SystServerTypes[0];
    for (int i = 0; i < rows; ++i) {
        // Example: a line with "UNIX" fails the nine exact rows and then matches the lower-case
        // row "unix", giving type 11.
        bool match = i < 9 ? line.find(SystServerTypes[i].Pattern) != std::string::npos
                           : lower.find(AsciiLowerCase(SystServerTypes[i].Pattern)) != std::string::npos;
        if (!match)
            continue;
        // "vms" followed by "multinet" in the same line is VMS MultiNet.
        if (SystServerTypes[i].ServerType == stVMSUCX && i + 1 < rows
            && lower.find(AsciiLowerCase(SystServerTypes[i + 1].Pattern)) != std::string::npos)
            return stVMSMultiNet;
        return SystServerTypes[i].ServerType;
    }
    return 0;
}

uint8_t ServerTypeFromHelpLine(const std::string& line)
{
    for (const auto& row : HelpServerTypes)
        if (line.find(row.Pattern) != std::string::npos)
            return row.ServerType;
    return 0;
}

} // namespace engine
