// The socket layer: TCP/IP client and server sockets over the platform's BSD sockets, with host
// names or dotted IPv4 addresses, port numbers or service names, a connect that gives up after
// the connect time-out, listening sockets that turn into their accepted connection on first
// use, receives that wait whole seconds, and the one error numbering of socket_error.h.
//
// Every function answers 0 (or the result it names) or a code of socket_error.h. All calls
// block the calling thread: a connect for at most the connect time-out, a receive for at most
// its wait. Sockets belong to the caller: the layer closes only a socket it failed to open and
// a listening socket it has replaced by the accepted connection (the in/out socket arguments).
//
// Process-wide state: the connect time-out in seconds (30 until set) and the initialised flag
// (clear at load).
#pragma once

namespace nxsock {

// Initialises once: the connect time-out becomes `timeout_seconds` (30 when below 1) and the
// flag is set. While initialised nothing changes. Answers 0.
int nxsockInit(int timeout_seconds);
int nxsockQConnectTimeout();
// Sets the connect time-out when `seconds` is above 0; answers `seconds`.
int nxsockSetConnectTimeout(int seconds);
// Clears the initialised flag only; a later nxsockInit initialises again.
void nxsockExit();
int nxsockIsInit();

// Opens a socket to `host` (name or dotted address) and `port` (decimal number or service
// name). With listen 0 and a port other than "0" it connects; otherwise it is bound to the
// host address and listens (backlog 1). The new socket goes to *socket.
int nxsockSocketOpen(const char* host, const char* port, int* socket, int listen);
int nxsockSocketClose(int socket);

// Sends `length` bytes; a listening socket first accepts its connection (waiting for it),
// which replaces *socket.
int nxsockSocketSend(int* socket, const char* bytes, int length);

// Receives up to `size` bytes into `buffer`, waiting up to `wait_seconds` for data (0: only
// what is there now); peek leaves the data queued. *received is the count. With a wait above 0,
// a peer that has closed answers kConnectionClosed and no data in time kTimedOut. A peer that
// reset the connection answers kConnectionReset, but only once every byte it sent before has
// been received. A listening socket first accepts its connection, which replaces *socket.
int nxsockSocketRecv(int* socket, char* buffer, int size, int* received, int wait_seconds,
                     int peek);

// Accepts a pending connection on a listening socket, closes the listening one and replaces
// *socket: kNotListening, kNoPendingConnections or 0.
int nxsockSocketAcceptConn(int* socket);
// 1 listening (*pending = connections waiting, 0 or 1), 0 not listening, or a code.
int nxsockIsSocketListening(int socket, int* pending);
// 1 when the socket is listening, connected with a peer that has not closed, or holds bytes
// not yet received from a peer that reset the connection; else 0.
int nxsockIsConnectionAlive(int socket);

// The host's IPv4 address as dotted text. When the text with its terminating zero does not fit
// in *size bytes: *size = the size needed and kArgumentTooSmall.
int nxsockGetMyHostAddress(char* buffer, int* size);
// The local or remote address of a socket as dotted text and its port (host order). When it
// does not fit: *size = the size of a socket address (always enough) and kArgumentTooSmall.
int nxsockGetLocalSocketInfo(int socket, char* buffer, int* size, int* port);
int nxsockGetRemoteSocketInfo(int socket, char* buffer, int* size, int* port);

// The port of a decimal number or a TCP service name; kBadPort for no port, port 0 or a
// number above 65535.
int nxsockServiceNameToPort(const char* port_text, int* port);

// The text of a code in -5022 .. -5000, else the empty string.
const char* nxsockErrorMsg(int code);

}  // namespace nxsock
