// BufferRecord: one edit buffer, kept in the buffer handle table; a buffer id is its handle
// and the record's first word. Every buffer is in the ring of all buffers (a ring of one when
// alone) and owns a ring of positions whose member `home_view` names its home position.
//
// Property numbers in the comments are the object-model properties that expose a field; they
// are the contract with the macros. What text storage keeps about the buffer's text lives in
// its TextStore (`text`), never in copies here, so the two cannot disagree.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/error_codes.h"
#include "common/file_time.h"
#include "common/lstr.h"
#include "engine/editing/storage_fields.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_log.h"

namespace engine {

struct PositionRecord;
struct TextStore;           // the buffer's lines in text storage
struct LexerDefinition;     // the color coding's definition of a language
struct ExtendedAttributes;  // a file's extended attributes as read at load

// A function an extension library registered for one kind of line event of a buffer; called
// with (buffer id, first line number, number of lines).
using BufferLineCallback = void (*)(int32_t buffer_id, int32_t first_line, int32_t count);

inline constexpr int kBufferCallbackSlots = 5;

// A function called after the color coding brought a buffer's line states up to date, with
// (buffer id, window id, first modified offset, last modified offset).
using ModifiedRangeCallback = void (*)(int32_t buffer_id, int32_t window_id, int32_t first,
                                       int32_t last);

struct BufferCallbackList {
    int32_t count;
    BufferLineCallback functions[kBufferCallbackSlots];
};

// Longest file name a buffer keeps: the system's path limit (PATH_MAX, 4096 with its
// terminator). A longer name is refused, never cut: a cut name would name another file.
inline constexpr int32_t kFileNameMax = 4095;
using FileNameBuf = LstrBuf<kFileNameMax>;

// Stores a file name into one of a buffer's name fields: 0, or -52 "Invalid argument" (what the
// system's name-too-long error maps to) for a name longer than kFileNameMax, which leaves the
// field as it was.
inline int32_t StoreFileName(FileNameBuf* field, std::string_view name) {
    if (name.size() > size_t(kFileNameMax)) return kErrInvalidArgumentValue;
    field->assign(name);
    return 0;
}

// Buffer flag bits (prop 120).
inline constexpr uint8_t kBufferHidden = 0x01;
inline constexpr uint8_t kBufferOwnedByControl = 0x40;
// Read-only flag bits.
inline constexpr uint8_t kBufferReadOnly = 0x01;
inline constexpr uint8_t kBufferReadOnlyForMacros = 0x02;

struct BufferRecord {
    int32_t id;              // own handle (prop 112)
    FileNameBuf source_name;
    FileNameBuf file_name;
    TabStops tab_stops;   // prop 114 as text
    int32_t left_margin;  // margins: prop 113 as text
    int32_t right_margin;
    int32_t paragraph_margin;
    PositionRecord* position_ring;  // one member of the position ring; null when empty
    uint8_t reload_state;      // 0; 1 read; 2 opened read-only (no lock); 3 read-only attribute
    int32_t mode_event_table;  // names index of the mode's event table (prop 157)
    LstrBuf<30> mode_text;     // prop 233
    LstrBuf<20> mode_name;     // prop 115
    uint8_t word_wrap_flags;   // prop 117
    uint8_t binary_edit;       // 1: tabs are single columns (prop 118)
    uint8_t indent_with_tabs;  // prop 119
    uint8_t backup_state;      // 1 loaded, 2 file name changed, 0 backup done

    // The undo log (made ready when the buffer gets its text, AttachBufferText).
    UndoLog undo;

    ExtendedAttributes* extended_attributes;
    int32_t setting_word;     // prop 123
    BufferRecord* ring_next;  // ring of all buffers
    BufferRecord* ring_prev;
    int32_t home_view;  // handle of the home position
    FileNameBuf source_holder_name;
    int32_t key_command;          // names index receiving every key; 0 none (prop 137)
    int32_t display_table;        // block-heap handle of a 256-byte table (prop 148)
    FileDateTime file_date;       // modification time when loaded or last saved (prop 164)
    int32_t word_chars;           // block-heap handle (prop 166)
    int32_t second_text_setting;  // block-heap handle (prop 168)
    uint8_t buffer_flags;         // kBufferHidden, kBufferOwnedByControl (prop 120)
    uint8_t macro_flags[2];       // props 225, 226; the display reads the second
    int64_t modified_start;       // modified range for the color coding (byte offsets)
    int64_t modified_end;
    const LexerDefinition* lexer;  // prop 167
    int32_t lexer_state;
    uint8_t display_setting;    // prop 169
    uint8_t show_special;       // prop 200
    uint8_t hex_view;
    // The margin-picture flag: non-zero when the buffer takes margin pictures while the global
    // line-picture switch (NXCALLBACKSET type 19) is set. No editor operation sets it; the host
    // that sets the switch marks the buffers it wants. 0 in a new buffer.
    uint8_t margin_pictures;
    uint8_t read_only_flags;  // kBufferReadOnly (prop 199), kBufferReadOnlyForMacros (prop 183)
    uint8_t setting_byte_156;
    uint8_t setting_byte_182;  // 0..10: line-number digits shown, 0 none (prop 182)
    int32_t modified;          // bit 0 the modified flag (props 111, 202)
    uint32_t refresh_flags;
    int32_t user_data;  // NXBUFSETDATA, NXBUFQDATA
    BufferCallbackList inserted_line_callbacks;
    BufferCallbackList deleted_line_callbacks;
    int32_t display_word_a;
    int32_t value_cell;  // prop 229
    int32_t display_word_b;
    int32_t setting_word_231;
    lstr* document_name;  // prop 232; null when none
    // The buffer's text: its block chain and everything storage keeps about it, which the
    // record does not copy: record length (prop 116), line-end characters (prop 121), first
    // block, source and lock handles, fully-read flag, tab width at load, binary load (prop
    // 172), keep final Ctrl-Z (prop 173), size in bytes, 64-bit (prop 124), and the hidden
    // (prop 181), imaginary (prop 204), selective-display (prop 185) and margin-mark line
    // counts. Null while the buffer has no text (not loaded yet).
    TextStore* text;
    // The modified-range callbacks, called in order (NXCALLBACKADD type 3).
    int32_t range_callback_count;
    ModifiedRangeCallback range_callbacks[kBufferCallbackSlots];
    // The display hooks a host or an extension library set on the buffer (NXCALLBACKSET types
    // 12-16: line picture, per-line picture, first and second line coloring, per-line image
    // hook); null when not set.
    void* display_hooks[5];
    // The n of the "Untitled<n>" caption of an unnamed buffer: 0 until its caption is first asked
    // for. The number goes with the record, so a freed buffer gives it back and a new record
    // (zeroed) starts without one.
    int32_t untitled_number;
};

}  // namespace engine
