/*
 * Lets macros read and move an editor window's view: cursor, line numbers, top of window, current
 * view and hex display. Handlers work on the window, view and buffer of the shared property
 * target, which must be set before they run. Position handlers branch on the buffer's hex mode,
 * since the hex view keeps its own coordinates. Some getters change state too: they scroll the
 * cursor into view or store a line number they had to compute. Setters mark refresh bits or leave
 * the motion to functions of the engine and of the line-motion file.
 */
#include "desktop/objects/editor/editor_view_properties.h"

#include <algorithm>

#include "common/error_codes.h"
#include "desktop/objects/editor/editor_goto_line.h"
#include "desktop/objects/properties/editor_property_target.h"
#include "engine/display/rows/hex_view.h"
#include "engine/display/rows/view_scroll.h"
#include "engine/display/rows/window_top.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/windows/view_id.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"

namespace desktop {

namespace {

// Refresh bits these setters mark (their meaning is the display's).
constexpr uint32_t kRefreshCursorMoved = 0x10;
constexpr uint32_t kRefreshRowsMoved = 0x1080;
constexpr uint32_t kRefreshHexNibble = 0x1000;
constexpr uint32_t kRefreshHexLayout = 0x1001;

bool InHexMode() {
    return TargetBuffer()->hex_view != 0;
}

int Push(Interpreter& in, int32_t value) {
    return PushInt(in.vm, value);
}

// The view's line number, computed when unknown (the view is then marked 0x10). With
// `real_line`, the number without imaginary lines instead.
int32_t ViewLineNumber(PositionRecord* view, bool real_line) {
    // A negative line number stands for unknown. The cached number also serves as the real one
    // while the store has no imaginary lines; otherwise the real number is computed on each call.
    TextStore* store = TargetStore();
    if (store == nullptr) return 0;
    if (view->line_number >= 0 && !(real_line && store->imaginary_lines > 0)) {
        return view->line_number;
    }
    // The computation works on a copy of the position, so a failure leaves the view untouched and
    // gives 0.
    LinePosition line = LineOf(*view);
    int32_t real = 0;
    const int rc = ComputeLineNumber(TextCache(), &line, *store, LineNumberMode::kRead,
                                     real_line ? &real : nullptr);
    if (rc < 0) return 0;
    // The ordinary number is cached even when the real one was asked for, so the next plain read
    // needs no computing.
    view->line_number = line.line_number;
    MarkViewRefresh(view, kRefreshCursorMoved);
    return real_line ? real : line.line_number;
}

// Counts with the view's line as the starting position. With 100 lines, 4 of them imaginary, the
// result is 100, or 96 when those are left out.
int32_t BufferLineCount(bool without_imaginary) {
    TextStore* store = TargetStore();
    if (store == nullptr) return 0;
    PositionRecord* view = TargetView();
    LinePosition line = LineOf(*view);
    int32_t count = 0;
    if (CountLines(TextCache(), &line, *store, &count) < 0) return 0;
    // Counting also yields the number of the view's own line, which is kept for later reads.
    view->line_number = line.line_number;
    MarkViewRefresh(view, kRefreshCursorMoved);
    return without_imaginary ? count - store->imaginary_lines : count;
}

int GetLeftEdge(Interpreter& in) {
    WindowRecord* window = TargetWindow();
    if (InHexMode()) return Push(in, GetHexLeftColumn(window));
    // The scroll comes first because it can change the left edge that is returned; the null says
    // that the cursor's x is not wanted.
    ScrollCursorIntoView(window, nullptr);
    return Push(in, WindowLeftEdge(window));
}

int GetCursorX(Interpreter& in) {
    WindowRecord* window = TargetWindow();
    if (InHexMode()) return Push(in, GetHexCursorX(window));
    int32_t x = 0;
    // The x comes back through the second argument, measured after any scrolling.
    ScrollCursorIntoView(window, &x);
    return Push(in, x);
}

int SetCursorX(Interpreter&) {
    WindowRecord* window = TargetWindow();
    int32_t x = std::max(IntegerValue(), 0);
    if (InHexMode()) {
        SetHexCursorFromX(window, x);
        return 0;
    }
    if (const EditScreen* screen = window->edit_screen; screen != nullptr) {
        // Limits x to the last pixel column: on a screen 640 wide, 900 becomes 639. The inner
        // maximum keeps the limit at 0 when the width is 0.
        x = std::min(x, std::max(screen->width - 1, 0));
    }
    SetCursorColumnFromX(window, x);
    return 0;
}

// Gives 0 without a text screen, so callers must test it before dividing.
int32_t LineHeight(const WindowRecord* window) {
    return window->edit_screen != nullptr ? window->edit_screen->line_height : 0;
}

int GetCursorY(Interpreter& in) {
    WindowRecord* window = TargetWindow();
    if (InHexMode()) return Push(in, GetHexCursorY(window));
    return Push(in, TargetView()->cursor_row * LineHeight(window));
}

int SetCursorY(Interpreter&) {
    WindowRecord* window = TargetWindow();
    const int32_t y = std::max(IntegerValue(), 0);
    if (InHexMode()) {
        SetHexCursorFromY(window, y, false);
        return 0;
    }
    // Done before the row is set, because SetCursorRowProperty moves by a distance from where the
    // cursor stands.
    MoveCursorOffHiddenLine(window);
    const int32_t height = LineHeight(window);
    const int32_t top = window->edit_screen != nullptr ? window->edit_screen->top : 0;
    // Turns pixels into a row: y 50 with top 2 and height 16 gives 48 / 16 = row 3. A y above the
    // text gives row 0, and so does a height of 0, which must not reach the division.
    const int32_t row = height > 0 ? std::max((y - top) / height, 0) : 0;
    SetCursorRowProperty(window, row);
    return 0;
}

int GetLineNumber(Interpreter& in) {
    return Push(in, ViewLineNumber(TargetView(), false));
}

int SetLineNumber(Interpreter&) {
    // The motion's status is dropped, so a line past the end raises no macro error here.
    GotoWindowLine(TargetWindow()->id, IntegerValue(), false, false);
    return 0;
}

int GetRealLineNumber(Interpreter& in) {
    return Push(in, ViewLineNumber(TargetView(), true));
}

int SetRealLineNumber(Interpreter&) {
    // Passing true for `skip_imaginary` makes the number count real lines, matching what
    // GetRealLineNumber returns.
    GotoWindowLine(TargetWindow()->id, IntegerValue(), true, false);
    return 0;
}

// The view stores the column from 0, macros count from 1; the setter takes the 1 off again.
int GetCursorColumn(Interpreter& in) {
    return Push(in, TargetView()->column + 1);
}

// The value is 1-based; column 1 and below put the cursor in the first column.
int SetCursorColumnProperty(Interpreter&) {
    SetCursorColumn(std::max(IntegerValue() - 1, 0), TargetWindow());
    return 0;
}

int SetCursorRow(Interpreter&) {
    SetCursorRowProperty(TargetWindow(), IntegerValue());
    return 0;
}

// The top-of-window marker: -1 while the top follows the cursor, else the left edge kept with
// a known top line.
int SetTopMarker(Interpreter&) {
    WindowRecord* window = TargetWindow();
    PositionRecord* view = TargetView();
    const int32_t value = IntegerValue();
    // Leaving the attached state: the top line has to be resolved while the old marker is still in
    // place. This test and the next read the old value, so both must stay ahead of the assignment.
    if (value >= 0 && view->detached_left < 0) ResolveViewTopLine(window);
    // The opposite change, from a detached top back to one that follows the cursor, needs an extra
    // step in hex mode.
    if (InHexMode() && view->detached_left >= 0 && value < 0) AttachHexTop(window);
    view->detached_left = value;
    // A scroll: the cursor is where it stands now until something moves it.
    if (value >= 0) RememberScrolledCursor(window);
    MarkViewRefresh(view, kRefreshRowsMoved);
    return 0;
}

int GetViewId(Interpreter& in) {
    return Push(in, QueryWindowViewId(TargetWindow()));
}

int SetViewId(Interpreter& in) {
    // Activation reports failure as a nonzero result, which becomes an invalid-argument error for
    // the macro.
    if (NXACTIVATEVIEW(IntegerValue()) != 0) return ReportPropertyError(in, kErrInvalidArgument);
    return 0;
}

int GetOldLineNumber(Interpreter& in) {
    TextStore* store = TargetStore();
    if (store == nullptr) return Push(in, 0);
    return Push(in, int32_t(QueryOldLineNumber(TextCache(), LineOf(*TargetView()), *store)));
}

int SetHexDigit(Interpreter&) {
    // Any nonzero value counts as on, so setting 5 reads back as 1.
    TargetView()->hex_digit = IntegerValue() != 0;
    MarkBufferRefresh(TargetBuffer(), kRefreshHexNibble);
    return 0;
}

int SetHexMode(Interpreter&) {
    // The mode belongs to the buffer, not to one view. From here on the left-edge and cursor x and
    // y handlers take their hex branches.
    TargetBuffer()->hex_view = IntegerValue() != 0;
    MarkBufferRefresh(TargetBuffer(), kRefreshHexLayout);
    return 0;
}

int SetHexPane(Interpreter&) {
    // Nonzero selects the digit pane and 0 the character pane; a read returns the pane constant,
    // not the number that was set.
    TargetView()->hex_pane = IntegerValue() != 0 ? kHexDigitPane : kHexCharacterPane;
    MarkBufferRefresh(TargetBuffer(), kRefreshHexNibble);
    return 0;
}

int SetHexTop(Interpreter&) {
    MarkViewRefresh(TargetView(), kRefreshRowsMoved);
    // Stored as given, with no range check at this point.
    TargetView()->hex_top = IntegerValue();
    return 0;
}

// Line counts, the left edge and the old line number have no setter. Both line-count rows share
// one function, and the flag decides whether imaginary lines are included.
constexpr PropertyHandlerRow kRows[] = {
    {kPropViewZero, [](Interpreter& in) { return Push(in, 0); }, nullptr},
    {kPropLeftEdge, GetLeftEdge, nullptr},
    {kPropCursorX, GetCursorX, SetCursorX},
    {kPropCursorY, GetCursorY, SetCursorY},
    {kPropLineNumber, GetLineNumber, SetLineNumber},
    {kPropLineCount, [](Interpreter& in) { return Push(in, BufferLineCount(false)); }, nullptr},
    {kPropCursorColumn, GetCursorColumn, SetCursorColumnProperty},
    {kPropCursorRow, [](Interpreter& in) { return Push(in, TargetView()->cursor_row); }, SetCursorRow},
    {kPropTopMarker, [](Interpreter& in) { return Push(in, TargetView()->detached_left); }, SetTopMarker},
    {kPropCurrentView, GetViewId, SetViewId},
    {kPropHexSecondDigit, [](Interpreter& in) { return Push(in, TargetView()->hex_digit); }, SetHexDigit},
    {kPropHexMode, [](Interpreter& in) { return Push(in, TargetBuffer()->hex_view); }, SetHexMode},
    {kPropHexDigits, [](Interpreter& in) { return Push(in, TargetView()->hex_pane); }, SetHexPane},
    {kPropHexGroups, [](Interpreter& in) { return Push(in, HexGroups(TargetWindow())); },
     [](Interpreter&) {
         SetHexGroups(TargetWindow(), IntegerValue());
         return 0;
     }},
    {kPropHexTop, [](Interpreter& in) { return Push(in, TargetView()->hex_top); }, SetHexTop},
    {kPropOldLineNumber, GetOldLineNumber, nullptr},
    {kPropRealLineNumber, GetRealLineNumber, SetRealLineNumber},
    {kPropRealLineCount, [](Interpreter& in) { return Push(in, BufferLineCount(true)); }, nullptr},
};
static_assert(HandlerRowsFitPropertyTable(kRows));

}  // namespace

// Until this has run, the property table does not have these handlers.
void InstallEditorViewPropertyHandlers() {
    SetPropertyHandlerRows(kRows);
}

}  // namespace desktop
