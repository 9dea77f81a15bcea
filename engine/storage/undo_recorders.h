// The undo recorders: what the line engine, the selection code and the save path call to put
// the inverse of a change into a buffer's undo log (record layouts in undo_record.h).
//
// Every recorder does nothing and returns 0 when the log's undoMaxSteps is 0, and returns -2031
// "Spill file I/O error" when its record could not be written; the edit then goes on without
// it. Recorders take the data of the change, not positions: the caller has the line at hand and
// computes points with QueryPoint. Texts handed in must not point into a cache node (writing a
// record may evict any block); callers copy such text out first.
//
// "before" below is always the point of the line before the line concerned; the recorder adds
// the one that makes it name the line itself.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/undo_log.h"

namespace engine {

// One line of a deleted run, as a kind-7 record keeps it.
struct UndoLineImage {
    uint32_t flags;     // the whole flags word of the line (old-line-number low bits included)
    uint16_t old_high;  // high part of the old line number
    const uint8_t* text;
    int32_t length;  // bytes, line ends included
};

// A new line was inserted after the line at `before` (kind 6).
int RecordInsertedLines(UndoLog& log, TextPoint before);

// Lines were deleted (kind 7). `lines` in buffer order. While UndoReplay().one_line_run is set
// each record carries count -1 and the selection operation ends the run with
// RecordStepMarker.
int RecordDeletedLines(UndoLog& log, TextPoint before, const UndoLineImage* lines, int32_t count);

// A line's text is about to change at 1-based `column`: `old_count` bytes (`old_text`) give way
// to `new_count` new ones. `old_length` is the line's full length now. The line is found again
// by `line_offset` while it keeps text (kind 8), else by `before`+1 (kind 9).
int RecordReplacedText(UndoLog& log, int64_t line_offset, TextPoint before, int32_t old_length,
                       int32_t column, const uint8_t* old_text, int32_t old_count,
                       int32_t new_count, uint32_t flags);

int RecordLineFlags(UndoLog& log, TextPoint before, uint32_t old_flags);      // kind 14
int RecordOldLineNumber(UndoLog& log, TextPoint before, int32_t old_number);  // kind 19
int RecordLineSplit(UndoLog& log, TextPoint before);                          // kind 18
// Two lines were joined at `column` of the first (its length); the second had `second_flags`.
int RecordLineJoin(UndoLog& log, TextPoint first, int32_t column, uint32_t second_flags);
int RecordLineEnds(UndoLog& log, uint8_t first_end, uint8_t last_end);  // kind 16
// Lines were copied in after the line at `before`, the last one at `last` (kind 11).
int RecordCopiedLines(UndoLog& log, TextPoint before, TextPoint last);
// Attribute bytes of `count` characters from 0-based `start` of the line at `line` (kind 20).
int RecordDeletedAttrs(UndoLog& log, TextPoint line, int32_t start, const uint8_t* attributes,
                       int32_t count);
// The active selection is removed on replay (kind 5).
int RecordDeselect(UndoLog& log);

}  // namespace engine
