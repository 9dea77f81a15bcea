/*
 * Reads and edits whole lines at a view's cursor and keeps the outline flags right while doing so.
 * An edit takes the view's line position, opens a BufferEdit, calls the line engine and marks the
 * view for redrawing. Outline flags are read before the text changes; SplitFlags and
 * InsertedLineFlags work out the new bits without touching the buffer, and ChangeFlags writes
 * them. The exported functions find the view and leave splitting, joining and inserting to the
 * shared functions.
 */
#include "engine/editing/cursor/line_primitives.h"

#include <algorithm>
#include <cstring>

#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/editing/windows/window_host.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"

namespace engine {

namespace {

constexpr uint32_t kOutlineBits = kLineHidden | kLineExpanded | kLineCollapsed | kOutlineLevelBits;

uint32_t Level(uint32_t flags) {
    return (flags & kOutlineLevelBits) >> kOutlineLevelShift;
}
// Without the cap, a child of a level 63 heading would get 64 << 15 = 0x200000, which lies outside
// the level mask, and end up at level 0.
uint32_t LevelBits(uint32_t level) {
    return (std::min<uint32_t>(level, 63) << kOutlineLevelShift) & kOutlineLevelBits;
}

PositionRecord* CurrentTextView() {
    return TextView(CurrentWindow());
}

uint32_t FlagsOf(const PositionRecord* view, const LinePosition& line) {
    const int64_t flags = QueryLineFlags(TextCache(), line, StoreOf(view));
    return flags < 0 ? 0 : uint32_t(flags);
}

// A bit named in both masks ends up set. With nothing to change, the engine is not called at all.
int ChangeFlags(EditBuffer& edit, const LinePosition& line, uint32_t set, uint32_t clear) {
    if (set == 0 && clear == 0) return 0;
    if (set == 0) return SetLineFlagBits(edit, line, 0, 0, clear);
    return SetLineFlagBits(edit, line, 0, set, clear & ~set);
}

int64_t TextLength(const char* text, int64_t length) {
    return length < 0 ? int64_t(std::strlen(text)) : length;
}

}  // namespace

// The children stay below the second part, so a marker moves there. A collapsed heading of level 2
// (0x14000) gives first_clear 0x4000 and second_set 0x14000. An expanded heading of 5 bytes hands
// its marker on for split 5, where the last byte moves down, but keeps it for split 6, where the
// second part is empty.
SplitFlagChange SplitFlags(uint32_t flags, int64_t split, int64_t length) {
    SplitFlagChange change;
    if ((flags & kOutlineBits) == 0) return change;
    const uint32_t hidden_and_level = flags & (kLineHidden | kOutlineLevelBits);
    if (flags & kLineCollapsed) {
        change.first_clear = kLineCollapsed;
        change.second_set = hidden_and_level | kLineCollapsed;
        change.second_clear = kLineExpanded;
    } else if ((flags & kLineExpanded) && split <= length) {
        change.first_clear = kLineExpanded;
        change.second_set = hidden_and_level | kLineExpanded;
        change.second_clear = kLineCollapsed;
    } else if (flags & kLineExpanded) {
        // A new empty child of the heading.
        change.second_set = LevelBits(Level(flags) + 1);
        // Level bits that are not set get cleared, so the level comes out exact whatever the line
        // held before: under a level 1 heading, 0x10000 is set and 0x1000 and 0x1e8000 are
        // cleared.
        change.second_clear = kLineHidden | (kOutlineLevelBits & ~change.second_set);
    } else {
        change.second_set = hidden_and_level;
    }
    return change;
}

uint32_t InsertedLineFlags(uint32_t flags, uint32_t* above_clear) {
    *above_clear = 0;
    if (flags & kLineCollapsed) {
        *above_clear = kLineCollapsed;
        return (flags & ~0xFFu & ~(kLineModified | kLineInserted)) | kLineCollapsed;
    }
    // The new line becomes the first child, one level deeper and without the marker: 0xa000 (level
    // 1, expanded) gives 0x10000 (level 2).
    if (flags & kLineExpanded) {
        const uint32_t kept = flags & ~0xFFu & ~(kLineModified | kLineInserted | kLineExpanded);
        return (kept & ~kOutlineLevelBits) | LevelBits(Level(flags) + 1);
    }
    return flags & (kLineHidden | kOutlineLevelBits);
}

int SplitViewLine(WindowRecord* window, int32_t column) {
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    // view->column counts from 0 and the parameter from 1, hence the subtraction. The result is a
    // 1-based byte position, or a negative error. The length is taken after this call so that both
    // measure the same text.
    const int32_t physical = ExpandTabAtColumn(view, column < 1 ? view->column : column - 1);
    if (physical < 0) return physical;
    const LinePosition line = LineOf(*view);
    const uint32_t flags = FlagsOf(view, line);
    const int64_t length = CursorLineLength(view);
    if (length < 0) return int(length);
    BufferEdit edit(view->buffer);
    int rc = hSplitLine(edit.edit(), line, physical - 1, 0);
    MarkViewRefresh(view, kRefreshViewLines);
    if (rc < 0) return rc;
    const SplitFlagChange change = SplitFlags(flags, physical, length);
    rc = ChangeFlags(edit.edit(), LineOf(*view), 0, change.first_clear);
    // The split has changed the buffer, so the position is taken from the view again and stepped
    // on to the second part.
    LinePosition second = LineOf(*view);
    if (rc == 0) rc = NextLine(TextCache(), &second, StoreOf(view));
    if (rc == 0) rc = ChangeFlags(edit.edit(), second, change.second_set, change.second_clear);
    return rc;
}

int JoinCursorLine() {
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    const LinePosition line = LineOf(*view);
    LinePosition next = line;
    uint32_t next_flags = 0;
    // Read before the join, after which the next line no longer exists. On the last line the flags
    // stay 0 and the join itself reports the error.
    if (NextLine(TextCache(), &next, StoreOf(view)) == 0) next_flags = FlagsOf(view, next);
    BufferEdit edit(view->buffer);
    int rc = hJoinLine(edit.edit(), line, false);
    MarkViewRefresh(view, kRefreshViewLines);
    if (rc < 0) return rc;
    const uint32_t carried = next_flags & (kLineHidden | kOutlineLevelBits);
    if (next_flags & kLineCollapsed) {
        rc = ChangeFlags(edit.edit(), LineOf(*view), carried | kLineCollapsed, kLineExpanded);
    } else if (next_flags & kLineExpanded) {
        rc = ChangeFlags(edit.edit(), LineOf(*view), carried | kLineExpanded, kLineCollapsed);
    }
    return rc;
}

int InsertLineAfterCursor(const char* text, int64_t length) {
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    length = TextLength(text, length);
    LinePosition line = LineOf(*view);
    uint32_t above_clear = 0;
    const uint32_t new_flags = InsertedLineFlags(FlagsOf(view, line), &above_clear);
    BufferEdit edit(view->buffer);
    // Must come before the insert, which moves `line` on to the new line; the new flags and the
    // view's position then use it.
    int rc = ChangeFlags(edit.edit(), line, 0, above_clear);
    if (rc < 0) return rc;
    const int32_t number = view->line_number;
    rc = hinsertline(edit.edit(), &line, reinterpret_cast<const uint8_t*>(text), length);
    if (rc < 0) return rc;
    if (new_flags != 0) rc = ChangeFlags(edit.edit(), line, new_flags, 0);
    line.line_number = number >= 0 ? number + 1 : -1;
    SetLine(view, line);
    SetCursorRow(window, view->cursor_row + 1, 1);
    // Needs the view on the new line already. The width of the text serves as a 0-based column, so
    // 5 plain characters put the cursor at 5, just after them.
    view->column = std::clamp(TranslateViewColumn(view, 0, 'L'), 0, kMaxCursorColumn);
    MarkViewRefresh(view, kRefreshViewLines);
    return rc;
}

int NXUP(int32_t count) {
    return MoveKeepingShownColumn(CurrentTextView(),
                                  [&] { return MoveCursorLines(LineStep::kPrevious, count); });
}

int NXDOWN(int32_t count) {
    return MoveKeepingShownColumn(CurrentTextView(),
                                  [&] { return MoveCursorLines(LineStep::kNext, count); });
}

int NXGETLINE(char* buffer, int32_t size) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (buffer == nullptr || size <= 0) return 0;
    const uint8_t* text = nullptr;
    const int64_t length = GetLineText(TextCache(), &text, false, LineOf(*view), StoreOf(view));
    if (length < 0) return int(length);
    const int64_t copied = std::min<int64_t>(length, size - 1);
    if (copied > 0) std::memcpy(buffer, text, size_t(copied));
    buffer[copied] = '\0';
    return int(copied);
}

int NXINSERTLINE(const char* text, int32_t length) {
    return InsertLineAfterCursor(text, length);
}

int NXREPLACELINE(const char* text, int32_t length) {
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (OnLineZero(view)) return 0;
    BufferEdit edit(view->buffer);
    const int rc = hreplacelineb(edit.edit(), LineOf(*view), reinterpret_cast<const uint8_t*>(text),
                                 TextLength(text, length), true);
    MarkViewRefresh(view, kRefreshLineText);
    return rc;
}

int NXDELETELINE() {
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) return kErrNotAllowedOnObject;
    LinePosition line = LineOf(*view);
    BufferEdit edit(view->buffer);
    const int rc = hdeleteline(edit.edit(), &line);
    // The engine leaves `line` on the line to stand on, also when the last line was deleted. After
    // another error the view keeps its position.
    if (rc == 0 || rc == kErrBottomOfFile) SetLine(view, line);
    MarkViewRefresh(view, kRefreshViewLines);
    Host().RestoreProcessOutputLine();
    return rc;
}

int NXQLINELENGTH(int32_t with_line_end) {
    PositionRecord* view = CurrentTextView();
    if (view == nullptr) {
        Macros().HandleRunTimeError(kErrNotAllowedOnObject);
        return 0;
    }
    const int64_t length =
        QueryLineLength(TextCache(), with_line_end != 0, LineOf(*view), StoreOf(view));
    return int(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX));
}

int NXSPLITLINE(int32_t window_id, int32_t column) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (window == nullptr) return 0;
    return SplitViewLine(window, column);
}

int NXJOINLINE(int32_t window_id) {
    // JoinCursorLine takes no window and acts on the current one, so the id goes through
    // WindowCall, which must live until the join is done.
    WindowCall call(window_id);
    if (call.window() == nullptr) return kErrInvalidObjectHandle;
    return JoinCursorLine();
}

}  // namespace engine
