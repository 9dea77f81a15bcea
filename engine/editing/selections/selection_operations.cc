#include "engine/editing/selections/selection_operations.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/reflow_paragraphs.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selection_text.h"
#include "engine/editing/selections/selection_walk.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/editing/windows/window_host.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kRepaintSelectedLines = 0x3;
constexpr uint32_t kRepaintBuffer = 0x10;
constexpr int32_t kAllTypes = kAllowLine | kAllowChar;

int64_t LineLength(BufferRecord* buffer, const LinePosition& line, bool with_line_end) {
    return QueryLineLength(TextCache(), with_line_end, line, *buffer->text);
}

// The physical 0-based start of display column `column` on the walk position's line, a tab
// that straddles it first turned into blanks.
int64_t PhysicalStart(WalkPosition& at, int32_t column) {
    const int32_t physical = ExpandTabAtColumn(at.get(), column);
    return physical < 0 ? physical : int64_t(physical) - 1;
}

// Removes display columns [column, column + width) of the line; lines ending at or before the
// column are left alone. With `line_end_counts` the line end is part of the line.
int DeleteColumns(WalkPosition& at, int32_t column, int32_t width, bool line_end_counts) {
    BufferRecord* buffer = at.get()->buffer;
    const int64_t start = PhysicalStart(at, column);
    if (start < 0) return int(start);
    const int64_t length = LineLength(buffer, at.line(), line_end_counts);
    if (length < 0) return int(length);
    if (length <= start || width <= 0) return 0;
    const int64_t stop = PhysicalStart(at, column + width);
    if (stop < 0) return int(stop);
    const int64_t count = std::min(length, stop) - start;
    if (count <= 0) return 0;
    BufferEdit edit(buffer);
    return hDeleteLineText(edit.edit(), at.line(), start, count);
}

// Inserts `width` blanks at the column of a line that reaches it.
int InsertBlanks(WalkPosition& at, int32_t column, int32_t width) {
    BufferRecord* buffer = at.get()->buffer;
    const int64_t start = PhysicalStart(at, column);
    if (start < 0) return int(start);
    const int64_t length = LineLength(buffer, at.line(), false);
    if (length < 0) return int(length);
    if (length <= start) return 0;
    BufferEdit edit(buffer);
    return InsertLineChars(edit.edit(), at.line(), start, ' ', width);
}

// Replaces the columns by `width` fill characters (width < 0: the whole line, as many as it
// had display columns), padding a short line with blanks up to the column first.
int FillColumns(WalkPosition& at, int32_t column, int32_t width, char fill) {
    BufferRecord* buffer = at.get()->buffer;
    BufferEdit edit(buffer);
    if (width < 0) {
        const int32_t columns = DisplayLineLength(buffer, at.line());
        const std::string text(size_t(columns), fill);
        return hreplacelineb(edit.edit(), at.line(), reinterpret_cast<const uint8_t*>(text.data()),
                             int64_t(text.size()), true);
    }
    const int64_t start = PhysicalStart(at, column);
    if (start < 0) return int(start);
    const int64_t length = LineLength(buffer, at.line(), false);
    if (length < 0) return int(length);
    int rc = 0;
    if (start < length) {
        const int64_t stop = PhysicalStart(at, column + width);
        if (stop < 0) return int(stop);
        const int64_t count = std::min(length, stop) - start;
        if (count > 0) rc = hDeleteLineText(edit.edit(), at.line(), start, count);
    } else if (start > length) {
        rc = InsertLineChars(edit.edit(), at.line(), length, ' ', start - length);
    }
    if (rc < 0 || width == 0) return rc;
    return InsertLineChars(edit.edit(), at.line(), start, uint8_t(fill), width);
}

// Applies `op` to every line from the walk position's line to `last` (inclusive), top down.
template <typename Op>
int ForEachLine(WalkPosition& at, const LinePosition& last_line, int32_t lines, Op op) {
    BufferRecord* buffer = at.get()->buffer;
    (void)last_line;
    for (int32_t i = 0; i < lines; ++i) {
        int rc = op(at);
        if (rc < 0) return rc;
        if (i + 1 == lines) break;
        LinePosition line = at.line();
        rc = NextLine(TextCache(), &line, *buffer->text);
        if (rc < 0) return rc == kErrBottomOfFile ? 0 : rc;
        at.set_line(line);
    }
    return 0;
}

// The number of lines from the begin record's line to the end record's line.
int32_t SelectedLineCount(const SelectionOpContext& op) {
    return LineNumberOf(op.buffer, LineOf(*op.end)) - LineNumberOf(op.buffer, LineOf(*op.begin)) + 1;
}

// What every operation does with the walk's status: rc gets it, an error is reported.
int SetRcOrReport(int status) {
    return status < 0 ? Macros().HandleRunTimeError(status) : Macros().SetMacroRc(status);
}

PositionRing Ring(BufferRecord* buffer) {
    return RingOf(buffer);
}

// Deletes a character selection: the begin line from the begin column and the end line up to
// `end_columns` columns are cut, the middle lines removed, and the end line's rest joined to
// the begin line. `through_line_end`: the end takes in the end line's line end.
int DeleteCharacters(SelectionOpContext& op, bool hex) {
    BufferRecord* buffer = op.buffer;
    TextStore& store = *buffer->text;
    const int32_t inclusive = (op.begin->selection_flags & kSelectionNonInclusive) ? 0 : 1;
    LinePosition begin_line = LineOf(*op.begin);
    LinePosition end_line = LineOf(*op.end);
    int32_t begin_column = op.begin_column;
    int32_t end_columns = op.end_column + inclusive;
    const bool one_line = SameLine(begin_line, end_line);
    if (one_line && end_columns <= begin_column) return 0;
    // An end that takes in its line's end: the selection runs to column 0 of the next line, or
    // at the buffer's end through that last line end.
    bool through_last_line_end = false;
    if (end_columns > DisplayLineLength(buffer, end_line)) {
        LinePosition next = end_line;
        const int rc = NextLine(TextCache(), &next, store);
        if (rc == 0) {
            end_line = next;
            end_columns = 0;
        } else if (rc == kErrBottomOfFile) {
            through_last_line_end = true;
        } else {
            return rc;
        }
    }
    WalkPosition begin_at(buffer, begin_line);
    WalkPosition end_at(buffer, end_line);
    if (!begin_at.ok() || !end_at.ok()) return kErrTooManySelections;
    const bool same_line = SameLine(begin_line, end_line);
    if (same_line) {
        const int32_t width = through_last_line_end ? INT32_MAX / 2 : end_columns - begin_column;
        int rc = DeleteColumns(begin_at, begin_column, width, through_last_line_end || hex);
        if (rc < 0) return rc;
        PositionRing ring = Ring(buffer);
        return AdjustColumnsOnLine(ring, begin_column, -std::min(width, 1 << 20), 0,
                                   begin_at.line());
    }
    // The whole lines between go first, so that the end line follows the begin line.
    const int32_t middle = LineNumberOf(buffer, end_line) - LineNumberOf(buffer, begin_line) - 1;
    if (middle > 0) {
        LinePosition first = begin_at.line();
        int rc = NextLine(TextCache(), &first, store);
        if (rc < 0) return rc;
        if ((rc = DeleteLineRun(buffer, first, middle)) < 0) return rc;
    }
    // The begin line loses everything from the begin column, its line end too (padded with
    // blanks when it is shorter than the column).
    BufferEdit edit(buffer);
    int64_t length = LineLength(buffer, begin_at.line(), false);
    if (length < 0) return int(length);
    int64_t start = PhysicalStart(begin_at, begin_column);
    if (start < 0) return int(start);
    int rc = 0;
    if (start > length) {
        rc = InsertLineChars(edit.edit(), begin_at.line(), length, ' ', start - length);
        if (rc < 0) return rc;
    }
    const int64_t full = LineLength(buffer, begin_at.line(), true);
    if (full < 0) return int(full);
    PositionRing ring = Ring(buffer);
    AdjustColumnsOnLine(ring, begin_column, -(1 << 20), 0, begin_at.line());
    if ((rc = hDeleteLineText(edit.edit(), begin_at.line(), start, full - start)) < 0) return rc;
    // The end line's rest, with its line end, follows.
    const int64_t end_full = LineLength(buffer, end_at.line(), true);
    if (end_full < 0) return int(end_full);
    const int64_t rest =
        through_last_line_end ? end_full : PhysicalStart(end_at, end_columns);
    if (rest < 0) return int(rest);
    if (rest < end_full) {
        rc = hCopyLineText(edit.edit(), begin_at.line(), start, store, end_at.line(), rest,
                           end_full - rest);
        if (rc < 0) return rc;
    }
    // Positions on the old end line go onto the joined line, past the begin column.
    AdjustColumnsOnLine(ring, 0, -end_columns, 0, end_at.line());
    AdjustColumnsOnLine(ring, 0, begin_column, -1, end_at.line());
    return DeleteLineRun(buffer, end_at.line(), 1);
}

int DeleteLines(SelectionOpContext& op) {
    return DeleteLineRun(op.buffer, LineOf(*op.begin), SelectedLineCount(op));
}

int DeleteBlock(SelectionOpContext& op) {
    WalkPosition at(op.buffer, LineOf(*op.begin));
    if (!at.ok()) return kErrTooManySelections;
    const int32_t column = op.begin_column, width = op.width;
    return ForEachLine(at, LineOf(*op.end), SelectedLineCount(op), [&](WalkPosition& line) {
        int rc = DeleteColumns(line, column, width, false);
        if (rc < 0) return rc;
        PositionRing ring = Ring(op.buffer);
        return AdjustColumnsOnLine(ring, column, -width, 0, line.line());
    });
}

// Marks the selection's lines for repaint and prepares the context; the preparation's status.
int Prepare(PositionRecord* begin, int32_t allowed) {
    const int rc = PrepareSelectionOp(begin, allowed);
    if (rc < 0) return rc;
    MarkBufferRefresh(SelectionOp().buffer, kRepaintSelectedLines);
    return 0;
}

// Prepares the context as Prepare does, and leaves the active selection extending when it
// was: the operation works on where it stands now and the user goes on selecting afterwards.
int PrepareKeepingMarkKind(PositionRecord* begin, int32_t allowed) {
    const int32_t active = ActiveSelection();
    PositionRecord* active_begin = active >= 0 ? SelectionBegin(active) : nullptr;
    const uint8_t kind = active_begin != nullptr ? active_begin->mark_kind : 0;
    const int rc = Prepare(begin, allowed);
    if (active_begin != nullptr) active_begin->mark_kind = kind;
    return rc;
}

// The lines a shift works on: a character selection counts as a line selection, without a
// last line that a non-inclusive end in column 0 does not reach.
int32_t ShiftedLineCount(const SelectionOpContext& op) {
    int32_t lines = SelectedLineCount(op);
    if (op.type == kSelectionChar && lines > 1 && op.end_column == 0 &&
        (op.begin->selection_flags & kSelectionNonInclusive)) {
        --lines;
    }
    return lines;
}

template <typename Op>
int ShiftSelectedLines(PositionRecord* begin, Op op) {
    int rc = PrepareKeepingMarkKind(begin, kAllTypes);
    if (rc < 0) return rc;
    SelectionOpContext& op_context = SelectionOp();
    const int32_t column = op_context.type == kSelectionBlock ? op_context.begin_column : 0;
    WalkPosition at(op_context.buffer, LineOf(*op_context.begin));
    if (!at.ok()) return kErrTooManySelections;
    rc = ForEachLine(at, LineOf(*op_context.end), ShiftedLineCount(op_context),
                     [&](WalkPosition& line) { return op(line, column); });
    return SetRcOrReport(rc);
}

}  // namespace

int DeleteSelectedText(PositionRecord* begin, int32_t flags) {
    int rc = Prepare(begin, kAllTypes);
    if (rc < 0) return rc;
    SelectionOpContext& op = SelectionOp();
    switch (op.type) {
        case kSelectionLine:
            rc = DeleteLines(op);
            break;
        case kSelectionChar:
            rc = DeleteCharacters(op, (flags & 1) != 0);
            break;
        default:
            rc = DeleteBlock(op);
    }
    Deselect(begin);
    MarkBufferRefresh(op.buffer, kRepaintBuffer);
    LeaveTopLineFlag() = true;
    Host().RestoreProcessOutputLine();
    return SetRcOrReport(rc);
}

int FillSelectionColumns(PositionRecord* begin, char fill) {
    int rc = PrepareKeepingMarkKind(begin, kAllTypes);
    if (rc < 0) return rc;
    SelectionOpContext& op = SelectionOp();
    op.fill = fill;
    const int32_t inclusive = (begin->selection_flags & kSelectionNonInclusive) ? 0 : 1;
    const int32_t lines = SelectedLineCount(op);
    WalkPosition at(op.buffer, LineOf(*op.begin));
    if (!at.ok()) return kErrTooManySelections;
    int32_t index = 0;
    rc = ForEachLine(at, LineOf(*op.end), lines, [&](WalkPosition& line) {
        const bool first = index == 0, last = ++index == lines;
        if (op.type == kSelectionLine) return FillColumns(line, 0, -1, fill);
        if (op.type == kSelectionBlock) return FillColumns(line, op.begin_column, op.width, fill);
        if (first && last) {
            return FillColumns(line, op.begin_column,
                               std::max(op.end_column + inclusive - op.begin_column, 0), fill);
        }
        if (first) {
            const int32_t width = DisplayLineLength(op.buffer, line.line()) - op.begin_column;
            return FillColumns(line, op.begin_column, std::max(width, 0), fill);
        }
        if (last) return FillColumns(line, 0, op.end_column + inclusive, fill);
        return FillColumns(line, 0, -1, fill);
    });
    return SetRcOrReport(rc);
}

int ShiftSelectedLinesLeft(PositionRecord* begin) {
    return ShiftSelectedLines(begin, [](WalkPosition& line, int32_t column) {
        return DeleteColumns(line, column, 1, false);
    });
}

int ShiftSelectedLinesRight(PositionRecord* begin) {
    return ShiftSelectedLines(begin, [](WalkPosition& line, int32_t column) {
        return InsertBlanks(line, column, 1);
    });
}

int ReflowSelection(PositionRecord* begin) {
    const int rc = PrepareKeepingMarkKind(begin, kAllowLine | kAllowMessageLineOrBlock);
    if (rc < 0) return rc;
    const SelectionOpContext& op = SelectionOp();
    const uint8_t kind = op.type == kSelectionBlock ? kReflowBlock : kReflowLines;
    return SetRcOrReport(ReflowParagraphs(op.begin, op.end, kind));
}

// ---- API exports.

namespace {

// The selection an export names, in the window made current by `call`; the check's status.
int ExportSelection(WindowCall& call, int32_t* handle, bool halt_without_view) {
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    if (call.view() == nullptr) {
        return halt_without_view ? Macros().HandleRunTimeError(kErrNotAllowedOnObject)
                                 : kErrNotAllowedOnObject;
    }
    if (*handle < 0) *handle = ActiveSelection();
    const int rc = CheckSelectionHandle(*handle, true);
    if (rc < 0) return halt_without_view ? Macros().HandleRunTimeError(rc) : rc;
    return 0;
}

bool InHexMode(const PositionRecord* begin) {
    return begin->selection_type != 0 && begin->buffer != nullptr && begin->buffer->hex_view != 0;
}

}  // namespace

int NXDELETESELECTION(int32_t window_id, int32_t handle, int32_t flags) {
    WindowCall call(window_id);
    int rc = ExportSelection(call, &handle, true);
    if (rc < 0) return rc;
    PositionRecord* begin = SelectionBegin(handle);
    BufferRecord* buffer = begin->buffer;
    if (flags == -1) flags = InHexMode(begin) ? 1 : 0;
    rc = DeleteSelectedText(begin, flags);
    if (call.view() != nullptr && call.view()->buffer == buffer) call.view()->hex_digit = 0;
    return rc;
}

int NXFILLSELECTION(int32_t window_id, int32_t handle, char fill) {
    WindowCall call(window_id);
    const int rc = ExportSelection(call, &handle, true);
    if (rc < 0) return rc;
    return FillSelectionColumns(SelectionBegin(handle), fill);
}

int NXSHIFTSELECTIONLEFT(int32_t window_id, int32_t handle, int32_t) {
    WindowCall call(window_id);
    const int rc = ExportSelection(call, &handle, true);
    if (rc < 0) return rc;
    return ShiftSelectedLinesLeft(SelectionBegin(handle));
}

int NXSHIFTSELECTIONRIGHT(int32_t window_id, int32_t handle, int32_t, char) {
    WindowCall call(window_id);
    const int rc = ExportSelection(call, &handle, true);
    if (rc < 0) return rc;
    return ShiftSelectedLinesRight(SelectionBegin(handle));
}

int NXQSELECTEDTEXTLENGTH(int32_t window_id, int32_t handle, int32_t, const char* separator,
                          int32_t separator_length) {
    WindowCall call(window_id);
    const int rc = ExportSelection(call, &handle, false);
    if (rc < 0) return rc;
    PositionRecord* begin = SelectionBegin(handle);
    if (begin->selection_type == 0) return 0;
    TrackSelectionToCursor();
    int32_t lines = 0;
    const int64_t size = SelectionTextSize(begin, &lines, separator, separator_length);
    return int(std::clamp<int64_t>(size, INT32_MIN, INT32_MAX));
}

int NXGETSELECTEDTEXT(int32_t window_id, char* buffer, int32_t size, int32_t handle, int32_t,
                      const char* separator, int32_t separator_length) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    WindowCall call(window_id);
    const int rc = ExportSelection(call, &handle, false);
    if (rc < 0) return rc;
    PositionRecord* begin = SelectionBegin(handle);
    if (begin->selection_type == 0 || buffer == nullptr) return 0;
    TrackSelectionToCursor();
    std::string text;
    int32_t lines = 0;
    if (SelectionText(begin, SeparatorOf(separator, separator_length), -1, &text, &lines) < 0) {
        return 0;
    }
    if (int64_t(text.size()) + 1 > size) return 0;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = '\0';
    return int32_t(text.size());
}

}  // namespace engine
