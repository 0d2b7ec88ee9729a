/*
 * Starts real FTP servers as child processes for tests, each serving a root folder inside a fresh
 * private work folder. start checks that the kind can run, then creates the work folder. For
 * pyftpdlib it runs the bundled script, which reports its port through a file. For vsftpd it
 * writes a config for a freshly picked port and polls until that port accepts connections,
 * retrying on a new port up to five times. vsftpd logs in a shared system user whose password
 * lives in a root-only state folder, guarded by an exclusive lock. Each vsftpd fixture also holds
 * a shared lock on a separate file until it is destroyed. Destruction stops the process, releases
 * that hold and deletes the work folder.
 */
#include "FtpServerFixture.h"
#include "tests/support/ServerProcess.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

constexpr const char* kPythonPath = "/usr/bin/python3";
constexpr const char* kVsftpdPath = "/usr/sbin/vsftpd";
constexpr const char* kVsftpdUser = "ostrandftp";
// The name of the PAM service file written under /etc/pam.d and named in vsftpd's config.
constexpr const char* kPamService = "ostrand-test-vsftpd";
// Every live vsftpd fixture holds this lock shared; scripts/remove-test-user.sh removes the user
// only when it can take it alone, so one test run's clean-up never pulls the user from under
// another run's servers. It lives outside the user's state folder, which the clean-up deletes.
constexpr const char* kUserHoldLock = "/run/lock/ostrand-test-user.lock";
// Generous: on a busy machine a server may take seconds to start listening.
constexpr auto kStartTimeout = std::chrono::seconds(60);

// The source tree is given at compile time and is used to find the pyftpdlib script; without it,
// paths are taken relative to the current directory.
std::string sourceDir()
{
#ifdef OSTRAND_SOURCE_DIR
    return OSTRAND_SOURCE_DIR;
#else
    return ".";
#endif
}

// mkdtemp replaces the trailing XXXXXX in place, so it needs a writable NUL-terminated buffer
// rather than the string's own data. It creates the folder readable by its owner only, and a
// failure throws.
fs::path makeWorkDir()
{
    std::string pattern = (fs::temp_directory_path() / "ostrand-ftp-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    return fs::path(buf.data());
}

// Runs a program with its output discarded; returns its exit status (-1 when it could not run).
int runQuiet(const std::vector<std::string>& argv, const std::string& input = {})
{
    // A pipe is made only for non-empty input; with empty input the child reads /dev/null instead.
    int pipefd[2] = {-1, -1};
    if (!input.empty() && pipe(pipefd) != 0)
        return -1;
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDWR);
        if (!input.empty()) {
            dup2(pipefd[0], 0);
            close(pipefd[0]);
            close(pipefd[1]);
        } else {
            dup2(devnull, 0);
        }
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // execvp searches PATH. If the program cannot be run, the child exits with 127, and that
        // code is what runQuiet returns.
        execvp(args[0], args.data());
        _exit(127);
    }
    if (!input.empty()) {
        close(pipefd[0]);
        ssize_t ignored = write(pipefd[1], input.data(), input.size());
        (void)ignored;
        // Closing the write end lets the child see end of input after the text.
        close(pipefd[1]);
    }
    int status = 0;
    // waitpid is retried only when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool acceptsConnections(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

// Binding port 0 makes the kernel choose a free loopback port, which getsockname reads back. The
// socket is then closed, so the port is only known to be free at that moment; this is why
// startVsftpd retries.
uint16_t pickFreePort()
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error("no free port");
    }
    close(fd);
    return ntohs(addr.sin_port);
}

// Uses a linear congruential step seeded from the steady clock and the pid, and takes bits 16 and
// up of each state. Twelve characters follow "pw-". Subtracting 1 from sizeof excludes the
// terminating NUL, so the index never lands on it.
std::string randomPassword()
{
    static const char chars[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string s = "pw-";
    unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()) ^ getpid();
    for (int i = 0; i < 12; ++i) {
        seed = seed * 1103515245u + 12345u;
        s += chars[(seed >> 16) % (sizeof chars - 1)];
    }
    return s;
}

// Holds the test user against removal until the returned descriptor is closed.
int holdVsftpdUser()
{
    std::error_code ec;
    // Errors are ignored here; a missing folder shows up as the open failure below.
    fs::create_directories(fs::path(kUserHoldLock).parent_path(), ec);
    // O_CLOEXEC closes this descriptor in any program exec'd later, so spawned servers do not hold
    // the lock themselves.
    int fd = open(kUserHoldLock, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A shared lock lets many fixtures hold it at once. The call blocks while a clean-up holds it
    // exclusively.
    if (fd < 0 || flock(fd, LOCK_SH) != 0) {
        if (fd >= 0)
            close(fd);
        throw std::runtime_error(std::string("cannot hold the vsftpd test user: ") + std::strerror(errno));
    }
    return fd;
}

// The system user vsftpd logs in: created once, with a random password kept in a file
// only root can read, so that tests running in parallel all log in with the same one.
// Its PAM service checks the system's password file only.
std::string ensureVsftpdUser()
{
    const fs::path stateDir = "/var/lib/ostrand-tests";
    const fs::path passwordFile = stateDir / "vsftpd-password";
    std::error_code ec;
    fs::create_directories(stateDir, ec);
    // chmod runs on every call, so the folder is owner-only even if it already existed.
    chmod(stateDir.c_str(), 0700);
    // The exclusive lock serialises parallel runs, so only one creates the user and its password
    // at a time.
    int lock = open((stateDir / "lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0 || flock(lock, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock the vsftpd test user's state");

    std::string password;
    // A missing file leaves password empty.
    std::ifstream(passwordFile) >> password;
    // A new password is made when the file is missing or the user is gone, for example after a
    // clean-up. It is then set on the user, whether the user is new or already existed.
    if (password.empty() || !getpwnam(kVsftpdUser)) {
        password = randomPassword();
        // vsftpd enters the home folder before local_root, so the home must exist.
        if (!getpwnam(kVsftpdUser)
            && runQuiet({"useradd", "--no-create-home", "--home-dir", "/", "--shell", "/usr/sbin/nologin", kVsftpdUser})
                   != 0) {
            close(lock);
            throw std::runtime_error("useradd failed");
        }
        // Resets the home folder of a user that already existed; the result is not checked.
        runQuiet({"usermod", "--home", "/", kVsftpdUser});
        // chpasswd reads "user:password" lines from stdin.
        if (runQuiet({"chpasswd"}, std::string(kVsftpdUser) + ":" + password + "\n") != 0) {
            close(lock);
            throw std::runtime_error("chpasswd failed");
        }
        std::ofstream(passwordFile) << password << "\n";
        chmod(passwordFile.c_str(), 0600);
    }
    fs::path pam = fs::path("/etc/pam.d") / kPamService;
    // The PAM file is written only once and left alone afterwards.
    if (!fs::exists(pam))
        std::ofstream(pam) << "auth required pam_unix.so\naccount required pam_unix.so\nsession required pam_unix.so\n";
    // The config names this folder as secure_chroot_dir, so it must exist before vsftpd starts.
    fs::create_directories("/var/run/vsftpd/empty", ec);
    // Closing the descriptor releases the exclusive lock.
    close(lock);
    return password;
}

} // namespace

const char* KindName(ServerKind kind)
{
    // Every kind other than Pyftpdlib is reported as vsftpd.
    return kind == ServerKind::Pyftpdlib ? "pyftpdlib" : "vsftpd";
}

std::string RealFtpServer::UnavailableReason(ServerKind kind)
{
    if (kind == ServerKind::Pyftpdlib) {
        // Tries to import the module. Any non-zero status, including 127 when python cannot run,
        // counts as not installed.
        if (runQuiet({kPythonPath, "-c", "import pyftpdlib"}) != 0)
            return "python3-pyftpdlib is not installed";
        return {};
    }
    if (access(kVsftpdPath, X_OK) != 0)
        return "vsftpd is not installed";
    if (geteuid() != 0)
        return "vsftpd runs only as root (it logs in a system user)";
    return {};
}

// Binds a socket to ::1 on port 0 (the zeroed address leaves the port 0) to test whether IPv6
// loopback works, and closes it at once.
std::string RealFtpServer::NoIPv6LoopbackReason()
{
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "this machine has no IPv6 sockets";
    sockaddr_in6 sa{};
    sa.sin6_family = AF_INET6;
    sa.sin6_addr = in6addr_loopback;
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    ::close(fd);
    return bound ? std::string() : "nothing can listen on the IPv6 loopback address ::1 here";
}

// Both checks run before anything is created. address_ is set before startPyftpdlib because that
// address is passed to the script.
std::unique_ptr<RealFtpServer> RealFtpServer::startOnIPv6Loopback()
{
    std::string why = UnavailableReason(ServerKind::Pyftpdlib);
    if (why.empty())
        why = NoIPv6LoopbackReason();
    if (!why.empty())
        throw std::runtime_error(why);
    // Uses new rather than make_unique because the constructor is private.
    std::unique_ptr<RealFtpServer> server(new RealFtpServer(ServerKind::Pyftpdlib));
    server->address_ = "::1";
    server->workDir_ = makeWorkDir();
    server->root_ = server->workDir_ / "root";
    server->logFile_ = server->workDir_ / "server.log";
    fs::create_directories(server->root_);
    server->startPyftpdlib();
    return server;
}

std::unique_ptr<RealFtpServer> RealFtpServer::start(ServerKind kind)
{
    std::string why = UnavailableReason(kind);
    if (!why.empty())
        throw std::runtime_error(why);
    // If the start below throws, this unique_ptr's destructor stops the process and removes the
    // work folder.
    std::unique_ptr<RealFtpServer> server(new RealFtpServer(kind));
    server->workDir_ = makeWorkDir();
    server->root_ = server->workDir_ / "root";
    server->logFile_ = server->workDir_ / "server.log";
    fs::create_directories(server->root_);
    if (kind == ServerKind::Pyftpdlib)
        server->startPyftpdlib();
    else
        server->startVsftpd();
    return server;
}

void RealFtpServer::startPyftpdlib()
{
    user_ = "tester";
    password_ = randomPassword();
    // The script writes its listening port to this file. An empty result from WaitForPorts counts
    // as a failed start.
    fs::path portFile = workDir_ / "port";
    pid_ = SpawnServer({kPythonPath, sourceDir() + "/tests/support/pyftpd_server.py", "--root", root_.string(),
                        "--user", user_, "--password", password_, "--port-file", portFile.string(), "--log",
                        logFile_.string(), "--address", address_},
                       logFile_);
    const std::vector<int> ports = WaitForPorts(portFile, pid_, 1, kStartTimeout);
    if (!ports.empty()) {
        port_ = static_cast<uint16_t>(ports[0]);
        return;
    }
    // The log is read before the throw, because unwinding destroys the server, and the destructor
    // deletes the work folder that holds the log.
    std::string log = this->log();
    stop();
    throw std::runtime_error("pyftpdlib did not start: " + log);
}

void RealFtpServer::startVsftpd()
{
    user_ = kVsftpdUser;
    // The hold is taken before the user is ensured, so a clean-up cannot remove the user between
    // its creation and its use.
    userHold_ = holdVsftpdUser();
    password_ = ensureVsftpdUser();
    const passwd* pw = getpwnam(kVsftpdUser);
    // The server user must reach and write its root; the rest of the work folder stays private.
    chmod(workDir_.c_str(), 0711);
    // Giving the root to the server user lets write_enable uploads succeed there.
    if (chown(root_.c_str(), pw->pw_uid, pw->pw_gid) != 0)
        throw std::runtime_error("chown of the server root failed");

    for (int attempt = 0; attempt < 5; ++attempt) {
        // Each attempt picks a new port and rewrites the config with it.
        port_ = pickFreePort();
        fs::path conf = workDir_ / "vsftpd.conf";
        // background=NO keeps vsftpd in the spawned process itself, so pid_ is the server and
        // ProcessAlive can watch it. The listen_address makes it serve IPv4 loopback only.
        std::ofstream(conf) << "listen=YES\n"
                               "listen_ipv6=NO\n"
                               "listen_address=127.0.0.1\n"
                            << "listen_port=" << port_ << "\n"
                            << "background=NO\n"
                               "anonymous_enable=NO\n"
                               "local_enable=YES\n"
                               "write_enable=YES\n"
                               "local_umask=022\n"
                            << "local_root=" << root_.string() << "\n"
                            << "chroot_local_user=NO\n"
                            << "pam_service_name=" << kPamService << "\n"
                            << "check_shell=NO\n"
                               "userlist_enable=NO\n"
                               "seccomp_sandbox=NO\n"
                               "pasv_enable=YES\n"
                               "port_enable=YES\n"
                               "connect_from_port_20=NO\n"
                               // ASCII mode as RFC 959 has it (vsftpd leaves it off by default).
                               "ascii_upload_enable=YES\n"
                               "ascii_download_enable=YES\n"
                               "xferlog_enable=NO\n"
                               "dual_log_enable=NO\n"
                               "max_per_ip=0\n"
                               "max_clients=0\n"
                               "secure_chroot_dir=/var/run/vsftpd/empty\n"
                               "ftpd_banner=vsftpd test server ready.\n";
        pid_ = SpawnServer({kVsftpdPath, conf.string()}, logFile_);
        auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
        // The loop also ends early when the process dies, for example because the port was taken.
        while (std::chrono::steady_clock::now() < deadline && ProcessAlive(pid_)) {
            if (acceptsConnections(port_))
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        stop(); // most likely the port was taken between picking and binding: try another
    }
    // Reached only after all five attempts failed.
    throw std::runtime_error("vsftpd did not start: " + log());
}

std::string RealFtpServer::log() const
{
    // A missing or unreadable log gives an empty string.
    std::ifstream in(logFile_);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void RealFtpServer::stop()
{
    StopServer(pid_);
    pid_ = -1;
}

// The server is stopped before its folder is deleted. The hold is closed afterwards, so a clean-up
// can take its exclusive lock only once this server has ended.
RealFtpServer::~RealFtpServer()
{
    stop();
    if (userHold_ >= 0)
        close(userHold_);
    std::error_code ec;
    // Errors are ignored, so the destructor never throws.
    fs::remove_all(workDir_, ec);
}

} // namespace testsupport
