/*
 * Ties a buffer record to its text store, position ring and undo log. AttachBufferText has to come
 * first, because RingOf, and through it BufferLineHooks and BufferEdit, dereference the store
 * without a test. An edit runs on the EditBuffer, which carries the hooks that keep the record in
 * step and the recorder that feeds the undo log; FreeBufferRecordText takes it all down again.
 */
#include "engine/editing/buffer_text.h"

#include "engine/editing/files/buffer_eas.h"
#include "engine/editing/modified_range.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/settings/buffer_word_chars.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"

namespace engine {

BlockCache& TextCache() {
    return GlobalBlockCache();
}

BufferRecord* FindBuffer(const std::function<bool(const BufferRecord*)>& match) {
    // Every buffer is in the one ring of all buffers: start from any buffer a window shows.
    WindowRecord* shown = CurrentWindow();
    // The current window may show no view; any window that has one will do, since the ring reaches
    // every buffer from any start.
    if (shown == nullptr || shown->current_view == nullptr) {
        shown = FindWindowInTableOrder([](WindowRecord* w) { return w->current_view != nullptr; });
    }
    if (shown == nullptr) return nullptr;
    BufferRecord* start = shown->current_view->buffer;
    BufferRecord* b = start;
    // Testing before stepping means a ring of one is still tried once; coming back to the start
    // ends the walk.
    do {
        if (match(b)) return b;
        b = b->ring_next;
    } while (b != nullptr && b != start);
    return nullptr;
}

BufferRecord* BufferOfStore(const TextStore* store) {
    return FindBuffer([store](const BufferRecord* b) { return b->text == store; });
}

int32_t BufferRecordLength(const BufferRecord* buffer) {
    return buffer->text != nullptr ? buffer->text->record_length : 0;
}

const TabStops* ColumnStops(const BufferRecord* buffer) {
    if (BufferRecordLength(buffer) != 0 || buffer->binary_edit == 1) return nullptr;
    return &buffer->tab_stops;
}

// Both tests are needed: index 0 in a later block is an ordinary line.
bool OnLineZero(const PositionRecord* position) {
    return position->block == StoreOf(position).first_block && position->line_index == 0;
}

// The ring gets the address of position_ring, not its value, so a new ring head set through it
// lands in the buffer record.
PositionRing RingOf(BufferRecord* buffer) {
    PositionRing ring{TextCache(), *buffer->text, &buffer->position_ring};
    ring.stops = ColumnStops(buffer);
    ring.deselect = [](PositionRing&, PositionRecord* begin) { Deselect(begin); };
    return ring;
}

void AttachBufferText(BufferRecord* buffer, TextStore* store) {
    // A non-null cache marks a log that was set up before; its chain must be freed before
    // InitUndoLog starts the log afresh.
    if (buffer->undo.cache != nullptr) FreeUndoChain(buffer->undo);
    buffer->text = store;
    InitUndoLog(&buffer->undo, &TextCache(), store);
}

namespace {

void CallLineCallbacks(const BufferCallbackList& list, int32_t buffer_id, int32_t first,
                       int32_t count) {
    // The count is capped at the slots there are: a count of 7 still calls at most five functions.
    const int32_t n = list.count < kBufferCallbackSlots ? list.count : kBufferCallbackSlots;
    for (int32_t i = 0; i < n; ++i) {
        if (list.functions[i] != nullptr) list.functions[i](buffer_id, first, count);
    }
}

}  // namespace

BufferLineHooks::BufferLineHooks(BufferRecord* buffer)
    : RingPositionHooks(RingOf(buffer)), buffer_(buffer) {}

void BufferLineHooks::AdjustPositions(int32_t lines, int64_t bytes, int32_t target_block,
                                      const LinePosition& edit_point, int mode) {
    RingPositionHooks::AdjustPositions(lines, bytes, target_block, edit_point, mode);
    // Lines inserted, removed, split or joined: the lines from the edit point on may start in
    // another state. (Text changed inside a line is noted by the line engine itself; lines
    // moved to another block only change where they are kept.)
    if (lines != 0 && target_block < 0) {
        // Block base plus line offset gives the line's place in the whole text: base 4096 and
        // offset 120 make 4216. The engine:: prefix is needed because the member of the same name
        // hides the free function.
        engine::NoteModifiedRange(buffer_, edit_point.block_base + edit_point.line_offset, bytes);
    }
}

void BufferLineHooks::NoteModifiedRange(int64_t offset, int64_t bytes) {
    engine::NoteModifiedRange(buffer_, offset, bytes);
}

void BufferLineHooks::LinesInserted(int32_t first_line, int32_t count) {
    CallLineCallbacks(buffer_->inserted_line_callbacks, buffer_->id, first_line, count);
}

void BufferLineHooks::LinesDeleted(int32_t first_line, int32_t count) {
    CallLineCallbacks(buffer_->deleted_line_callbacks, buffer_->id, first_line, count);
}

void BufferLineHooks::MarkModified() {
    // The test must precede setting the bit, so that only the first change after a clear flag asks
    // for a repaint of the indicator.
    if ((buffer_->modified & 1) == 0) MarkBufferRefresh(buffer_, kRefreshModifiedIndicator);
    buffer_->modified |= 1;
}

// The edit keeps pointers to the hooks and the recorder, so both are declared, and thus built,
// before it.
BufferEdit::BufferEdit(BufferRecord* buffer)
    : hooks_(buffer),
      recorder_(buffer->undo, TextCache(), *buffer->text),
      edit_{TextCache(), *buffer->text, &hooks_, &recorder_} {}

// The undo log, word characters and extended attributes go even when there is no text, hence the
// late return. Resetting the log and nulling the text let a second call pass over both.
void FreeBufferRecordText(BufferRecord* buffer) {
    if (buffer->undo.cache != nullptr) FreeUndoChain(buffer->undo);
    buffer->undo = UndoLog{};
    FreeBufferWordChars(buffer);
    FreeBufferEAs(buffer);
    if (buffer->text == nullptr) return;
    FreeBufferText(TextCache(), *buffer->text);
    delete buffer->text;  // the buffer's own (AttachBufferText)
    buffer->text = nullptr;
}

}  // namespace engine
