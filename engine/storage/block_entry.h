// BlockEntry: one block of one buffer in the global block table, addressed by its index. A
// buffer's blocks form a doubly linked chain of entries in text order (next/prev, -1 at the
// ends). Free entries are chained through next.
//
// Where a block's text is (its "copy"), when it is not resident:
//   copy >= 0    a spill-file slot at that byte offset
//   copy == -2   nowhere (a free entry, or a block whose text was never stored)
//   copy <= -3   an unread chunk of the buffer's source file at file offset -3 - copy
// While resident the node holds the text and remembers the copy that still matches it.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct BlockNode;

inline constexpr int64_t kNoCopy = -2;

inline bool IsSpillCopy(int64_t copy) {
    return copy >= 0;
}
inline bool IsSourceCopy(int64_t copy) {
    return copy <= -3;
}
inline int64_t SourceCopy(int64_t file_offset) {
    return -3 - file_offset;
}
inline int64_t SourceOffsetOf(int64_t copy) {
    return -3 - copy;
}

// Entry flag bits. The low 14 bits are the block's line count: entries minus the continues
// flag, each line counted in the block holding its last piece; kUnsplit means "raw chunk, not
// split into lines yet". (kBlockResident is named apart from the macro layer's entry states:
// the line-walk headers, which the macro layer includes, bring this header with them.)
inline constexpr uint32_t kBlockResident = 0x8000;
inline constexpr uint32_t kEntrySaveMark = 0x4000;
inline constexpr uint32_t kLineCountMask = 0x3FFF;
inline constexpr uint32_t kUnsplit = 0x3FFF;

struct BlockEntry {
    BlockNode* node;           // the resident node; null when not resident
    int64_t copy;              // see above; meaningful only while not resident
    uint32_t flags;            // kBlockResident | kEntrySaveMark | line count
    uint32_t byte_count;       // text bytes (for an unread chunk, the chunk's length)
    uint32_t imaginary_lines;  // lines with the imaginary flag
    uint32_t imaginary_bytes;  // their total length
    int32_t next;
    int32_t prev;

    bool resident() const { return (flags & kBlockResident) != 0; }
    uint32_t line_count() const { return flags & kLineCountMask; }
    bool unsplit() const { return line_count() == kUnsplit; }
};

}  // namespace engine
