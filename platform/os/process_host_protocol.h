// What the editor and the concurrent-process host (`prochost`) say to each other.
//
// The editor starts `prochost <shell> [arguments...]` with these descriptors:
//   0  the read end of the input pipe: typed lines, each ended by "\n"
//   1  the write end of the output pipe: everything the shell writes to its terminal
//   2  the same output pipe
//   3  the host's end of the control socket pair
// Control socket, editor to host: kBreakByte asks the host to interrupt what runs in the
// foreground of the shell's terminal. Host to editor: kReadyByte once the shell runs (or
// kEndByte at once when it could not be started); kEndByte and the exit code (4 bytes,
// little-endian) when the shell has ended and every byte of its output has been written to
// the output pipe. The host then closes the output pipe, so the editor reads output up to
// its end before it reports the end.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr int kHostInputFd = 0;
inline constexpr int kHostOutputFd = 1;
inline constexpr int kHostControlFd = 3;

inline constexpr char kBreakByte = 'a';
inline constexpr char kReadyByte = 'r';
inline constexpr char kEndByte = 'e';
inline constexpr int kEndMessageSize = 5;

inline void EncodeEndMessage(int32_t exit_code, char out[kEndMessageSize]) {
    out[0] = kEndByte;
    for (int i = 0; i < 4; ++i) out[1 + i] = char(uint32_t(exit_code) >> (8 * i));
}

inline int32_t DecodeExitCode(const char message[kEndMessageSize]) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(message[1 + i])) << (8 * i);
    return int32_t(v);
}

}  // namespace platform
