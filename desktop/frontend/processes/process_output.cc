/*
 * Puts the shell's bytes into the process buffer and takes the typed line out again, keeping the
 * output position and the window views near it in step. The output position lives in ProcessState,
 * and each entry point returns early when there is none. Text edits work on a 0-based byte offset
 * while positions hold 0-based screen columns, so the offset is derived first and turned back into
 * a column after the edit. Views are matched against the line and column the output had before it
 * moved, so callers read those values before changing them.
 */
#include "desktop/frontend/processes/process_output.h"

#include <algorithm>

#include "common/error_codes.h"
#include "desktop/frontend/processes/concurrent_process.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/user_interface.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

constexpr int32_t kOverwriteOption = 18;
constexpr int32_t kMaxViewColumn = 1023;
constexpr uint32_t kWarningAlarm = 0;
constexpr uint32_t kOutputRefreshBits = 0x1011;
constexpr uint32_t kModifiedRefreshBit = 0x0002;
constexpr uint32_t kInputRefreshBits = 0x1031;

PositionRecord* Output() {
    return ProcessState().outputPosition;
}

int32_t LineNumberOf(const PositionRecord* p) {
    LinePosition line = LineOf(*p);
    // The number is cleared in a copy, so the position itself is not changed; a failed computation
    // gives -1.
    line.line_number = -1;
    if (ComputeLineNumber(TextCache(), &line, StoreOf(p), LineNumberMode::kRead, nullptr) != 0) {
        return -1;
    }
    return line.line_number;
}

// Physical (0-based byte) column of a 0-based imaginary column on the position's line.
int32_t PhysicalColumn(const PositionRecord* p, int32_t column) {
    if (column <= 0) return 0;
    // TranslateViewColumn counts columns from 1, hence the +1 going in and the -1 coming out; the
    // max turns a result of 0 into column 0 instead of -1.
    return std::max(0, TranslateViewColumn(p, column + 1, 'P') - 1);
}

int32_t ImaginaryColumn(const PositionRecord* p, int32_t physical) {
    if (physical <= 0) return 0;
    return std::max(0, TranslateViewColumn(p, physical + 1, 'I') - 1);
}

// Any nonzero result of NextLine counts as "last line", so a failed step is treated like the end
// of the buffer.
bool IsLastLine(const PositionRecord* p) {
    LinePosition line = LineOf(*p);
    return NextLine(TextCache(), &line, StoreOf(p)) != 0;
}

// Leaves the column alone and stays put when there is no next line; callers set the column
// themselves.
void MoveOutputToNextLine() {
    PositionRecord* out = Output();
    LinePosition line = LineOf(*out);
    if (NextLine(TextCache(), &line, StoreOf(out)) == 0) SetLine(out, line);
}

// One view follows the output (see MoveViewsWithOutput).
void MoveViewWithOutput(PositionRecord* view, int32_t column, LineStep step, int32_t new_column,
                        int32_t count) {
    // The column is saved before the line move, so the new column does not depend on what that
    // move does to it.
    const int32_t old_column = view->column;
    WindowRecord* window = GetWindowRecord(view->window_id);
    if (count > 0) {
        // The window's current view moves through its window, which sets the row as well; another
        // view only gets its line changed.
        if (window != nullptr && window->current_view == view) {
            MoveLinesAndSetRow(window, step, count, VisibleMotion{});
        } else {
            LinePosition line = LineOf(*view);
            int32_t rows = 0;
            MoveLinesVisible(TextCache(), StoreOf(view), &line, step, count, &rows, VisibleMotion{});
            SetLine(view, line);
        }
    }
    if (step == LineStep::kPrevious) {
        // Joining a line adds the length of the line above: a view at column 3 joined behind 10
        // columns lands on 13, and one at 1020 stops at 1023.
        view->column = std::min(old_column + new_column, kMaxViewColumn);
    } else {
        // With followColumn, a view at 8 while the output stood at 5 goes to 3 past the new
        // column; without it the view lands exactly on the new column.
        view->column = new_column + (ProcessState().followColumn ? old_column - column : 0);
    }
}

// An output position on the top-of-file line (an empty buffer, a new file) has no line to take
// text: an empty line is inserted after it, the position goes onto it at column 0, and the
// views of the top-of-file line come along. False when the line cannot be inserted.
bool GiveOutputALine(PositionRecord* out) {
    if (!OnLineZero(out)) return true;
    BufferEdit edit(out->buffer);
    LinePosition line = LineOf(*out);
    if (hinsertline(edit.edit(), &line, nullptr, 0) != 0) return false;
    SetLine(out, line);
    out->column = 0;
    MoveViewsWithOutput(0, 0, LineStep::kNext, 0, 1);
    return true;
}

}  // namespace

void MoveViewsWithOutput(int32_t line, int32_t column, LineStep step, int32_t new_column,
                         int32_t count) {
    PositionRecord* out = Output();
    if (out == nullptr || out->buffer == nullptr) return;
    PositionRecord* first = out->buffer->position_ring;
    if (first == nullptr) return;
    PositionRecord* p = first;
    // Each view is tested and moved once per call, so one that arrives on the next line is not
    // moved a second time. The output position is skipped because its callers move it themselves.
    do {
        PositionRecord* next = p->buffer_next;
        if (p != out && IsAttachedToWindow(p) && p->column >= column && LineNumberOf(p) == line) {
            MoveViewWithOutput(p, column, step, new_column, count);
        }
        p = next;
    } while (p != nullptr && p != first);
}

void RefreshProcessBuffer(uint32_t bits) {
    PositionRecord* out = Output();
    if (out == nullptr) return;
    MarkViewRefresh(out, bits);
    Ui().RefreshAllViews(nullptr, 1);
}

void InsertProcessOutput(const char* text, int32_t length) {
    ConcurrentProcess& st = ProcessState();
    PositionRecord* out = Output();
    if (length <= 0 || out == nullptr || out->buffer == nullptr) return;
    BufferRecord* buffer = out->buffer;
    // A buffer made read-only takes no output, as it takes no typing: the output is refused
    // with the same message.
    if ((buffer->read_only_flags & kBufferReadOnly) != 0) {
        LstrWork refused;
        GetMessageText(kErrReadOnlyMode, &refused);
        SetMessageLine(refused.get());
        return;
    }
    // Computed before the first edit, because the edits can set the modified bit: an unmodified
    // buffer gives 0x1013, a modified one 0x1011.
    const uint32_t bits = kOutputRefreshBits | ((buffer->modified & 1) ? 0 : kModifiedRefreshBit);
    if (!GiveOutputALine(out)) return;
    // Read after GiveOutputALine, which may have moved the output from the top-of-file line to the
    // line below.
    const int32_t start_line = LineNumberOf(out);
    const int32_t start_column = out->column;
    int64_t d = PhysicalColumn(out, start_column);
    int32_t lines = 0;
    BufferEdit edit(buffer);
    int32_t segment = 0;
    // The first edit the buffer refuses (0 while every one worked) ends the chunk: the output
    // position and the views stay where the text got to, nothing is put in the wrong place.
    int failed = 0;
    // Inserts the pending bytes from segment up to end, then skips the byte at end, so control
    // bytes never reach the text. With "ab\ncd" at offset 0, "ab" goes in, the line splits at 2, d
    // returns to 0, and the call after the loop inserts "cd", leaving d at 2 and lines at 1.
    auto insert_segment = [&](int32_t end) {
        if (end > segment) {
            failed = hInsertLineText(edit.edit(), LineOf(*out), d,
                                     reinterpret_cast<const uint8_t*>(text + segment), end - segment,
                                     nullptr);
            if (failed == 0) d += end - segment;
        }
        segment = end + 1;
    };
    for (int32_t i = 0; i < length && failed == 0; ++i) {
        const char c = text[i];
        // The mark is kept in ProcessState, so a CR ending one chunk still acts on the first byte
        // of the next. With option 18 on, "10%\r20%" leaves "20%"; CR LF only ends the line and
        // clears nothing.
        if (st.overwritePending) {
            if (c != '\n') {
                failed = hreplaceline(edit.edit(), LineOf(*out), nullptr, 0);
                if (failed != 0) break;
                d = 0;
                segment = i;
            }
            st.overwritePending = false;
        }
        if (c == '\a') {
            insert_segment(i);
            winsys::Alarm(kWarningAlarm);
        } else if (c == '\r') {
            insert_segment(i);
            st.overwritePending = QueryDefaultOption(kOverwriteOption) != 0;
        } else if (c == '\n') {
            insert_segment(i);
            if (failed == 0) failed = hSplitLine(edit.edit(), LineOf(*out), d, 0);
            if (failed != 0) break;
            MoveOutputToNextLine();
            d = 0;
            // Counted only after the split succeeded, so after a refused edit the views move
            // exactly as far as the output did.
            ++lines;
        }
    }
    if (failed == 0) insert_segment(length);
    if (failed != 0) RecordPendingError(failed);  // on the message line, never a box per chunk
    out->column = ImaginaryColumn(out, int32_t(d));
    MoveViewsWithOutput(start_line, start_column, LineStep::kNext, out->column, lines);
    // The kept distance holds for one chunk only.
    st.followColumn = false;
    RefreshProcessBuffer(bits);
}

std::optional<std::string> TakeTypedInputLine() {
    PositionRecord* out = Output();
    if (out == nullptr || out->buffer == nullptr || IsLastLine(out)) return std::nullopt;
    TextStore& store = StoreOf(out);
    const int32_t line = LineNumberOf(out);
    const int32_t column = out->column;
    const int64_t d = PhysicalColumn(out, column);
    const int64_t length = QueryLineLength(TextCache(), false, LineOf(*out), store);
    if (length < 0) return std::nullopt;
    std::string input;
    // A line that ends at the output column gives an empty string, not nullopt, so a bare Enter
    // still counts as a typed line.
    if (length > d) {
        const uint8_t* bytes = nullptr;
        const int64_t got = GetLineText(TextCache(), &bytes, false, LineOf(*out), store);
        if (got < 0 || bytes == nullptr) return std::nullopt;
        input.assign(reinterpret_cast<const char*>(bytes) + d, size_t(std::min(got, length) - d));
    }
    const int32_t line_columns = TranslateViewColumn(out, 0, 'L');
    // Both view moves come before the join, while the second line still exists. This one must be
    // first: views brought up from the next line would otherwise match it too and lose their own
    // column.
    MoveViewsWithOutput(line, column, LineStep::kNext, line_columns, 0);
    MoveViewsWithOutput(line + 1, 0, LineStep::kPrevious, line_columns, 1);
    BufferEdit edit(out->buffer);
    hJoinLine(edit.edit(), LineOf(*out), false);
    out->column = TranslateViewColumn(out, 0, 'L');
    RefreshProcessBuffer(kInputRefreshBits);
    return input;
}

void StartNextOutputLine() {
    PositionRecord* out = Output();
    if (out == nullptr || out->buffer == nullptr) return;
    if (IsLastLine(out)) {
        BufferEdit edit(out->buffer);
        // The insertion works on a copy, so the output stays on its old line, which the view move
        // below still has to compare against.
        LinePosition copy = LineOf(*out);
        if (hinsertline(edit.edit(), &copy, nullptr, 0) != 0) return;
    }
    // Must run before the output moves, since it takes the old line and column from it; the line
    // inserted above gives the views somewhere to go.
    MoveViewsWithOutput(LineNumberOf(out), out->column, LineStep::kNext, 0, 1);
    MoveOutputToNextLine();
    out->column = 0;
}

void EnsureProcessOutputLine() {
    PositionRecord* out = Output();
    if (!ProcessState().running || out == nullptr || out->buffer == nullptr) return;
    // A failure can be ignored here, because InsertProcessOutput tries again before it inserts
    // anything.
    GiveOutputALine(out);
}

}  // namespace desktop
