/*
 * Gives the selection operations a place in the buffer that survives edits, and deletes runs of
 * lines on top of it. A WalkPosition takes a position record, links it to the buffer as a detached
 * view and gives it back in its destructor. The constructor can fail, so ok() must be tested
 * before any other use.
 */
#include "engine/editing/selections/selection_walk.h"

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/storage/line_numbers.h"

namespace engine {

WalkPosition::WalkPosition(BufferRecord* buffer, const LinePosition& line, int32_t column) {
    p_ = AllocPositionRecord();
    if (p_ == nullptr) return;
    p_->buffer = buffer;
    p_->buffer_next = p_->buffer_prev = nullptr;
    p_->mark_kind = 0;
    p_->selection_type = 0;
    p_->column_follows_text = 0;
    p_->column = column;
    SetLine(p_, line);
    LinkDetachedView(p_);
}

WalkPosition::~WalkPosition() {
    if (p_ == nullptr) return;
    UnlinkViewFromBuffer(p_);
    p_->window_next = p_->window_prev = nullptr;
    FreePositionRecord(p_);
}

LinePosition WalkPosition::line() const {
    return LineOf(*p_);
}

void WalkPosition::set_line(const LinePosition& line) {
    SetLine(p_, line);
}

PositionRecord* SelectionEndRecord(PositionRecord* begin) {
    return IsSingleMark(begin) ? begin : begin->buffer_next;
}

int32_t LineNumberOf(BufferRecord* buffer, const LinePosition& line) {
    // Works on a copy, so the caller's position does not gain the computed number.
    LinePosition p = line;
    if (p.line_number < 0) {
        ComputeLineNumber(TextCache(), &p, *buffer->text, LineNumberMode::kRead, nullptr);
    }
    return p.line_number;
}

int32_t DisplayLineLength(BufferRecord* buffer, const LinePosition& line) {
    // A temporary record is enough to ask for the length; it is never linked to the buffer.
    PositionRecord at{};
    at.buffer = buffer;
    SetLine(&at, line);
    return TranslateViewColumn(&at, -1, 'L');
}

int DeleteLineRun(BufferRecord* buffer, const LinePosition& first, int32_t count) {
    if (count <= 0) return 0;
    const int32_t first_number = LineNumberOf(buffer, first);
    BufferCallbackList& callbacks = buffer->deleted_line_callbacks;
    const int32_t n = callbacks.count < kBufferCallbackSlots ? callbacks.count : kBufferCallbackSlots;
    for (int32_t i = 0; i < n; ++i) {
        if (callbacks.functions[i] != nullptr) callbacks.functions[i](buffer->id, first_number, count);
    }
    const int32_t saved_count = callbacks.count;
    // The list counts as empty during the loop. Errors only end the loop, so the saved count is
    // put back on that path as well.
    callbacks.count = 0;  // the deletions themselves tell nobody
    WalkPosition at(buffer, first);
    int rc = at.ok() ? 0 : kErrTooManySelections;
    for (int32_t i = 0; i < count && rc == 0; ++i) {
        BufferEdit edit(buffer);
        LinePosition line = at.line();
        rc = hdeleteline(edit.edit(), &line);
        if (rc == kErrBottomOfFile) {
            rc = 0;
            break;
        }
        // The position hdeleteline leaves in `line` is where the next turn deletes.
        at.set_line(line);
    }
    callbacks.count = saved_count;
    return rc;
}

}  // namespace engine
