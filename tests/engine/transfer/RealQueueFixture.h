#pragma once
// A transfer queue against real peers on loopback: pyftpdlib (which counts the
// control connections it accepts) and Python's http.server in a fresh folder, with
// the helpers the queue tests share.
#include "TransferTestSupport.h"
#include "tests/support/ServerProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

using namespace engine;
using namespace transfertest;
namespace fs = std::filesystem;

namespace {

const char* const Python = "/usr/bin/python3";

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const fs::path& p, const std::string& data)
{
    std::ofstream(p, std::ios::binary) << data;
}

std::string randomBytes(size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(gen());
    return s;
}

// pyftpdlib and an HTTP server in a fresh folder; stopped when destroyed.
class QueueServers {
public:
    explicit QueueServers(int maxConnectionsPerAddress = 0)
    {
        work = fs::temp_directory_path()
               / ("ostrand-queue-real-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(work);
        fs::create_directories(work / "root");
        const fs::path portFile = work / "ports";
        // Two users on one root, FTP and HTTP, every control connection counted, and
        // failed log-ins answered at once.
        const std::string script = std::string(OSTRAND_SOURCE_DIR) + "/tests/support/pyftpd_server.py";
        std::vector<std::string> argv = {Python,
                                         script,
                                         "--root",
                                         root().string(),
                                         "--user",
                                         "first",
                                         "--user",
                                         "second",
                                         "--password",
                                         password,
                                         "--http",
                                         "--connections",
                                         (work / "connections").string(),
                                         "--port-file",
                                         portFile.string(),
                                         "--log",
                                         (work / "server.log").string(),
                                         "--max-cons-per-ip",
                                         std::to_string(maxConnectionsPerAddress),
                                         "--auth-failed-delay",
                                         "0.01"};
        pid = testsupport::SpawnServer(argv, work / "server.out");
        const std::vector<int> ports = testsupport::WaitForPorts(portFile, pid, 2);
        if (ports.size() == 2) {
            ftpPort = ports[0];
            httpPort = ports[1];
        }
    }
    ~QueueServers()
    {
        testsupport::StopServer(pid);
        std::error_code ec;
        fs::remove_all(work, ec);
    }
    fs::path root() const { return work / "root"; }
    int connections() const
    {
        std::ifstream in(work / "connections");
        int n = 0;
        std::string line;
        while (std::getline(in, line))
            ++n;
        return n;
    }
    std::string log() const { return readFile(work / "server.log"); }

    static inline int counter = 0;
    fs::path work;
    pid_t pid = -1;
    int ftpPort = 0;
    int httpPort = 0;
    std::string password = "queue-secret";
};

class RealQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (access(Python, X_OK) != 0 || system("/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null") != 0)
            GTEST_SKIP() << "python3-pyftpdlib is not installed";
        enginetest::EnsureApp();
        SocketTimeOut = 15000;
        windows.realConnections = true;
        servers = std::make_unique<QueueServers>(maxConnections);
        ASSERT_GT(servers->ftpPort, 0) << servers->log();
        local = servers->work / "local";
        fs::create_directories(local);
        queue = new TTransferItems();
        heard.listenTo(queue);
    }
    void TearDown() override
    {
        delete queue.data();
        Pump();
        servers.reset();
    }

    std::unique_ptr<TTransferItem> item(const std::string& name, const std::string& user = "first")
    {
        auto i = std::make_unique<TTransferItem>();
        i->Host = "127.0.0.1";
        i->Port = servers->ftpPort;
        i->UserName = user;
        i->Password = servers->password;
        i->SourceFolder = "/";
        i->DestFolder = local.string() + "/";
        i->SourceName = name;
        return i;
    }
    TTransferItem* add(std::unique_ptr<TTransferItem> i)
    {
        TTransferItem* raw = i.get();
        EXPECT_GE(queue->Add(i), 0);
        return raw;
    }
    // Until nothing waits or runs, and every item taken off the connection has heard
    // how its commands ended (it may then finish whole, out of turn).
    bool runAll()
    {
        bool ok = enginetest::PumpUntil(
            [&] {
                return queue->GetStateCount(isPending) == 0 && queue->GetStateCount(isBusy) == 0
                       && queue->SettlingCount() == 0;
            },
            60000);
        Pump();
        return ok;
    }

    int maxConnections = 0; // set before SetUp: the server's limit per address
    enginetest::EngineSettingsRestorer restorer;
    RecordingWindows windows;
    std::unique_ptr<QueueServers> servers;
    fs::path local;
    QPointer<TTransferItems> queue;
    QueueEvents heard;
    std::string& log = heard.log;
};

// The lines of one kind (a command's name and a space) the items sent, in order,
// from the queue's log.
inline std::vector<std::string> sentLines(const std::string& log, const std::string& command)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, command.size(), command) == 0)
            lines.push_back(line);
    return lines;
}

// Waits, without running the event loop, until a file holds size bytes.
inline bool fileReaches(const fs::path& p, uintmax_t size)
{
    for (int i = 0; i < 6000; ++i) {
        std::error_code ec;
        if (fs::file_size(p, ec) == size && !ec)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace
