/*
 * Finds buffers by walking their ring from a start that each call works out anew, testing the file
 * name before the document name. A caller steps through all matches by passing back the id it got
 * last. The current buffer must stay the same between those calls, because it also marks where the
 * walk ends. Which kind of name matched is kept in one shared flag that the next match overwrites.
 */
#include "engine/editing/files/buffer_names.h"

#include <cctype>
#include <string>

#include "common/chars.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/view_id.h"
#include "platform/os/os_path.h"

namespace engine {

namespace {

// What the last buffer-name match matched on: set by every buffer that matches, so it
// describes the buffer the last match returned (read by the match built-ins).
struct LastBufferMatch {
    bool on_document_name = false;
};
// A search that finds nothing leaves the value from the match before it.
LastBufferMatch g_last_match;

bool StatName(std::string_view name, OsFileStatus* status) {
    const std::string z(name);
    return OsStatPath(z.c_str(), status) == 0;
}

bool PrefixNoCase(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        // The casts matter: toupper is undefined for a negative char, which bytes above 127 can
        // be.
        if (std::toupper(static_cast<unsigned char>(text[i])) !=
            std::toupper(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}

bool DocumentNameMatches(const BufferRecord* b, std::string_view name, bool whole) {
    if (b->document_name == nullptr) return false;
    const std::string_view doc = b->document_name->view();
    // With equal lengths the prefix test below compares the whole title.
    if (whole && doc.size() != name.size()) return false;
    return PrefixNoCase(doc, name);
}

// Tries the buffer's file name, then its document name, as the flags allow.
bool BufferMatches(const BufferRecord* b, std::string_view name, int32_t flags) {
    if ((b->buffer_flags & kBufferHidden) != 0 && (flags & kMatchHidden) == 0) return false;
    const bool whole = (flags & kMatchWhole) != 0;
    if ((flags & kMatchNoFile) == 0 && BufferFileNameMatches(b, name, whole)) {
        g_last_match.on_document_name = false;
        return true;
    }
    if ((flags & kMatchNoDocument) == 0 && DocumentNameMatches(b, name, whole)) {
        g_last_match.on_document_name = true;
        return true;
    }
    return false;
}

// Where a walk of the ring of all buffers starts: the current buffer, or the command buffer
// while no window shows one.
BufferRecord* RingStart() {
    BufferRecord* b = CurrentBuffer();
    return b != nullptr ? b : CommandBuffer();
}

}  // namespace

bool SameFileName(std::string_view a, std::string_view b) {
    // Equal text is enough without asking the system, so a name whose file does not exist yet
    // still matches itself.
    if (a == b) return true;
    OsFileStatus sa, sb;
    return StatName(a, &sa) && StatName(b, &sb) && sa.device == sb.device && sa.inode == sb.inode;
}

bool BufferFileNameMatches(const BufferRecord* buffer, std::string_view name, bool whole) {
    const std::string_view file = TrimBlanksAndTabs(buffer->file_name.view());
    if (file.empty()) return false;
    // The partial match compares text only: "/a/b" finds "/a/bc", but another path to the same
    // file is not found.
    return whole ? SameFileName(file, name) : file.starts_with(name);
}

BufferRecord* MatchBufferName(std::string_view name, int32_t* index, int32_t flags) {
    BufferRecord* start = RingStart();
    if (start == nullptr) return nullptr;
    BufferRecord* b = start;
    if (*index >= 0) {
        BufferRecord* after = BufferRecordByHandle(*index);
        // An id that names no buffer ends the walk, just as when nothing matches.
        if (after == nullptr) return nullptr;
        b = after->ring_next;
        // Back at the start, so every buffer has had its turn: in a ring 5, 7, 9 begun at 5, index
        // 9 gives null.
        if (b == start) return nullptr;
    }
    // Tests before comparing with the start, so the start buffer itself is tried and a ring of one
    // works.
    do {
        if (BufferMatches(b, name, flags)) {
            *index = b->id;
            return b;
        }
        b = b->ring_next;
    } while (b != start);
    return nullptr;
}

PositionRecord* FindBufferByName(std::string_view name, int32_t flags) {
    int32_t index = -1;
    // The caller's flags can still rule out file names or document names.
    BufferRecord* b = MatchBufferName(name, &index, flags | kMatchHidden | kMatchWhole);
    return b != nullptr ? HomePosition(b) : nullptr;
}

bool LastMatchWasDocumentName() {
    return g_last_match.on_document_name;
}

}  // namespace engine
