// The socket library's one error numbering: -5000 .. -5022, each with a fixed text, and the
// translation of the TCP/IP stack's error numbers (errno) into it.
#pragma once

namespace nxsock {

inline constexpr int kGeneralError = -5000;
inline constexpr int kInitFailed = -5001;
inline constexpr int kNotInitialized = -5002;
inline constexpr int kBadHostAddress = -5003;
inline constexpr int kNoMoreSockets = -5004;
inline constexpr int kTimedOut = -5005;
inline constexpr int kBadPort = -5006;
inline constexpr int kBadSocket = -5007;
inline constexpr int kNotConnected = -5008;
inline constexpr int kWouldBlock = -5009;
inline constexpr int kNetworkDown = -5010;
inline constexpr int kNotEnoughMemory = -5011;
inline constexpr int kArgumentTooSmall = -5012;
inline constexpr int kNoMoreData = -5013;
inline constexpr int kAddressNotAvailable = -5014;
inline constexpr int kNotListening = -5015;
inline constexpr int kNoPendingConnections = -5016;
inline constexpr int kConnectionAborted = -5017;
inline constexpr int kConnectionReset = -5018;
inline constexpr int kShutDown = -5019;
inline constexpr int kConnectionClosed = -5020;
inline constexpr int kNoProtocol = -5021;
inline constexpr int kConnectionRefused = -5022;

// The text of a code in -5022 .. -5000; the empty string for every other code.
const char* SocketErrorText(int code);

// The code of the stack's error number `error`; numbers without a code of their own give
// `fallback` (callers always pass kGeneralError).
int MapSocketError(int error, int fallback = kGeneralError);

}  // namespace nxsock
