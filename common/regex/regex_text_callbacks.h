// The record through which the regular-expression matcher (and the plain-text buffer search)
// reads text it does not own.
//
// A text source has a position of its own and exposes, around it, a "segment": a stretch of text
// directly in memory (one buffer line with its line-end characters, or a whole string). The
// matcher reads bytes straight from the segment while enough of it remains and calls back only
// near its ends. Every callback takes the record's `context` first. Slots left null are never
// called for the programs and directions that do not need them (see each slot).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/common_namespace.h"

namespace common {

struct RegexTextCallbacks {
    void* context = nullptr;

    // 0: makes `p` (inside the segment, or one past its end) the source's position.
    void (*SetPosition)(void* context, const uint8_t* p) = nullptr;
    // 1, 2: used by the plain-text buffer search only.
    int (*GetPointers)(void* context, const uint8_t** current, const uint8_t** line_end,
                       const uint8_t** block_end) = nullptr;
    int (*PeekChar)(void* context, int32_t n) = nullptr;
    // 3: moves to `p`, which may lie past the segment end (forward) or before its start
    // (backward), crossing segments. 0 = done; nonzero = no more text (-2503 exactly at the end).
    int (*GotoPosition)(void* context, const uint8_t* p) = nullptr;
    // 4: advances n bytes: 0, -2503 exactly at the end of the text, other negative past it.
    int (*Skip)(void* context, int32_t n) = nullptr;
    // 5: the byte n after the position, or negative beyond the text.
    int (*PeekAt)(void* context, int32_t n) = nullptr;
    // 6: the position, the bounds of its segment, and a line number.
    void (*GetSegment)(void* context, const uint8_t** current, const uint8_t** start,
                       const uint8_t** end, int32_t* line) = nullptr;
    // 7: the byte at the position, then advances; negative at the end.
    int (*NextChar)(void* context) = nullptr;
    // 8: moves by n <= 0 bytes, crossing segments; negative when the start of the text is hit.
    int (*MoveBack)(void* context, int32_t n) = nullptr;
    // 9: moves to the position + n as GotoPosition does; with 0 it steps into the next segment
    // (in the search direction) when the position is at the end of the current one.
    int (*MoveRelative)(void* context, int32_t n) = nullptr;
    // 10: 0 = not at a line end; nonzero = at one; -2501 / -2502 = a one- / two-byte line break
    // starts n bytes after the position.
    int (*IsLineEnd)(void* context, int32_t n, int32_t unused) = nullptr;
    // 11: 1 when the position plus n starts a line.
    int (*IsLineStart)(void* context, int32_t n) = nullptr;
    // 12, 13: for programs that begin with a line end (line break) or a line start: first = 1
    // puts the position at the end (start) of the current line, first = 0 at that of the next
    // line in the search direction; nonzero = no more lines.
    int (*SeekLineEnd)(void* context, int32_t first) = nullptr;
    int (*SeekLineStart)(void* context, int32_t first) = nullptr;
    // 14: may the byte n after the position be matched by an item compiled in `mode`
    // (0 single-line, 1 multi-line)? 0 = no.
    int (*CharAllowed)(void* context, int32_t n, int32_t mode) = nullptr;
    // 15, 16: with a null buffer returns the size of a saved position; else saves into / restores
    // from the buffer.
    int (*SavePosition)(void* context, void* buffer) = nullptr;
    void (*RestorePosition)(void* context, const void* buffer) = nullptr;
    // 17: nonzero when a backward search may not move further.
    int (*AtTextStart)(void* context) = nullptr;
    // 18: three values describing the position (kept for the match end and the cursor mark).
    void (*GetPositionInfo)(void* context, int32_t* a, int32_t* b, int32_t* c) = nullptr;
    // 19, 20, 21: line bookkeeping of record texts, where "\n" moves between lines.
    int (*LineAdjust)(void* context, int32_t k) = nullptr;
    int (*NextLineStart)(void* context, int32_t n) = nullptr;  // returns the lines moved
    int (*PrevLines)(void* context, int32_t n) = nullptr;
    // Optional, forward plain-text search only: GotoPosition to `p`, the end of the text
    // directly in memory, where each stretch after it that is not in memory is first offered
    // to `scan` as it lies in the source's backing store (under a guard against unreadable
    // pages: `scan` may only read and compute, never allocate or lock). A stretch it answers 1
    // for is passed unread and the next one offered; the position ends on the first byte of
    // the first stretch not passed. Null: GotoPosition is used.
    int (*GotoPassing)(void* context, const uint8_t* p,
                       int (*scan)(void* scan_context, const uint8_t* bytes, size_t count),
                       void* scan_context) = nullptr;
    // 22: set when the text is fixed-length records without line-end characters; characters
    // are then tested with CharAllowed.
    uint8_t record_text = 0;
    // 23: set when a segment holds only text as the callbacks give it, up to its last byte:
    // no line break within or at its end, and every byte allowed in either mode. The matcher
    // then reads every byte of a segment straight from it.
    uint8_t plain_segments = 0;
    // Set when the segment is the whole text: no text lies before or after it, so the matcher
    // need not ask whether a search can go on past it.
    uint8_t whole_text = 0;
    // 24: nonzero while double-byte characters must not be split.
    int32_t dbcs_active = 0;
};

}  // namespace common
