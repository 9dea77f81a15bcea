// TextStore: the part of an edit buffer that text storage owns: its block chain, how its lines
// end, and the source file its unread chunks still come from. The buffer record of the editing
// layer embeds one; the field names and meanings are the buffer record's.
//
// Invariants:
//   - first_block is the first entry of a chain whose first byte is line 0 (the buffer's
//     last_line_end), or -1 before a load;
//   - while any block of the chain is an unread chunk, source_handle is open (>= 0; -1 is the
//     only "none", 0 is a valid descriptor) and source_identity is what the file was at load;
//   - size is the text's byte count without line 0;
//   - line_index (made on first use) is kept right by the code that changes the chain, through
//     the calls named in line_index.h.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_index.h"
#include "engine/storage/line_position.h"
#include "platform/os/os_private_file.h"

namespace engine {

inline constexpr int32_t kNoSourceHandle = -1;
inline constexpr uint32_t kLockKeepOpen = 0x80000000u;

// What stopping at a Ctrl-Z is doing during a load.
enum class CtrlZMode : uint8_t {
    kNormal = 0,
    kFound = 1,   // a Ctrl-Z ended the text; reading stops
    kStopAt = 2,  // stop at the first Ctrl-Z (asked for this load)
};

// The buffer's file on disk as the buffer last loaded or saved it, and the change of it the
// user was last told about. The editing layer keeps it (engine/editing/files/disk_file.h); it lives
// here so that it goes wherever the text goes (a reload moves the store into the buffer).
struct DiskFileState {
    enum : uint8_t { kUnknown = 0, kAbsent = 1, kPresent = 2 };
    uint8_t known = kUnknown;       // kUnknown: no load or save under the buffer's name yet
    uint8_t told_known = kUnknown;  // the state of `told`, as `known`
    OsFileIdentity identity;        // with kPresent
    OsFileIdentity told;            // the changed file the user was told about
};

struct TextStore {
    int32_t record_length = 0;    // 0 text lines; f > 0 fixed records of f bytes
    uint8_t first_line_end = 13;  // CR of a CR LF pair; equal to the last for one-byte ends
    uint8_t last_line_end = 10;   // lines split after it; also line 0's byte
    int32_t first_block = -1;
    int32_t source_handle = kNoSourceHandle;
    OsFileIdentity source_identity;  // the source as it was at load
    uint8_t fully_read = 0;       // every chunk has been read once; later reads count as unstored
    uint8_t reloaded = 0;         // set whenever a block of this buffer is loaded into a node
    uint8_t source_accepted = 0;  // the source changed and the user kept its new bytes
                                  // (AcceptChangedSource): a chunk may end early
    uint8_t read_ahead_over = 0;  // idle-time reading of the source is done or gave up
    uint32_t load_tab_width = 0;  // tabs expanded to this width while loading; 0 none
    uint32_t lock_word = 0;       // kLockKeepOpen: keep the source open as a lock; low bits handle
    uint8_t binary_load = 0;
    uint8_t keep_final_ctrl_z = 0;
    int64_t size = 0;  // bytes of text, line 0 not counted
    DiskFileState disk_file;

    // Per-buffer counts of lines carrying these flags (kept by the line engine).
    int32_t hidden_lines = 0;       // 0x1000
    int32_t imaginary_lines = 0;    // 0x200000
    int32_t selective_lines = 0;    // 0x2000 or 0x4000
    int32_t margin_mark_lines = 0;  // 0x200

    // Where lines and blocks are, for going to a line without walking the whole chain.
    std::unique_ptr<LineIndex> line_index;

    // Grows with every change of the text or of the chain (the line engine's edits and the
    // calls below): what was learnt about a line holds while this stays the same.
    uint64_t text_changes = 0;
    // How far the line last asked about is ASCII from its start (LineStartIsAscii,
    // line_reading.h): its first `ascii` bytes are, and the byte after them is not when
    // `high`; learnt at text_changes == `changes`.
    struct AsciiStart {
        LinePosition line{-1, 0, 0, 0, 0};
        uint64_t changes = 0;
        int64_t ascii = -1;  // -1: nothing learnt
        bool high = false;
    } ascii_start;

    // Load-time state: set only while a load runs.
    uint8_t detect_line_ends_pending = 0;
    CtrlZMode ctrl_z_mode = CtrlZMode::kNormal;

    int32_t line_end_length() const {
        if (record_length > 0) return 0;
        return first_line_end == last_line_end ? 1 : 2;
    }
};

// Keeping the store's line index right (line_index.h says who calls these and when).
inline void NoteBlockCountsChanged(TextStore& store, int32_t block) {
    ++store.text_changes;
    if (store.line_index) store.line_index->NoteBlockCountsChanged(block);
}
inline void NoteBlockAdded(TextStore& store, int32_t after, int32_t added) {
    ++store.text_changes;
    if (store.line_index) store.line_index->NoteBlockAdded(after, added);
}
inline void NoteBlockRemoved(TextStore& store, int32_t block) {
    ++store.text_changes;
    if (store.line_index) store.line_index->NoteBlockRemoved(block);
}
inline void InvalidateLineIndex(TextStore& store) {
    ++store.text_changes;
    if (store.line_index) store.line_index->Invalidate();
}

}  // namespace engine
