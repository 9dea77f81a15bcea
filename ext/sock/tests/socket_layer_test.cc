// The socket layer over loopback connections, in one thread but for a slow reader and a
// signal source: the listening socket's backlog holds the client's connection until the first
// send or receive on the listening socket accepts it.
#include "ext/sock/socket_layer.h"

#include <arpa/inet.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ext/sock/socket_error.h"
#include "reset_peer.h"

namespace nxsock {
namespace {

using Clock = std::chrono::steady_clock;

class SocketLayer : public ::testing::Test {
  protected:
    void SetUp() override {
        nxsockExit();
        nxsockInit(5);
        nxsockSetConnectTimeout(5);
    }
    void TearDown() override {
        for (int s : open_) nxsockSocketClose(s);
        nxsockExit();
    }
    // A listening socket on 127.0.0.1 at a free port; the port as text.
    int Listen(std::string* port_text) {
        int server = -1;
        EXPECT_EQ(nxsockSocketOpen("127.0.0.1", "0", &server, 0), 0);
        char address[64];
        int size = sizeof address;
        int port = 0;
        EXPECT_EQ(nxsockGetLocalSocketInfo(server, address, &size, &port), 0);
        EXPECT_STREQ(address, "127.0.0.1");
        *port_text = std::to_string(port);
        return server;
    }
    int Connect(const std::string& port_text) {
        int client = -1;
        EXPECT_EQ(nxsockSocketOpen("localhost", port_text.c_str(), &client, 0), 0);
        return client;
    }
    int Keep(int socket) {
        open_.push_back(socket);
        return socket;
    }
    std::vector<int> open_;
};

TEST_F(SocketLayer, InitKeepsTheFirstTimeoutUntilExit) {
    EXPECT_EQ(nxsockIsInit(), 1);
    EXPECT_EQ(nxsockInit(99), 0);
    EXPECT_EQ(nxsockQConnectTimeout(), 5);
    EXPECT_EQ(nxsockSetConnectTimeout(0), 0);
    EXPECT_EQ(nxsockQConnectTimeout(), 5);
    EXPECT_EQ(nxsockSetConnectTimeout(7), 7);
    EXPECT_EQ(nxsockQConnectTimeout(), 7);
    nxsockExit();
    EXPECT_EQ(nxsockIsInit(), 0);
    int socket = 1234;
    EXPECT_EQ(nxsockSocketOpen("127.0.0.1", "0", &socket, 1), kNotInitialized);
    EXPECT_EQ(socket, 1234);
    nxsockInit(0);
    EXPECT_EQ(nxsockQConnectTimeout(), 30);
}

TEST_F(SocketLayer, BadHostsAndPortsAreRefusedBeforeAnyConnect) {
    struct Case {
        const char* host;
        const char* port;
        int code;
    };
    const Case cases[] = {
        {nullptr, "80", kBadHostAddress},
        {"", "80", kBadHostAddress},
        {"no-such-host.invalid", "80", kBadHostAddress},
        {"127.0.0.1", "", kBadPort},
        {"127.0.0.1", "no-such-service-here", kBadPort},
        {"127.0.0.1", "70000", kBadPort},
        {"127.0.0.1", "00", kBadPort},
    };
    for (const Case& c : cases) {
        int socket = -7;
        EXPECT_EQ(nxsockSocketOpen(c.host, c.port, &socket, 0), c.code)
            << (c.host ? c.host : "(null)") << " " << c.port;
        EXPECT_EQ(socket, -7);
    }
    int port = 0;
    EXPECT_EQ(nxsockServiceNameToPort("8080x", &port), 0);
    EXPECT_EQ(port, 8080);
}

TEST_F(SocketLayer, ServerAcceptsOnFirstUseAndBothSidesTalk) {
    std::string port;
    int server = Keep(Listen(&port));
    const int listening = server;
    int client = Keep(Connect(port));
    EXPECT_EQ(nxsockIsConnectionAlive(server), 1);  // a listening socket counts as alive
    int pending = -1;
    EXPECT_EQ(nxsockIsSocketListening(server, &pending), 1);
    EXPECT_EQ(pending, 1);
    EXPECT_EQ(nxsockIsSocketListening(client, &pending), 0);
    EXPECT_EQ(pending, 0);

    EXPECT_EQ(nxsockSocketSend(&client, "hello there", 11), 0);
    char buffer[64] = {};
    int received = -1;
    EXPECT_EQ(nxsockSocketRecv(&server, buffer, 5, &received, 2, 1), 0);  // peek
    EXPECT_NE(server, listening);  // replaced by the accepted connection
    Keep(server);
    EXPECT_EQ(std::string(buffer, received), "hello");
    EXPECT_EQ(nxsockSocketRecv(&server, buffer, sizeof buffer, &received, 2, 0), 0);
    EXPECT_EQ(std::string(buffer, received), "hello there");

    char address[64];
    int size = sizeof address;
    int remote_port = 0;
    EXPECT_EQ(nxsockGetRemoteSocketInfo(client, address, &size, &remote_port), 0);
    EXPECT_EQ(std::to_string(remote_port), port);
    size = 4;
    EXPECT_EQ(nxsockGetRemoteSocketInfo(client, address, &size, &remote_port), kArgumentTooSmall);
    EXPECT_EQ(size, 16);

    // Nothing there: wait 0 answers at once with nothing; a size of 0 says "no more data".
    EXPECT_EQ(nxsockSocketRecv(&client, buffer, sizeof buffer, &received, 0, 0), 0);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(nxsockSocketRecv(&client, buffer, 0, &received, 0, 0), kNoMoreData);
    EXPECT_EQ(nxsockSocketSend(&server, "ok", 2), 0);
    EXPECT_EQ(nxsockSocketRecv(&client, buffer, sizeof buffer, &received, 1, 0), 0);
    EXPECT_EQ(std::string(buffer, received), "ok");

    int accepted = server;
    EXPECT_EQ(nxsockSocketAcceptConn(&accepted), kNotListening);

    // The peer closes: alive no more, and a waiting receive says the connection closed.
    EXPECT_EQ(nxsockIsConnectionAlive(client), 1);
    EXPECT_EQ(nxsockSocketClose(server), 0);
    open_.pop_back();
    EXPECT_EQ(nxsockIsConnectionAlive(client), 0);
    EXPECT_EQ(nxsockSocketRecv(&client, buffer, sizeof buffer, &received, 1, 0),
              kConnectionClosed);
    EXPECT_EQ(received, 0);
    EXPECT_EQ(nxsockIsConnectionAlive(-1), 0);
}

TEST_F(SocketLayer, AcceptWaitsForAPendingConnection) {
    std::string port;
    int server = Keep(Listen(&port));
    EXPECT_EQ(nxsockSocketAcceptConn(&server), kNoPendingConnections);
    int client = Keep(Connect(port));
    EXPECT_EQ(nxsockSocketAcceptConn(&server), 0);
    Keep(server);
    EXPECT_EQ(nxsockSocketSend(&client, "x", 1), 0);
    char byte = 0;
    int received = 0;
    EXPECT_EQ(nxsockSocketRecv(&server, &byte, 1, &received, 1, 0), 0);
    EXPECT_EQ(byte, 'x');
}

TEST_F(SocketLayer, ReceiveWithAWaitTimesOutAfterTheWait) {
    std::string port;
    int server = Keep(Listen(&port));
    int client = Keep(Connect(port));
    (void)server;
    char buffer[8];
    int received = -1;
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(nxsockSocketRecv(&client, buffer, sizeof buffer, &received, 1, 0), kTimedOut);
    const auto waited = Clock::now() - start;
    // The wait must not end early; how long past its time-out it ends depends on the machine's
    // load, so that has no bound here.
    EXPECT_GE(waited, std::chrono::milliseconds(990));
    EXPECT_EQ(received, 0);
}

TEST_F(SocketLayer, ConnectingToAClosedPortIsRefused) {
    std::string port;
    int server = Listen(&port);
    nxsockSocketClose(server);
    int client = -7;
    EXPECT_EQ(nxsockSocketOpen("127.0.0.1", port.c_str(), &client, 0), kConnectionRefused);
    EXPECT_EQ(client, -7);
}

// A listener whose backlog is full lets further connects hang; one of them must give up after
// the connect time-out with "not connected".
TEST_F(SocketLayer, AConnectStillPendingAfterTheTimeoutIsNotConnected) {
    nxsockSetConnectTimeout(1);
    std::string port;
    Keep(Listen(&port));
    int last = 0;
    for (int i = 0; i < 8 && last == 0; ++i) {
        int client = -1;
        const Clock::time_point start = Clock::now();
        last = nxsockSocketOpen("127.0.0.1", port.c_str(), &client, 0);
        if (last == 0) {
            Keep(client);
        } else {
            EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(990));
        }
    }
    EXPECT_EQ(last, kNotConnected);
}

// Sending to a peer that has gone is an error code; it must not raise a signal that would end
// the editor.
TEST_F(SocketLayer, SendingToAClosedPeerIsAnErrorNotASignal) {
    std::string port;
    int server = Keep(Listen(&port));
    int client = Connect(port);
    EXPECT_EQ(nxsockSocketSend(&client, "x", 1), 0);
    char byte;
    int received = 0;
    ASSERT_EQ(nxsockSocketRecv(&server, &byte, 1, &received, 1, 0), 0);
    Keep(server);
    nxsockSocketClose(client);
    const std::string block(65536, 'y');
    int result = 0;
    for (int i = 0; i < 50 && result == 0; ++i)
        result = nxsockSocketSend(&server, block.data(), static_cast<int>(block.size()));
    EXPECT_LT(result, 0);
}

// A connection the peer reset has no peer any more, as a listening socket has none: it is
// neither alive nor listening, and a send on it is an error, never a wait for a client.
TEST_F(SocketLayer, AConnectionThePeerResetIsNeitherAliveNorListening) {
    std::string port;
    int server = Listen(&port);
    int client = Keep(Connect(port));
    EXPECT_EQ(nxsockSocketSend(&client, "x", 1), 0);
    char byte;
    int received = 0;
    ASSERT_EQ(nxsockSocketRecv(&server, &byte, 1, &received, 1, 0), 0);  // accepts
    Keep(server);
    EXPECT_EQ(nxsockIsConnectionAlive(server), 1);

    const linger abort_on_close{1, 0};  // close sends a reset instead of an orderly end
    ASSERT_EQ(setsockopt(client, SOL_SOCKET, SO_LINGER, &abort_on_close, sizeof abort_on_close), 0);
    nxsockSocketClose(client);
    open_.erase(std::find(open_.begin(), open_.end(), client));
    int sent = 0;
    for (int i = 0; i < 50 && sent == 0; ++i) {
        sent = nxsockSocketSend(&server, "y", 1);
        if (sent == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_LT(sent, 0);
    EXPECT_EQ(nxsockIsConnectionAlive(server), 0);
    int pending = 7;
    EXPECT_EQ(nxsockIsSocketListening(server, &pending), 0);
    EXPECT_EQ(pending, 0);
    EXPECT_LT(nxsockSocketSend(&server, "z", 1), 0);
}

// A peer sends 100,000 bytes and then resets the connection: every byte still arrives, in
// order, and only then is the reset reported, at every receive from then on (waiting or not).
TEST_F(SocketLayer, BytesThatArrivedBeforeAResetAreReceivedAndThenTheReset) {
    std::string port;
    int server = Keep(Listen(&port));
    const int roomy = 1 << 20;  // the accepted connection's queue holds all the data at once
    ASSERT_EQ(setsockopt(server, SOL_SOCKET, SO_RCVBUF, &roomy, sizeof roomy), 0);
    int client = Connect(port);
    ASSERT_EQ(nxsockSocketAcceptConn(&server), 0);
    Keep(server);

    std::string data(100000, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13 + i / 256);
    std::thread peer([&] {
        int socket = client;
        EXPECT_EQ(nxsockSocketSend(&socket, data.data(), static_cast<int>(data.size())), 0);
    });
    peer.join();
    ASSERT_TRUE(test::ResetOnceArrived(client, server, static_cast<int>(data.size())));
    EXPECT_EQ(nxsockIsConnectionAlive(server), 1);  // while the bytes wait

    std::string arrived;
    char buffer[16384];
    int received = 0;
    int result = 0;
    while ((result = nxsockSocketRecv(&server, buffer, sizeof buffer, &received, 2, 0)) == 0)
        arrived.append(buffer, static_cast<size_t>(received));
    EXPECT_EQ(result, kConnectionReset);
    EXPECT_EQ(received, 0);
    ASSERT_EQ(arrived.size(), data.size());
    EXPECT_TRUE(arrived == data);
    EXPECT_EQ(nxsockSocketRecv(&server, buffer, sizeof buffer, &received, 2, 0), kConnectionReset);
    EXPECT_EQ(nxsockSocketRecv(&server, buffer, sizeof buffer, &received, 0, 1), kConnectionReset);
    EXPECT_EQ(nxsockIsConnectionAlive(server), 0);
}

void IgnoreSignal(int) {}

// A large send to a slow reader is cut short by signals again and again (a signal during a
// blocking send ends it early, with part of the data sent or none); every byte still arrives,
// in order. The buffers are small and the reader starts late, so that the sends that follow the
// first find them full and are cut short before they sent anything.
TEST_F(SocketLayer, ASendCutShortBySignalsStillDeliversEveryByteInOrder) {
    std::string port;
    int server = Keep(Listen(&port));
    int client = Keep(Connect(port));
    ASSERT_EQ(nxsockSocketSend(&client, "x", 1), 0);
    char byte = 0;
    int received = 0;
    ASSERT_EQ(nxsockSocketRecv(&server, &byte, 1, &received, 2, 0), 0);  // accepts
    Keep(server);

    struct sigaction action = {}, previous = {};
    action.sa_handler = IgnoreSignal;  // no SA_RESTART: the send sees each signal
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

    // Small buffers fill at once, so the send blocks from the start.
    const int small = 64 << 10;
    ASSERT_EQ(setsockopt(client, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
    ASSERT_EQ(setsockopt(server, SOL_SOCKET, SO_RCVBUF, &small, sizeof small), 0);
    std::string data(4 << 20, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    std::string arrived;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        char chunk[16384];
        for (;;) {
            const ssize_t n = ::recv(server, chunk, sizeof chunk, 0);
            if (n <= 0) break;
            arrived.append(chunk, static_cast<size_t>(n));
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    std::atomic<bool> sending{true};
    const pthread_t sender = pthread_self();
    std::thread signaller([&] {
        while (sending) {
            pthread_kill(sender, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const int result = nxsockSocketSend(&client, data.data(), static_cast<int>(data.size()));
    sending = false;
    signaller.join();
    ::shutdown(client, SHUT_WR);
    reader.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(result, 0);
    ASSERT_EQ(arrived.size(), data.size());
    EXPECT_TRUE(arrived == data);
}

TEST_F(SocketLayer, HostAddressIsDottedTextOrTooSmallWithTheSizeNeeded) {
    char address[16];
    int size = sizeof address;
    const int result = nxsockGetMyHostAddress(address, &size);
    if (result == kGeneralError) GTEST_SKIP() << "this host's name does not resolve";
    ASSERT_EQ(result, 0);
    in_addr parsed{};
    EXPECT_EQ(inet_pton(AF_INET, address, &parsed), 1) << address;
    size = 2;
    EXPECT_EQ(nxsockGetMyHostAddress(address, &size), kArgumentTooSmall);
    EXPECT_EQ(size, static_cast<int>(std::string(address).size()) + 1);
}

TEST(SocketErrors, EachCodeHasItsTextAndStackErrorsMapToCodes) {
    const std::pair<int, const char*> texts[] = {
        {-5000, "General socket error"}, {-5001, "Socks system failed to initialize"},
        {-5002, "Socks system not initialized"}, {-5003, "Bad host address"},
        {-5004, "No more sockets available"}, {-5005, "Socket timed out"},
        {-5006, "Bad port"}, {-5007, "Bad socket"}, {-5008, "Socket not connected"},
        {-5009, "Socket would have blocked"}, {-5010, "Network down"},
        {-5011, "Not enough memory"}, {-5012, "Argument not large enough"},
        {-5013, "No more data"}, {-5014, "Address not available"},
        {-5015, "Socket not listening"}, {-5016, "No pending connections"},
        {-5017, "Connection aborted"}, {-5018, "Connection reset"},
        {-5019, "Socket shut down"}, {-5020, "Connection closed"},
        {-5021, "No protocol available"}, {-5022, "Connection refused"},
        {-4999, ""}, {-5023, ""}, {0, ""}, {-8, ""},
    };
    for (const auto& [code, text] : texts) EXPECT_STREQ(nxsockErrorMsg(code), text) << code;

    const std::pair<int, int> mapped[] = {
        {EWOULDBLOCK, -5009}, {EINPROGRESS, -5009}, {EALREADY, -5009}, {ENOTSOCK, -5007},
        {EBADF, -5007}, {ENOPROTOOPT, -5021}, {EADDRNOTAVAIL, -5014}, {ENETDOWN, -5010},
        {ECONNABORTED, -5017}, {ECONNRESET, -5018}, {ENOBUFS, -5004}, {EMFILE, -5004},
        {ENOTCONN, -5008}, {ESHUTDOWN, -5019}, {ETIMEDOUT, -5005}, {ECONNREFUSED, -5022},
        {EPIPE, -5000}, {EINVAL, -5000}, {0, -5000},
    };
    for (const auto& [error, code] : mapped) EXPECT_EQ(MapSocketError(error), code) << error;
}

}  // namespace
}  // namespace nxsock
