#pragma once
// The companion application: reads the command line and runs the dialog.
#include <string>
#include <vector>

class CFtpApp {
public:
    // Runs the program with the arguments it was started with (taken before Qt sees
    // them). Returns FALSE: the program ends when the dialog closes.
    bool InitInstance(int argc, const char* const* argv);

    std::vector<std::string> m_files; // paths named on the command line, in order
};
