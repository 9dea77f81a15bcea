#include "engine/editing/files/buffer_replace.h"

#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/files/buffer_eas.h"
#include "engine/editing/modified_range.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/editing/windows/window_host.h"
#include "engine/storage/lazy_load.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// What the display redraws for the current view after its buffer's text changed under it.
constexpr uint32_t kRefreshReplacedText = 0x3F;

// Frees the target's text, undo log and extended attributes; everything else stays.
void FreeOldText(BufferRecord* target) {
    if (target->undo.cache != nullptr) FreeUndoChain(target->undo);
    target->undo = UndoLog{};
    FreeBufferEAs(target);
    if (target->text == nullptr) return;
    FreeBufferText(TextCache(), *target->text);
    delete target->text;
    target->text = nullptr;
}

// Every position left in the buffer's ring (views and the home position) to line 1, column 0.
void PutPositionsOnLineOne(BufferRecord* buffer) {
    LinePosition first;
    if (PositionAtFirstLine(TextCache(), &first, *buffer->text) < 0) return;
    PositionRecord* start = buffer->position_ring;
    if (start == nullptr) return;
    PositionRecord* p = start;
    do {
        SetLine(p, first);
        p->line_number = first.line_number;
        p->column = 0;
        p->left_edge = 0;
        p->row_hint = -1;
        WindowRecord* window = p->window_id > 0 ? WindowRecordByHandle(p->window_id) : nullptr;
        const bool zero_shown =
            (window == nullptr || IsEditorTextWindow(window)) && TopOfFileLineShown();
        p->cursor_row = first.line_number - (zero_shown ? 0 : 1);
        p = p->buffer_next;
    } while (p != nullptr && p != start);
}

}  // namespace

bool MayReplaceBufferText(const BufferRecord* buffer) {
    return buffer != nullptr && buffer != CommandBuffer() && !Host().IsProtectedBuffer(buffer);
}

void ReplaceBufferText(BufferRecord* target, BufferRecord* loaded) {
    Host().CallBufferDeleteHooks(target);
    DropBufferSelections(target);
    // The old buffer's own ways of reading and keeping its file stay with it.
    const bool had_text = target->text != nullptr;
    const uint8_t binary_load = had_text ? target->text->binary_load : 0;
    const uint8_t keep_final_ctrl_z = had_text ? target->text->keep_final_ctrl_z : 0;
    FreeOldText(target);

    TextStore* store = loaded->text;
    const int32_t undo_steps = loaded->undo.undoMaxSteps;
    if (loaded->undo.cache != nullptr) FreeUndoChain(loaded->undo);
    loaded->undo = UndoLog{};
    loaded->text = nullptr;
    if (had_text) {
        store->binary_load = binary_load;
        store->keep_final_ctrl_z = keep_final_ctrl_z;
    }
    AttachBufferText(target, store);
    target->undo.undoMaxSteps = undo_steps;
    target->file_name = loaded->file_name;
    target->file_date = loaded->file_date;
    target->reload_state = loaded->reload_state;
    target->read_only_flags =
        (target->read_only_flags & ~kBufferReadOnly) | (loaded->read_only_flags & kBufferReadOnly);
    target->backup_state = loaded->backup_state;
    target->modified = 0;
    target->extended_attributes = loaded->extended_attributes;
    loaded->extended_attributes = nullptr;
    FreeBufferRecordText(loaded);  // its word characters; the text went over
    FreeBufferRecord(loaded);

    ResetModifiedRange(target);
    NoteModifiedRange(target, 0, kWholeTextCount);  // the whole text, as after a load
    PutPositionsOnLineOne(target);
    if (WindowRecord* window = CurrentWindow(); window != nullptr && window->current_view) {
        MarkViewRefresh(window->current_view, kRefreshReplacedText);
    }
}

}  // namespace engine
