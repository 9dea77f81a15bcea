// Reading lines: a line's text joined across blocks, walking the lines of a block without a
// call per line, and the per-line flags and old line numbers.
//
// Stepping from line to line is in line_walk.h. Everything here reads a
// block through GetBlock, so a chunk not yet split into lines is split first.
//
// Validity: text pointers handed out point into a cache node, or into the shared line buffer
// when the line runs across blocks. They stay valid only until the next call that may load a
// block or change the line; the shared buffer until the next GetLineText.
#pragma once

#include <cstdint>

#include "common/error_codes.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"
#include "engine/storage/line_walk.h"

namespace engine {

struct TextStore;

// Line flag bits counted per buffer (TextStore counters).
inline constexpr uint32_t kLineMarginMark = 0x200;
inline constexpr uint32_t kLineModified = 0x400;
inline constexpr uint32_t kLineInserted = 0x800;
inline constexpr uint32_t kLineHidden = 0x1000;
inline constexpr uint32_t kLineExpanded = 0x2000;
inline constexpr uint32_t kLineCollapsed = 0x4000;
inline constexpr uint32_t kLineCountedFlags =
    0x200000 | kLineHidden | kLineExpanded | kLineCollapsed | kLineMarginMark;

// The flags word and full length (line ends included) of the line most recently read by
// GetLineText, LineWalkText or the read cursor's line queries; the undo recorder and the
// display read them right after the call.
struct CurrentLine {
    uint32_t flags = 0;
    int64_t length = 0;
};
// The one answer of the line most recently read: every line read overwrites both fields, so
// they describe that line only until the next read. Defined here so that the reads inline.
inline CurrentLine g_current_line;
inline CurrentLine& CurrentLineInfo() {
    return g_current_line;
}

// The text of the position's line and its length. `*text` points into the block, or into the
// shared line buffer when the line runs across blocks. Without `keep_line_ends` the buffer's
// line-end characters at the end are left out (never for fixed-length records). A negative
// result is an error (-2029 when the shared buffer cannot grow). A null `text` frees the
// shared buffer and returns 0.
inline int64_t GetLineText(BlockCache& cache, const uint8_t** text, bool keep_line_ends,
                           const LinePosition& position, TextStore& store);

// Whether the first `count` bytes of the position's line (fewer when it is shorter; line ends
// count as bytes) are all ASCII: 1 yes, 0 no, negative an error. The pieces are read where they
// lie, never joined or copied, and the reading stops at the first byte that is not ASCII. What
// it learns about the line is kept in the store until the text changes, so asking again about
// the same line (each key in a long line asks several times) reads nothing.
int LineStartIsAscii(BlockCache& cache, const LinePosition& position, TextStore& store,
                     int64_t count);

// Makes the shared line buffer hold at least `size` bytes; null when it cannot.
uint8_t* GrowLineBuffer(int64_t size);

// The length of the position's line over all its pieces, without its line-end characters
// unless asked (always with them for fixed-length records). Leaves the line's flags and full
// length in CurrentLineInfo(). Negative: an error. A line that runs across blocks is measured
// through the line index (line_index.h) once its blocks are counted: the cost does not grow
// with the line (the index is in step with the chain between any two changes of it).
int64_t QueryLineLength(BlockCache& cache, bool include_line_ends, const LinePosition& position,
                        TextStore& store);
// The same by reading every piece of the line.
int64_t QueryLineLengthByWalk(BlockCache& cache, bool include_line_ends,
                              const LinePosition& position, TextStore& store);

// Walking the lines of one block. The walker stands on one entry of a resident block; callers
// step inside the block with LineWalkStep until the entry equals `stop`, then call
// LineWalkNextBlock, which goes through NextLine/PrevLine and restarts in the new block.
enum class WalkDirection : int8_t { kForward = 1, kBackward = -1 };

struct LineWalker {
    BlockNode* node = nullptr;
    const uint8_t* text = nullptr;  // the block's text
    int32_t entry = 0;              // current entry
    int32_t offset = 0;             // its text offset in the block
    int32_t last = 0;               // the block's last entry
    int32_t stop = 0;               // where stepping inside the block must stop
    bool continues = false;         // the block's last entry goes on in the next block
};

// Fills the walker from the position's block (made resident and split). 0 or an error.
int LineWalkStart(BlockCache& cache, LineWalker* walker, WalkDirection direction,
                  const LinePosition& position, TextStore& store);

// One entry on inside the block (the walker is not on `stop`).
inline void LineWalkStep(BlockCache& cache, LineWalker* walker, WalkDirection direction);

// Writes the walker's entry back into the position, steps to the next or previous line and
// restarts the walker there. -2024 / -2025 at the ends (the position then names the walker's
// line), or an error.
int LineWalkNextBlock(BlockCache& cache, LineWalker* walker, WalkDirection direction,
                      LinePosition* position, TextStore& store);

// Text and length of the walker's line, as GetLineText gives them; the position is updated to
// the walker's entry first. A block's last entry may run on, so it goes through GetLineText.
inline int64_t LineWalkText(BlockCache& cache, LineWalker* walker, const uint8_t** text,
                            bool keep_line_ends, LinePosition* position, TextStore& store);

// Same block, line offset and line index.
bool SameLine(const LinePosition& a, const LinePosition& b);

// The bytes of the line (line ends included) and its flags where the line lies whole in one
// resident block; -1 when it does not (read it through GetLineText then). Looks without making
// the block the most recently used, so reading lines in another order than the buffer's (a
// sort's) costs no cache traffic. The text is valid until the next call that can load or
// allocate a block.
int64_t ResidentLineText(BlockCache& cache, const LinePosition& line, const uint8_t** text,
                         uint32_t* flags);

// The 23 flag bits of the line (of its first piece); a negative result is an error.
int64_t QueryLineFlags(BlockCache& cache, const LinePosition& position, TextStore& store);
// The 25-bit old line number; a negative result is an error.
int64_t QueryOldLineNumber(BlockCache& cache, const LinePosition& position, TextStore& store);

// The per-buffer counters of lines carrying the imaginary, hidden, selective-display and
// margin-mark flags.
void CountLineFlags(uint32_t flags, TextStore& store);
void UncountLineFlags(uint32_t flags, TextStore& store);

// `length` less the buffer's line-end characters found at the end of `text` (records keep
// every byte).
int64_t StripLineEnds(const uint8_t* text, int64_t length, const TextStore& store);

// The number of a line from its old-number fields.
inline uint32_t OldLineNumberOf(uint32_t flags, uint16_t old_high) {
    return (uint32_t(old_high) << 9) | (flags >> 23);
}

// ---- The inline reading of a line that lies whole in one block, what a walk reads line after
// line; the rest is in line_reading.cc.

// GetLineText for every case but a line lying whole in the block used last (and a null `text`).
int64_t GetLineTextThroughBlocks(BlockCache& cache, const uint8_t** text, bool keep_line_ends,
                                 const LinePosition& position, TextStore& store);

inline int64_t GetLineText(BlockCache& cache, const uint8_t** text, bool keep_line_ends,
                           const LinePosition& position, TextStore& store) {
    if (text != nullptr) {
        if (BlockNode* node = cache.TouchedSplitNode(position.block)) {
            const BlockImage image = cache.View(node);
            const int32_t k = -position.line_index;
            if (k != image.entry_count() - 1 || !image.continues()) {
                const LineEntry e = image.entry(k);
                const uint8_t* result = image.text() + position.line_offset;
                CurrentLine& current = CurrentLineInfo();
                current.flags = e.flags;
                current.length = e.length;
                *text = result;
                return keep_line_ends ? int64_t(e.length) : StripLineEnds(result, e.length, store);
            }
        }
    }
    return GetLineTextThroughBlocks(cache, text, keep_line_ends, position, store);
}

inline void LineWalkStep(BlockCache& cache, LineWalker* walker, WalkDirection direction) {
    const BlockImage image = cache.View(walker->node);
    if (direction == WalkDirection::kForward) {
        walker->offset += int32_t(image.entry_length(walker->entry));
        walker->entry += 1;
        PrefetchLinesAhead(image, walker->entry, walker->offset);
    } else {
        walker->entry -= 1;
        walker->offset -= int32_t(image.entry_length(walker->entry));
    }
}

// LineWalkText of a line that runs on into the next block: joined through GetLineText.
int64_t LineWalkJoinedText(BlockCache& cache, LineWalker* walker, const uint8_t** text,
                           bool keep_line_ends, const LinePosition& position, TextStore& store);

inline int64_t LineWalkText(BlockCache& cache, LineWalker* walker, const uint8_t** text,
                            bool keep_line_ends, LinePosition* position, TextStore& store) {
    if (walker->entry != -position->line_index) {
        const int32_t moved = walker->entry + position->line_index;
        if (position->line_number >= 0) position->line_number += moved;
        position->line_index = -walker->entry;
        position->line_offset = walker->offset;
    }
    if (walker->entry == walker->last && walker->continues) {
        return LineWalkJoinedText(cache, walker, text, keep_line_ends, *position, store);
    }
    const LineEntry e = cache.View(walker->node).entry(walker->entry);
    CurrentLine& current = CurrentLineInfo();
    current.flags = e.flags;
    current.length = e.length;
    const uint8_t* p = walker->text + walker->offset;
    *text = p;
    return keep_line_ends ? int64_t(e.length) : StripLineEnds(p, e.length, store);
}

}  // namespace engine
