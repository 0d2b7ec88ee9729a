// The WinInet-shaped layer against real FTP servers on loopback, in active and passive mode.
#include "SilentServer.h"
#include "inet/FtpConnection.h"
#include "inet/FtpFileFind.h"
#include "inet/InternetSession.h"
#include "tests/support/FtpServerFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;
using testsupport::RealFtpServer;
using testsupport::ServerKind;

namespace {

// Reads the whole file as bytes; a missing file yields an empty string because the stream produces
// no characters.
std::string ReadAll(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Binary mode keeps "\r\n" and a lone "\n" unchanged on disk, so the byte-for-byte checks after a
// transfer stay exact.
void WriteText(const fs::path& p, const std::string& text)
{
    std::ofstream(p, std::ios::binary) << text;
}

// Builds "host:port", the server string GetFtpConnection takes in these tests.
std::string Address(const RealFtpServer& s)
{
    return s.host() + ":" + std::to_string(s.port());
}

// Returns the m_dwError of the CInternetException thrown by a connection attempt, or 0 when it
// connects; the returned connection is discarded at once.
DWORD ConnectError(CInternetSession& session, const std::string& server, const std::string& user,
                   const std::string& password)
{
    try {
        session.GetFtpConnection(server, user, password);
    } catch (const CInternetException& e) {
        return e.m_dwError;
    }
    return 0;
}

// One test parameter: which server kind to start, and whether connections use passive mode.
struct Mode {
    ServerKind kind;
    bool passive;
};

// Lets googletest print a Mode in failure messages, as the kind name followed by " passive" or "
// active".
void PrintTo(const Mode& mode, std::ostream* os)
{
    *os << testsupport::KindName(mode.kind) << (mode.passive ? " passive" : " active");
}

// Builds the name suffix of each instantiated test from the kind name plus "Passive" or "Active".
std::string ModeName(const testing::TestParamInfo<Mode>& info)
{
    return std::string(testsupport::KindName(info.param.kind)) + (info.param.passive ? "Passive" : "Active");
}

// Fixture giving each test its own freshly started server of the chosen kind and an empty local
// scratch folder.
class FtpLayer : public testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        // A server kind that cannot run on this machine skips the test with its reason instead of
        // failing it.
        const std::string why = RealFtpServer::UnavailableReason(GetParam().kind);
        if (!why.empty())
            GTEST_SKIP() << why;
        m_server = RealFtpServer::start(GetParam().kind);
        // The process id in the name keeps test processes running at once apart; remove_all first
        // clears anything a crashed earlier run left.
        m_local = fs::temp_directory_path() / ("tamberlo-layer-" + std::to_string(::getpid()));
        fs::remove_all(m_local);
        fs::create_directories(m_local);
    }
    void TearDown() override
    {
        // The error_code overload keeps TearDown from throwing, including after a skipped SetUp
        // that left m_local empty.
        std::error_code ec;
        fs::remove_all(m_local, ec);
    }
    std::unique_ptr<CFtpConnection> Connect()
    {
        // No separate port is given because the address string already carries one; the last
        // argument selects passive mode.
        return m_session.GetFtpConnection(Address(*m_server), m_server->user(), m_server->password(),
                                          INTERNET_INVALID_PORT_NUMBER, GetParam().passive);
    }
    // The server-side folder of the login folder.
    fs::path Home() const { return m_server->root(); }

    // One session serves every connection a test opens, including the second login attempt in the
    // line-break test.
    CInternetSession m_session;
    std::unique_ptr<RealFtpServer> m_server;
    fs::path m_local;
};

TEST_P(FtpLayer, FoldersFilesAndListing)
{
    auto conn = Connect();
    std::string home;
    // The login folder must come back as an absolute path.
    ASSERT_TRUE(conn->GetCurrentDirectory(home));
    ASSERT_FALSE(home.empty());
    EXPECT_EQ(home.front(), '/');

    ASSERT_TRUE(conn->CreateDirectory("up load"));
    EXPECT_FALSE(conn->CreateDirectory("up load")) << "an existing folder";
    ASSERT_TRUE(conn->SetCurrentDirectory("up load"));
    std::string cwd;
    conn->GetCurrentDirectory(cwd);
    // A home of "/" is dropped before joining, so the expected path is "/up load" and not "//up
    // load"; the blank in the name must survive unsplit.
    EXPECT_EQ(cwd, (home == "/" ? "" : home) + "/up load");

    // A blank and a '%' in the name, plus mixed line endings in the content, check that neither
    // name nor bytes are altered on the way.
    WriteText(m_local / "a 100%.txt", "hello\r\nworld\n");
    ASSERT_TRUE(conn->PutFile((m_local / "a 100%.txt").string(), "a 100%.txt")) << conn->LastReplies();
    // Reading the file straight from the server's root shows the upload kept every byte, which an
    // ASCII-mode transfer need not do.
    EXPECT_EQ(ReadAll(Home() / "up load" / "a 100%.txt"), "hello\r\nworld\n") << "sent in binary";
    ASSERT_TRUE(conn->CreateDirectory("sub"));

    CFtpFileFind find(conn.get());
    ASSERT_TRUE(find.FindFile());
    std::map<std::string, bool> seen;
    // FindFile positions before the first entry, and each FindNextFile moves on and returns false
    // on the last entry, whose data is still valid; so the body runs once per entry, the last one
    // included.
    for (bool more = true; more;) {
        more = find.FindNextFile();
        seen[find.GetFileName()] = find.IsDirectory();
    }
    // Map equality means these two are the only entries, so "." and ".." must not be reported.
    EXPECT_EQ(seen, (std::map<std::string, bool>{{"a 100%.txt", false}, {"sub", true}}));
    EXPECT_TRUE(find.FindFile("a*"));
    EXPECT_FALSE(find.FindFile("zz*"));

    ASSERT_TRUE(conn->GetFile("a 100%.txt", (m_local / "copy.txt").string()));
    EXPECT_EQ(ReadAll(m_local / "copy.txt"), "hello\r\nworld\n");

    WriteText(m_local / "exists.txt", "mine");
    // GetFile refuses to overwrite an existing local file, reports ERROR_FILE_EXISTS and leaves
    // its content as it was.
    EXPECT_FALSE(conn->GetFile("a 100%.txt", (m_local / "exists.txt").string()));
    EXPECT_EQ(conn->GetLastError(), ERROR_FILE_EXISTS);
    EXPECT_EQ(ReadAll(m_local / "exists.txt"), "mine");

    EXPECT_FALSE(conn->GetFile("missing.txt", (m_local / "missing.txt").string()));
    EXPECT_EQ(conn->GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(fs::exists(m_local / "missing.txt")) << "a failed fetch leaves no file";
    // A local name of 300 characters is longer than the file system accepts for one name
    // component.
    EXPECT_FALSE(conn->GetFile("a 100%.txt", (m_local / std::string(300, 'x')).string()));
    EXPECT_EQ(conn->GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));

    ASSERT_TRUE(conn->SetCurrentDirectory(".."));
    conn->GetCurrentDirectory(cwd);
    EXPECT_EQ(cwd, home);
    // The folder still holds the uploaded file and "sub", so removing it must fail.
    EXPECT_FALSE(conn->RemoveDirectory("up load")) << "not empty";
    EXPECT_FALSE(conn->SetCurrentDirectory("no such folder"));
    conn->GetCurrentDirectory(cwd);
    EXPECT_EQ(cwd, home) << "a failed change keeps the folder";
    // cwd equals home here, so this builds the absolute path, again avoiding a doubled slash when
    // home is "/".
    ASSERT_TRUE(conn->SetCurrentDirectory(cwd == "/" ? "/up load" : home + "/up load")) << "absolute";
    EXPECT_TRUE(conn->Remove("a 100%.txt"));
    // The file was removed by the line above, so a second removal fails.
    EXPECT_FALSE(conn->Remove("a 100%.txt"));
    EXPECT_TRUE(conn->RemoveDirectory("sub"));
    EXPECT_FALSE(fs::exists(Home() / "up load" / "sub"));
}

// Each name carries a CR, LF or NUL that would end the FTP command line and let "DELE victim.txt"
// run as a command of its own; the layer must reject every such name with ERROR_INVALID_NAME
// before sending anything, so victim.txt survives.
TEST_P(FtpLayer, NamesWithLineBreaksAreNeverSent)
{
    auto conn = Connect();
    WriteText(Home() / "victim.txt", "keep me");
    WriteText(m_local / "f.txt", "x");
    const std::string evil = "x\r\nDELE victim.txt";
    EXPECT_FALSE(conn->CreateDirectory(evil));
    EXPECT_EQ(conn->GetLastError(), ERROR_INVALID_NAME);
    EXPECT_FALSE(conn->Remove(evil));
    EXPECT_FALSE(conn->RemoveDirectory("a\nDELE victim.txt"));
    EXPECT_FALSE(conn->SetCurrentDirectory(evil));
    EXPECT_FALSE(conn->PutFile((m_local / "f.txt").string(), evil));
    // The explicit length 3 keeps the embedded NUL in the string.
    EXPECT_FALSE(conn->GetFile(std::string("v\0x", 3), (m_local / "g.txt").string()));
    EXPECT_EQ(conn->GetLastError(), ERROR_INVALID_NAME);
    EXPECT_TRUE(fs::exists(Home() / "victim.txt"));
    EXPECT_FALSE(fs::exists(m_local / "g.txt"));
    // The user name sent at login gets the same check: the connection throws and victim.txt is
    // still there.
    EXPECT_THROW(m_session.GetFtpConnection(Address(*m_server), m_server->user() + "\r\nDELE victim.txt", "x"),
                 CInternetException);
    EXPECT_TRUE(fs::exists(Home() / "victim.txt"));
}

TEST_P(FtpLayer, UnreadableLocalFileIsNotSent)
{
    auto conn = Connect();
    fs::create_directory(m_local / "folder");
    // A local directory is refused as an upload source, and no remote entry appears.
    EXPECT_FALSE(conn->PutFile((m_local / "folder").string(), "folder"));
    EXPECT_FALSE(conn->PutFile((m_local / "nothing").string(), "nothing"));
    EXPECT_EQ(conn->GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists(Home() / "folder"));
    EXPECT_FALSE(fs::exists(Home() / "nothing"));

    // A named pipe with no writer is refused at once, not waited on for ever.
    const fs::path fifo = m_local / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // PutFile runs on another thread so the test can detect an open that blocks; opening a FIFO
    // for reading waits until a writer appears.
    auto put = std::async(std::launch::async, [&] { return conn->PutFile(fifo.string(), "pipe"); });
    if (put.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "PutFile waits for a writer of the pipe";
        // Opening read-write makes the test itself a writer, so a blocked open returns and the
        // future finishes before the test ends.
        const int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC); // lets the waiting open return
        put.wait();
        ::close(writer);
    }
    EXPECT_FALSE(put.get());
    // A FIFO is refused with ERROR_ACCESS_DENIED, unlike the ERROR_FILE_NOT_FOUND of a path that
    // does not exist.
    EXPECT_EQ(conn->GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(fs::exists(Home() / "pipe"));
}

// A refused login surfaces as ERROR_INTERNET_INCORRECT_PASSWORD in the exception thrown by
// GetFtpConnection.
TEST_P(FtpLayer, WrongPasswordIs12014)
{
    EXPECT_EQ(ConnectError(m_session, Address(*m_server), m_server->user(), "wrong"),
              DWORD(ERROR_INTERNET_INCORRECT_PASSWORD));
}

// Runs every FtpLayer test four times: each server kind, in active and in passive mode, named by
// ModeName.
INSTANTIATE_TEST_SUITE_P(Servers, FtpLayer,
                         testing::Values(Mode{ServerKind::Pyftpdlib, false}, Mode{ServerKind::Pyftpdlib, true},
                                         Mode{ServerKind::Vsftpd, false}, Mode{ServerKind::Vsftpd, true}),
                         ModeName);

// Each address fails before any FTP exchange, and each kind of failure maps to its own error.
TEST(FtpLayerFailures, AddressesThatLeadNowhere)
{
    CInternetSession session;
    // ClosedPort returns a loopback port with no listener, so the connection is refused.
    EXPECT_EQ(ConnectError(session, "127.0.0.1:" + std::to_string(ClosedPort()), "u", "p"),
              DWORD(ERROR_INTERNET_CANNOT_CONNECT));
    EXPECT_EQ(ConnectError(session, "no-such-host.invalid", "u", "p"), DWORD(ERROR_INTERNET_NAME_NOT_RESOLVED));
    // A user part or a path in the server string is not accepted as a host, and port 99999 lies
    // beyond the 16-bit range, which gives ERROR_INTERNET_INVALID_URL instead.
    EXPECT_EQ(ConnectError(session, "user@127.0.0.1", "u", "p"), DWORD(ERROR_INTERNET_NAME_NOT_RESOLVED));
    EXPECT_EQ(ConnectError(session, "127.0.0.1/x", "u", "p"), DWORD(ERROR_INTERNET_NAME_NOT_RESOLVED));
    EXPECT_EQ(ConnectError(session, "127.0.0.1:99999", "u", "p"), DWORD(ERROR_INTERNET_INVALID_URL));
    // An unclosed bracket, text after the bracket, a slash, a zone suffix and a non-hex digit each
    // make the IPv6 form unusable.
    for (const char* v6 : {"[::1", "[::1]x", "[::1/x]", "[fe80::1%eth0]", "::1/x", "fe80::g:1"})
        EXPECT_EQ(ConnectError(session, v6, "u", "p"), DWORD(ERROR_INTERNET_NAME_NOT_RESOLVED)) << v6;
}

TEST(FtpLayerFailures, SilentServerTimesOut)
{
    SilentServer silent;
    CInternetSession session;
    // Short timeouts turn the wait for a greeting that never comes into ERROR_INTERNET_TIMEOUT.
    session.SetTimeouts({5, 1, 1});
    EXPECT_EQ(ConnectError(session, "127.0.0.1:" + std::to_string(silent.port()), "u", "p"),
              DWORD(ERROR_INTERNET_TIMEOUT));
}

TEST(FtpLayerFailures, AbortEndsACallWaitingOnASilentServer)
{
    SilentServer silent;
    CInternetSession session;
    session.SetTimeouts({600, 600, 600}); // only the abort can end the call
    auto result = std::async(std::launch::async, [&] {
        return ConnectError(session, "127.0.0.1:" + std::to_string(silent.port()), "u", "p");
    });
    // Abort until the call has ended: an abort before the socket opens is caught too.
    while (result.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready)
        session.Abort();
    // Abort makes the pending call end with ERROR_INTERNET_OPERATION_CANCELLED rather than a
    // timeout.
    EXPECT_EQ(result.get(), DWORD(ERROR_INTERNET_OPERATION_CANCELLED));
    EXPECT_EQ(ConnectError(session, "127.0.0.1:1", "u", "p"), DWORD(ERROR_INTERNET_OPERATION_CANCELLED))
        << "an aborted session opens nothing more";
}

} // namespace
