// The fixture's servers must really serve: log in, refuse a wrong password, store and list files.
#include "tests/support/FtpServerFixture.h"

#include <arpa/inet.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::RealFtpServer;
using testsupport::ServerKind;

namespace {

// A minimal control-connection client: enough to check a log-in.
class Control {
public:
    // A 5-second receive timeout makes a silent server end recv instead of hanging. A failed
    // connect only records a test failure; later reads then return -1.
    explicit Control(uint16_t port)
    {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        timeval tv{5, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
            ADD_FAILURE() << "connect failed";
    }
    ~Control() { close(fd_); }

    // Reads one (possibly multi-line) reply and returns its code.
    int reply()
    {
        // A "123-" line opens a multi-line reply, which ends at the line starting "123 ". The loop
        // also stops on an empty line, which is what timeout or disconnect returns.
        std::string line = readLine();
        if (line.size() < 3)
            return -1;
        if (line.size() > 3 && line[3] == '-') {
            std::string end = line.substr(0, 3) + " ";
            while (line.rfind(end, 0) != 0 && !line.empty())
                line = readLine();
        }
        // The code comes from the first three characters of the last line read.
        return std::stoi(line.substr(0, 3));
    }
    int command(const std::string& text)
    {
        std::string out = text + "\r\n";
        // MSG_NOSIGNAL makes a closed connection return an error rather than raise SIGPIPE.
        if (send(fd_, out.data(), out.size(), MSG_NOSIGNAL) < 0)
            return -1;
        return reply();
    }

private:
    std::string readLine()
    {
        std::string line;
        char c;
        // Reads one byte at a time so nothing past the line is consumed, and drops CR. On timeout
        // or close it returns whatever was read.
        while (recv(fd_, &c, 1, 0) == 1) {
            if (c == '\n')
                break;
            if (c != '\r')
                line += c;
        }
        return line;
    }
    int fd_;
};

class FixtureTest : public testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override
    {
        // Checking first means start is only called when it can run, so a missing package skips
        // the test instead of failing it.
        std::string why = RealFtpServer::UnavailableReason(GetParam());
        if (!why.empty())
            GTEST_SKIP() << why;
        server = RealFtpServer::start(GetParam());
    }
    std::unique_ptr<RealFtpServer> server;
};

TEST_P(FixtureTest, LogsInTheTestUserAndRefusesAWrongPassword)
{
    {
        // 220 is the greeting, 331 asks for the password, 230 means logged in and 221 closes the
        // session.
        Control c(server->port());
        EXPECT_EQ(c.reply(), 220);
        EXPECT_EQ(c.command("USER " + server->user()), 331);
        EXPECT_EQ(c.command("PASS " + server->password()), 230) << server->log();
        EXPECT_EQ(c.command("QUIT"), 221);
    }
    {
        Control c(server->port());
        EXPECT_EQ(c.reply(), 220);
        EXPECT_EQ(c.command("USER " + server->user()), 331);
        // 530 is the refusal of a log-in with a wrong password.
        EXPECT_EQ(c.command("PASS wrong-" + server->password()), 530);
    }
}

TEST_P(FixtureTest, StoresUploadsInItsRootFolder)
{
    // The local file is placed beside the root, not in it, so it can reach the served folder only
    // by the upload.
    std::string local = (server->root().parent_path() / "upload.txt").string();
    std::ofstream(local) << "hello\n";
    std::string url = "ftp://127.0.0.1:" + std::to_string(server->port()) + "/upload.txt";
    std::string cmd =
        "curl -s -S --max-time 20 -u " + server->user() + ":" + server->password() + " -T " + local + " " + url;
    // curl -T uploads the file, and the server's log is attached if it fails.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << server->log();
    std::ifstream in(server->root() / "upload.txt");
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "hello");
}

// Two test runs on one machine share the vsftpd system user: the clean-up that ends one
// run must not log out the servers another run still has, and a server started after a
// clean-up makes the user again.
TEST(VsftpdTestUser, ACleanUpLeavesTheUserToLiveServersAndALaterServerMakesItAgain)
{
    std::string why = RealFtpServer::UnavailableReason(ServerKind::Vsftpd);
    if (!why.empty())
        GTEST_SKIP() << why;
    // The script runs in bash, and its errors are hidden. A non-zero exit fails the test.
    const std::string cleanUp = std::string("bash ") + OSTRAND_SOURCE_DIR + "/scripts/remove-test-user.sh 2>/dev/null";
    auto logsIn = [](const RealFtpServer& server) {
        Control c(server.port());
        return c.reply() == 220 && c.command("USER " + server.user()) == 331
               && c.command("PASS " + server.password()) == 230;
    };
    {
        // This live server holds the shared lock, so the clean-up must leave the user, and the
        // log-in must still work.
        auto running = RealFtpServer::start(ServerKind::Vsftpd);
        ASSERT_EQ(std::system(cleanUp.c_str()), 0);
        EXPECT_TRUE(logsIn(*running)) << running->log();
    }
    // Destroying the first server released its hold, so this clean-up may remove the user. The
    // next start finds no user and creates it again with a new password.
    ASSERT_EQ(std::system(cleanUp.c_str()), 0);
    auto later = RealFtpServer::start(ServerKind::Vsftpd);
    EXPECT_TRUE(logsIn(*later)) << later->log();
}

INSTANTIATE_TEST_SUITE_P(Servers, FixtureTest, testing::Values(ServerKind::Pyftpdlib, ServerKind::Vsftpd),
                         [](const testing::TestParamInfo<ServerKind>& info) {
                             // Names each instance after its server kind.
                             return std::string(testsupport::KindName(info.param));
                         });

} // namespace
