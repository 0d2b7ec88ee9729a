#pragma once
// Helpers for tests that drive a TFTPComponent: a QCoreApplication on the test's
// main thread, a recorder of every event the component delivers, bounded waits
// that pump the event queue, and pointing a connection at a server and logging in.
#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "tests/support/EventPump.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace enginetest {

inline QCoreApplication& EnsureApp()
{
    static int argc = 1;
    static char name[] = "engine_test";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

using testsupport::PumpFor;
using testsupport::PumpUntil;

// Holds the engine settings as they were when it was made and puts every one of them
// back when it goes, so a fixture sets only what its tests need.
class EngineSettingsRestorer {
public:
    EngineSettingsRestorer()
        : keepAlive_(engine::KeepAliveEnabled),
          quickLogout_(engine::QuickLogout),
          timeOut_(engine::SocketTimeOut),
          retryDelay_(engine::ConnectRetryDelay),
          retryCount_(engine::ConnectRetryCount),
          hidePings_(engine::HidePings),
          listingEntries_(engine::ListingEntryLimit),
          listingBytes_(engine::ListingByteLimit),
          listingLine_(engine::ListingLineLimit)
    {}
    ~EngineSettingsRestorer()
    {
        engine::KeepAliveEnabled = keepAlive_;
        engine::QuickLogout = quickLogout_;
        engine::SocketTimeOut = timeOut_;
        engine::ConnectRetryDelay = retryDelay_;
        engine::ConnectRetryCount = retryCount_;
        engine::HidePings = hidePings_;
        engine::ListingEntryLimit = listingEntries_;
        engine::ListingByteLimit = listingBytes_;
        engine::ListingLineLimit = listingLine_;
    }
    EngineSettingsRestorer(const EngineSettingsRestorer&) = delete;
    EngineSettingsRestorer& operator=(const EngineSettingsRestorer&) = delete;

private:
    bool keepAlive_;
    bool quickLogout_;
    int64_t timeOut_;
    int32_t retryDelay_;
    int32_t retryCount_;
    bool hidePings_;
    int64_t listingEntries_;
    int64_t listingBytes_;
    int64_t listingLine_;
};

struct LogLine {
    std::string Text;
    engine::TLogType Type;
};

struct Completion {
    engine::TFTPCommand Command;
    bool Success;
    bool Aborted;
};

// Records every event of one component, in the order delivered.
class EventRecorder {
public:
    explicit EventRecorder(engine::TFTPComponent& c)
    {
        using namespace engine;
        c.OnAbort = [this](TFTPComponent*) { Events.push_back("Abort"); };
        c.OnCantLogIn = [this](TFTPComponent*) { Events.push_back("CantLogIn"); };
        c.OnCommandCompleted = [this](TFTPComponent*, TFTPCommand cmd, bool ok, bool aborted) {
            Events.push_back(std::string("Completed ") + CommandName(cmd) + (ok ? " ok" : " failed")
                             + (aborted ? " aborted" : ""));
            Completions.push_back({cmd, ok, aborted});
        };
        c.OnConnect = [this](TFTPComponent*) { Events.push_back("Connect"); };
        c.OnDisconnect = [this](TFTPComponent*) { Events.push_back("Disconnect"); };
        c.OnError = [this](TFTPComponent*, int code, const std::string& desc) {
            Events.push_back("Error " + std::to_string(code) + " " + desc);
            Errors.push_back(code);
        };
        c.OnLog = [this](TFTPComponent*, const std::string& text, TLogType type) { Log.push_back({text, type}); };
        c.OnLoggedIn = [this](TFTPComponent*) { Events.push_back("LoggedIn"); };
        c.OnDeleteSuccessful = [this](TFTPComponent*, const std::string& name) { Events.push_back("Deleted " + name); };
        c.OnFolderReply = [this](TFTPComponent*, const std::string& folder, uint8_t type, bool result) {
            Events.push_back("Folder " + std::to_string(type) + " " + folder + (result ? " ok" : " failed"));
        };
        c.OnRenameSuccessful = [this](TFTPComponent*, const std::string& o, const std::string& n) {
            Events.push_back("Renamed " + o + " " + n);
        };
        c.OnUpdateFileSize = [this](TFTPComponent*, const std::string&, int64_t size) {
            Events.push_back("Size " + std::to_string(size));
        };
        c.OnProgress = [this](TFTPComponent*, uint8_t state, bool, int64_t position) {
            Progress.push_back({state, position});
        };
    }

    bool WaitForCompletions(size_t n, int timeoutMs = 30000)
    {
        return PumpUntil([&] { return Completions.size() >= n; }, timeoutMs);
    }

    bool HasEvent(const std::string& e) const
    {
        for (auto& x : Events)
            if (x == e)
                return true;
        return false;
    }
    bool LogHas(const std::string& text, engine::TLogType type) const
    {
        for (auto& l : Log)
            if (l.Text == text && l.Type == type)
                return true;
        return false;
    }
    bool LogContains(const std::string& part) const
    {
        for (auto& l : Log)
            if (l.Text.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::string LogText() const
    {
        std::string all;
        for (auto& l : Log)
            all += std::to_string(static_cast<int>(l.Type)) + ": " + l.Text + "\n";
        return all;
    }

    std::vector<std::string> Events;
    std::vector<Completion> Completions;
    std::vector<LogLine> Log;
    std::vector<int> Errors;
    std::vector<std::pair<uint8_t, int64_t>> Progress;
};

// Points a connection at a server and sets the user it logs in as.
inline void PointAt(engine::TFTPComponent& c, const std::string& host, int port, const std::string& user,
                    const std::string& password)
{
    c.Host = host;
    c.Port = port;
    c.UserName = user;
    c.Password = password;
}
// The same for a test server (anything with host() and port()).
template <class Server>
void PointAt(engine::TFTPComponent& c, const Server& server, const std::string& user = "u",
             const std::string& password = "p")
{
    PointAt(c, server.host(), server.port(), user, password);
}

// Queues the log-in of a connection pointed at its server and waits for it; the
// log-in must succeed.
inline void LogIn(engine::TFTPComponent& c, EventRecorder& r, int timeoutMs = 10000)
{
    const size_t before = r.Completions.size();
    c.Login();
    ASSERT_TRUE(r.WaitForCompletions(before + 1, timeoutMs)) << r.LogText();
    ASSERT_TRUE(r.Completions[before].Success) << r.LogText();
}

} // namespace enginetest
