// Making a buffer for a file: a new buffer record with the load settings of an edit command,
// its text store, and the lazy load of the file into it.
//
// Ownership: the buffer owns its TextStore. CreateAndLoadBuffer allocates it and hands it to
// the buffer; whatever frees the buffer's text (FreeBufferRecordText, which DestroyLoadedBuffer
// and the buffer delete both call) deletes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/buffer_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/text_store.h"

namespace engine {

// The undo limit a buffer gets when the command gives none.
inline constexpr int32_t kDefaultUndoSteps = 32000;

struct BufferLoadSettings {
    std::string_view name;            // the buffer's file name (refused when too long)
    int32_t file_handle = kNoSourceHandle;  // the open file, or -1 for an empty buffer
    int32_t record_length = 0;        // 0 text lines
    uint8_t read_only_reason = 0;     // 0 none; 1 read; 2 opened shared; 3 read-only attribute
    int32_t tab_width = 0;            // expand tabs to this width at load; 0 none
    int32_t undo_steps = 0;           // 0: kDefaultUndoSteps
    bool keep_chunks = false;         // never drop a clean chunk back to the file
    bool read_whole = false;          // read every chunk now
    bool stop_at_ctrl_z = false;
    bool split_at_once = false;
    uint8_t first_line_end = 10;      // LF: a new buffer's lines end as Linux texts do
    uint8_t last_line_end = 10;
    bool line_ends_given = false;     // else detected from the file
    uint32_t lock_word = 0;           // kLockKeepOpen: keep the file open as a lock
    WindowRecord* owner = nullptr;    // the control that owns the buffer, or none
    bool count_lines = false;         // count the lines right after the load
    bool binary = false;
    bool keep_ctrl_z = false;
    bool show_line_ends = false;
};

// Creates a buffer (linked after the current buffer), applies the settings and loads the file.
// 0 and *out; or an error with no buffer left behind and the file handle closed:
// -2009 "Too many files" when no buffer record is left, -52 for a name that does not fit,
// -2029 "Not enough memory", or the load's error.
int32_t CreateAndLoadBuffer(const BufferLoadSettings& settings, BufferRecord** out);

// Frees a buffer made by CreateAndLoadBuffer: its undo log, its text and the store holding it,
// and the record. Views other than the home position must have left it.
void DestroyLoadedBuffer(BufferRecord* buffer);

}  // namespace engine
