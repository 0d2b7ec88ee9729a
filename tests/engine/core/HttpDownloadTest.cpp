// The HTTP download: against Python's http.server and a scripted peer for chunked,
// short, split, redirected, missing and empty responses.
#include "EngineTestSupport.h"

#include "engine/core/EngineSettings.h"
#include "engine/core/FTPComponent.h"
#include "tests/support/ScriptedFtpServer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;
using enginetest::EventRecorder;
using testsupport::ScriptedFtpServer;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps every byte as sent, including NUL and CR LF, so a comparison with the random
// test data is exact.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Python's own HTTP server on 127.0.0.1 with a free port, serving a folder.
class PythonHttpServer {
public:
    // The child runs a short Python script that binds port 0 so the system picks a free port,
    // writes that port to a ".tmp" file and renames it into place, so the parent never reads a
    // partly written number. The parent polls for up to 60 s; if no port shows up, port stays 0,
    // which the tests assert against.
    explicit PythonHttpServer(const fs::path& root)
    {
        // The port file sits beside the served folder rather than inside it, so it is never
        // served. For a root of /tmp/x/site it is /tmp/x/site.port.
        portFile = root.parent_path() / (root.filename().string() + ".port");
        const std::string code = "import functools,http.server,os,sys\n"
                                 "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1])\n"
                                 "s=http.server.ThreadingHTTPServer(('127.0.0.1',0),h)\n"
                                 "open(sys.argv[2]+'.tmp','w').write(str(s.server_address[1]))\n"
                                 "os.rename(sys.argv[2]+'.tmp',sys.argv[2])\n"
                                 "s.serve_forever()\n";
        const std::string rootArg = root.string(), portArg = portFile.string();
        pid = fork();
        if (pid == 0) {
            // Python's per-request log goes to stderr; sending it to /dev/null keeps the test
            // output readable.
            int null = ::open("/dev/null", O_WRONLY);
            dup2(null, 2);
            execl("/usr/bin/python3", "python3", "-c", code.c_str(), rootArg.c_str(), portArg.c_str(), nullptr);
            // _exit skips the atexit handlers and destructors the forked copy inherited from the
            // test process. A failed exec then just leaves the port file unwritten.
            _exit(127);
        }
        // The port file appears whole once the server listens; Python may take seconds to start on a busy machine.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (port == 0 && std::chrono::steady_clock::now() < end) {
            // The file is reopened on each pass because it may not exist yet; port stays 0 until a
            // number can be read.
            std::ifstream in(portFile);
            in >> port;
            if (port == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~PythonHttpServer()
    {
        // SIGKILL ends serve_forever at once, and waitpid reaps the child so it does not linger as
        // a zombie.
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        fs::remove(portFile);
    }
    pid_t pid = -1;
    int port = 0;
    fs::path portFile;
};

// Each test gets its own temporary folder and a fresh component created without an owner, with a
// recorder attached before any command is queued.
class HttpDownload : public ::testing::Test {
protected:
    enginetest::EngineSettingsRestorer settingsRestorer; // every engine setting back after each test
    void SetUp() override
    {
        enginetest::EnsureApp();
        // A short time-out keeps failing cases from hanging. Tests that need another value set it
        // again.
        SocketTimeOut = 5000;
        // The process id and the shared counter make the folder unique across concurrent test
        // processes and successive tests.
        dir = fs::temp_directory_path() / ("ostrand-http-" + std::to_string(getpid()) + "-" + std::to_string(n++));
        fs::create_directories(dir / "site");
        c = std::make_unique<TFTPComponent>();
        r = std::make_unique<EventRecorder>(*c);
    }
    void TearDown() override
    {
        c.reset();
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Queues the download and waits for the first completion. It returns true only if one arrived
    // and reported success. It reads Completions[0], so each download needs a new component and
    // recorder, which is why the loops below recreate c and r.
    bool get(const std::string& url, const fs::path& file)
    {
        c->GetHTTP(url, file.string());
        EXPECT_TRUE(r->WaitForCompletions(1)) << r->LogText();
        return !r->Completions.empty() && r->Completions[0].Success;
    }
    // A scripted peer that answers the request (after its empty line) with raw bytes.
    std::unique_ptr<ScriptedFtpServer> peer(const std::string& response, const std::string& extra = "")
    {
        // The rule matches the empty line that ends the request header, sends the response bytes
        // and closes. The extra text is spliced inside the same rule object, so it must start with
        // a comma, as in ", \"split\": true".
        return ScriptedFtpServer::start(R"J({"rules": [{"match": "^$", "raw": ")J" + response
                                        + R"J(", "action": "close")J" + extra + "}], \"default\": []}");
    }

    // This counter is shared by every test in the process and only ever grows, so no two fixtures
    // get the same folder.
    static inline int n = 0;
    fs::path dir;
    std::unique_ptr<TFTPComponent> c;
    std::unique_ptr<EventRecorder> r;
};

TEST_F(HttpDownload, FetchesAFileFromARealServer)
{
    // A fixed seed gives the same 200000 bytes on every run, spread over all byte values.
    std::mt19937 gen(3);
    std::string data(200000, '\0');
    for (char& ch : data)
        ch = static_cast<char>(gen());
    // The space in the file name is requested as %20, checking that the path reaches the server
    // encoded exactly as given.
    std::ofstream(dir / "site" / "my file.bin", std::ios::binary) << data;
    PythonHttpServer server(dir / "site");
    ASSERT_NE(server.port, 0);
    ASSERT_TRUE(get("http://127.0.0.1:" + std::to_string(server.port) + "/my%20file.bin", dir / "out.bin"));
    // Comparing with == inside EXPECT_EQ stops gtest from printing two 200 KB strings on a
    // mismatch.
    EXPECT_EQ(readFile(dir / "out.bin") == data, true);
    EXPECT_TRUE(r->HasEvent("Size 200000"));
    EXPECT_TRUE(r->HasEvent("Connect"));
    EXPECT_TRUE(r->HasEvent("Disconnect"));
    EXPECT_TRUE(c->LoggedIn.load() == false) << "the disconnect event clears it";
    EXPECT_TRUE(r->LogContains("GET /my%20file.bin HTTP/1.1\r\nHost: 127.0.0.1:"));
    EXPECT_TRUE(r->LogContains("User-Agent: Wendrow/1.24a"));
    // The final progress report carries state 2 and the full byte count.
    EXPECT_EQ(r->Progress.back().first, 2);
    EXPECT_EQ(r->Progress.back().second, 200000);
}

TEST_F(HttpDownload, MissingFileIsAnErrorEventAndNoFile)
{
    PythonHttpServer server(dir / "site");
    EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(server.port) + "/missing.bin", dir / "out.bin"));
    // Python's server answers a missing file with 404 and the reason "File not found"; the error
    // event carries both.
    EXPECT_TRUE(r->HasEvent("Error 404 File not found")) << ::testing::PrintToString(r->Events);
    EXPECT_FALSE(fs::exists(dir / "out.bin"));
}

TEST_F(HttpDownload, ScriptedResponses)
{
    // The C++ text \\r\\n becomes JSON \r\n, i.e. CR LF on the wire. Examples: Content-Length 5
    // followed by helloEXTRA saves only hello. The chunked case joins a 5-byte chunk and a 6-byte
    // chunk, ignoring the ;x=y extension, into the 11 bytes "hello world". A body without a length
    // ends with a close but fails on a reset. A 302 fails and writes no file.
    struct Case {
        const char* name;
        std::string response;
        std::string extra;
        bool ok;
        const char* content; // nullptr: no file
    } cases[] = {
        {"body with the header", "HTTP/1.1 200 OK\\r\\nContent-Length: 5\\r\\n\\r\\nhello", "", true, "hello"},
        {"length without blank", "HTTP/1.1 200 OK\\r\\nContent-Length:5\\r\\n\\r\\nhelloEXTRA", "", true, "hello"},
        {"split header", "HTTP/1.1 200 OK\\r\\nContent-Length: 3\\r\\n\\r\\nabc", ", \"split\": true", true, "abc"},
        {"chunked",
         "HTTP/1.1 200 OK\\r\\nTransfer-Encoding: chunked\\r\\n\\r\\n5\\r\\nhello\\r\\n6;x=y\\r\\n "
         "world\\r\\n0\\r\\n\\r\\n",
         "", true, "hello world"},
        {"chunked cut short", "HTTP/1.1 200 OK\\r\\nTransfer-Encoding: chunked\\r\\n\\r\\n5\\r\\nhel", "", false,
         nullptr},
        {"short body", "HTTP/1.1 200 OK\\r\\nContent-Length: 100\\r\\n\\r\\nonly this", "", false, nullptr},
        {"no length, close ends", "HTTP/1.0 200 OK\\r\\n\\r\\nuntil close", "", true, "until close"},
        {"no length, a reset is no end", "HTTP/1.0 200 OK\\r\\n\\r\\ncut off",
         ", \"action\": \"reset\", \"action_delay\": 0.3", false, nullptr},
        {"empty body", "HTTP/1.1 200 OK\\r\\nContent-Length: 0\\r\\n\\r\\n", "", true, ""},
        {"redirect", "HTTP/1.1 302 Found\\r\\nLocation: http://elsewhere/\\r\\n\\r\\n", "", false, nullptr},
        {"LF only", "HTTP/1.0 200 OK\\nContent-Length: 2\\n\\nok", "", true, "ok"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c = std::make_unique<TFTPComponent>();
        r = std::make_unique<EventRecorder>(*c);
        auto s = peer(k.response, k.extra);
        fs::path out = dir / "out.bin";
        // The previous case's output must not make this case's exists check pass.
        fs::remove(out);
        EXPECT_EQ(get("http://127.0.0.1:" + std::to_string(s->port()) + "/f.bin", out), k.ok) << r->LogText();
        if (k.content && k.ok) {
            ASSERT_TRUE(fs::exists(out));
            EXPECT_EQ(readFile(out), k.content);
        }
        if (!k.content) {
            EXPECT_TRUE(!fs::exists(out) || !k.ok);
        }
        // The peer records lines, so the first one received is the request line.
        EXPECT_EQ(s->received().front(), "GET /f.bin HTTP/1.1");
        // Every status in these cases is 200 or 302, so none raises an error event, even in the
        // cases that fail.
        EXPECT_TRUE(r->Errors.empty()) << "no error event below 400";
        // The five body bytes arrive in the same read as the header, so the first progress entry
        // already counts them: state 0, position 5.
        if (k.ok && k.content && !r->Progress.empty() && std::string(k.name) == "body with the header") {
            EXPECT_EQ(r->Progress.front(), (std::pair<uint8_t, int64_t>{0, 5}))
                << "progress starts after the early body";
        }
    }
}

TEST_F(HttpDownload, ErrorStatusesAreErrorEventsWithTheirReason)
{
    for (const char* status : {"404 Not Found", "500 Internal Server Error"}) {
        SCOPED_TRACE(status);
        c = std::make_unique<TFTPComponent>();
        r = std::make_unique<EventRecorder>(*c);
        // The status text is both sent and parsed: atoi("404 Not Found") gives the 404 the error
        // event must carry.
        auto s = peer(std::string("HTTP/1.1 ") + status + "\\r\\nContent-Length: 9\\r\\n\\r\\nerror page");
        fs::path out = dir / "err.bin";
        EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(s->port()) + "/f.bin", out));
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(r->Errors, std::vector<int>{std::atoi(status)});
        EXPECT_TRUE(r->HasEvent(std::string("Error ") + status)) << ::testing::PrintToString(r->Events);
        EXPECT_TRUE(r->LogHas(std::string("HTTP/1.1 ") + status, TLogType::Error));
        EXPECT_TRUE(r->LogHas("Content-Length: 9", TLogType::Error));
        EXPECT_TRUE(r->HasEvent("Disconnect"));
    }
}

TEST_F(HttpDownload, SilentBodyTimesOutAndAnAbortEndsItAtOnce)
{
    SocketTimeOut = 400;
    // The peer sends 4 of the 100 promised bytes and then goes silent, so only the 400 ms time-out
    // can end the transfer.
    auto s = peer("HTTP/1.1 200 OK\\r\\nContent-Length: 100\\r\\n\\r\\nsome", ", \"action\": \"stall\"");
    EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(s->port()) + "/slow", dir / "slow.bin"));
    EXPECT_EQ(r->Errors, std::vector<int>{10060}) << ::testing::PrintToString(r->Events);
    EXPECT_TRUE(r->LogHas("Unable to complete transfer", TLogType::Info));
    EXPECT_TRUE(r->HasEvent("Disconnect"));

    // With a 30 s time-out, only the abort can end this second download within 2 s.
    SocketTimeOut = 30000;
    c = std::make_unique<TFTPComponent>();
    r = std::make_unique<EventRecorder>(*c);
    c->GetHTTP("http://127.0.0.1:" + std::to_string(s->port()) + "/slow", (dir / "slow2.bin").string());
    // Waiting for the first progress report makes sure the abort lands while the body is being
    // received.
    ASSERT_TRUE(enginetest::PumpUntil([&] { return !r->Progress.empty(); }));
    auto start = std::chrono::steady_clock::now();
    c->Abort();
    ASSERT_TRUE(r->WaitForCompletions(1, 30000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_TRUE(r->Completions[0].Aborted);
    EXPECT_FALSE(r->Completions[0].Success);
    EXPECT_TRUE(r->HasEvent("Abort"));
    EXPECT_TRUE(r->LogHas("Action aborted by user.", TLogType::Info));
    EXPECT_TRUE(r->Errors.empty());
}

TEST_F(HttpDownload, ALocalFileThatCannotBeCreatedFailsWithTheStreamMessage)
{
    auto s = peer("HTTP/1.1 200 OK\\r\\nContent-Length: 5\\r\\n\\r\\nhello");
    std::ofstream(dir / "plain") << "x";
    // The parent of the output path is a regular file, so the local file cannot be created.
    const fs::path out = dir / "plain" / "f.bin"; // a folder that is a file
    EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(s->port()) + "/f.bin", out));
    EXPECT_TRUE(r->LogContains("Cannot create file")) << r->LogText();
    EXPECT_TRUE(r->HasEvent("Disconnect"));
}

TEST_F(HttpDownload, PresentZeroLengthEndsWithoutWaitingForTheClose)
{
    // The framing says where the body ends: a peer that keeps the connection open
    // after it is not waited for. A chunked body sent piece by piece ends while
    // the body is being received, not with the header.
    const struct {
        const char* name;
        const char* rule;
        const char* content;
    } cases[] = {
        {"zero length",
         R"J({"match": "^$", "raw": "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "action": "stall"})J", ""},
        {"last chunk",
         R"J({"match": "^$", "raw": "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n",
            "split": true, "action": "stall"})J",
         "abc"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c = std::make_unique<TFTPComponent>();
        r = std::make_unique<EventRecorder>(*c);
        auto s = ScriptedFtpServer::start(std::string(R"J({"rules": [)J") + k.rule + R"J(], "default": []})J");
        // The time-out is long, so finishing within 5 s shows the end was found from the framing
        // rather than from a time-out or a close.
        SocketTimeOut = 30000;
        auto start = std::chrono::steady_clock::now();
        const fs::path out = dir / "ended.bin";
        EXPECT_TRUE(get("http://127.0.0.1:" + std::to_string(s->port()) + "/ended", out)) << r->LogText();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(fs::exists(out));
        EXPECT_EQ(readFile(out), k.content);
    }
}

TEST_F(HttpDownload, CloseBeforeTheHeaderEndsIsAResetConnection)
{
    // The peer closes in the middle of a header line, before the blank line that would end the
    // header.
    auto s = peer("HTTP/1.1 200 OK\\r\\nContent-Le");
    EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(s->port()) + "/f", dir / "f"));
    EXPECT_TRUE(r->LogHas("Connection reset by peer", TLogType::Error)) << r->LogText();
    EXPECT_TRUE(r->HasEvent("Disconnect"));
}

TEST_F(HttpDownload, RefusedConnectionAndBadUrls)
{
    // The peer is destroyed at the end of the block, so nothing listens on its port afterwards and
    // the connection is refused.
    uint16_t port;
    {
        auto s = peer("x");
        port = s->port();
    }
    EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(port) + "/f", dir / "f"));
    EXPECT_TRUE(r->HasEvent("Error 10061 Connection refused"));
    EXPECT_TRUE(r->HasEvent("CantLogIn"));

    c = std::make_unique<TFTPComponent>();
    r = std::make_unique<EventRecorder>(*c);
    // The path holds an encoded CR LF. The only event is the failed completion: no Connect, Error
    // or CantLogIn.
    EXPECT_FALSE(get("http://127.0.0.1:1/a%0D%0AX-Injected:%20yes", dir / "f"));
    EXPECT_EQ(r->Events, (std::vector<std::string>{"Completed Get HTTP failed"})) << "refused quietly";
}

TEST_F(HttpDownload, AHeaderWithoutEndIsCutOff)
{
    const std::string endless(100000, 'h');
    // The header line never ends and the peer then stalls. The test requires failure within 10 s,
    // well under the 30 s time-out.
    auto s = peer("HTTP/1.1 200 OK\\r\\nX-Long: " + endless, ", \"action\": \"stall\"");
    SocketTimeOut = 30000;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(s->port()) + "/f", dir / "f"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(r->LogHas("The server sent a header that is too long", TLogType::Error)) << r->LogText();
    EXPECT_TRUE(r->HasEvent("Disconnect"));
    EXPECT_FALSE(fs::exists(dir / "f"));
}

TEST_F(HttpDownload, AHeaderDrippedSlowerThanTheTimeOutFails)
{
    SocketTimeOut = 1500;
    // About 60 bytes at one every 100 ms: each byte alone comes well within the time-out.
    auto s = peer("HTTP/1.1 200 OK\\r\\nContent-Length: 4\\r\\nX-Slow: yes\\r\\n\\r\\nbody", ", \"drip\": 0.1");
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(get("http://127.0.0.1:" + std::to_string(s->port()) + "/f", dir / "f"));
    // The 3.5 s bound lies between the 1.5 s time-out and the roughly 6 s the whole header needs
    // to drip in. Passing shows the time-out counts from the start of the header instead of
    // restarting with each byte.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(3500));
    EXPECT_TRUE(r->LogHas("Operation timed out", TLogType::Error)) << r->LogText();
    EXPECT_FALSE(fs::exists(dir / "f"));
}

} // namespace
