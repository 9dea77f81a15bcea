// Editing lines: the primitive text edits every command, the undo replay, the clipboard, search
// and replace, sorting and reflow are made of.
//
// Each edit keeps the block layout valid before it returns:
//   - a block's used space (entry count x 12 + byte count shifted by its attribute shift) never
//     exceeds the text area; a block that would overflow is split first;
//   - a block with no line entries leaves the chain and its table entry is freed;
//   - a block's line count is its entry count minus its continues flag; its imaginary count
//     and byte total match its entries;
//   - the buffer size is the sum of the chain's byte counts minus 1 (line 0);
//   - a changed line gets the modified flag (0x400), a new line the inserted flag (0x800); the
//     block becomes dirty and the buffer modified.
// Joining and splitting inside a block only change line entries; text moves only where bytes
// are inserted or removed. Neighbouring blocks that fit into one are merged after an edit
// (not while BatchEditDepth() is raised).
//
// What an edit tells the layers above goes through LineEditHooks (positions, the modified
// range for colour coding, insert/delete notifications, the buffer's modified flag); what it
// needs undone goes to the UndoRecorder. When a record cannot be written the edit still
// happens and succeeds: the recorder is told the record was lost (it empties the buffer's
// undo log, so log and text never disagree, and notes the loss for the user), so a caller
// counts and reports the edit as made.
#pragma once

#include <cstdint>
#include <span>

#include "engine/storage/line_position.h"

class BlockCache;
struct TextStore;

// The edit point's line number that means "no line numbers change" (an entry that is the
// tail of a longer line leaves or joins a block: indexes shift, line numbers do not).
inline constexpr int32_t kNoRenumber = INT32_MAX;

// What the line engine tells the buffer's positions, display and callbacks.
class LineEditHooks {
  public:
    virtual ~LineEditHooks() = default;
    // Lines were inserted in front of the edit point's line (lines > 0), are being removed
    // from it (lines < 0), or bytes changed in it (lines 0); target >= 0: the lines from the
    // edit point to its block's end move to block `target`. Mode 1: positions on removed lines
    // go to the line before; mode 2: a join whose removed line is entry 0 of a later block.
    virtual void AdjustPositions(int32_t lines, int64_t bytes, int32_t target_block,
                                 const LinePosition& edit_point, int mode) {}
    // Block `absorbed` was merged into `surviving`: its lines follow `line_shift` entries and
    // its text starts `byte_shift` bytes in.
    virtual void RebaseBlockPositions(int32_t line_shift, int32_t byte_shift, int32_t surviving,
                                      int32_t absorbed) {}
    // The colour coding must look again from this buffer offset.
    virtual void NoteModifiedRange(int64_t offset, int64_t bytes) {}
    virtual void LinesInserted(int32_t first_line, int32_t count) {}
    virtual void LinesDeleted(int32_t first_line, int32_t count) {}
    virtual void MarkModified() {}
};

// The buffer's undo log as the line engine sees it. Each call records the state before the
// change (the recorder reads the old line through the position); 0 or an error.
class UndoRecorder {
  public:
    virtual ~UndoRecorder() = default;
    virtual bool Recording() const = 0;
    // A line was inserted after the line at this point.
    virtual int LineInserted(int64_t point_offset, int32_t point_down) = 0;
    // Bytes are about to be inserted into or deleted from the line at a 1-based column.
    virtual int TextReplaced(const LinePosition& line, int64_t old_length, int64_t column,
                             int64_t inserted, int64_t deleted, uint32_t flags) = 0;
    virtual int LineReplaced(const LinePosition& line) = 0;
    virtual int LineDeleted(const LinePosition& line) = 0;
    virtual int AttributesSaved(const LinePosition& line, int64_t column, int64_t count) = 0;
    virtual int FlagsSaved(const LinePosition& line, uint32_t flags) = 0;
    virtual int OldNumberSaved(const LinePosition& line, uint32_t number) = 0;
    virtual int LinesJoined(const LinePosition& line, int64_t first_length) = 0;
    virtual int LineSplit(const LinePosition& line, int64_t column) = 0;
    // A run of copied lines, named by the points of its first and last line.
    virtual int LinesCopied(int64_t first_offset, int32_t first_down, int64_t last_offset,
                            int32_t last_down) = 0;
    // A record could not be written and the change goes on without it: the log must no longer
    // be replayed, and the user must learn that undo was lost.
    virtual void RecordLost() = 0;
};

// The buffer being edited.
struct EditBuffer {
    BlockCache& cache;
    TextStore& store;
    LineEditHooks* hooks = nullptr;
    UndoRecorder* undo = nullptr;
};

// Writes bytes instead of copying them from a text pointer (repeated characters, text read
// straight out of another line).
struct LineFill {
    void (*fill)(LineFill* self, uint8_t* destination, int64_t count);
};

// While above 0, neighbouring blocks are not merged.
int32_t& BatchEditDepth();

// Line 0, the top pseudo line, cannot be changed: edits of its text, deleting it, joining it
// and splitting it return -2025 "Top of file" and change nothing.

// Inserts a new line after the position's line (after its last piece); the position moves onto
// it. With `add_line_end` (text lines only) the buffer's line end follows the text, and a line
// it follows that lacks one gets it first.
int hinsertlineb(EditBuffer& b, LinePosition* position, const uint8_t* text, int64_t length,
                 bool add_line_end, LineFill* fill);
int hinsertline(EditBuffer& b, LinePosition* position, const uint8_t* text, int64_t length);

// Inserts `count` bytes before the byte at `column` (0-based, line ends counted); nothing when
// the column is beyond the line's end or count is 0.
int hInsertLineText(EditBuffer& b, const LinePosition& position, int64_t column,
                    const uint8_t* text, int64_t count, LineFill* fill);
int InsertLineChars(EditBuffer& b, const LinePosition& position, int64_t column, uint8_t c,
                    int64_t count);

// Replaces the line's text; with `keep_line_end` (text lines) its line-end bytes stay after the
// new text.
int hreplacelineb(EditBuffer& b, const LinePosition& position, const uint8_t* text, int64_t length,
                  bool keep_line_end);
int hreplaceline(EditBuffer& b, const LinePosition& position, const uint8_t* text, int64_t length);

// Deletes the line; the position names the line that took its place, or the line before with
// -2024 when the buffer's last line was deleted.
int hdeleteline(EditBuffer& b, LinePosition* position);

// Deletes `count` bytes at `column` (line ends counted); nothing when the range goes beyond the
// line or count is 0.
int hDeleteLineText(EditBuffer& b, const LinePosition& position, int64_t column, int64_t count);

// Appends the next line to this one (without this line's line end unless kept). -2024 on the
// last line, changing nothing.
int hJoinLine(EditBuffer& b, const LinePosition& position, bool keep_line_end);

// Cuts the line at `column`; the rest becomes a new line after it. Mode 0 ends the first part
// with the buffer's line end (text lines), mode 1 only cuts, mode 2 is mode 0 without clamping
// the column to the line.
int hSplitLine(EditBuffer& b, const LinePosition& position, int64_t column, int mode);

// Merges block `index` with the next one when both fit into one block.
int hMaybeJoinBlocks(EditBuffer& b, int32_t index);

// Moves the entries from `first` on (and their text) into a new block after `index`. With
// `inside`, entry `first` keeps its first `cut` bytes (possibly none) as a continuing last piece
// and the rest of it starts the new block. Nothing when there is nothing to move.
int SplitBlockAt(EditBuffer& b, int32_t index, int32_t first, int32_t cut, bool inside = false);

// Sets the line's 23 flag bits: with an or-mask, (old | or) & ~and_not; with only an and-not
// mask, old & ~and_not; otherwise `value`. Counters and imaginary totals follow.
int SetLineFlagBits(EditBuffer& b, const LinePosition& position, uint32_t value, uint32_t or_mask,
                    uint32_t and_not_mask);
// Stores the line's old line number (25 bits); the old one is recorded for undo first.
void SetOldLineNumber(EditBuffer& b, const LinePosition& position, uint32_t number);

// Per-character attribute bytes of a line range. Setting: `count` bytes from `values` (count
// < 0: -count copies of values[0]), or from the fill; nothing for a column outside the line.
// A block without room for its attribute array is split first.
int SetCharAttributes(EditBuffer& b, const LinePosition& position, const uint8_t* values,
                      int64_t count, int64_t column, LineFill* fill);
// Copies the attribute bytes of a range (zeros where a block has none); 1 when any block of the
// range carries attribute bytes, else 0.
int GetCharAttributes(BlockCache& cache, TextStore& store, const LinePosition& position,
                      uint8_t* destination, int64_t count, int64_t column);

// The Ctrl-Z as the buffer's last byte: mode 0 adds it, 1 removes it, 2 answers 1 when it is
// there. With `quiet` the changed line keeps no modified or inserted flag.
int SetTrailingCtrlZ(EditBuffer& b, int mode, bool quiet);

// The flags a copied line keeps (besides the inserted flag it always gets).
uint32_t& CopiedFlagsMask();

// Inserts a copy of the source line after the destination's line (the destination position
// moves onto it). With `convert_line_end` the source's line end is dropped and the
// destination's added; without it the bytes are copied as they are.
int hCopyLine(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
              const LinePosition& source_position, bool convert_line_end);

// Inserts `count` bytes of the source line from its 0-based `source_column` (line ends
// counted) into the destination line before the byte at `destination_column`; a count that
// runs past the source line's end is cut there. Source and destination may be the same line.
int hCopyLineText(EditBuffer& destination, const LinePosition& destination_position,
                  int64_t destination_column, TextStore& source,
                  const LinePosition& source_position, int64_t source_column, int64_t count);

// Copies the source lines from `first` to `last` (inclusive) after the destination's line, as
// one undo step; the destination position ends on the last copied line. Line ends are
// converted when the two buffers end their lines differently. `*copied_lines` gets the number
// of lines copied. 0 or an error; the insert notification comes once for the whole run.
// Within one buffer the lines copied are the range as it was before the copy, wherever the
// destination line lies. A range reaching past its first block whose line ends need no
// conversion is copied a block at a time (each block's text and line table at once) and
// completely before the destination changes: when it fails, the destination is as it was.
int CopyLineRun(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                const LinePosition& first, const LinePosition& last, int32_t* copied_lines);

// Copies the listed source lines, in the order listed, after the destination's line, filling
// whole blocks as CopyLineRun does, as one undo step with one insert notification; the
// destination position ends on the last copy. Each copy gets a line end when the source line
// has none, and converted ones as with CopyLineRun; copies keep the copied line flags and are
// marked inserted. Within one buffer every listed line must lie at or before the destination's
// line: the lines written after it then never move them. `*copied_lines`
// gets the number of lines copied. 0 or an error.
int CopyLineList(EditBuffer& destination, LinePosition* destination_position, TextStore& source,
                 std::span<const LinePosition> lines, int32_t* copied_lines);
