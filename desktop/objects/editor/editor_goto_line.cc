#include "desktop/objects/editor/editor_goto_line.h"

#include <cstdlib>

#include "common/error_codes.h"
#include "engine/display/rows/window_top.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/text_store.h"

namespace desktop {

namespace {

constexpr uint32_t kRefreshScrolled = 0x80;

// The scroll style in force for the rest of a scope, restored after it.
class ScrollStyleScope {
  public:
    explicit ScrollStyleScope(bool centre) : saved_(Scrolling()) {
        if (centre) Scrolling().style = 'C';
    }
    ~ScrollStyleScope() { Scrolling() = saved_; }

  private:
    ScrollSettings saved_;
};

// Puts the view on the buffer's first line with the row that line has at the window's top.
int RestartFromFirstLine(WindowRecord* window, PositionRecord* view) {
    // Line 1 (line 0 for an empty buffer), without PositionAtFirstLine's reset of the line
    // index, which only a load needs.
    TextStore& store = StoreOf(view);
    LinePosition line;
    InitPositionAtBufferStart(&line, store);
    const int rc = NextLine(TextCache(), &line, store);
    if (rc < 0 && rc != kErrBottomOfFile) return rc;
    SetLine(view, line);
    MarkViewRefresh(view, kRefreshScrolled);
    const bool line_zero_shown = IsEditorTextWindow(window) && TopOfFileLineShown();
    view->cursor_row = line_zero_shown ? view->line_number : view->line_number - 1;
    return 0;
}

}  // namespace

int GotoWindowLine(int32_t window_id, int32_t line, bool skip_imaginary, bool centre) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (window == nullptr) return kErrInvalidObjectHandle;
    PositionRecord* view = TextView(window);
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (StoreOf(view).imaginary_lines == 0) skip_imaginary = false;

    int32_t distance = line - view->line_number;
    if (view->line_number < 0 || line < std::abs(distance) || skip_imaginary) {
        const int rc = RestartFromFirstLine(window, view);
        if (rc < 0) return rc;
        distance = line - view->line_number;
    }
    ScrollStyleScope style(centre);
    const LineStep step = distance >= 0 ? LineStep::kNext : LineStep::kPrevious;
    const int32_t count = std::abs(distance);
    int rc;
    if (window->text_rows >= count || skip_imaginary) {
        rc = MoveLinesAndSetRow(window, step, count, VisibleMotion{true, skip_imaginary});
    } else {
        LinePosition target = LineOf(*view);
        rc = GotoLine(TextCache(), line, &target, StoreOf(view));
        if (rc >= 0 || rc == kErrBottomOfFile) {
            const int32_t moved = target.line_number - view->line_number;
            SetLine(view, target);
            ShiftCursorRow(window, moved, moved >= 0 ? 1 : -1);
        }
    }
    if (OnLineZero(view)) LeaveTopLineFlag() = true;
    return rc;
}

void SetCursorRowProperty(WindowRecord* window, int32_t row) {
    PositionRecord* view = TextView(window);
    if (view == nullptr) return;
    if (row > window->text_rows - 1) row = window->text_rows - 1;
    if (row < 0) row = 0;
    // A scrolled (detached) window counts the row from its first row as drawn, not from the
    // row the cursor had before the scroll.
    AttachCursorToFirstRow(window);
    const int32_t distance = row - view->cursor_row;
    if (distance == 0) return;
    const uint32_t saved_refresh = GlobalRefreshFlags();
    ScrollSettings& scrolling = Scrolling();
    const int16_t saved_margin = scrolling.margin;
    scrolling.margin = 0;
    const int32_t row_before = view->cursor_row;
    MoveLinesAndSetRow(window, distance > 0 ? LineStep::kNext : LineStep::kPrevious,
                       std::abs(distance), VisibleMotion{});
    scrolling.margin = saved_margin;
    if (view->cursor_row == row_before) {
        ClearGlobalRefreshBits(~0u);
        SetGlobalRefreshBits(saved_refresh);
    }
}

}  // namespace desktop
