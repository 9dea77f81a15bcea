// The buffer a line edit works on: its block cache and text, the hooks that tell the layers
// above what changed, its undo recorder, and the state of the edit running on it (what an
// outer edit holds back from its inner ones). line_edit.h gathers the edits themselves.
#pragma once

#include <cstdint>

#include "engine/storage/block_image.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"
#include "engine/storage/line_reading.h"

namespace engine {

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
    // The color coding must look again from this buffer offset.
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

// The flags a copied line keeps by default (besides the inserted flag it always gets).
inline constexpr uint32_t kCopiedLineFlags = 0x1FF800;

// The buffer being edited, and the state of the edit running on it. Every inner edit an edit
// makes goes through the same EditBuffer, so what an outer edit holds back (merging blocks,
// undo records, insert notifications) stays held for its inner ones and for nothing else.
struct EditBuffer {
    BlockCache& cache;
    TextStore& store;
    LineEditHooks* hooks = nullptr;
    UndoRecorder* undo = nullptr;
    // While above 0, neighbouring blocks are not merged (EditBatch).
    int32_t batch_depth = 0;
    // While above 0, the inner edits of an edit that recorded itself whole are not recorded.
    int32_t undo_paused = 0;
    // While above 0, insert notifications are held back (a copy of many lines tells of them
    // once).
    int32_t inserts_held = 0;
    // The flags the lines this edit copies keep (besides the inserted flag they always get).
    uint32_t copied_flags_mask = kCopiedLineFlags;
};

// Keeps neighbouring blocks of the buffer from being merged while it lives: the blocks of a
// run of inner edits stay where their positions name them.
class EditBatch {
  public:
    explicit EditBatch(EditBuffer& b) : b_(b) { ++b_.batch_depth; }
    ~EditBatch() { --b_.batch_depth; }
    EditBatch(const EditBatch&) = delete;
    EditBatch& operator=(const EditBatch&) = delete;

  private:
    EditBuffer& b_;
};

// The flags a copy of a line with `flags` gets: the ones `copied_mask` keeps, marked inserted,
// without the old line number.
inline uint32_t CopiedLineFlags(uint32_t flags, uint32_t copied_mask) {
    return ((flags & copied_mask) | kLineInserted) & kLineFlagsMask;
}
// The same with the mask of the edit.
inline uint32_t CopiedLineFlags(const EditBuffer& b, uint32_t flags) {
    return CopiedLineFlags(flags, b.copied_flags_mask);
}

// Writes bytes instead of copying them from a text pointer (repeated characters, text read
// straight out of another line).
struct LineFill {
    void (*fill)(LineFill* self, uint8_t* destination, int64_t count);
};

}  // namespace engine
