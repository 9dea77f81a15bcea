/*
 * Puts text at a view's cursor by cutting it into pieces at the line ends and handing each piece
 * to the line engine as an insertion, a split or a new line. The work runs on local copies of the
 * position and column, which one exit path writes back to the view and the caller, on failure too.
 * The export wraps this with the conversion from display to physical column before, and back again
 * on the line where the insertion ended.
 */
#include "engine/editing/cursor/text_insertion.h"

#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint32_t kCollapsedMarker = 0x4000;
constexpr uint32_t kExpandedMarker = 0x2000;
// What a new line takes of the cursor line's flags: its level and hidden bit.
constexpr uint32_t kNewLineFlagMask = 0x1F9000;

// Puts the buffer's first line-end character back when the insertion ends.
class FirstLineEndRestore {
  public:
    explicit FirstLineEndRestore(TextStore& store) : store_(store), saved_(store.first_line_end) {}
    // Runs on each way out of the guarded block, early error returns included, so a changed
    // line-end character cannot stay behind in the store.
    ~FirstLineEndRestore() { store_.first_line_end = saved_; }

  private:
    TextStore& store_;
    uint8_t saved_;
};

// The piece of `text` up to the first E2 from `from`; `*found` tells whether an E2 ended it.
// In normal mode an E1 right before the E2 is left out of the piece.
std::string_view NextPiece(std::string_view text, size_t from, bool raw, uint8_t e1, uint8_t e2,
                           size_t* next, bool* found) {
    const size_t at = text.find(char(e2), from);
    *found = at != std::string_view::npos;
    size_t stop = *found ? at : text.size();
    *next = *found ? at + 1 : text.size();
    // With E1 = CR and E2 = LF, "ab CR LF cd" gives "ab" with `next` on the c, then "cd" with
    // `found` false. The test `stop > from` keeps an empty piece from looking at the byte before
    // it, which belongs to the previous line end.
    if (*found && !raw && stop > from && uint8_t(text[stop - 1]) == e1 && e1 != e2) --stop;
    return text.substr(from, stop - from);
}

int InsertPiece(EditBuffer& edit, const LinePosition& line, int64_t column,
                std::string_view piece) {
    // Text that begins with a line end has an empty first piece; it counts as success and the line
    // is left alone.
    if (piece.empty()) return 0;
    return hInsertLineText(edit, line, column, reinterpret_cast<const uint8_t*>(piece.data()),
                           int64_t(piece.size()), nullptr);
}

}  // namespace

int InsertTextWithLineEnds(PositionRecord* view, const char* text, int64_t length,
                           int64_t* column, int32_t* line_breaks, bool raw, uint8_t e1,
                           uint8_t e2) {
    if (length < 0) length = int64_t(std::strlen(text));
    if (length == 0) return 0;
    BufferRecord* buffer = view->buffer;
    TextStore& store = *buffer->text;
    BlockCache& cache = TextCache();
    const bool records = store.record_length > 0;
    // Here the caller's e1 and e2 are ignored; a buffer of fixed-length records keeps them even in
    // raw mode.
    if (raw && !records) e1 = e2 = store.last_line_end;
    BufferEdit buffer_edit(buffer);
    EditBuffer& edit = buffer_edit.edit();
    LinePosition at = LineOf(*view);
    int64_t c = *column;
    int rc = 0;
    // From here on, returns go through this, so the view and `*column` show how far the work came
    // even when the status is an error.
    auto finish = [&](int status) {
        SetLine(view, at);
        *column = c;
        return status;
    };
    // At the bottom of the file a new empty line is made instead of failing, so there is a line to
    // go on with. The step counts as a line break in both cases.
    auto step_to_next_line = [&]() {
        int step = NextLine(cache, &at, store);
        if (step == kErrBottomOfFile) {
            step = hinsertline(edit, &at, nullptr, 0);
        }
        ++*line_breaks;
        c = 0;
        return step;
    };
    // Text for line zero goes to the start of the line below it. That step is counted in
    // `*line_breaks`, so the export moves the cursor row down with it.
    if (OnLineZero(view)) {
        if ((rc = step_to_next_line()) < 0) return finish(rc);
    }
    int64_t line_length = QueryLineLength(cache, false, at, store);
    if (line_length < 0) return finish(int(line_length));
    // CurrentLineInfo takes no position, so it relies on the length query just above having read
    // this line; keep the two together.
    const uint32_t flags = CurrentLineInfo().flags;
    const uint32_t marker = (flags & kCollapsedMarker)   ? kCollapsedMarker
                            : (flags & kExpandedMarker) ? kExpandedMarker
                                                        : 0;
    // The marker comes off before the line is split and is set again at the end on the line `at`
    // then names. Without a line end in the text that is the same line.
    if (marker != 0 && (rc = SetLineFlagBits(edit, at, 0, 0, marker)) < 0) return finish(rc);
    const uint32_t new_line_flags = flags & kNewLineFlagMask;

    // Raw columns may point into the stored line end. With 5 bytes of text and 7 in full, column 6
    // stays where it is and column 7 moves to the start of the next line. Only a line without a
    // stored line end is padded: length 5 and column 8 add 3 blanks.
    if (raw && !records) {
        const int64_t full = QueryLineLength(cache, true, at, store);
        if (full < 0) return finish(int(full));
        if (full == line_length && line_length < c) {
            rc = InsertLineChars(edit, at, line_length, ' ', c - line_length);
        } else if (full > line_length && c >= full) {
            rc = step_to_next_line();
        }
    } else if (line_length < c) {
        rc = InsertLineChars(edit, at, line_length, ' ', c - line_length);
    }
    if (rc < 0) return finish(rc);

    const std::string_view all(text, size_t(length));
    size_t next = 0;
    bool found = false;
    std::string_view piece = NextPiece(all, 0, raw, e1, e2, &next, &found);
    if ((rc = InsertPiece(edit, at, c, piece)) < 0) return finish(rc);
    c += int64_t(piece.size());
    if (found) {
        // The split and the new lines below both run under this guard, since in raw mode the first
        // line-end character is replaced for them.
        FirstLineEndRestore restore(store);
        if (raw && !records) store.first_line_end = store.last_line_end;
        if ((rc = hSplitLine(edit, at, c, 0)) < 0) return finish(rc);
        ++*line_breaks;
        c = 0;
        view->column = 0;
        // `at` names the last finished line and the split-off tail follows it. Inserting "a", "b"
        // and "c" parted by two line ends puts "a" before the split, makes a line of "b" and puts
        // "c" in front of the tail: 2 breaks, ending at column 1.
        while (true) {
            // The text ended with a line end, so nothing goes in front of the tail and the
            // insertion ends at its column 0.
            if (next >= all.size()) {
                rc = NextLine(cache, &at, store);
                break;
            }
            piece = NextPiece(all, next, raw, e1, e2, &next, &found);
            if (!found) {
                if ((rc = NextLine(cache, &at, store)) < 0) break;
                rc = InsertPiece(edit, at, 0, piece);
                c = int64_t(piece.size());
                break;
            }
            rc = hinsertline(edit, &at, reinterpret_cast<const uint8_t*>(piece.data()),
                             int64_t(piece.size()));
            if (rc < 0) break;
            if (new_line_flags != 0 && (rc = SetLineFlagBits(edit, at, 0, new_line_flags, 0)) < 0) {
                break;
            }
            ++*line_breaks;
        }
        if (rc < 0) return finish(rc);
    }
    if (marker != 0) rc = SetLineFlagBits(edit, at, 0, marker, 0);
    return finish(rc);
}

int NXINSERTTEXT(const char* text, int32_t length, int32_t raw, char e1, char e2) {
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr) {
        return kErrNotAllowedOnObject;
    }
    MarkViewRefresh(view, kRefreshViewLines);
    // The result is a 1-based physical column, or an error that ends the call before any text goes
    // in.
    const int32_t physical = ExpandTabAtColumn(view, view->column);
    if (physical < 0) return physical;
    int64_t column = physical - 1;
    int32_t breaks = 0;
    const int rc = InsertTextWithLineEnds(view, text, length, &column, &breaks, raw != 0,
                                          uint8_t(e1), uint8_t(e2));
    // Must follow the insertion: `column` now counts bytes on the line where the view ended, and
    // that line's tabs decide the display column. This also runs after an error, so the cursor
    // follows what did go in.
    const int32_t display = TranslateViewColumn(view, int32_t(column + 1), 'I') - 1;
    view->cursor_row += breaks;
    SetCursorRow(window, view->cursor_row, breaks > 0 ? 1 : 0);
    SetCursorColumn(display < 0 ? 0 : display, window);
    return rc;
}

}  // namespace engine
