// Waits use poll() with a deadline on the monotonic clock, so a signal that interrupts a wait
// neither shortens nor lengthens it. A connection the peer reset still delivers every byte that
// arrived before the reset; once they are read, each receive reports the reset: the system says
// so once, and afterwards the connection reads as ended but has no peer, which an orderly end
// (the peer's, as the layer never shuts a connection down halfway) always keeps. The connect runs non-blocking and waits for writability
// up to the connect time-out; a connect still pending then answers kNotConnected. Sends use
// MSG_NOSIGNAL: a peer that has gone away is an error code, never a signal that ends the
// editor.
#include "ext/sock/socket_layer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ext/sock/socket_error.h"

namespace nxsock {
namespace {

constexpr int kDefaultConnectTimeout = 30;

// The layer's process-wide state (see socket_layer.h).
int g_connect_timeout = kDefaultConnectTimeout;
bool g_initialized = false;

int LastError() {
    return MapSocketError(errno);
}

// 1 when `socket` has data or an end to read, 0 when `milliseconds` passed without, or a code.
int WaitReadable(int socket, int64_t milliseconds, short events = POLLIN) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 deadline - Clock::now()).count();
        pollfd entry{socket, events, 0};
        const int ready = poll(&entry, 1, static_cast<int>(left < 0 ? 0 : left > 1000000 ? 1000000 : left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return LastError();
        if (ready > 0) return (entry.revents & POLLNVAL) ? kBadSocket : 1;
        if (left <= 0) return 0;
    }
}

// The IPv4 address of a dotted address or of a host name (its first address).
bool HostAddress(const char* host, in_addr* address) {
    if (host == nullptr || *host == '\0') return false;
    if (inet_pton(AF_INET, host, address) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) return false;
    *address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

int SetBlocking(int socket, bool blocking) {
    const int flags = fcntl(socket, F_GETFL);
    if (flags < 0) return LastError();
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return fcntl(socket, F_SETFL, wanted) < 0 ? LastError() : 0;
}

// Connects with the connect time-out. A connect still pending when it runs out answers
// kNotConnected (not kTimedOut); a refused one kConnectionRefused.
int ConnectWithTimeout(int socket, const sockaddr_in& address) {
    int result = SetBlocking(socket, false);
    if (result != 0) return result;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        result = LastError();
        if (result == kWouldBlock) {
            const int ready = WaitReadable(socket, int64_t{g_connect_timeout} * 1000, POLLOUT);
            if (ready < 0) {
                result = ready;
            } else if (ready == 0) {
                result = kNotConnected;
            } else {
                int error = 0;
                socklen_t length = sizeof error;
                if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                    result = LastError();
                else
                    result = error == 0 ? 0 : MapSocketError(error);
            }
        }
    }
    const int restored = SetBlocking(socket, true);
    return restored != 0 ? restored : result;
}

// Whether `socket` listens for connections. A socket without a peer is not always a listening
// one: a connection the peer reset has no peer either, and must not be taken for one.
bool AcceptsConnections(int socket) {
    int accepting = 0;
    socklen_t length = sizeof accepting;
    return getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, &accepting, &length) == 0 &&
           accepting != 0;
}

// 0 when `socket` has a peer, 1 when it listens, or a code: kNotConnected for a socket that
// neither has a peer nor listens (a connection the peer reset, say).
int PeerState(int socket) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    if (getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &length) == 0) return 0;
    const int error = LastError();
    if (error != kNotConnected) return error;
    return AcceptsConnections(socket) ? 1 : kNotConnected;
}

// A listening socket accepts its connection (waiting for it), closes itself and hands back the
// accepted socket; a connected one is used as it is.
int ConnectionOf(int* socket) {
    const int state = PeerState(*socket);
    if (state <= 0) return state;
    int accepted;
    do {
        accepted = accept4(*socket, nullptr, nullptr, SOCK_CLOEXEC);
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0) return LastError();
    if (close(*socket) != 0) {
        const int closed = LastError();
        close(accepted);
        return closed;
    }
    *socket = accepted;
    return 0;
}

int SocketInfo(bool remote, int socket, char* buffer, int* size, int* port) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int got = remote ? getpeername(socket, reinterpret_cast<sockaddr*>(&address), &length)
                           : getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    if (got != 0) return LastError();
    if (address.sin_family != AF_INET) return kGeneralError;
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text) == nullptr) return kGeneralError;
    const int needed = static_cast<int>(std::strlen(text)) + 1;
    if (buffer == nullptr || size == nullptr || *size < needed) {
        if (size != nullptr) *size = static_cast<int>(sizeof address);
        return kArgumentTooSmall;
    }
    std::memcpy(buffer, text, static_cast<size_t>(needed));
    if (port != nullptr) *port = ntohs(address.sin_port);
    return 0;
}

}  // namespace

int nxsockInit(int timeout_seconds) {
    if (g_initialized) return 0;
    g_connect_timeout = timeout_seconds < 1 ? kDefaultConnectTimeout : timeout_seconds;
    g_initialized = true;
    return 0;
}

int nxsockQConnectTimeout() {
    return g_connect_timeout;
}

int nxsockSetConnectTimeout(int seconds) {
    if (seconds > 0) g_connect_timeout = seconds;
    return seconds;
}

void nxsockExit() {
    g_initialized = false;
}

int nxsockIsInit() {
    return g_initialized ? 1 : 0;
}

int nxsockServiceNameToPort(const char* port_text, int* port) {
    if (port_text == nullptr || *port_text == '\0') return kBadPort;
    long number = 0;
    if (*port_text >= '0' && *port_text <= '9') {
        // The leading decimal digits, as the stack's own reading of a port number does.
        for (const char* p = port_text; *p >= '0' && *p <= '9' && number <= 65535; ++p)
            number = number * 10 + (*p - '0');
    } else {
        servent entry{};
        servent* found = nullptr;
        char work[1024];
        if (getservbyname_r(port_text, "tcp", &entry, work, sizeof work, &found) != 0 ||
            found == nullptr)
            return kBadPort;
        number = ntohs(static_cast<uint16_t>(found->s_port));
    }
    if (number <= 0 || number > 65535) return kBadPort;
    *port = static_cast<int>(number);
    return 0;
}

int nxsockSocketOpen(const char* host, const char* port, int* socket_out, int listen_flag) {
    if (!g_initialized) return kNotInitialized;
    in_addr host_address{};
    if (!HostAddress(host, &host_address)) return kBadHostAddress;
    const int made = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (made < 0) return LastError();
    int port_number = 0;
    if (port == nullptr || std::strcmp(port, "0") != 0) {
        if (nxsockServiceNameToPort(port, &port_number) != 0) {
            close(made);
            return kBadPort;
        }
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr = host_address;
    address.sin_port = htons(static_cast<uint16_t>(port_number));
    int result = 0;
    const int reuse = 1;
    if (setsockopt(made, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) {
        result = LastError();
    } else if (port_number != 0 && listen_flag == 0) {
        result = ConnectWithTimeout(made, address);
    } else if (bind(made, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
               listen(made, 1) != 0) {
        result = LastError();
    }
    if (result != 0) {
        close(made);
        return result;
    }
    *socket_out = made;
    return 0;
}

int nxsockSocketClose(int socket) {
    return close(socket) == 0 ? 0 : LastError();
}

int nxsockSocketSend(int* socket, const char* bytes, int length) {
    const int result = ConnectionOf(socket);
    if (result != 0) return result;
    if (length < 0 || (bytes == nullptr && length > 0)) return kGeneralError;
    // A blocking send hands over everything unless a signal cuts it short; the rest is sent on.
    int sent = 0;
    while (sent < length) {
        const ssize_t n = send(*socket, bytes + sent, static_cast<size_t>(length - sent),
                               MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? LastError() : kGeneralError;
        sent += static_cast<int>(n);
    }
    return 0;
}

int nxsockSocketRecv(int* socket, char* buffer, int size, int* received, int wait_seconds,
                     int peek) {
    *received = 0;
    if (size < 0 || (size > 0 && buffer == nullptr)) return kGeneralError;
    // A connection the peer reset has no peer any more, yet the system still holds the bytes
    // that arrived before the reset: they are read like any others (a socket that never had a
    // connection is refused by the receive itself).
    int result = ConnectionOf(socket);
    if (result != 0 && result != kNotConnected) return result;
    if (wait_seconds <= 0 || size == 0) {
        const int ready = WaitReadable(*socket, 0);
        if (ready < 0) return ready;
        if (ready == 0) return size > 0 ? 0 : kNoMoreData;
        if (size == 0) return 0;
    } else {
        const int ready = WaitReadable(*socket, int64_t{wait_seconds} * 1000);
        if (ready < 0) return ready;
        if (ready == 0) return kTimedOut;
    }
    ssize_t n;
    do {
        n = recv(*socket, buffer, static_cast<size_t>(size), peek != 0 ? MSG_PEEK : 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return LastError();
    *received = static_cast<int>(n);
    if (n == 0 && PeerState(*socket) == kNotConnected) return kConnectionReset;
    if (n == 0 && wait_seconds > 0) return kConnectionClosed;
    return 0;
}

int nxsockIsSocketListening(int socket, int* pending) {
    *pending = 0;
    const int state = PeerState(socket);
    if (state == 0 || state == kNotConnected) return 0;
    if (state < 0) return state;
    const int ready = WaitReadable(socket, 0);
    if (ready > 0) *pending = ready;
    return 1;
}

int nxsockSocketAcceptConn(int* socket) {
    int pending = 0;
    const int listening = nxsockIsSocketListening(*socket, &pending);
    if (listening < 0) return listening;
    if (listening == 0) return kNotListening;
    if (pending == 0) return kNoPendingConnections;
    return ConnectionOf(socket);
}

int nxsockIsConnectionAlive(int socket) {
    if (socket == -1) return 0;
    const int state = PeerState(socket);
    if (state == 1) return 1;
    // A connection the peer reset lives on while bytes that came before the reset wait.
    if (state != 0 && state != kNotConnected) return 0;
    if (state == 0) {
        const int ready = WaitReadable(socket, 0);
        if (ready == 0) return 1;
        if (ready < 0) return 0;
    }
    char byte;
    ssize_t n;
    do {
        n = recv(socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    return n == 1 ? 1 : 0;
}

int nxsockGetMyHostAddress(char* buffer, int* size) {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return kGeneralError;
    in_addr address{};
    if (!HostAddress(name, &address)) return kGeneralError;
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &address, text, sizeof text) == nullptr) return kGeneralError;
    const int needed = static_cast<int>(std::strlen(text)) + 1;
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return kArgumentTooSmall;
    }
    std::memcpy(buffer, text, static_cast<size_t>(needed));
    return 0;
}

int nxsockGetLocalSocketInfo(int socket, char* buffer, int* size, int* port) {
    return SocketInfo(false, socket, buffer, size, port);
}

int nxsockGetRemoteSocketInfo(int socket, char* buffer, int* size, int* port) {
    return SocketInfo(true, socket, buffer, size, port);
}

const char* nxsockErrorMsg(int code) {
    return SocketErrorText(code);
}

}  // namespace nxsock
