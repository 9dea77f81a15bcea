// One running editor per user takes the files of later starts: the first `nx` listens on a
// local socket named after its unique title in the per-user socket directory; a later `nx` that
// is not asked for a new instance sends its hand-over text there and ends.
//
// The hand-over text keeps the system's command form
//     dde -mdi -r -cd "<directory>" e -# "<argument>" "<argument>" ...
// with every directory and argument in double quotes, a '"' or '\' inside written as \" or
// \\. The receiving side accepts only a peer of its own user, reads a bounded message, accepts
// only text of exactly this form (no control characters), and runs the text it re-formats from
// what it parsed, so nothing in a directory or file name can add words or commands.
//
// Unique titles: the product title ("Norvex"), else "Norvex 2" ... "Norvex 100"; a title is
// taken while a process listens on its socket (a socket file nobody listens on is stale and is
// removed). When all 100 are taken, the start is refused.
#pragma once

#include <errno.h>
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kMaxInstances = 100;
// The longest hand-over text read: the engine's argument text (1024 bytes) quoted, a
// directory of up to 4096 bytes quoted, and the command words.
inline constexpr size_t kHandOverLimit = 2 * 1024 + 2 * 4096 + 64;
// A peer gets this long in all to send its text.
inline constexpr int kHandOverReadMs = 500;
// ChooseUniqueTitle's refusal when every title is taken (-EUSERS: too many users).
inline constexpr int32_t kErrTooManyInstances = -EUSERS;
inline constexpr int32_t kErrNoDdeServer = -2097;

struct HandOver {
    std::string directory;
    std::vector<std::string> arguments;
};

// Hand-overs read and waiting to run (while a macro runs: a form is open); more connections
// than this wait unaccepted on the socket.
inline constexpr size_t kWaitingHandOverLimit = 32;

// The listening side of this instance (user-interface thread only).
struct InstanceListener {
    std::string directory;  // of the sockets
    std::string title;      // the unique title
    int fd = -1;
    // Well-formed hand-over texts read and not yet run, oldest first; at most
    // kWaitingHandOverLimit.
    std::deque<std::string> waiting;
};
InstanceListener& Listener();

std::string QuoteHandOverWord(std::string_view word);
// The engine's argument text split into words as the engine writes them (blank-separated, or a
// double-quoted word holding blanks).
std::vector<std::string> SplitArgumentWords(std::string_view text);
// "" when a directory or argument holds a control character (it cannot be handed over).
std::string FormatHandOver(const HandOver& hand_over);
// True for text of exactly the hand-over form; the parts in *out.
bool ParseHandOver(std::string_view text, HandOver* out);

// The socket path of a title in the directory, for this process's X display: "<title>@<display>"
// ('/' written as '_'), the title alone without a display.
std::string InstanceSocketPath(const std::string& directory, std::string_view title);

// Finds the first free title and listens on its socket. 0, kErrTooManyInstances when every
// title is taken, or -errno when no socket can be made (the program then runs on alone under
// the product title, without the hand-over).
int32_t ChooseUniqueTitle(std::string_view product_title);
// When another instance runs (this one does not listen under the product title), sends it the
// current directory and the arguments; 1 when sent, else 0.
int32_t ForwardToRunningInstance(std::string_view product_title, std::string_view arguments);
// Sends the text to the socket at `path`; 0 or -errno.
int32_t SendHandOver(const std::string& path, std::string_view text);

// Reads one connection: the peer must be user `uid`, its text at most kHandOverLimit bytes and
// well-formed. True with the re-formatted text in *text.
bool ReadHandOver(int fd, uid_t uid, std::string* text);
// Takes the waiting connections and runs each good hand-over (RunHandOverCommand) in the order
// they came; while a macro runs or the mouse is captured (HandOverMustWait) they wait, read, for
// a later call. The number run.
int32_t PollHandOvers();
// Stops listening and removes the socket.
void CloseInstanceListener();

// The DDE client requests of the macros: no conversation is ever made; -2097 "Unable to connect
// to DDE server".
// Entry point of this interface; nothing in the editor calls it yet.
int32_t DdeExecute();
// Entry point of this interface; nothing in the editor calls it yet.
int32_t DdeRequest();

}  // namespace desktop
