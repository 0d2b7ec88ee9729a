#pragma once
// The command line's connection, begun while the window is still being built. A run
// that names a host, with nothing to ask or to queue before it connects, starts
// logging in as soon as its settings are read, and asks for the host folder behind
// the log-in as the pane would; the window's host pane takes the connection over
// when it acts on the command line, and hears what the connection reported
// meanwhile as if it came then. Any other run connects from the window.
#include "engine/core/LoginRecord.h"
#include "ui/model/CommandLineSwitches.h"
#include "ui/model/SiteConnection.h"
#include "ui/session/HostConnection.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct TOptions;

// The value of OSTRAND_PASSWORD; none when it is not set.
std::optional<std::string> EnvironmentPassword();

// The second pass over Arguments, with OSTRAND_PASSWORD when "/p" is not given.
TSecondPass ReadCommandLine(const std::vector<std::string>& Arguments);

// The password the command line gives before any question: "/p" (or the
// environment's), else the e-mail address of the settings for "anonymous"; empty
// when the user is to be asked (or the run has none).
std::string CommandLinePassword(const TSecondPass& Pass, const TOptions& Options);

// The site the window connects to for the command line, with Password.
TSiteConnection CommandLineSite(const TSecondPass& Pass, const std::string& Password);

// The log-in a host pane makes for Site (THostView::Connect's Login).
engine::TLoginRecord SiteLogin(const TSiteConnection& Site);

// Both name the same server, account and password (the firewall is the settings').
bool SameLogIn(const engine::TLoginRecord& A, const engine::TLoginRecord& B);

struct TBegunConnection {
    TBegunConnection();
    ~TBegunConnection();
    engine::TLoginRecord Login;                  // as SiteLogin gave it
    std::unique_ptr<THostConnection> Connection; // holds its results until a pane adopts it
};

// Begins the command line's connection when the window would connect at once with
// nothing before it: a host is named that can be used, no file is sent or named to be received
// (masks are fine), the password is known, no firewall is set, and the program is
// not serving an automation client. Options: read already (ReadOptions), so the
// engine's settings are in force. Null for any other run.
std::shared_ptr<TBegunConnection> BeginCommandLineConnection(const std::vector<std::string>& Arguments,
                                                             const TOptions& Options, bool AutomationMode);

} // namespace ui
