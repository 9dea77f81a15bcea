// What the undo log needs of the layer above to close steps and replay them: the view of the
// current window and the buffer's ordinary editing primitives, addressed by points.
//
// The editing layer implements both over its records and the line engine; the replay performs
// every inverse edit through UndoBuffer, whose primitives record their own inverses into the
// same log, and that is the step redo replays.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_log.h"

namespace engine {

// Where the replay wants the cursor: bit 1 column and left edge collected, bit 2 point and row.
struct UndoCursorTarget {
    uint32_t bits = 0;
    int32_t column = 0;
    int32_t left_edge = 0;
    TextPoint point;
    int32_t cursor_row = 0;
};

class UndoView {
  public:
    virtual ~UndoView() = default;
    // The six display words: column, cursor row, left edge and the three that follow them.
    virtual void DisplayWords(int32_t words[kUndoDisplayWords]) = 0;
    // The point of the view's line.
    virtual TextPoint LinePoint() = 0;
    virtual uint8_t HexDigit() = 0;
    virtual int32_t HexTop() = 0;
    virtual void SetHexDigit(uint8_t digit) = 0;
    virtual void SetHexTop(int32_t top) = 0;
    virtual void MarkRefresh(uint32_t bits) = 0;
    // Puts the cursor where a replay left it: with bit 2 (or `lines_reinserted`), goes to the
    // point in the window keeping the column and sets the row when it differs and lies inside
    // the window; moves off a hidden line; with bit 1 sets the left edge and the column and
    // scrolls the cursor into view; leaves the top-of-file line. 0 or the search's error.
    virtual int RestoreCursor(const UndoCursorTarget& target, bool lines_reinserted) = 0;
    // After a selection was restored (or nothing failed): leaves the top-of-file line.
    virtual void LeaveTopOfFileLine() = 0;
};

// Supplies record text to a primitive during replay, crossing undo blocks as needed.
class UndoTextSource {
  public:
    virtual ~UndoTextSource() = default;
    // Copies the next `count` bytes; 0 or -2031.
    virtual int Read(uint8_t* dest, int32_t count) = 0;
};

// Supplies the lines of a deleted run in buffer order.
class UndoLineSource {
  public:
    virtual ~UndoLineSource() = default;
    // The next line's header; false when the run is exhausted (or `*error` is set).
    virtual bool NextLine(uint32_t* flags, uint16_t* old_high, int32_t* length, int* error) = 0;
    // The text of the line whose header was just read, `length` bytes in one or more calls.
    virtual int ReadText(uint8_t* dest, int32_t count) = 0;
};

class UndoBuffer {
  public:
    virtual ~UndoBuffer() = default;
    virtual UndoLog& Log() = 0;

    virtual bool Modified() = 0;
    virtual void SetModified(bool modified) = 0;
    virtual uint8_t FirstLineEnd() = 0;
    virtual uint8_t LastLineEnd() = 0;
    virtual void SetLineEnds(uint8_t first, uint8_t last) = 0;

    // Deletes the lines after the line at `before` through the line at `last` (kind 11), or
    // just the one line after it (`last` null, kind 6).
    virtual int DeleteLinesAfter(TextPoint before, const TextPoint* last) = 0;
    // Re-inserts a deleted run: goes to `at` and then to the line before it, or, when `at` names
    // no line (-2026), to the buffer's last line; inserts the lines after it with their flags
    // and old line numbers.
    virtual int InsertLines(TextPoint at, UndoLineSource& lines) = 0;
    // On the line at `at`: deletes `delete_count` bytes at 0-based `column`, inserts
    // `insert_count` bytes from `text` there, then restores the line flags (RestoredLineFlags).
    virtual int ReplaceText(TextPoint at, int32_t column, int32_t delete_count,
                            UndoTextSource& text, int32_t insert_count, uint32_t flags) = 0;
    virtual int SetLineFlags(TextPoint at, uint32_t recorded_flags) = 0;
    // Splits the line at `at` at `column`; the new second line gets its flags restored.
    virtual int SplitLine(TextPoint at, int32_t column, uint32_t second_flags) = 0;
    virtual int JoinLine(TextPoint at) = 0;
    virtual int SetOldLineNumber(TextPoint at, int32_t number) = 0;
    // Writes `count` attribute bytes back at 0-based `start` of the line.
    virtual int SetAttributes(TextPoint at, int32_t start, int32_t count,
                              UndoTextSource& bytes) = 0;
    // The process buffer's first line after lines were deleted (nothing elsewhere).
    virtual void AfterLinesDeleted() {}
};

// Restoring a line's flags keeps its color-coding state (bits 0-7) and bit 0x200, and takes
// every other bit from the record.
inline uint32_t RestoredLineFlags(uint32_t current, uint32_t recorded) {
    constexpr uint32_t kKept = 0xFF | 0x200;
    return (current & kKept) | (recorded & ~kKept);
}

}  // namespace engine
