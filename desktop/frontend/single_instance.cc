// The single-instance hand-over over a local socket.
#include "desktop/frontend/single_instance.h"

#include <errno.h>

#include "desktop/frontend/windows/main_frame.h"
#include "platform/os/clock.h"
#include "platform/os/os_child.h"
#include "platform/os/os_file.h"
#include "platform/os/os_local_socket.h"
#include "platform/os/os_path.h"
#include "platform/os/os_process.h"

namespace desktop {

namespace {

constexpr std::string_view kCommandHead = "dde -mdi -r -cd ";
constexpr std::string_view kEditWords = " e -#";

// Bytes of 0x80 and above pass: the cast to unsigned keeps them from counting as negative, so
// names in UTF-8 are accepted.
bool HasControlCharacter(std::string_view text) {
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) return true;
    return false;
}

// Reads one quoted word at *at (which must be at its '"'); false when it is not one.
bool TakeQuotedWord(std::string_view text, size_t* at, std::string* word) {
    // *at moves only on success. A missing closing quote, or a backslash before anything but a
    // quote or a backslash, fails and leaves it at the opening quote.
    if (*at >= text.size() || text[*at] != '"') return false;
    word->clear();
    for (size_t i = *at + 1; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch == '"') {
            *at = i + 1;
            return true;
        }
        if (ch == '\\') {
            if (i + 1 >= text.size() || (text[i + 1] != '"' && text[i + 1] != '\\')) return false;
            // Stepping over the backslash takes the next character as it is, so an escaped quote
            // does not end the word: "a\"b" gives a"b.
            word->push_back(text[++i]);
            continue;
        }
        word->push_back(ch);
    }
    return false;
}

std::string CurrentDirectory() {
    std::string dir(4096, '\0');
    if (OsGetCurrentDirectory(dir.data(), int(dir.size())) < 0) return "/";
    dir.resize(std::char_traits<char>::length(dir.c_str()));
    return dir;
}

}  // namespace

InstanceListener& Listener() {
    static InstanceListener listener;
    return listener;
}

std::string QuoteHandOverWord(std::string_view word) {
    std::string out = "\"";
    for (const char ch : word) {
        if (ch == '"' || ch == '\\') out.push_back('\\');
        out.push_back(ch);
    }
    out.push_back('"');
    return out;
}

// A backslash is an ordinary character here, unlike in TakeQuotedWord. The text a "b c" d gives
// the words a, b c and d; an empty pair of quotes gives an empty word.
std::vector<std::string> SplitArgumentWords(std::string_view text) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        if (text[at] == '"') {
            const size_t close = text.find('"', at + 1);
            // Without a closing quote the word takes the rest of the text; end + 1 then lies past
            // the size, which ends the loop.
            const size_t end = close == std::string_view::npos ? text.size() : close;
            words.emplace_back(text.substr(at + 1, end - at - 1));
            at = end + 1;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string FormatHandOver(const HandOver& hand_over) {
    // Empty text is the refusal; it cannot be mistaken for a real hand-over, which begins with
    // kCommandHead.
    if (HasControlCharacter(hand_over.directory)) return {};
    std::string text(kCommandHead);
    text += QuoteHandOverWord(hand_over.directory);
    text += kEditWords;
    for (const std::string& argument : hand_over.arguments) {
        if (HasControlCharacter(argument)) return {};
        text += ' ';
        text += QuoteHandOverWord(argument);
    }
    return text;
}

bool ParseHandOver(std::string_view text, HandOver* out) {
    if (text.size() > kHandOverLimit || HasControlCharacter(text)) return false;
    if (text.substr(0, kCommandHead.size()) != kCommandHead) return false;
    size_t at = kCommandHead.size();
    // The parts are gathered in a local and moved out at the end, so a failed parse leaves *out as
    // it was.
    HandOver parsed;
    if (!TakeQuotedWord(text, &at, &parsed.directory)) return false;
    if (text.substr(at, kEditWords.size()) != kEditWords) return false;
    at += kEditWords.size();
    // Exactly one blank must stand before each opening quote: a second blank or a trailing one
    // fails. A text with no arguments is accepted.
    while (at < text.size()) {
        if (text[at] != ' ') return false;
        ++at;
        std::string word;
        if (!TakeQuotedWord(text, &at, &word)) return false;
        parsed.arguments.push_back(std::move(word));
    }
    *out = std::move(parsed);
    return true;
}

std::string InstanceSocketPath(const std::string& directory, std::string_view title) {
    // One editor per display: an editor on another X display (another desktop of the same user)
    // is a different instance and never takes this one's files.
    std::string name(title);
    if (const char* display = OsGetEnv("DISPLAY"); display != nullptr && *display != 0) {
        name += "@";
        name += display;
    }
    // A '/' from the title or the display would otherwise name a subdirectory; display a/b:0
    // becomes a_b:0.
    for (char& ch : name)
        if (ch == '/') ch = '_';
    return directory + "/" + name;
}

int32_t ChooseUniqueTitle(std::string_view product_title) {
    InstanceListener& l = Listener();
    if (const int status = OsSocketDirectory(&l.directory); status != 0) {
        l.title = product_title;
        return status;
    }
    for (int32_t n = 1; n <= kMaxInstances; ++n) {
        const std::string title =
            n == 1 ? std::string(product_title) : std::string(product_title) + " " + std::to_string(n);
        const std::string path = InstanceSocketPath(l.directory, title);
        int fd = OsListenLocal(path);
        if (fd == -EADDRINUSE) {
            // Taken while somebody listens; a socket left by an instance that ended is stale.
            const int probe = OsConnectLocal(path);
            // An answer means the title is in use. The probe closes without sending, and the
            // listener's ReadHandOver turns the empty text down, so nothing runs there.
            if (probe >= 0) {
                OsCloseFd(probe);
                continue;
            }
            // Only a refused connection counts as a stale socket. After another error, or when the
            // file cannot be removed, the title is left alone and the next number is tried.
            if (probe != -ECONNREFUSED || OsRemoveSocketFile(path) != 0) continue;
            fd = OsListenLocal(path);
        }
        if (fd < 0) {
            if (fd == -EADDRINUSE) continue;  // another start took it meanwhile
            l.title = product_title;
            return fd;
        }
        // Title and descriptor are kept together because CloseInstanceListener rebuilds the socket
        // path from the title.
        l.title = title;
        l.fd = fd;
        return 0;
    }
    l.title = product_title;
    return kErrTooManyInstances;
}

int32_t SendHandOver(const std::string& path, std::string_view text) {
    const int fd = OsConnectLocal(path);
    if (fd < 0) return fd;
    size_t sent = 0;
    while (sent < text.size()) {
        // A write may take only part of the text, so the next one goes on from what was sent.
        const int64_t n = OsWriteNoSigPipe(fd, text.data() + sent, int64_t(text.size() - sent));
        if (n < 0) {
            OsCloseFd(fd);
            return int32_t(n);
        }
        sent += size_t(n);
    }
    // Closing marks the end of the text: ReadHandOver reads until it gets 0 bytes.
    OsCloseFd(fd);
    return 0;
}

// ChooseUniqueTitle must have run before this, as it fills in the directory and title compared
// here.
int32_t ForwardToRunningInstance(std::string_view product_title, std::string_view arguments) {
    const InstanceListener& l = Listener();
    // Alone: this instance listens under the product title. (When every title was taken it
    // listens nowhere, and the files go to the first instance.)
    if (l.directory.empty() || (l.fd >= 0 && l.title == product_title)) return 0;
    HandOver hand_over{CurrentDirectory(), SplitArgumentWords(arguments)};
    const std::string text = FormatHandOver(hand_over);
    if (text.empty()) return 0;
    return SendHandOver(InstanceSocketPath(l.directory, product_title), text) == 0 ? 1 : 0;
}

bool ReadHandOver(int fd, uid_t uid, std::string* text) {
    uid_t peer = 0;
    if (OsPeerUid(fd, &peer) != 0 || peer != uid) return false;
    std::string received;
    char buffer[4096];
    // One deadline for the whole text: a peer that trickles bytes cannot hold the user
    // interface longer than that.
    const int64_t deadline = MonotonicMillis() + kHandOverReadMs;
    for (;;) {
        // Each wait gets only the time left: once 200 ms are used up, 300 of the 500 remain.
        const int64_t left = deadline - MonotonicMillis();
        if (left <= 0 || OsWaitReadable(fd, int(left)) <= 0) return false;
        const int64_t n = OsRead(fd, buffer, sizeof buffer);
        // The retry passes the deadline check again, so interruptions cannot prolong the read.
        if (n == -EINTR || n == -EAGAIN) continue;
        if (n < 0) return false;
        if (n == 0) break;
        received.append(buffer, size_t(n));
        // Checked after each append, so the string never grows beyond the limit plus one buffer of
        // 4096 bytes.
        if (received.size() > kHandOverLimit) return false;
    }
    HandOver parsed;
    if (!ParseHandOver(received, &parsed)) return false;
    *text = FormatHandOver(parsed);
    return !text->empty();
}

int32_t PollHandOvers() {
    InstanceListener& l = Listener();
    if (l.fd < 0) return 0;
    while (l.waiting.size() < kWaitingHandOverLimit) {
        const int fd = OsAcceptLocal(l.fd);
        if (fd < 0) break;
        std::string text;
        const bool good = ReadHandOver(fd, OsUserId(), &text);
        OsCloseFd(fd);
        if (good) l.waiting.push_back(std::move(text));
    }
    // A hand-over taken off the queue before it runs: its command may wait in a loop of its
    // own (a question), where this is called again.
    int32_t ran = 0;
    // Asked again before each command, since the one just run may have changed the answer.
    while (!l.waiting.empty() && !HandOverMustWait()) {
        const std::string text = std::move(l.waiting.front());
        l.waiting.pop_front();
        if (RunHandOverCommand(text)) ++ran;
    }
    return ran;
}

void CloseInstanceListener() {
    InstanceListener& l = Listener();
    // Without a descriptor the title may be one that another instance listens on; removing its
    // socket file would cut that instance off from later starts.
    if (l.fd >= 0) {
        OsCloseFd(l.fd);
        OsRemoveSocketFile(InstanceSocketPath(l.directory, l.title));
    }
    // Also drops hand-overs read but not yet run. A second call finds the descriptor at -1 and
    // closes nothing.
    l = InstanceListener{};
}

int32_t DdeExecute() {
    return kErrNoDdeServer;
}

int32_t DdeRequest() {
    return kErrNoDdeServer;
}

}  // namespace desktop
