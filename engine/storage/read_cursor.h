// The read cursor: the one global read position over a buffer's lines, and the NXPOS* API.
//
// The cursor walks bytes and lines across block boundaries without copying text. At any moment
// it stands in one resident block and exposes pointers into that block's text, so a caller can
// scan the bytes between `cur` and `lineEnd` (or `blockEnd`) directly; moves cross pieces,
// lines and blocks only when a target lies past them.
//
// Validity: the pointers are valid only while the cursor's block stays resident and its buffer
// unedited. Every operation that loads another block (a peek or a test across a block
// boundary) re-validates the cursor before returning: its block is fetched again when it was
// evicted and every pointer re-based onto the new node. After an edit the cursor must be placed
// again (PosGotoLineByte).
//
// Saved form (NXPOSSAVE / NXPOSRESTORE): 52 bytes, thirteen little-endian 32-bit words, written
// and read field by field. Where the cursor itself holds pointers, the saved form holds offsets
// into the block's text, so a saved copy survives eviction and never carries an address.
//   offset  field
//   0       cur          offset of the current byte in the block's text
//   4       lineStart    offset of the current line piece
//   8       lineEnd      offset just past the piece (past its line ends on a line's last piece)
//   12      blockEnd     the block's byte count
//   16      startLine    line number where the cursor was placed; negative when not known
//   20      lineNumber   line number of the current line
//   24      blockIndex   block-table index
//   28      blockOffset  buffer offset of the block's first byte, low 32 bits (signed)
//   32      entry        index of the current line entry (0, 1, ...)
//   36      blockOffset  high 32 bits
//   40      entryCount   line entries in the block
//   44      reserved     0
//   48      buffer       the buffer's handle (ReadCursorBuffers); 0: the buffer being read
//
// Stop callback: when set, it is asked whenever a forward or backward move is about to leave
// the current block (cleared during the call, so it cannot recurse); a non-zero answer stops
// the move with -3022 "String not found".
#pragma once

#include <cstdint>

#include "engine/storage/block_cache.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"
#include "engine/storage/line_reading.h"
#include "platform/os/os_file_map.h"

namespace engine {

struct TextStore;

// Result codes of the cursor: -2503 the end of the buffer (no message text); the line-end
// test's answers -2501 (a single line-end character) and -2502 (the first of two).
inline constexpr int kPosEndOfBuffer = -2503;
inline constexpr int kPosSingleLineEnd = -2501;
inline constexpr int kPosFirstOfPair = -2502;
inline constexpr int32_t kReadCursorSavedSize = 52;

struct ReadCursor {
    BlockCache* cache = nullptr;
    TextStore* buffer = nullptr;
    BlockNode* node = nullptr;      // the resident node of the block
    const uint8_t* text = nullptr;  // the block's text; the offsets below count from here
    int32_t cur = 0;
    int32_t line_start = 0;
    int32_t line_end = 0;
    int32_t block_end = 0;
    int32_t start_line = -1;
    int32_t line_number = -1;
    int32_t block_index = -1;
    int64_t block_offset = -1;
    int32_t entry = 0;
    int32_t entry_count = 0;
    bool continues = false;  // the block's last entry goes on in the next block
};

// The engine's one read cursor (see the top of this file for when its pointers hold). Defined
// here so that the per-line queries inline.
inline ReadCursor g_read_cursor;
inline ReadCursor& TheReadCursor() {
    return g_read_cursor;
}

// How a saved cursor names its buffer. The editing layer, which owns buffer handles, installs
// these; without them a saved cursor restores onto the buffer being read.
struct ReadCursorBuffers {
    int32_t (*handle_of)(const TextStore* store) = nullptr;
    TextStore* (*store_of)(int32_t handle) = nullptr;
};
void SetReadCursorBuffers(const ReadCursorBuffers& buffers);

using PosStopCallback = int (*)();
void SetPosStopCallback(PosStopCallback callback);

// ---- API exports.

// Null: the size of a saved cursor (52). Otherwise writes the cursor there and returns 0.
int32_t NXPOSSAVE(void* record);
// Makes a saved cursor current, re-basing it onto its block's node (fetched when evicted).
// 0 or the fetch error.
int NXPOSRESTORE(const void* record);
// Sets `cur`; the pointer must lie in the current block's text.
void NXPOSSETPOINTER(const uint8_t* pointer);
void NXPOSGETPOINTERS(const uint8_t** cur, const uint8_t** line_end, const uint8_t** block_end);
inline void NXPOSGETLINEPOINTERS(const uint8_t** cur, const uint8_t** line_start,
                                 const uint8_t** line_end, int32_t* line_number);
// Forward to `target` (>= cur; may lie past the block), crossing lines and blocks. 0; -2503 at
// the buffer's end (cur then stands at the end of the last line); -3022 from the stop
// callback; or a fetch error.
int NXPOSRELPGOTO(const uint8_t* target);
// To the start of the line n lines further (n <= 0: -n lines up). The lines moved, negative
// when moving back; fewer than asked at the ends.
// NXPOSRELPGOTO for a target at the end of the cursor's block: the text of each block after it
// that is split into lines, resident or only in the spill file, is first offered to `scan`,
// run over it where it lies (in its node, or in the spill file's view: os_file_map.h says what
// `scan` may do), in consecutive stretches of at most a few kilobytes. While it answers 1 the
// text is passed without the block being read in or used; the move ends on the first byte not
// passed, which is the first byte of a block unless a block's text was passed in part. The
// buffer's last block is never passed. For a scan that rejects text (a search that cannot
// match in it) without the cost of loading and walking each block.
int PosGotoPassing(const uint8_t* target, OsViewScan scan, void* context);
inline int32_t NXPOSNEXTBOL(int32_t n);
// 1 when cur + n is the end of a line record that does not go on in the next block; 0 inside;
// -2503 past the buffer's end.
int NXPOSISEOR(int64_t n);
// The line-end test at cur + n: 0 not at a line end, -2502 on the first of two line-end
// characters, `mode` on the second of two, -2501 on a single one, 1 at the end of a buffer whose
// last line has no line end; NXPOSISEOR for fixed-length records.
int NXPOSISEOL(int64_t n, int mode);

// ---- Operations used inside the program.

// Places the cursor on byte n of the position's line (n < 0: its end), following its pieces.
// 0 inside the line; 1 when n is the line's length; 2 when larger or the end was asked for
// (cur then stands at lineEnd). Or a fetch error.
int PosGotoLineByte(BlockCache& cache, int64_t n, const LinePosition& position, TextStore& store);
// The byte at cur, then one byte on (across lines and blocks); at the very end the byte is
// returned and the cursor stays; -2503 when nothing is left.
int PosGetChar();
// The byte at cur + n (n >= 0) without moving; -2503 past the end.
int PosPeekChar(int64_t n);
// The byte at cur + n (n <= 0) without moving; -2025 before the buffer's start.
int PosPeekCharBack(int64_t n);
void PosGetBackPointers(const uint8_t** cur, const uint8_t** line_start,
                        const uint8_t** text_start);
int PosSkip(int64_t n);
int PosBack(int64_t n);
// Back to `target` (<= cur; may lie before the block). 0; -2025 at the buffer's start (cur then
// at the start of the first line); -3022 from the stop callback; or a fetch error.
int PosGotoBack(const uint8_t* target);
int PosGotoOffset(int64_t offset);
// PosGotoOffset where the buffer's end is a place like any other (an empty match or an
// insertion there) when it ends a last line without a line end: 0 when the cursor stands at
// `offset`, else the move's error (kPosEndOfBuffer past a final line end).
int PosGotoOffsetOrEnd(int64_t offset);
int64_t PosQOffset();
int32_t PosQLineNumber();
void PosQLineCounts(int32_t* passed, int32_t* number);
// Offset of cur from the start of its whole line.
int64_t PosQLineOffset();
// The point of the cursor's line and the offset of cur in that line.
int PosQPoint(int64_t* offset, int32_t* down, int64_t* line_offset);
int PosAtBufferStart();
int PosIsLineStart(int64_t n);
// 1 when cur + n lies before the buffer's end and (unless allowed) not at a line end.
int PosInsideText(int64_t n, bool line_end_allowed);
int PosNextLineStart(bool stay);
int PosLineEnd(int mode);
int PosPrevLineEnd(bool flag);
int PosLineStart(bool whole);
int32_t PosPrevLines(int32_t n);
// Stores the cursor's whole line into a position (the cursor is unchanged).
int PosStorePosition(LinePosition* position);

// Copies up to `capacity` bytes of the position's line (all pieces); the count, less the
// line-end characters at its end unless asked for or records. Leaves the line's flags and full
// length in CurrentLineInfo(). Reads no block past the one that fills `capacity`.
int64_t GetLineCopy(BlockCache& cache, uint8_t* destination, int64_t capacity,
                    bool include_line_ends, const LinePosition& position, TextStore& store);
int64_t GetLineCopyNoEol(BlockCache& cache, uint8_t* destination, int64_t capacity,
                         const LinePosition& position, TextStore& store);
// Copies up to `count` bytes of the line (line ends included) from its 0-based byte `from` on;
// the count copied (0 from past the line), or an error. Reads only the blocks those bytes are
// in, and the line's first block: blocks of the line before `from` that hold nothing but a
// middle piece of it are passed by their counts.
int64_t GetLineBytes(BlockCache& cache, uint8_t* destination, int64_t from, int64_t count,
                     const LinePosition& position, TextStore& store);
// The byte at a 0-based index of the line (across pieces); -1 beyond it.
int GetLineCharAt(BlockCache& cache, int64_t index, const LinePosition& position, TextStore& store);

// ---- The inline steps of a cursor walking the lines of its block; the rest is in
// read_cursor.cc.

// Whether the cursor stands in the block used last, resident in the cursor's node and split,
// where touching it would change nothing: the steps below then need nothing else.
inline bool ReadCursorOnTouchedBlock(const ReadCursor& c) {
    return c.cache->TouchedSplitNode(c.block_index) == c.node;
}

// Whether the cursor's block is still resident in the cursor's node, so that its pointers hold.
inline bool ReadCursorInPlace(const ReadCursor& c) {
    const BlockEntry& e = c.cache->Entry(c.block_index);
    return e.resident() && e.node == c.node;
}

inline void NXPOSGETLINEPOINTERS(const uint8_t** cur, const uint8_t** line_start,
                                 const uint8_t** line_end, int32_t* line_number) {
    const ReadCursor& c = TheReadCursor();
    if (cur != nullptr) *cur = c.text + c.cur;
    if (line_start != nullptr) *line_start = c.text + c.line_start;
    if (line_end != nullptr) *line_end = c.text + c.line_end;
    if (line_number != nullptr) *line_number = c.line_number;
}

// NXPOSNEXTBOL for every case but one line on inside the cursor's block.
int32_t PosNextLinesThroughBlocks(int32_t n);

inline int32_t NXPOSNEXTBOL(int32_t n) {
    ReadCursor& c = TheReadCursor();
    // The cursor's piece is not its block's last, so it is its line's last piece and the next
    // line starts in the block: a step that cannot fail.
    if (n == 1 && c.entry < c.entry_count - 1 &&
        (ReadCursorOnTouchedBlock(c) || ReadCursorInPlace(c))) {
        const BlockImage image = c.cache->View(c.node);
        c.entry += 1;
        c.line_start = c.line_end;
        c.line_end += int32_t(image.entry_length(c.entry));
        PrefetchLinesAhead(image, c.entry, c.line_start);
        c.line_number += 1;
        c.cur = c.line_start;
        return 1;
    }
    return PosNextLinesThroughBlocks(n);
}

}  // namespace engine
