/*
 * Turns errno values into the socket library's own codes, and those codes into fixed texts. Both
 * steps read constant tables: MapSocketError searches pairs of numbers, while SocketErrorText
 * indexes an array by the distance from -5000. Neither keeps state, so they can be called in any
 * order.
 */
#include "ext/sock/socket_error.h"

#include <cerrno>

namespace nxsock {
namespace {

// Indexed by -5000 - code.
constexpr const char* kTexts[] = {
    "General socket error",
    "Socks system failed to initialize",
    "Socks system not initialized",
    "Bad host address",
    "No more sockets available",
    "Socket timed out",
    "Bad port",
    "Bad socket",
    "Socket not connected",
    "Socket would have blocked",
    "Network down",
    "Not enough memory",
    "Argument not large enough",
    "No more data",
    "Address not available",
    "Socket not listening",
    "No pending connections",
    "Connection aborted",
    "Connection reset",
    "Socket shut down",
    "Connection closed",
    "No protocol available",
    "Connection refused",
};
// SocketErrorText indexes without a further check, so a table shorter than its code range would be
// read past its end.
static_assert(sizeof kTexts / sizeof kTexts[0] == 23, "one text for each of -5000 .. -5022");

struct ErrorMapping {
    int error;
    int code;
};

// EBADF stands beside ENOTSOCK (a handle that is no socket at all), and running out of file
// descriptors beside ENOBUFS: both are how this platform says the same thing.
constexpr ErrorMapping kMappings[] = {
    {EWOULDBLOCK, kWouldBlock},       {EAGAIN, kWouldBlock},
    {EINPROGRESS, kWouldBlock},       {EALREADY, kWouldBlock},
    {ENOTSOCK, kBadSocket},           {EBADF, kBadSocket},
    {ENOPROTOOPT, kNoProtocol},       {EADDRNOTAVAIL, kAddressNotAvailable},
    {ENETDOWN, kNetworkDown},         {ECONNABORTED, kConnectionAborted},
    {ECONNRESET, kConnectionReset},   {ENOBUFS, kNoMoreSockets},
    {EMFILE, kNoMoreSockets},         {ENFILE, kNoMoreSockets},
    {ENOTCONN, kNotConnected},        {ESHUTDOWN, kShutDown},
    {ETIMEDOUT, kTimedOut},           {ECONNREFUSED, kConnectionRefused},
};

}  // namespace

const char* SocketErrorText(int code) {
    // Codes run downwards: -4999 and -5023 both give the empty string, while -5005 passes and
    // picks kTexts[5], "Socket timed out".
    if (code > kGeneralError || code < kConnectionRefused) return "";
    return kTexts[kGeneralError - code];
}

int MapSocketError(int error, int fallback) {
    // The first match wins, so EWOULDBLOCK and EAGAIN may be the same number; a switch would
    // reject such a duplicate case.
    for (const ErrorMapping& m : kMappings)
        if (m.error == error) return m.code;
    return fallback;
}

}  // namespace nxsock
