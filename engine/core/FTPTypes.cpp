/*
 * Holds the display names of the command kinds, the colours of the log-line kinds and the
 * keep-alive commands, with CommandName looking names up by index.
 */
#include "engine/core/FTPTypes.h"

namespace engine {

const char* const CommandNames[FTPCommandCount] = {
    "None",     "FirewallLogin", "Login",        "Logout",         "GetCurrentFolder", "SetCurrentFolder",
    "List",     "Download",      "Upload",       "ResumeDownload", "ResumeUpload",     "Delete",
    "Rename",   "CreateFolder",  "RemoveFolder", "NoOp",           "SetType",          "ChangeAttributes",
    "Get HTTP",
};

const char* CommandName(TFTPCommand command)
{
    auto index = static_cast<unsigned>(command);
    // A value of 19 or above, such as a cast from an out-of-range number, gets an empty name
    // instead of indexing past the table.
    return index < FTPCommandCount ? CommandNames[index] : "";
}

const uint32_t LogColors[5] = {0, 0x008000, 0xFF0000, 0x000000, 0x0000FF};

const char* const KeepAliveCommands[5] = {"HELP", "STAT", "NOOP", "SYST", "PWD"};

} // namespace engine
