/*
 * Shows a buffer as rows of hex digits with the same bytes as characters beside them, and maps
 * between byte offsets, screen cells and pixels. A row holds four bytes per group, and the same
 * column arithmetic serves drawing, cursor placement and mouse hits, so a change to one must be
 * made in the others. While the view is attached, hex_top and hex_left say what is shown and
 * LocateHexCursor shifts them to keep the cursor visible; once detached, top_point_offset and
 * detached_left take over until AttachHexTop copies them back. Changes only mark refresh bits, and
 * painting follows later.
 */
#include "engine/display/rows/hex_view.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/display/painting/compare_paint.h"
#include "engine/display/rows/scroll_bars.h"
#include "engine/display/rows/window_rows.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/screen_line_image.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/selections/selection_marks.h"
#include "engine/editing/selections/selections.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kRowsMovedAndCursor = 0x1080;
constexpr uint32_t kMovedAndScrolled = 0x10b0;
constexpr uint32_t kGroupsChanged = 0x1001;
constexpr char kDigits[] = "0123456789ABCDEF";

int64_t BufferSize(const PositionRecord* view) {
    return view->buffer->text != nullptr ? view->buffer->text->size : 0;
}

// A negative offset counts as 0, which keeps the divisions and remainders by row length from going
// negative.
int64_t CursorOffset(const PositionRecord* view) {
    return std::max<int64_t>(QueryOffset(view), 0);
}

// The offset limited to the buffer and rounded down to a row start.
int64_t RowStartOf(int64_t offset, int64_t size, int32_t row_bytes) {
    // With 16 bytes a row, offset 37 gives 32. The size itself is a valid offset, so a buffer of
    // exactly 32 bytes can give 32, the start of an empty row after the last byte.
    offset = std::clamp<int64_t>(offset, 0, size);
    return offset - offset % row_bytes;
}

bool Usable(const WindowRecord* w) {
    return w != nullptr && w->current_view != nullptr && w->current_view->buffer != nullptr &&
           w->current_view->buffer->text != nullptr && w->edit_screen != nullptr &&
           w->edit_screen->width_table != nullptr;
}

// The cell's column in the row: digits (nibble + two per byte + a blank per group) or the
// character pane.
int32_t CellColumn(int32_t groups, int32_t in_row, uint8_t pane, uint8_t nibble) {
    // A group takes nine digit columns, eight digits and a blank. With 4 groups, byte 5 of a row
    // has its second digit at 1 + 10 + 1 = 12 and its character at 36 + 5 = 41.
    if (pane == kHexDigitPane) return nibble + 2 * in_row + in_row / 4;
    return 9 * groups + in_row;
}

// The range of offsets the active selection covers in this buffer; false when none shows.
bool HexSelection(const PositionRecord* view, int64_t* first, int64_t* last) {
    // Both ends are inclusive, and they are written only when the result is true, so the caller
    // must start them as an empty range.
    const int32_t handle = ActiveSelection();
    if (handle < 0) return false;
    const PositionRecord* begin = SelectionBegin(handle);
    if (begin == nullptr || begin->selection_type == 0 || begin->buffer != view->buffer) {
        return false;
    }
    if (IsSingleMark(begin) || begin->buffer_next == nullptr) return false;
    const PositionRecord* end = begin->buffer_next;
    TextStore& store = StoreOf(view);
    switch (begin->selection_type) {
        // With the non-inclusive flag an end at offset 20 makes 19 the last selected byte.
        case kSelectionChar:
            *first = QueryOffset(begin);
            *last = QueryOffset(end) - ((begin->selection_flags & kSelectionNonInclusive) ? 1 : 0);
            return true;
        case kSelectionLine: {
            // Whole lines are covered: the range runs to the byte before the line after the end,
            // or to the buffer's last byte when there is no next line to step to.
            const LinePosition b = LineOf(*begin);
            LinePosition after = LineOf(*end);
            *first = std::max<int64_t>(b.block_base + b.line_offset, 0);
            *last = NextLine(TextCache(), &after, store) == 0
                        ? after.block_base + after.line_offset - 1
                        : store.size - 1;
            return true;
        }
        default:
            return false;  // block selections are not shown in hex views
    }
}

// Reads up to `count` bytes from `offset`: searching from the view's line when it lies at or
// before the offset, else from the buffer's start.
int64_t ReadBytes(const PositionRecord* view, uint8_t* out, int64_t count, int64_t offset) {
    TextStore& store = StoreOf(view);
    if (count <= 0 || offset >= store.size) return 0;
    LinePosition from = LineOf(*view);
    if (from.block_base > offset) InitPositionAtBufferStart(&from, store);
    const int64_t n = ReadBytesAtOffset(TextCache(), out, count, offset, from, store);
    // A failed read counts as no bytes, so callers can use the result as a plain count.
    return std::max<int64_t>(n, 0);
}

}  // namespace

int32_t HexGroups(const WindowRecord* window) {
    if (window == nullptr || window->edit_screen == nullptr) return kDefaultHexGroups;
    // At least one group, so that row lengths derived from it can be divisors.
    return std::max(window->edit_screen->hex_groups, 1);
}

int32_t HexRowBytes(const WindowRecord* window) {
    return 4 * HexGroups(window);
}

void SetHexGroups(WindowRecord* window, int32_t groups) {
    if (window == nullptr || window->edit_screen == nullptr) return;
    window->edit_screen->hex_groups = std::max(groups, 1);
    if (window->current_view != nullptr && window->current_view->buffer != nullptr) {
        // The group count belongs to this window's screen, but the mark goes on the buffer, whose
        // bits decide whether a window is rebuilt.
        MarkBufferRefresh(window->current_view->buffer, kGroupsChanged);
    }
}

// Finds the cell of the cursor's byte in the given pane. An attached view gets a top and left that
// bring the cell into the window, stored only with `adjust`; a detached view is never moved, and
// its cursor may lie outside.
HexCursorPlace LocateHexCursor(WindowRecord* window, uint8_t pane, bool adjust) {
    HexCursorPlace place;
    if (!Usable(window)) return place;
    PositionRecord* view = window->current_view;
    const EditScreen& s = *window->edit_screen;
    const int32_t groups = HexGroups(window);
    const int32_t b = 4 * groups;
    const int64_t size = BufferSize(view);
    const int64_t o = CursorOffset(view);
    // With 16 bytes a row, offset 37 is byte 5 of the row that starts at 32.
    const int64_t row_start = o - o % b;
    const int32_t in_row = int32_t(o % b);
    // The second digit matters only in the digit pane while the cursor is there; seen from the
    // character pane, the byte is located by its first digit.
    const uint8_t nibble = pane == kHexDigitPane && view->hex_pane == kHexDigitPane
                               ? view->hex_digit
                               : 0;
    const int32_t col = CellColumn(groups, in_row, pane, nibble);
    place.column = col;
    if (IsTopDetached(view)) {
        place.top = RowStartOf(view->top_point_offset, size, b);
        place.left = view->detached_left;
        // Outside the detached view the place keeps its default row, x and y; only column, top and
        // left are filled in.
        if (row_start < place.top) return place;
        const int64_t row = (row_start - place.top) / b;
        if (row >= s.row_count || col < place.left || col - place.left > s.visible_columns + 1) {
            return place;
        }
        place.row = int32_t(row);
    } else {
        const int64_t top = RowStartOf(view->hex_top, size, b);
        const int64_t rows_down = row_start >= top ? (row_start - top) / b : 0;
        // The cursor keeps its row if that is visible, else it goes to the nearest edge. With top
        // 0, 10 visible rows of 16 bytes and a cursor row at 320, 20 rows down becomes row 9 and
        // the top 320 - 144 = 176.
        place.row = int32_t(std::clamp<int64_t>(rows_down, 0, std::max(s.visible_rows - 1, 0)));
        place.top = std::max<int64_t>(row_start - int64_t(place.row) * b, 0);
        place.left = std::max(view->hex_left, 0);
        // Scrolls sideways by the least that shows the cell: column 52 in a window of 40 columns
        // moves the left edge from 0 to 13.
        if (col < place.left) place.left = col;
        if (col - place.left >= s.visible_columns) place.left = col - s.visible_columns + 1;
        if (adjust && (place.top != view->hex_top || place.left != view->hex_left)) {
            // The hex top is a 32-bit field of the record; a top beyond it cannot be kept.
            view->hex_top = int32_t(std::min<int64_t>(place.top, INT32_MAX));
            view->hex_left = place.left;
            MarkViewRefresh(view, kRowsMovedAndCursor);
        }
    }
    place.x = s.text_margin + (col - place.left) * s.character_width;
    place.y = RowTop(s, place.row);
    return place;
}

// This query and the two after it pass `adjust`, so asking for a position can scroll an attached
// view and mark it for refresh.
int32_t GetHexCursorX(WindowRecord* window) {
    const uint8_t pane = Usable(window) ? window->current_view->hex_pane : kHexDigitPane;
    return LocateHexCursor(window, pane, true).x;
}

int32_t GetHexCursorY(WindowRecord* window) {
    const uint8_t pane = Usable(window) ? window->current_view->hex_pane : kHexDigitPane;
    return LocateHexCursor(window, pane, true).y;
}

int32_t GetHexLeftColumn(WindowRecord* window) {
    const uint8_t pane = Usable(window) ? window->current_view->hex_pane : kHexDigitPane;
    return LocateHexCursor(window, pane, true).left;
}

// Writes the new image of every row from offset `top`, starting at column `left`; the comparing
// painter puts it on the screen later.
void BuildHexRows(WindowRecord* window, EditScreen* s, int64_t top, int32_t left) {
    if (!Usable(window) || s == nullptr || !s->new_rows) return;
    const PositionRecord* view = window->current_view;
    const int32_t groups = HexGroups(window);
    if (groups >= kHexGroupLimit) return;
    const int32_t b = 4 * groups;
    // Thirteen columns a group: eight digits, a blank and four characters. The digits of all
    // groups come first, so the characters start at nine times the group count.
    const int32_t columns = 13 * groups;
    const int32_t digit_columns = 9 * groups;
    // The bars are left alone during a thumb drag and when the rows are built for a screen other
    // than the window's own.
    if (!s->scroll_tracking && s == window->edit_screen) {
        UpdateHexVerticalScrollBar(window, top, b);
        UpdateHexHorizontalScrollBar(window, left, columns);
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(size_t(s->row_count) * size_t(b));
    } catch (const std::bad_alloc&) {
        return;
    }
    // All rows are read at once; near the end of the buffer fewer bytes arrive, and the cells
    // without a byte stay blank.
    const int64_t read = ReadBytes(view, bytes.data(), int64_t(bytes.size()), top);
    // The last offset lies before the first, so nothing is selected unless HexSelection fills the
    // range in.
    int64_t selected_first = 0, selected_last = -1;
    HexSelection(view, &selected_first, &selected_last);
    auto selected = [&](int64_t offset) {
        return offset >= selected_first && offset <= selected_last;
    };

    std::vector<uint8_t> text(static_cast<size_t>(columns));
    std::vector<uint8_t> colors(static_cast<size_t>(columns));
    const uint8_t* code_page = BufferCodePageTable(view->buffer);
    for (int32_t row = 0; row < s->row_count; ++row) {
        const int64_t row_offset = top + int64_t(row) * b;
        std::fill(text.begin(), text.end(), uint8_t(' '));
        std::fill(colors.begin(), colors.end(), kColorText);
        for (int32_t i = 0; i < b; ++i) {
            const int64_t at = int64_t(row) * b + i;
            if (at >= read) break;
            const uint8_t byte = bytes[size_t(at)];
            const int32_t group = i / 4, k = i % 4;
            // With 4 groups, byte 6 is in group 1 at k = 2: its digits are at columns 13 and 14
            // and its character at 42.
            const int32_t digit = 9 * group + 2 * k;
            const int32_t character = digit_columns + i;
            text[size_t(digit)] = uint8_t(kDigits[byte >> 4]);
            text[size_t(digit + 1)] = uint8_t(kDigits[byte & 0xF]);
            text[size_t(character)] = byte;
            if (selected(row_offset + i)) {
                colors[size_t(digit)] = colors[size_t(digit + 1)] = kColorSelection;
                colors[size_t(character)] = kColorSelection;
                // The blank between two groups whose facing bytes are both selected.
                if (k == 3 && i + 1 < b && at + 1 < read && selected(row_offset + i + 1)) {
                    colors[size_t(digit + 2)] = kColorSelection;
                }
            }
        }
        BeginScreenLine(s, row, s->text_margin, 0, 0);
        char offset_text[32];
        // Eight digits and a colon; offsets of 4 GB and more take further digits, for which the
        // array has room.
        std::snprintf(offset_text, sizeof offset_text, "%08llX:",
                      static_cast<unsigned long long>(row_offset));
        SetLineNumberText(s, row, offset_text);
        // Two runs are appended because only the characters go through the buffer's code page.
        // Scrolling right shortens the digits first; once `left` passes them, this run is skipped
        // and the characters alone are cut.
        if (left < digit_columns) {
            AppendRunColors(s, nullptr, row, text.data() + left, digit_columns - left,
                            colors.data() + left);
        }
        const int32_t from = std::max(left, digit_columns);
        if (from < columns) {
            AppendRunColors(s, code_page, row, text.data() + from, columns - from,
                            colors.data() + from);
        }
        SetLineTailColor(s, row, kColorText);
    }
}

// Without `scroll` the cursor moves to the row at `y` and the text stays; with it the cursor's
// byte stays and the text moves so that its row comes to `y`.
void SetHexCursorFromY(WindowRecord* window, int32_t y, bool scroll) {
    if (!Usable(window)) return;
    PositionRecord* view = window->current_view;
    const EditScreen& s = *window->edit_screen;
    const int32_t b = HexRowBytes(window);
    const int64_t size = BufferSize(view);
    const int32_t row = std::max(0, (std::max(y, 0) - s.top) / std::max(s.line_height, 1));
    const int64_t top =
        RowStartOf(IsTopDetached(view) ? view->top_point_offset : view->hex_top, size, b);
    const int64_t o = CursorOffset(view);
    if (!scroll) {
        // The cursor keeps its place within the row: top 64, row 3, 16 bytes a row and offset 37
        // give 64 + 48 + 5 = 117, limited to the buffer's end.
        const int64_t target = std::min(top + int64_t(row) * b + o % b, size);
        view->hex_top = int32_t(std::min<int64_t>(top, INT32_MAX));
        GotoPointAndColumn(window, target, 0, -1);
        MarkViewRefresh(view, kMovedAndScrolled);
        return;
    }
    // The top moves by whole rows. With top 64, offset 200 and row 2 wanted, the cursor is 8 rows
    // down, so the top moves 6 rows to 160, and the cursor's row at 192 is then row 2.
    const int64_t new_top = std::max<int64_t>(top + int64_t(b) * ((o - top) / b - row), 0);
    if (new_top > size) return;
    view->hex_top = int32_t(std::min<int64_t>(new_top, INT32_MAX));
    MarkViewRefresh(view, kMovedAndScrolled);
}

void SetHexCursorFromX(WindowRecord* window, int32_t x) {
    if (!Usable(window)) return;
    PositionRecord* view = window->current_view;
    const EditScreen& s = *window->edit_screen;
    const int32_t groups = HexGroups(window);
    const int32_t b = 4 * groups;
    const int32_t width = std::max(s.character_width, 1);
    // Half a character is added so that a click goes to the nearest cell edge: with a margin of 80
    // and width 8, x = 125 gives 49 / 8 = column 6.
    const int32_t c = (x + width / 2 - s.text_margin) / width + std::max(view->hex_left, 0);
    int32_t index = 0;
    uint8_t pane = kHexDigitPane, nibble = 0;
    if (c < 0) {
        index = 0;
    } else if (c < 9 * groups) {
        // Column 6 is byte 3, first digit. The blank at column 8 gives 8 / 2 = 4, the first digit
        // of the next group.
        index = 4 * (c / 9) + (c % 9) / 2;
        nibble = uint8_t((c % 9) % 2);
    } else {
        pane = kHexCharacterPane;
        index = c - 9 * groups;
    }
    const int64_t o = CursorOffset(view);
    // The index is held to the row, so a click on the blank after the last group or right of the
    // characters stays on the row's last byte.
    const int64_t target = std::min(o - o % b + std::min(index, b - 1), BufferSize(view));
    GotoPointAndColumn(window, target, 0, -1);
    // The move above is given only an offset; pane and digit are what tell the two digits and the
    // character of one byte apart.
    view->hex_pane = pane;
    view->hex_digit = nibble;
    MarkViewRefresh(view, kMovedAndScrolled);
}

// Moves the detached top by a letter, counting `n` in rows for 'D' and 'U' and as a byte offset
// for 'S'. Another letter keeps the top but still marks the view.
int MoveHexWindowTop(WindowRecord* window, char letter, int64_t n) {
    if (!Usable(window)) return 0;
    PositionRecord* view = window->current_view;
    EditScreen* s = window->edit_screen;
    const int32_t b = HexRowBytes(window);
    const int64_t size = BufferSize(view);
    int64_t t = view->top_point_offset;
    switch (letter) {
        case 'B': {
            // The top that puts the buffer's end on the last visible row: 1000 bytes, 20 rows of
            // 16 give 1000 - 304 = 696, rounded down to 688. A top already beyond that stays.
            const int64_t last = std::max<int64_t>(
                RowStartOf(size - int64_t(s->visible_rows - 1) * b, size, b), 0);
            if (t < last) t = last;
            break;
        }
        case 'D': {
            if (s->list_mode != 0) break;
            const int64_t moved = RowStartOf(t + int64_t(b) * n, size, b);
            // Counts the rows really moved, after the limit at the buffer's end, so that the
            // painter shifts the old rows by the right amount; upward moves count negative.
            s->scroll_amount += int32_t((moved - t) / b);
            s->scroll_anchor = s->row_count;
            t = moved;
            break;
        }
        case 'S':
            // Kept without rounding to a row start; LocateHexCursor and SetHexCursorFromY round it
            // when they read it.
            t = std::max<int64_t>(n, 0);
            break;
        case 'T':
            t = 0;
            break;
        case 'U': {
            const int64_t moved = std::max<int64_t>(t - int64_t(b) * n, 0);
            s->scroll_amount -= int32_t((t - moved) / b);
            s->scroll_anchor = -1;
            t = moved;
            break;
        }
        default:
            break;
    }
    view->top_point_offset = t;
    view->top_point_down = 0;
    MarkViewRefresh(view, kRowsMovedAndCursor);
    return 0;
}

void AttachHexTop(WindowRecord* window) {
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    if (!IsTopDetached(view)) return;
    // Top and left are copied before detached_left is reset to -1, which would otherwise lose the
    // column the user scrolled to.
    view->hex_top = int32_t(std::clamp<int64_t>(view->top_point_offset, 0, INT32_MAX));
    view->hex_left = view->detached_left;
    MarkViewRefresh(view, kRowsMovedAndCursor);
    view->detached_left = -1;
}

}  // namespace engine
