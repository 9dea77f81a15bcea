#include "engine/editing/selections/selection_copy.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/reflow_paragraphs.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/cursor/text_insertion.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selection_copy_outline.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selection_operations.h"
#include "engine/editing/selections/selection_text.h"
#include "engine/editing/selections/selection_walk.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/tab_stops.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kRepaintSelectedLines = 0x3;
constexpr int32_t kAllTypes = kAllowLine | kAllowChar;

int Report(int status) {
    return status < 0 ? Macros().HandleRunTimeError(status) : Macros().SetMacroRc(status);
}

bool NonInclusive(const PositionRecord* begin) {
    return (begin->selection_flags & kSelectionNonInclusive) != 0;
}

// Puts the selection's records on the given lines and columns (both stay in the ring, the
// begin directly before the end).
void PlaceSelection(PositionRecord* begin, const LinePosition& first, int32_t first_column,
                    const LinePosition& last, int32_t last_column) {
    PositionRecord* end = SelectionEndRecord(begin);
    SetLine(begin, first);
    begin->column = first_column;
    SetLine(end, last);
    end->column = last_column;
}

// True when the cursor lies inside the text of a character selection.
bool CursorInsideCharacters(const SelectionOpContext& op, int32_t cursor_line, int32_t first,
                            int32_t last) {
    const int32_t column = op.view_column;
    const int32_t end_limit = op.end_column - (NonInclusive(op.begin) ? 1 : 0);
    if (cursor_line < first || cursor_line > last) return false;
    if (first == last) return column > op.begin_column && column <= end_limit;
    if (cursor_line > first && cursor_line < last) return true;
    if (cursor_line == first) return column > op.begin_column;
    return column <= end_limit;
}

// The positions on the line that follow text and stand at or after the column (the end of a
// two-position selection only when strictly after it), except the two given.
std::vector<PositionRecord*> PositionsFrom(BufferRecord* buffer, const LinePosition& line,
                                           int32_t column, const PositionRecord* skip,
                                           const PositionRecord* skip_too) {
    std::vector<PositionRecord*> found;
    PositionRecord* head = buffer->position_ring;
    if (head == nullptr) return found;
    PositionRecord* p = head;
    do {
        const int32_t e = IsSelectionEnd(p) ? 1 : 0;
        if (p != skip && p != skip_too && p->column_follows_text && SameLine(LineOf(*p), line) &&
            column <= p->column - e) {
            found.push_back(p);
        }
        p = p->buffer_next;
    } while (p != head);
    return found;
}

// Mode bits of a copy: hex mode; copied lines keep the imaginary-line flag.
constexpr int32_t kCopyHex = 1;
constexpr int32_t kCopyImaginaryLines = 8;
constexpr uint32_t kCopiedFlagsWithImaginary = 0x3FF800;

// The flags copied lines keep in a copy of this mode.
uint32_t CopiedFlagsFor(int32_t mode) {
    const bool imaginary = mode != -1 && (mode & kCopyImaginaryLines) != 0;
    return imaginary ? kCopiedFlagsWithImaginary : kCopiedLineFlags;
}

// Copies the lines of a line selection after the cursor's line, the copies keeping the flags
// of `copied_flags`; the selection then marks the copies.
int CopyLines(SelectionOpContext& op, uint32_t copied_flags) {
    BufferRecord* source = op.buffer;
    BufferRecord* destination = op.view_buffer;
    const int32_t first = LineNumberOf(source, LineOf(*op.begin));
    const int32_t last = LineNumberOf(source, LineOf(*op.end));
    if (source == destination) {
        const int32_t cursor = LineNumberOf(source, LineOf(*op.view));
        if (cursor >= first && cursor < last) return kErrSourceDestinationConflict;
    }
    LinePosition at = LineOf(*op.view);
    BufferEdit edit(destination);
    edit.edit().copied_flags_mask = copied_flags;
    int32_t copied = 0;
    const int rc = CopyLineRun(edit.edit(), &at, *source->text, LineOf(*op.begin),
                               LineOf(*op.end), &copied);
    if (rc < 0) return rc;
    LinePosition copy_first = at;
    for (int32_t i = 1; i < copied; ++i) {
        if (PrevLine(TextCache(), &copy_first, *destination->text) < 0) break;
    }
    PlaceSelection(op.begin, copy_first, 0, at, 0);
    return 0;
}

// Hex mode: a line's stored line end is part of it. The buffer's first line-end character
// stands for its last one while the scope lasts (so the CR of a CR LF pair is a byte of the
// line), and the cursor may stand on the line-end bytes.
class HexLineEnds {
  public:
    HexLineEnds(BufferRecord* buffer, bool hex) : store_(hex ? buffer->text : nullptr) {
        if (store_ == nullptr) return;
        saved_ = store_->first_line_end;
        store_->first_line_end = store_->last_line_end;
    }
    ~HexLineEnds() {
        if (store_ != nullptr) store_->first_line_end = saved_;
    }
    HexLineEnds(const HexLineEnds&) = delete;
    HexLineEnds& operator=(const HexLineEnds&) = delete;

  private:
    TextStore* store_;
    uint8_t saved_ = 0;
};

// A hex cursor past the last byte of its line's line end goes to column 0 of the next line
// (a new last line when there is none).
int MoveHexCursorPastLineEnd(PositionRecord* view) {
    BufferRecord* buffer = view->buffer;
    TextStore& store = *buffer->text;
    LinePosition line = LineOf(*view);
    const int64_t length = QueryLineLength(TextCache(), false, line, store);
    if (length < 0) return int(length);
    const int64_t full = QueryLineLength(TextCache(), true, line, store);
    if (full < 0) return int(full);
    const int32_t physical = ExpandTabAtColumn(view, view->column);
    if (physical < 0) return physical;
    if (full == length || physical - 1 < full) return 0;
    int rc = NextLine(TextCache(), &line, store);
    if (rc == kErrBottomOfFile) {
        BufferEdit edit(buffer);
        rc = hinsertline(edit.edit(), &line, nullptr, 0);
    }
    if (rc < 0) return rc;
    SetLine(view, line);
    view->column = 0;
    ShiftCursorRow(CurrentWindow(), 1, 1);
    return 0;
}

// Inserts the text of a character selection at the cursor; the selection then marks it. In
// hex mode the text goes in byte for byte: line ends are the destination's own bytes (no
// padding past a line's end), and the bytes of the source's line ends are copied as they are.
int CopyCharacters(SelectionOpContext& op, bool hex) {
    BufferRecord* source = op.buffer;
    BufferRecord* destination = op.view_buffer;
    HexLineEnds hex_line_ends(destination, hex);
    if (hex) {
        const int rc = MoveHexCursorPastLineEnd(op.view);
        if (rc < 0) return rc;
        op.view_column = op.view->column;
        if (source == destination) {
            op.cursor_vs_begin = ComparePositions(LineOf(*op.view), LineOf(*op.begin));
            op.cursor_vs_end = ComparePositions(LineOf(*op.view), LineOf(*op.end));
        }
    }
    const int32_t first = LineNumberOf(source, LineOf(*op.begin));
    const int32_t last = LineNumberOf(source, LineOf(*op.end));
    if (source == destination &&
        CursorInsideCharacters(op, LineNumberOf(source, LineOf(*op.view)), first, last)) {
        return kErrSourceDestinationConflict;
    }
    // The source's own line end never stands inside one of its lines: it separates them.
    const uint8_t line_end = source->text->last_line_end;
    const std::string separator(1, char(line_end));
    std::string text;
    int32_t lines = 0;
    int rc = SelectionText(op.begin, separator, -1, &text, &lines);
    if (rc < 0) return rc;
    PositionRecord* view = op.view;
    const int32_t cursor_column = view->column;
    const int32_t physical = ExpandTabAtColumn(view, cursor_column);
    if (physical < 0) return physical;
    WalkPosition at(destination, LineOf(*view), cursor_column);
    if (!at.ok()) return kErrTooManySelections;
    // Positions after the cursor on its line follow the text they stand on to where the
    // insertion ends; the cursor stays where the copy starts.
    const std::vector<PositionRecord*> followers =
        PositionsFrom(destination, LineOf(*view), cursor_column, view, at.get());
    int64_t column = physical - 1;
    int32_t breaks = 0;
    rc = InsertTextWithLineEnds(at.get(), text.data(), int64_t(text.size()), &column, &breaks,
                                hex, line_end, line_end);
    const int32_t after = TranslateViewColumn(at.get(), int32_t(column + 1), 'I') - 1;
    for (PositionRecord* p : followers) {
        SetLine(p, at.line());
        p->column += after - cursor_column;
    }
    if (rc < 0) return rc;
    const bool ends_with_line_end = !text.empty() && uint8_t(text.back()) == line_end;
    const int32_t inclusive = ends_with_line_end || NonInclusive(op.begin) ? 0 : 1;
    if (ends_with_line_end) op.begin->selection_flags |= kSelectionNonInclusive;
    PlaceSelection(op.begin, LineOf(*view), cursor_column, at.line(),
                   std::max(after - inclusive, 0));
    return 0;
}

// The rows of a block selection, each exactly `width` columns (tabs expanded, blanks past the
// line).
int ReadBlockRows(const SelectionOpContext& op, std::vector<std::string>* rows) {
    std::string text;
    int32_t lines = 0;
    const char separator = '\n';
    const int rc = SelectionText(op.begin, std::string_view(&separator, 1), -1, &text, &lines);
    if (rc < 0) return rc;
    rows->clear();
    const size_t width = size_t(op.width);
    for (size_t at = 0; at + width < text.size() + 1 && rows->size() < size_t(lines);
         at += width + 1) {
        rows->push_back(text.substr(at, width));
    }
    return 0;
}

// Writes `row` at display column `column` of the walk position's line: inserted, or over the
// columns already there (overlay); a short line is padded with blanks first.
int WriteBlockRow(WalkPosition& at, int32_t column, const std::string& row, bool overlay) {
    BufferRecord* buffer = at.get()->buffer;
    const int32_t start = ExpandTabAtColumn(at.get(), column);
    if (start < 0) return start;
    BufferEdit edit(buffer);
    int64_t length = QueryLineLength(TextCache(), false, at.line(), *buffer->text);
    if (length < 0) return int(length);
    const int64_t h = start - 1;
    int rc = 0;
    if (overlay && h < length) {
        const int32_t stop = ExpandTabAtColumn(at.get(), column + int32_t(row.size()));
        if (stop < 0) return stop;
        length = QueryLineLength(TextCache(), false, at.line(), *buffer->text);
        const int64_t count = std::min<int64_t>(stop - 1, length) - h;
        if (count > 0 && (rc = hDeleteLineText(edit.edit(), at.line(), h, count)) < 0) return rc;
        length -= std::max<int64_t>(count, 0);
    }
    if (length < h && (rc = InsertLineChars(edit.edit(), at.line(), length, ' ', h - length)) < 0) {
        return rc;
    }
    return hInsertLineText(edit.edit(), at.line(), h, reinterpret_cast<const uint8_t*>(row.data()),
                           int64_t(row.size()), nullptr);
}

// Replaces the block's columns of every source line that reaches them by blanks (adjust) or
// removes them (move).
int ClearSource(const SelectionOpContext& op, bool remove) {
    WalkPosition at(op.buffer, LineOf(*op.begin));
    if (!at.ok()) return kErrTooManySelections;
    const int32_t lines = LineNumberOf(op.buffer, LineOf(*op.end)) -
                          LineNumberOf(op.buffer, LineOf(*op.begin)) + 1;
    const std::string blanks(size_t(op.width), ' ');
    for (int32_t i = 0; i < lines; ++i) {
        const int32_t start = ExpandTabAtColumn(at.get(), op.begin_column);
        if (start < 0) return start;
        int64_t length = QueryLineLength(TextCache(), false, at.line(), *op.buffer->text);
        if (length < 0) return int(length);
        if (start - 1 < length) {
            const int32_t stop = ExpandTabAtColumn(at.get(), op.begin_column + op.width);
            if (stop < 0) return stop;
            length = QueryLineLength(TextCache(), false, at.line(), *op.buffer->text);
            BufferEdit edit(op.buffer);
            const int64_t count = std::min<int64_t>(stop - 1, length) - (start - 1);
            int rc = hDeleteLineText(edit.edit(), at.line(), start - 1, count);
            if (rc == 0 && !remove) {
                rc = hInsertLineText(edit.edit(), at.line(), start - 1,
                                     reinterpret_cast<const uint8_t*>(blanks.data()), count,
                                     nullptr);
            }
            if (rc < 0) return rc;
        }
        if (i + 1 == lines) break;
        LinePosition line = at.line();
        const int rc = NextLine(TextCache(), &line, *op.buffer->text);
        if (rc < 0) return rc;
        at.set_line(line);
    }
    return 0;
}

// Writes the rows from the destination line down, appending empty lines at the buffer's end.
int WriteBlockRows(BufferRecord* buffer, const LinePosition& first_line, int32_t column,
                   const std::vector<std::string>& rows, bool overlay, LinePosition* last_line) {
    WalkPosition at(buffer, first_line);
    if (!at.ok()) return kErrTooManySelections;
    for (size_t i = 0; i < rows.size(); ++i) {
        int rc = WriteBlockRow(at, column, rows[i], overlay);
        if (rc < 0) return rc;
        *last_line = at.line();
        if (i + 1 == rows.size()) break;
        LinePosition line = at.line();
        rc = NextLine(TextCache(), &line, *buffer->text);
        if (rc == kErrBottomOfFile) {
            line = at.line();
            BufferEdit edit(buffer);
            rc = hinsertline(edit.edit(), &line, nullptr, 0);
        }
        if (rc < 0) return rc;
        at.set_line(line);
    }
    return 0;
}

// Indentation that reaches past this column is left alone.
constexpr int32_t kRetabColumnLimit = 1024;

// Rewrites the leading white space of the line as the buffer's indentation for the same
// display width, when the line's first non-blank stands at or right of `column`.
int RetabLine(WalkPosition& at, int32_t column, const TabStops* stops) {
    BufferRecord* buffer = at.get()->buffer;
    const uint8_t* text = nullptr;
    const int64_t length = GetLineText(TextCache(), &text, false, at.line(), *buffer->text);
    if (length < 0) return int(length);
    const int32_t limit = MaxTabColumn();
    int64_t count = 0;
    while (count < length && count <= limit && (text[count] == ' ' || text[count] == '\t')) {
        ++count;
    }
    if (count >= limit) return 0;
    const int32_t first = TranslateTextColumn(text, length, int32_t(count + 1), 'I', stops);
    if (first < column || first > kRetabColumnLimit) return 0;
    const std::string indent = MakeIndent(first - 1, buffer);
    if (indent.size() == size_t(count) &&
        std::equal(indent.begin(), indent.end(), reinterpret_cast<const char*>(text))) {
        return 0;
    }
    BufferEdit edit(buffer);
    int rc = count > 0 ? hDeleteLineText(edit.edit(), at.line(), 0, count) : 0;
    if (rc == 0 && !indent.empty()) {
        rc = hInsertLineText(edit.edit(), at.line(), 0,
                             reinterpret_cast<const uint8_t*>(indent.data()),
                             int64_t(indent.size()), nullptr);
    }
    return rc;
}

}  // namespace

int RetabIndentation(PositionRecord* begin, int32_t column) {
    BufferRecord* buffer = begin->buffer;
    if (begin->selection_type == 0 || buffer == nullptr || buffer->indent_with_tabs == 0 ||
        column > MaxTabColumn()) {
        return 0;
    }
    const PositionRecord* end = SelectionEndRecord(begin);
    const int32_t lines =
        LineNumberOf(buffer, LineOf(*end)) - LineNumberOf(buffer, LineOf(*begin)) + 1;
    WalkPosition at(buffer, LineOf(*begin));
    if (!at.ok()) return kErrTooManySelections;
    // The indentation follows the tab stops of the buffer it is written into.
    SetTextColumnBuffer(buffer);
    const TabStops* stops = ColumnStops(buffer);
    int rc = 0;
    for (int32_t i = 0; i < lines && rc == 0; ++i) {
        rc = RetabLine(at, column, stops);
        if (rc < 0 || i + 1 == lines) break;
        LinePosition line = at.line();
        rc = NextLine(TextCache(), &line, *buffer->text);
        if (rc == 0) at.set_line(line);
    }
    SetTextColumnBuffer(nullptr);
    return rc == kErrBottomOfFile ? 0 : rc;
}

int BlockCopyOp(PositionRecord* begin, int32_t kind, bool remove_source) {
    SelectionOpContext& op = SelectionOp();
    MarkBufferRefresh(op.buffer, kRepaintSelectedLines);
    std::vector<std::string> rows;
    int rc = ReadBlockRows(op, &rows);
    if (rc < 0) return Report(rc);
    const bool remove = kind == kBlockAdjust || remove_source;
    int32_t column = op.view_column;
    PositionRecord* view = op.view;
    // A move on its own lines: the source goes first, and the text right of it moves left.
    const bool same_lines = remove_source && op.buffer == op.view_buffer &&
                            op.cursor_vs_begin == 0;
    WalkPosition destination(op.view_buffer, LineOf(*view));
    if (!destination.ok()) return Report(kErrTooManySelections);
    if (remove && (same_lines || kind == kBlockAdjust)) {
        if ((rc = ClearSource(op, remove_source)) < 0) return Report(rc);
        if (same_lines && column > op.end_column) column -= op.width;
    }
    LinePosition last_line = destination.line();
    rc = WriteBlockRows(op.view_buffer, destination.line(), column, rows, kind != kBlockCopy,
                        &last_line);
    if (rc < 0) return Report(rc);
    if (remove_source && !same_lines) {
        // The source is removed by the caller (MoveSelectionToCursor) through its clone.
    }
    begin->selection_type = kSelectionBlock;
    PlaceSelection(begin, destination.line(), column, last_line, column + op.width - 1);
    return Report(0);
}

int CopyToCursorOp(PositionRecord* begin, bool remove_source, int32_t mode) {
    const int32_t active = ActiveSelection();
    const uint8_t active_kind = active >= 0 ? SelectionBegin(active)->mark_kind : 0;
    int rc = PrepareSelectionOp(begin, kAllTypes);
    if (rc < 0) return rc;
    SelectionOpContext& op = SelectionOp();
    if (op.view == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
    if (op.type != kSelectionLine && OnLineZero(op.view)) return Report(kErrSourceDestinationConflict);
    MarkBufferRefresh(op.buffer, kRepaintSelectedLines);
    MarkViewRefresh(op.view, kRepaintSelectedLines);
    if (op.type == kSelectionBlock) {
        rc = BlockCopyOp(begin, kBlockCopy, remove_source);
        if (rc == 0) rc = Report(RetabIndentation(begin, begin->column));
    } else {
        const CopyOutline outline = ReadCopyOutline(op);
        // Hex mode (mode bit 0; -1: the cursor buffer's hex display) copies characters
        // byte-wise.
        const bool hex = mode == -1 ? op.view_buffer->hex_view != 0 : (mode & kCopyHex) != 0;
        rc = op.type == kSelectionLine ? CopyLines(op, CopiedFlagsFor(mode))
                                       : CopyCharacters(op, hex);
        if (rc == 0) rc = FixCopiedOutline(outline, begin);
        rc = Report(rc);
    }
    // The persistent bit of a fixed active selection survives the copy.
    if (active >= 0 && (active_kind & kMarkPersistent) && (active_kind & kMarkTwoPosition)) {
        SelectionBegin(active)->mark_kind |= kMarkPersistent;
    }
    return rc;
}

int MoveSelectionToCursor(PositionRecord* begin) {
    int rc = PrepareSelectionOp(begin, kAllTypes);
    if (rc < 0) return rc;
    SelectionOpContext& op = SelectionOp();
    if (op.view == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
    if (op.type != kSelectionLine && OnLineZero(op.view)) return Report(kErrSourceDestinationConflict);
    if (op.type == kSelectionBlock && op.buffer == op.view_buffer) {
        const int32_t height = LineNumberOf(op.buffer, LineOf(*op.end)) -
                               LineNumberOf(op.buffer, LineOf(*op.begin)) + 1;
        const int32_t cursor = LineNumberOf(op.buffer, LineOf(*op.view));
        const int32_t top = LineNumberOf(op.buffer, LineOf(*op.begin));
        const int32_t bottom = top + height - 1;
        if (cursor + height - 1 >= top && cursor <= bottom) {
            if (cursor != top) return Report(kErrSourceDestinationConflict);
            if (op.begin_column < op.view_column && op.view_column <= op.end_column) {
                return Report(kErrSourceDestinationConflict);
            }
            rc = BlockCopyOp(begin, kBlockCopy, true);
            return rc == 0 ? Report(RetabIndentation(begin, begin->column)) : rc;
        }
    }
    const int32_t clone = CloneSelection(begin->id);
    if (clone < 0) return Report(kErrTooManySelections);
    PositionRecord* source = SelectionBegin(clone);
    // Here a block's copy never shares a line with its source (that case was handled above),
    // and the clone of a character selection moves with the inserted text.
    rc = CopyToCursorOp(begin, false, 4);
    if (rc == 0) rc = DeleteSelectedText(source, 6);
    ReleaseSelection(clone);
    return rc;
}

int NXCOPYTOCURSOR(int32_t handle, int32_t mode) {
    WindowRecord* window = CurrentWindow();
    if (TextView(window) == nullptr) return Macros().HandleRunTimeError(kErrNotAllowedOnObject);
    if (handle < 0) handle = ActiveSelection();
    const int rc = CheckSelectionHandle(handle, true);
    if (rc < 0) return Macros().HandleRunTimeError(rc);
    return CopyToCursorOp(SelectionBegin(handle), false, mode);
}

}  // namespace engine
