/*
 * Gives macros their entry points to the socket layer: arguments are taken from macro variables,
 * the layer is called, and results are written back to the variables. Sends go through
 * SendAndKeep; receives go through ReceiveOnce, either gathered by ReceiveText or passed on in
 * pieces by ReceiveStream. Both write a changed socket number back at once, so that a later
 * failure in the same call cannot lose it. Entries that build strings or buffers turn
 * std::bad_alloc into kInsufficientMemory, because an exception must not leave through the C
 * interface.
 */
#include "ext/sock/nxsockapi_exports.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/file_replace.h"
#include "common/property_numbers.h"
#include "ext/sock/line_end_translation.h"
#include "ext/sock/socket_error.h"
#include "ext/sock/socket_layer.h"
#include "ext/sock/string_scrambler.h"

using namespace ::common;
using namespace ::platform;

namespace nxsock {
namespace {

constexpr int kDefaultWait = 30;
constexpr int kSeekFromStart = 0;
constexpr int kSeekFromEnd = 2;
constexpr int kMessageBytes = 1024;
constexpr int kHostAddressBytes = 16;

// The text nxsErrorMsg hands out; overwritten by its next call.
char g_message[kMessageBytes];

// Only a negative wait selects the default: -1 becomes 30, while 0 stays 0 and keeps its own
// meaning.
int WaitOrDefault(int wait) {
    return wait < 0 ? kDefaultWait : wait;
}

// Receive buffers: whole chunks plus one spare byte for a terminating zero.
struct ReceiveBuffer {
    std::vector<char> bytes = std::vector<char>(kChunkBytes + 1);
    // The spare byte is left out, so the capacity starts at kChunkBytes and Grow adds exactly one
    // more chunk to it.
    int capacity() const { return static_cast<int>(bytes.size()) - 1; }
    bool CanGrow() const { return capacity() < kLargestReceive; }
    // Growing keeps the bytes already received, which ReceiveText relies on, but may move them, so
    // data() has to be taken again after each call.
    void Grow() { bytes.resize(bytes.size() + kChunkBytes); }
};

// Receives once and hands a socket replaced by its accepted connection back to the macro.
int ReceiveOnce(int* socket, NXHREFVAR socket_var, char* into, int room, int* got, int wait,
                int peek) {
    const int before = *socket;
    const int result = nxsockSocketRecv(socket, into, room, got, wait, peek);
    // Done before the result is looked at: even after a failed receive the macro must hold the
    // number that is now in use.
    if (*socket != before) NXHVARSETI(socket_var, *socket);
    return result;
}

// Receives into *data while receives fill the buffer, up to kLargestReceive bytes. A peer that
// closes ends it with what came before. Any other error after data has come (a time-out, a
// reset) ends it too, with that data: it has left the socket and would otherwise be lost, and a
// reset is reported again by the next receive.
int ReceiveText(int* socket, NXHREFVAR socket_var, int wait, int peek, std::string* data) {
    ReceiveBuffer buffer;
    int total = 0;
    for (;;) {
        // Peeked bytes stay in the socket, so a further peek brings them again and has to start at
        // the front of the grown buffer. A plain receive continues behind what it has. After one
        // full chunk, a peek has room for two chunks at offset 0, a plain receive for one chunk at
        // offset kChunkBytes.
        const int offset = peek != 0 ? 0 : total;
        const int room = buffer.capacity() - offset;
        int got = 0;
        const int result =
            ReceiveOnce(socket, socket_var, buffer.bytes.data() + offset, room, &got, wait, peek);
        if (result == kConnectionClosed || (result != 0 && total > 0)) break;
        if (result != 0) return result;
        // For a peek the offset is 0, so this replaces the count instead of adding to it, and
        // repeated bytes are not counted twice.
        total = offset + got;
        // A receive that leaves room free is taken as the end of the data for now. One that fills
        // the buffer exactly leads to another receive, which may use up the wait; the test above
        // then keeps the data already here.
        if (got < room || !buffer.CanGrow()) break;
        buffer.Grow();
    }
    data->assign(buffer.bytes.data(), static_cast<size_t>(total));
    return 0;
}

// Receives chunks until the peer closes (0), a receive brings nothing (wait 0) or an error (its
// code), handing each chunk, translated, to `write`.
template <typename Write>
int ReceiveStream(int* socket, NXHREFVAR socket_var, int wait, int flags, Write write) {
    ReceiveBuffer buffer;
    LineEndTranslation translation(flags);
    std::string out;
    int result = 0;
    for (;;) {
        int got = 0;
        result = ReceiveOnce(socket, socket_var, buffer.bytes.data(), buffer.capacity(), &got,
                             wait, 0);
        if (result == kConnectionClosed) result = 0;
        if (result != 0 || got == 0) break;
        out.clear();
        translation.Feed(buffer.bytes.data(), static_cast<size_t>(got), &out);
        if (!out.empty()) write(out);
        // The chunk has already been written, so growing only lets the next receive take more at
        // once; nothing in the buffer is needed any longer.
        if (got == buffer.capacity() && buffer.CanGrow()) buffer.Grow();
    }
    // Runs after an error too, so a CR held back from the last chunk still reaches the writer
    // before the code is returned.
    out.clear();
    translation.Finish(&out);
    if (!out.empty()) write(out);
    return result;
}

// The sending counterpart of ReceiveOnce: a changed socket number goes back to the macro whether
// or not the send succeeded.
int SendAndKeep(int* socket, NXHREFVAR socket_var, const char* bytes, int length) {
    const int before = *socket;
    const int result = nxsockSocketSend(socket, bytes, length);
    if (*socket != before) NXHVARSETI(socket_var, *socket);
    return result;
}

// Sends the file from its start in chunks. The size measured first is compared with the bytes read
// at the end, so a file that was cut or grew meanwhile gives kErrorReadingFile, although its data
// has been sent by then. A negative size or read count is an error code and is returned as it is.
int SendOpenFile(int handle, NXHREFVAR socket_var, int flags) {
    const int64_t size = ::NXFILESEEK(handle, 0, kSeekFromEnd);
    if (size < 0) return static_cast<int>(size);
    if (::NXFILESEEK(handle, 0, kSeekFromStart) != 0) return kErrorReadingFile;
    int socket = NXHVARGETI(socket_var);
    std::vector<char> chunk(kChunkBytes + 1);
    LineEndTranslation translation(flags);
    std::string out;
    int64_t total = 0;
    for (;;) {
        const int32_t got = ::NXFILEREAD(handle, chunk.data(), kChunkBytes);
        if (got < 0) return got;
        total += got;
        out.clear();
        translation.Feed(chunk.data(), static_cast<size_t>(got), &out);
        // A read shorter than a chunk marks the end of the file. A file of exactly two chunks
        // therefore needs a third read, which brings 0 bytes and serves only to release a waiting
        // CR.
        if (got < kChunkBytes) translation.Finish(&out);
        // The length is that of the translated text, not of the read: with CR LF chosen, a chunk
        // of lone LFs doubles in size.
        const int sent = SendAndKeep(&socket, socket_var, out.data(), static_cast<int>(out.size()));
        if (sent != 0) return sent;
        if (got < kChunkBytes) return total == size ? 0 : kErrorReadingFile;
    }
}

}  // namespace
}  // namespace nxsock

using namespace nxsock;

extern "C" {

int NXSINIT(int timeout) {
    return nxsockInit(timeout);
}

int NXSQCONNECTTIMEOUT() {
    return nxsockQConnectTimeout();
}

void NXSSETCONNECTTIMEOUT(int timeout) {
    nxsockSetConnectTimeout(timeout);
}

void NXSEXIT() {
    nxsockExit();
}

int NXSISINIT() {
    return nxsockIsInit();
}

int NXSSOCKETOPEN(NXPSZ host, NXPSZ port, NXHREFVAR socket_var, int listen) {
    int socket = -1;
    const int result = nxsockSocketOpen(host, port, &socket, listen);
    // The variable is written only on success, so after a failed open it keeps its former value.
    if (result == 0) NXHVARSETI(socket_var, socket);
    return result;
}

void NXSSOCKETCLOSE(int socket) {
    nxsockSocketClose(socket);
}

int NXSSOCKETSEND(NXHREFVAR socket_var, NXPSZ bytes, int length) {
    // The text arrives as a zero-terminated copy: a length beyond it would read past the copy.
    const int held = bytes == nullptr ? 0 : static_cast<int>(std::strlen(bytes));
    int socket = NXHVARGETI(socket_var);
    // With "abc", a length of 10 sends 3 bytes and a length of 2 sends 2. A negative length is
    // passed on unchanged.
    return SendAndKeep(&socket, socket_var, bytes, length > held ? held : length);
}

int NXSSOCKETSENDZ(NXHREFVAR socket_var, NXPSZ text) {
    int socket = NXHVARGETI(socket_var);
    return SendAndKeep(&socket, socket_var, text,
                       text == nullptr ? 0 : static_cast<int>(std::strlen(text)));
}

int NXSSOCKETSENDFILE(NXHREFVAR socket_var, NXPSZ file_name, int flags) {
    const int handle = ::NXFILEOPEN(file_name, kOpenReadDenyWrite);
    if (handle < 0) return handle;
    int result;
    try {
        result = SendOpenFile(handle, socket_var, flags);
    } catch (const std::bad_alloc&) {
        // Caught here rather than further out so that the file handle is closed on this path as
        // well.
        result = kInsufficientMemory;
    }
    ::NXFILECLOSE(handle);
    return result;
}

int NXSISSOCKETLISTENING(int socket, NXHREFVAR pending_var) {
    int pending = 0;
    const int result = nxsockIsSocketListening(socket, &pending);
    // Written whatever the result, so the macro finds 0 rather than an old value if the layer left
    // the count alone.
    NXHVARSETI(pending_var, pending);
    return result;
}

int NXSSOCKETACCEPTCONN(NXHREFVAR socket_var) {
    int socket = NXHVARGETI(socket_var);
    const int result = nxsockSocketAcceptConn(&socket);
    if (result == 0) NXHVARSETI(socket_var, socket);
    return result;
}

int NXSSOCKETRECVTOZSTR(NXHREFVAR socket_var, NXHREFVAR text_var, int wait, int peek) {
    int socket = NXHVARGETI(socket_var);
    try {
        std::string data;
        const int result = ReceiveText(&socket, socket_var, WaitOrDefault(wait), peek, &data);
        // The text is handed over without a length, so for the macro it ends at the first zero
        // byte. After an error the variable is not touched.
        if (result == 0) NXHVARSETZ(text_var, data.c_str());
        return result;
    } catch (const std::bad_alloc&) {
        return kInsufficientMemory;
    }
}

// The bytes go to a new file that replaces the old one at the end, so the old file is never
// cut short, and a failure to write leaves it as it was. What came before a receive error (a
// reset, say) is kept, as in a string or a view.
int NXSSOCKETRECVTOFILE(NXHREFVAR socket_var, NXPSZ file_name, int wait, int flags) {
    FileReplacement file;
    if (const int opened = file.Open(file_name); opened < 0) return opened;
    int socket = NXHVARGETI(socket_var);
    int result;
    try {
        result = ReceiveStream(&socket, socket_var, WaitOrDefault(wait), flags,
                               [&file](const std::string& text) { file.Write(text); });
    } catch (const std::bad_alloc&) {
        // The commit below still runs, so chunks written before memory ran out are kept.
        result = kInsufficientMemory;
    }
    const int written = file.Commit();
    // A failure to write outranks the receive result, since it means that the data did not reach
    // the named file.
    return written != 0 ? written : result;
}

int NXSSOCKETRECVTOVIEW(NXHREFVAR socket_var, int view, int wait, int flags) {
    // Only negative numbers are accepted as views; this is refused before the current view or the
    // socket is touched.
    if (view >= 0) return kInvalidNumberArgument;
    // The text is inserted into whichever view is current, so the target is made current for the
    // whole receive and the former one is restored afterwards. Each path after a successful
    // switch, running out of memory included, must reach that restore.
    const int saved = NXPROPGETI(0, kPropCurrentView);
    const int switched = NXPROPSETI(0, kPropCurrentView, view);
    if (switched < 0) return switched;
    int socket = NXHVARGETI(socket_var);
    int result;
    try {
        result = ReceiveStream(&socket, socket_var, WaitOrDefault(wait), flags,
                               [](const std::string& text) {
                                   NXINSERTTEXT(0, text.data(), static_cast<int>(text.size()), 1,
                                                0, 0);
                               });
    } catch (const std::bad_alloc&) {
        result = kInsufficientMemory;
    }
    NXPROPSETI(0, kPropCurrentView, saved);
    return result;
}

int NXSISCONNECTIONALIVE(int socket) {
    return nxsockIsConnectionAlive(socket);
}

int NXSGETMYHOSTADDRESS(NXHREFVAR address_var) {
    char address[kHostAddressBytes];
    // The size goes in as the room available in the buffer.
    int size = sizeof address;
    const int result = nxsockGetMyHostAddress(address, &size);
    if (result == 0) NXHVARSETZ(address_var, address);
    return result;
}

int NXSGETLOCALSOCKETINFO(int socket, NXHREFVAR host_var, NXHREFVAR port_var) {
    char host[kMessageBytes];
    int size = sizeof host;
    int port = 0;
    const int result = nxsockGetLocalSocketInfo(socket, host, &size, &port);
    // Both variables are set or neither: an error leaves the macro's host and port as they were.
    if (result != 0) return result;
    NXHVARSETZ(host_var, host);
    NXHVARSETI(port_var, port);
    return 0;
}

int NXSGETREMOTESOCKETINFO(int socket, NXHREFVAR host_var, NXHREFVAR port_var) {
    char host[kMessageBytes];
    int size = sizeof host;
    int port = 0;
    const int result = nxsockGetRemoteSocketInfo(socket, host, &size, &port);
    if (result != 0) return result;
    NXHVARSETZ(host_var, host);
    NXHVARSETI(port_var, port);
    return 0;
}

// Codes from kConnectionRefused to kGeneralError get their text from the socket layer, other
// negative codes from the host's own message table. Zero and positive codes outside that range
// give an empty text, which is why the buffer is cleared first.
NXPSZ NXSERRORMSG(int error) {
    g_message[0] = '\0';
    if (error >= kConnectionRefused && error <= kGeneralError) {
        // strncpy writes no terminating zero when the message fills its 1023 bytes; the last byte
        // is set below for that case.
        std::strncpy(g_message, nxsockErrorMsg(error), sizeof g_message - 1);
    } else if (error < 0) {
        int length = 0;
        NXGETMESSAGE(error, g_message, sizeof g_message, &length);
    }
    g_message[sizeof g_message - 1] = '\0';
    return g_message;
}

int NXSENCRYPT(NXPSZ plain, NXHREFVAR text_var) {
    try {
        std::string text;
        // A null text is scrambled as an empty one, because a std::string must not be built from a
        // null pointer.
        const int result = ScrambleString(plain == nullptr ? "" : plain, &text);
        if (result == 0) NXHVARSETZ(text_var, text.c_str());
        return result;
    } catch (const std::bad_alloc&) {
        return kInsufficientMemory;
    }
}

int NXSDECRYPT(NXPSZ text, NXHREFVAR plain_var) {
    try {
        std::string plain;
        // The result is built in a local string, so text that cannot be read back leaves the
        // macro's variable unchanged and only the code tells of it.
        const int result = UnscrambleString(text == nullptr ? "" : text, &plain);
        if (result == 0) NXHVARSETZ(plain_var, plain.c_str());
        return result;
    } catch (const std::bad_alloc&) {
        return kInsufficientMemory;
    }
}

void NXSOCKAPI_VERSION() {
    NXMESSAGE("nxsockapi.dll Version 4.0 Revision 1");
}

}  // extern "C"
