// The text of a buffer as the editing layer works on it: the one global block cache and the
// buffer's text store, how the buffer lays out columns, and an edit of its lines that keeps
// the buffer's positions in step.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/position_updates.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_position.h"
#include "engine/storage/tab_stops.h"
#include "engine/storage/undo_line_engine.h"

namespace engine {

class BlockCache;

BlockCache& TextCache();

// Gives the buffer its text: the store becomes the buffer's, and its undo log starts empty on
// it (the old log, when the buffer had text before, is freed). The buffer owns the store from
// here on and deletes it with its text (FreeBufferRecordText), so it must come from `new`.
void AttachBufferText(BufferRecord* buffer, TextStore* store);

// Frees the buffer's undo log and its text (blocks, source and lock handles) and deletes its
// store; the buffer has no text afterwards. Every path that frees a buffer with text comes
// through here, so no store outlives its buffer.
void FreeBufferRecordText(BufferRecord* buffer);

// The buffer whose lines the store holds; null when no buffer of the ring does.
BufferRecord* BufferOfStore(const TextStore* store);
// The first buffer of the ring of all buffers (walked from the one the current window shows)
// that `match` accepts; null when none does, or when no window shows a buffer.
BufferRecord* FindBuffer(const std::function<bool(const BufferRecord*)>& match);

// The buffer's fixed record length: 0 for text lines and for a buffer without text yet.
int32_t BufferRecordLength(const BufferRecord* buffer);

// The tab stops columns are counted with; null when the buffer expands no tabs (fixed-length
// records, or the binary-edit mark).
const TabStops* ColumnStops(const BufferRecord* buffer);

// The store of a position whose buffer has text.
inline TextStore& StoreOf(const PositionRecord* position) {
    return *position->buffer->text;
}
// True when the position is on line 0, the top-of-file line.
bool OnLineZero(const PositionRecord* position);

// The ring adjuster's view of the buffer: cache, store and position ring (the buffer must have
// text).
PositionRing RingOf(BufferRecord* buffer);

// What an edit of a real buffer tells the buffer: its positions move (RingPositionHooks), its
// modified flag is set (the modified indicator is marked for repaint when it was clear), the
// color coding's modified range widens for every edit (text and whole lines alike), and the
// line callbacks extension libraries registered hear of inserted and deleted lines.
class BufferLineHooks : public RingPositionHooks {
  public:
    explicit BufferLineHooks(BufferRecord* buffer);
    void AdjustPositions(int32_t lines, int64_t bytes, int32_t target_block,
                         const LinePosition& edit_point, int mode) override;
    void NoteModifiedRange(int64_t offset, int64_t bytes) override;
    void LinesInserted(int32_t first_line, int32_t count) override;
    void LinesDeleted(int32_t first_line, int32_t count) override;
    void MarkModified() override;

  private:
    BufferRecord* buffer_;
};

// An edit of a buffer's lines: positions of the buffer's ring move with the text, the buffer
// hears of it (BufferLineHooks), and the buffer's undo log records the inverse while its step
// limit is not 0.
class BufferEdit {
  public:
    explicit BufferEdit(BufferRecord* buffer);
    EditBuffer& edit() { return edit_; }

  private:
    BufferLineHooks hooks_;
    UndoLineRecorder recorder_;
    EditBuffer edit_;
};

}  // namespace engine
