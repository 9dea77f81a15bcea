// What an edit of the line engine tells the layers above while it runs: the buffer's hooks
// (positions, the modified range, the modified flag) and its undo recorder. Each is a no-op
// for a buffer without hooks or recorder.
#pragma once

#include <cstdint>

#include "engine/storage/edit_buffer.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

namespace line_engine {

inline void AdjustPositions(EditBuffer& b, int32_t lines, int64_t bytes, int32_t target,
                            const LinePosition& edit_point, int mode) {
    if (b.hooks != nullptr) b.hooks->AdjustPositions(lines, bytes, target, edit_point, mode);
}

inline void MarkBufferModified(EditBuffer& b) {
    if (b.hooks != nullptr) b.hooks->MarkModified();
}

inline void NoteModifiedRange(EditBuffer& b, const LinePosition& p, int64_t bytes) {
    if (b.hooks != nullptr) b.hooks->NoteModifiedRange(p.block_base + p.line_offset, bytes);
}

// Whether this edit writes undo records: the buffer has a recording log, and no outer edit
// that recorded itself whole runs it as an inner step (UndoPause).
inline bool RecordsUndo(EditBuffer& b) {
    return b.undo != nullptr && b.undo_paused == 0 && b.undo->Recording();
}

// A record that could not be written loses the log (the recorder empties it and tells the
// user once); the edit goes on and succeeds, so its callers count it as made.
inline void CheckUndoRecord(EditBuffer& b, int rc) {
    if (rc < 0) b.undo->RecordLost();
}

// The inner edits made while it lives are not recorded: the outer edit recorded itself whole.
class UndoPause {
  public:
    explicit UndoPause(EditBuffer& b) : b_(b) { ++b_.undo_paused; }
    ~UndoPause() { --b_.undo_paused; }
    UndoPause(const UndoPause&) = delete;
    UndoPause& operator=(const UndoPause&) = delete;

  private:
    EditBuffer& b_;
};

// The insert notifications of the inner edits made while it lives are held back: the outer
// edit tells of all its lines at once.
class InsertNoticesHeld {
  public:
    explicit InsertNoticesHeld(EditBuffer& b) : b_(b) { ++b_.inserts_held; }
    ~InsertNoticesHeld() { --b_.inserts_held; }
    InsertNoticesHeld(const InsertNoticesHeld&) = delete;
    InsertNoticesHeld& operator=(const InsertNoticesHeld&) = delete;

  private:
    EditBuffer& b_;
};

}  // namespace line_engine

}  // namespace engine
