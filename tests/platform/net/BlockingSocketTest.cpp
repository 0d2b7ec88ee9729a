// The cancellable waits: abort, termination and time-out reach a wait in
// progress, on real loopback sockets.
#include "platform/net/BlockingSocket.h"
#include "platform/net/NameLookup.h"
#include "platform/net/WinsockErrors.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

// A listening socket on 127.0.0.1 with a free port.
struct Listener {
    int fd = -1;
    uint16_t port = 0;
    // Binding to port 0 lets the system choose a free port, which LocalAddress reads back; the
    // address it returns is discarded.
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        ::listen(fd, 4);
        uint32_t a;
        LocalAddress(fd, a, port);
    }
    ~Listener() { ::close(fd); }
};

// In network byte order, the form that ConnectSocket, AcceptFrom and PeerAddress take and give.
uint32_t loopback()
{
    return htonl(INADDR_LOOPBACK);
}

// A connected pair: the client side through BlockingContext, the server side plain.
struct Pair {
    Listener listener;
    int client = -1;
    int server = -1;
    // The connect completes against the listen backlog, so the accept after it does not block.
    explicit Pair(BlockingContext& ctx)
    {
        client = CreateTcpSocket(ctx);
        EXPECT_TRUE(ConnectSocket(ctx, client, loopback(), listener.port));
        server = ::accept(listener.fd, nullptr, nullptr);
    }
    // A test may close one side itself and set it to -1, and that side is then skipped here.
    ~Pair()
    {
        if (client >= 0)
            ::close(client);
        if (server >= 0)
            ::close(server);
    }
};

} // namespace

TEST(BlockingSocket, SendsAndReceives)
{
    // The lambda gives the time-out in milliseconds.
    BlockingContext ctx([] { return int64_t(5000); });
    Pair p(ctx);
    ASSERT_EQ(WaitAndSend(ctx, p.client, "hello", 5), 5);
    char buf[16];
    ASSERT_EQ(::recv(p.server, buf, sizeof buf, 0), 5);
    ::send(p.server, "world", 5, 0);
    // The time-out clock is armed before each wait that should be bounded.
    ctx.StartTimeOut();
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), 5);
    ::shutdown(p.server, SHUT_WR);
    // After the peer's SHUT_WR, the receive returns 0, not -1.
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), 0) << "orderly close";
}

TEST(BlockingSocket, AbortFromAnotherThreadEndsAWaitAtOnce)
{
    BlockingContext ctx([] { return int64_t(60000); });
    Pair p(ctx);
    // The abort comes from another thread while the main thread is inside the wait.
    std::thread aborter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ctx.Abort();
    });
    auto start = Clock::now();
    ctx.StartTimeOut();
    char buf[16];
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), -1);
    aborter.join();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "long before the 60 s time-out";
    // Abort and time-out both end with WSAEINTR; only the Aborted and TimedOut flags tell them
    // apart.
    EXPECT_EQ(ctx.LastError(), WSAEINTR);
    EXPECT_TRUE(ctx.Aborted());
    EXPECT_FALSE(ctx.TimedOut());
}

TEST(BlockingSocket, SilenceEndsAWaitAfterTheTimeOut)
{
    BlockingContext ctx([] { return int64_t(200); });
    Pair p(ctx);
    auto start = Clock::now();
    ctx.StartTimeOut();
    char buf[16];
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), -1);
    auto took = Clock::now() - start;
    EXPECT_TRUE(ctx.TimedOut());
    EXPECT_FALSE(ctx.Aborted());
    EXPECT_EQ(ctx.LastError(), WSAEINTR);
    // The wait lasted about the 200 ms time-out, with 5 ms of slack, and ended well before 2 s.
    EXPECT_GE(took, std::chrono::milliseconds(195));
    EXPECT_LT(took, std::chrono::milliseconds(2000));
}

TEST(BlockingSocket, TerminationIsStickyAndAbortCanBeCleared)
{
    BlockingContext ctx([] { return int64_t(60000); });
    Pair p(ctx);
    char buf[4];
    ctx.Abort();
    // Clearing the abort flag makes the next wait run normally.
    ctx.SetAborted(false);
    ::send(p.server, "x", 1, 0);
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), 1) << "a cleared abort does not cancel";
    ctx.Terminate();
    // After Terminate, clearing the abort flag does not help: the wait still fails.
    ctx.SetAborted(false);
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), -1);
    // Sleep returns false when it is cut short, as termination does here.
    EXPECT_FALSE(ctx.Sleep(1000));
}

TEST(BlockingSocket, ASendBlockedByAPeerThatDoesNotReadCanBeAborted)
{
    BlockingContext ctx([] { return int64_t(60000); });
    Pair p(ctx);
    // A 1 MiB block, sent over and over, fills both socket buffers because the peer never reads;
    // the send then blocks in its wait until the abort ends it.
    std::vector<char> block(1 << 20, 'x');
    std::thread aborter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ctx.Abort();
    });
    ssize_t n = 0;
    while (n >= 0)
        n = WaitAndSend(ctx, p.client, block.data(), block.size());
    aborter.join();
    EXPECT_EQ(ctx.LastError(), WSAEINTR);
}

TEST(BlockingSocket, SendToAResetPeerIsAnErrorNotASignal)
{
    BlockingContext ctx([] { return int64_t(5000); });
    Pair p(ctx);
    // SO_LINGER with a zero time makes this close send a reset instead of a normal end.
    linger l{1, 0};
    ::setsockopt(p.server, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(p.server);
    p.server = -1;
    // Waiting until the reset has arrived makes the sends below meet it.
    pollfd reset{p.client, POLLIN, 0};
    ASSERT_EQ(::poll(&reset, 1, 30000), 1) << "the reset has arrived";
    ssize_t n = 0;
    // At most ten sends, stopping at the first failure.
    for (int i = 0; i < 10 && n >= 0; ++i)
        n = WaitAndSend(ctx, p.client, "data", 4);
    EXPECT_EQ(n, -1);
    // The reset comes back as WSAECONNRESET; reaching this line shows that no SIGPIPE ended the
    // process.
    EXPECT_EQ(ctx.LastError(), WSAECONNRESET);
}

TEST(BlockingSocket, ConnectToAClosedPortIsRefused)
{
    BlockingContext ctx([] { return int64_t(5000); });
    uint16_t port;
    {
        // The listener closes at the end of this block, so its port has no listener when the
        // connect tries it.
        Listener l;
        port = l.port;
    }
    int fd = CreateTcpSocket(ctx);
    EXPECT_FALSE(ConnectSocket(ctx, fd, loopback(), port));
    EXPECT_EQ(ctx.LastError(), WSAECONNREFUSED);
    // CloseSocketGracefully takes the descriptor by reference and sets it to -1.
    CloseSocketGracefully(fd);
    EXPECT_EQ(fd, -1);
}

TEST(BlockingSocket, AcceptTakesOnlyTheExpectedPeer)
{
    BlockingContext ctx([] { return int64_t(5000); });
    int listenFd = CreateTcpSocket(ctx);
    uint16_t port = 0;
    ASSERT_TRUE(ListenOnAnyPort(ctx, listenFd, port));
    ASSERT_NE(port, 0);
    // A peer from 127.0.0.2 is turned away; the one from 127.0.0.1 is taken.
    int stranger = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = inet_addr("127.0.0.2");
    ::bind(stranger, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = loopback();
    to.sin_port = htons(port);
    // The stranger's connect completes into the backlog before anyone accepts.
    ASSERT_EQ(::connect(stranger, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // The expected peer connects 100 ms later, after the stranger is already waiting.
    std::thread good([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to);
        ::send(s, "ok", 2, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::close(s);
    });
    ctx.StartTimeOut();
    // The stranger, queued first, is passed over, and the call returns only the connection from
    // 127.0.0.1.
    int accepted = AcceptFrom(ctx, listenFd, loopback());
    ASSERT_GE(accepted, 0);
    uint32_t peer;
    uint16_t peerPort;
    ASSERT_TRUE(PeerAddress(accepted, peer, peerPort));
    EXPECT_EQ(peer, loopback());
    good.join();
    ::close(stranger);
    ::close(accepted);
    ::close(listenFd);
}

TEST(NameLookup, ResolvesDottedAndLocalNames)
{
    uint32_t a = 0;
    EXPECT_TRUE(ParseDottedAddress("127.0.0.1", a));
    EXPECT_EQ(AddressToText(a), "127.0.0.1");
    // Text that is not a dotted address, and the empty string, are rejected.
    EXPECT_FALSE(ParseDottedAddress("not an address", a));
    EXPECT_FALSE(ParseDottedAddress("", a));
    BlockingContext ctx([] { return int64_t(5000); });
    ASSERT_TRUE(LookupHostAddress(ctx, "localhost", a));
    EXPECT_EQ(AddressToText(a), "127.0.0.1");
}

TEST(NameLookup, AnAbortedLookupReturnsAtOnce)
{
    BlockingContext ctx([] { return int64_t(5000); });
    // The abort is set before the lookup starts.
    ctx.Abort();
    uint32_t a;
    auto start = Clock::now();
    EXPECT_FALSE(LookupHostAddress(ctx, "localhost", a));
    EXPECT_EQ(ctx.LastError(), WSAEINTR);
    // The lookup returns at once, long before the 5 s time-out.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

TEST(BlockingSocket, AcceptGivesUpWhenTheWatchedSocketSpeaksFirst)
{
    BlockingContext ctx([] { return int64_t(5000); });
    Pair control(ctx); // the watched connection
    int listenFd = CreateTcpSocket(ctx);
    uint16_t port = 0;
    ASSERT_TRUE(ListenOnAnyPort(ctx, listenFd, port));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = loopback();
    to.sin_port = htons(port);

    // Nobody connects; a line arrives on the watched socket: the wait ends at once.
    std::thread speaker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::send(control.server, "425 No\r\n", 8, MSG_NOSIGNAL);
    });
    auto start = Clock::now();
    // When the watched socket becomes readable, the call gives up with -1 and LastError 0, which
    // tells this apart from a socket error.
    EXPECT_EQ(AcceptFrom(ctx, listenFd, loopback(), control.client), -1);
    EXPECT_EQ(ctx.LastError(), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    speaker.join();

    // A connection that is already waiting is taken first, whatever the watched socket holds.
    int peer = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // The 8 bytes are still unread on the watched socket, yet the queued connection is returned.
    int accepted = AcceptFrom(ctx, listenFd, loopback(), control.client);
    EXPECT_GE(accepted, 0);
    ::close(peer);
    if (accepted >= 0)
        ::close(accepted);

    // What the peer said was read before the call: a waiting connection is still
    // taken, and with none waiting the call gives up without waiting at all.
    char said[16];
    ASSERT_EQ(::recv(control.client, said, sizeof said, 0), 8);
    ctx.StartTimeOut();
    peer = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_EQ(::connect(peer, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    pollfd queued{listenFd, POLLIN, 0};
    // Waiting until the listener is readable ensures the connection is queued before the call.
    ASSERT_EQ(::poll(&queued, 1, 30000), 1) << "the connection waits on the listener";
    accepted = AcceptFrom(ctx, listenFd, loopback(), control.client, true);
    EXPECT_GE(accepted, 0);
    ::close(peer);
    if (accepted >= 0)
        ::close(accepted);
    start = Clock::now();
    // With the watched socket empty and nothing queued, the call returns -1 at once, leaving
    // LastError at 0.
    EXPECT_EQ(AcceptFrom(ctx, listenFd, loopback(), control.client, true), -1);
    EXPECT_EQ(ctx.LastError(), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    ctx.StopTimeOut();
    ::close(listenFd);
}

TEST(BlockingSocket, ASendGoesAtOnceButNotAfterAnAbort)
{
    BlockingContext ctx([] { return int64_t(5000); });
    Pair p(ctx);
    char buf[16];
    ASSERT_EQ(WaitAndSend(ctx, p.client, "one", 3), 3);
    ASSERT_EQ(::recv(p.server, buf, sizeof buf, 0), 3);
    // An abort asked for before the send: nothing goes out.
    ctx.Abort();
    EXPECT_EQ(WaitAndSend(ctx, p.client, "two", 3), -1);
    EXPECT_EQ(ctx.LastError(), WSAEINTR);
    ctx.SetAborted(false);
    ASSERT_EQ(WaitAndSend(ctx, p.client, "three", 5), 5);
    ASSERT_EQ(::recv(p.server, buf, sizeof buf, 0), 5);
    EXPECT_EQ(std::string(buf, 5), "three") << "the aborted bytes never went";
    ctx.Terminate();
    // After Terminate, a send fails even with nothing aborted.
    EXPECT_EQ(WaitAndSend(ctx, p.client, "four", 4), -1);
}

TEST(BlockingSocket, AGracefulCloseEndsTheStreamWithoutAReset)
{
    // Whatever the peer did before, it reads the end of the stream, never a reset
    // (which unread bytes left at the close would send).
    struct Case {
        const char* name;
        const char* peerSends; // bytes the peer sends that the client never reads
        bool peerShutsDown;    // the peer has ended its side before the close
    };
    const Case cases[] = {
        {"the peer ended, nothing unread", "", true},
        {"the peer ended, bytes unread", "left over", true},
        {"the peer is open and silent", "", false},
        {"the peer is open, bytes unread", "left over", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockingContext ctx([] { return int64_t(5000); });
        Pair p(ctx);
        // An empty peerSends means the peer sends nothing.
        const size_t size = std::strlen(c.peerSends);
        if (size > 0) {
            ASSERT_EQ(::send(p.server, c.peerSends, size, MSG_NOSIGNAL), static_cast<ssize_t>(size));
        }
        if (c.peerShutsDown) {
            ASSERT_EQ(::shutdown(p.server, SHUT_WR), 0);
        }
        // Whatever the peer sent has arrived before the close.
        pollfd arrived{p.client, POLLIN, 0};
        // Polling only where something will arrive; in the silent case the poll would block for
        // the full 30 s.
        if (size > 0 || c.peerShutsDown) {
            ASSERT_EQ(::poll(&arrived, 1, 30000), 1);
        }
        CloseSocketGracefully(p.client);
        EXPECT_EQ(p.client, -1);
        pollfd closed{p.server, POLLIN, 0};
        ASSERT_EQ(::poll(&closed, 1, 30000), 1) << "the close has reached the peer";
        char buf[16];
        errno = 0;
        // 0 means the peer read a normal end of stream; on failure, errno names the error, such as
        // a reset.
        EXPECT_EQ(::recv(p.server, buf, sizeof buf, 0), 0) << std::strerror(errno);
    }
}

TEST(BlockingContext, TheIdleHookRunsOnceAWaitGoesOnAndBeforeASleep)
{
    // A 30 s time-out, so the wait can end only through the byte that the hook sends.
    BlockingContext ctx([] { return int64_t(30000); });
    Pair p(ctx);
    int calls = 0;
    // The peer answers only once the waiting thread has gone idle.
    ctx.SetIdleHook([&] {
        ++calls;
        ::send(p.server, "x", 1, MSG_NOSIGNAL);
    });
    char buf[4];
    ctx.StartTimeOut();
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), 1);
    // The hook ran once, when the wait found no data waiting.
    EXPECT_EQ(calls, 1);
    // What has arrived already is taken without going idle.
    ASSERT_EQ(::send(p.server, "y", 1, MSG_NOSIGNAL), 1);
    pollfd arrived{p.client, POLLIN, 0};
    // Making sure y has arrived before the call means the receive never has to wait.
    ASSERT_EQ(::poll(&arrived, 1, 30000), 1);
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], 'y');
    // The count stays at 1: taking data that is already there does not go idle.
    EXPECT_EQ(calls, 1);
    ctx.StopTimeOut();
    // Sleep returns true when it runs its full time, and it calls the hook first.
    EXPECT_TRUE(ctx.Sleep(1));
    EXPECT_EQ(calls, 2);
    // An aborted wait ends as before; the hook may have run, the abort still wins.
    ctx.Abort();
    EXPECT_EQ(WaitAndReceive(ctx, p.client, buf, sizeof buf), -1);
    // The abort decides the result even if the hook sent a byte during this wait.
    EXPECT_EQ(ctx.LastError(), WSAEINTR);
}
