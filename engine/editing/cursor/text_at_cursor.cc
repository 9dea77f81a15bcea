/*
 * Deletes text at the cursor and reads text by byte offset. DeleteTextAtCursor chooses between
 * counting display columns, which stays within the line's text, and counting bytes, which can run
 * over line ends and join the following lines. NXGETTEXT and NXGETTEXT2 copy into a caller's
 * buffer, the second walking line by line to leave out imaginary lines; INT32_MAX as offset stands
 * for the cursor in both.
 */
#include "engine/editing/cursor/text_at_cursor.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/read_cursor.h"

namespace engine {

namespace {

constexpr uint32_t kImaginaryLine = 0x200000;

// Expanding the tabs at both ends makes each column border fall on a byte. With the cursor at
// column 2, count 3 and 10 plain bytes, first is 3, after is 6 and stop is 5, so 3 bytes go from
// byte 2. A range reaching past the text is cut there; the line end stays.
int DeleteColumns(PositionRecord* view, int64_t count) {
    const int32_t first = ExpandTabAtColumn(view, view->column);
    if (first < 0) return first;
    const int64_t end_column = std::min<int64_t>(int64_t(view->column) + count, kMaxCursorColumn);
    const int32_t after = ExpandTabAtColumn(view, int32_t(end_column));
    if (after < 0) return after;
    const int64_t length = CursorLineLength(view);
    if (length < 0) return int(length);
    const int64_t stop = std::min<int64_t>(length, after - 1);
    if (first - 1 >= stop) return 0;
    BufferEdit edit(view->buffer);
    return hDeleteLineText(edit.edit(), LineOf(*view), first - 1, stop - (first - 1));
}

// Deletes `count` bytes from byte `start` (0-based) of the line on: the text of the line and,
// while bytes remain, its line end together with the lines that follow.
int DeleteBytesFrom(PositionRecord* view, LinePosition line, int64_t start, int64_t count) {
    BufferEdit edit(view->buffer);
    TextStore& store = StoreOf(view);
    while (count > 0) {
        // Both lengths are measured before this pass deletes anything. Take "abc" with a two-byte
        // line end, start 1 and count 5: 2 bytes of text go, the join uses up 2 more, and the next
        // pass deletes the last 1 from byte 1 of the joined line.
        const int64_t text = QueryLineLength(TextCache(), false, line, store);
        if (text < 0) return int(text);
        const int64_t full = QueryLineLength(TextCache(), true, line, store);
        if (full < 0) return int(full);
        const int64_t in_text = std::min(count, std::max<int64_t>(text - start, 0));
        if (in_text > 0) {
            const int rc = hDeleteLineText(edit.edit(), line, start, in_text);
            if (rc < 0) return rc;
            count -= in_text;
        }
        if (count <= 0) break;
        // The line end goes: the next line joins this one.
        int rc = hJoinLine(edit.edit(), line, false);
        if (rc == kErrBottomOfFile) {
            // The last line: its own line end is the last of the buffer's bytes.
            const int64_t end_bytes = std::min(count, full - text);
            // Text may have been deleted above, so `text` is out of date and the place of the line
            // end is measured again.
            const int64_t at = QueryLineLength(TextCache(), false, line, store);
            if (at < 0) return int(at);
            return end_bytes > 0 ? hDeleteLineText(edit.edit(), line, at, end_bytes) : 0;
        }
        if (rc < 0) return rc;
        // At least 1 is taken off, so the loop ends even where a line has no line-end bytes.
        count -= std::max<int64_t>(full - text, 1);
        // With start beyond the text, the next line's text now begins at `text`, so deletion goes
        // on from there.
        start = std::min(start, text);
    }
    return 0;
}

int DeleteBytes(PositionRecord* view, int64_t count) {
    const int32_t physical = ExpandTabAtColumn(view, view->column);
    if (physical < 0) return physical;
    LinePosition line = LineOf(*view);
    int64_t start = physical - 1;
    const int64_t text = CursorLineLength(view);
    if (text < 0) return int(text);
    // A negative count means the rest of the text without its line end: from byte 4 of 10, 6
    // bytes.
    if (count < 0) {
        if (start >= text) return 0;
        count = text - start;
    } else {
        const int64_t full = QueryLineLength(TextCache(), true, line, StoreOf(view));
        if (full < 0) return int(full);
        if (start >= full) {  // beyond all bytes of the line: from the next line's start
            const int rc = NextLine(TextCache(), &line, StoreOf(view));
            if (rc == kErrBottomOfFile) return 0;
            if (rc < 0) return rc;
            start = 0;
        }
    }
    return DeleteBytesFrom(view, line, start, count);
}

}  // namespace

int DeleteTextAtCursor(int64_t count, char option) {
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (OnLineZero(view) || count == 0) return 0;
    const int32_t column = view->column;
    int rc = 0;
    if (option == 'C') {
        if (count < 1) return 0;
        rc = DeleteColumns(view, count);
    } else {
        rc = DeleteBytes(view, count);
    }
    // Done after an error too, since some of the text may already have been changed by then.
    view->column = column;
    MarkViewRefresh(view, kRefreshViewLines);
    return rc;
}

int NXDELETETEXT(int32_t count, char option) {
    return DeleteTextAtCursor(count, option);
}

// The buffer must hold count + 1 bytes, as the zero goes after the copied text.
int NXGETTEXT(int32_t window_id, int32_t count, int32_t offset, char* buffer) {
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    PositionRecord* view = call.view();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (buffer == nullptr) return 0;
    buffer[0] = '\0';
    if (count <= 0) return 0;
    const int64_t from = offset == INT32_MAX ? QueryOffset(view) : offset;
    const int64_t copied = ReadBytesAtOffset(TextCache(), reinterpret_cast<uint8_t*>(buffer), count,
                                             from, LineOf(*view), StoreOf(view));
    if (copied < 0) return int(copied);
    buffer[copied] = '\0';
    return int(copied);
}

int NXGETTEXT2(int32_t window_id, int32_t count, int32_t offset, char* buffer, int32_t* passed) {
    if (passed != nullptr) *passed = 0;
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    PositionRecord* view = call.view();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (buffer == nullptr) return 0;
    buffer[0] = '\0';
    if (count <= 0) return 0;
    TextStore& store = StoreOf(view);
    const int64_t from = offset == INT32_MAX ? QueryOffset(view) : offset;
    LinePosition line;
    InitPositionAtBufferStart(&line, store);
    int rc = GotoOffsetFromTop(TextCache(), &line, store, from);
    if (rc < 0) return rc;
    // Only the first line is entered partway: offset 130 in a line starting at 100 + 20 gives skip
    // 10, and later lines are read from byte 0.
    int64_t skip = from - (line.block_base + line.line_offset);
    int64_t copied = 0, total = 0;
    while (copied < count) {
        const int64_t flags = QueryLineFlags(TextCache(), line, store);
        if (flags < 0) return int(flags);
        const uint8_t* text = nullptr;
        const int64_t full = GetLineText(TextCache(), &text, true, line, store);
        if (full < 0) return int(full);
        const int64_t available = std::max<int64_t>(full - skip, 0);
        // Imaginary bytes count in the total but are not copied, so offset plus *passed is where
        // the next read goes on. Lines of 6 real, 4 imaginary and 6 real bytes read with count 8
        // give 8 copied and 12 passed.
        if (flags & kImaginaryLine) {
            total += available;
        } else {
            const int64_t n = std::min<int64_t>(available, count - copied);
            std::memcpy(buffer + copied, text + skip, size_t(n));
            copied += n;
            total += n;
        }
        skip = 0;
        rc = NextLine(TextCache(), &line, store);
        if (rc == kErrBottomOfFile) break;
        if (rc < 0) return rc;
    }
    buffer[copied] = '\0';
    if (passed != nullptr) *passed = int32_t(std::min<int64_t>(total, INT32_MAX));
    return int(copied);
}

int NXPOSINIT(int32_t offset) {
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr) {
        // The 0 returned here is no error code, so a missing view is reported by halting the
        // macro.
        Macros().HandleRunTimeError(kErrNotAllowedOnObject);
        return 0;
    }
    return PosGotoLineByte(TextCache(), offset, LineOf(*view), StoreOf(view));
}

}  // namespace engine
