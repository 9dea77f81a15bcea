/*
 * Gives macros access to tab controls: asking about tabs and hits, and activating, enabling and
 * deleting pages. Each builtin pops its arguments, checks the type of the current object, works on
 * the tab state shared with the rest of the tab control code, and pushes one result. A bad
 * argument or a wrong object halts the macro and returns the error code with nothing pushed.
 * DescribeTab and TabHitCodeAt take the control directly and need no interpreter.
 */
#include "desktop/controls/tabs/tab_builtins.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/tabs/tab_control.h"
#include "desktop/controls/tabs/tab_operations.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_close.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/installed/tab_control_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kMaxArguments = 2;
// These flags are added to a hit code, so the tab number can be told apart only while the code
// without them stays below 0x4000.
constexpr int32_t kScrolledOutFlag = 0x8000;
constexpr int32_t kCutTabFlag = 0x4000;

struct Arguments {
    int32_t count = 0;
    int32_t values[kMaxArguments] = {};
};

// Pops every argument first (a halt takes the stack back), then reads the numbers.
bool PopNumbers(Interpreter& in, int32_t argc, int32_t wanted, Arguments* out) {
    int32_t cells[kMaxArguments] = {};
    PopArgumentCells(in.vm, argc, cells, kMaxArguments);
    // Arguments beyond the second are popped but not kept, and surplus ones are not an error.
    out->count = std::min(argc, kMaxArguments);
    for (int32_t i = 0; i < wanted; ++i) {
        // A missing argument is treated like one that is not a number. With wanted 0 the loop does
        // not run, so the call succeeds whatever was passed.
        if (i >= out->count || CellNumber(in.vm, cells[i], &out->values[i]) != 0) {
            in.HaltMacroWithError(kErrInvalidArgument);
            return false;
        }
    }
    return true;
}

// The current object when it is of `type` and has its records; else the macro is halted.
WindowRecord* CurrentOfType(Interpreter& in, int32_t type) {
    WindowRecord* w = CurrentWindow();
    if (w == nullptr || w->object_type != type || TabRecordOf(w) == nullptr) {
        in.HaltMacroWithError(kErrNotAllowedOnObject);
        return nullptr;
    }
    return w;
}

// A quote inside the text is doubled, so a"b is written as "a""b" and the end of the string stays
// recognizable.
void Quote(std::string* out, std::string_view text) {
    out->push_back('"');
    for (const char ch : text) {
        out->push_back(ch);
        if (ch == '"') out->push_back('"');
    }
    out->push_back('"');
}

// A negative left edge means that the tab starts outside the client area.
int32_t HitRectFlags(const TabRect& r) {
    return r.left < 0 ? kScrolledOutFlag : 0;
}

bool Contains(const TabRect& r, int32_t x, int32_t y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

std::string DescribeTab(WindowRecord* control, int32_t index) {
    const TabControlState* s = TabStateOf(control);
    // Without tab state, or with an index outside the tabs, the description is empty, and the
    // macro receives an empty string instead of an error.
    if (s == nullptr || index < 0 || index >= s->count) return {};
    const TabRecord& t = *s->items[size_t(index)];
    TopDownRect screen;
    if (control->client_handle == 0 || !GetWindowScreenRect(control->client_handle, &screen)) {
        // Without a window the origin is 0,0, so the rectangle is given in the control's own
        // coordinates.
        screen = {};
    }
    // With an explicit order the position in the list is the order; otherwise the page's own
    // property tells it.
    const int32_t order =
        s->explicit_order ? index : int32_t(GetPropertyField(t.object->property_words, kPropTabOrder));
    std::string out;
    // Eleven numbers, each followed by a space; a macro reads them by position, so their order
    // must not change. A control at screen x 100 with a tab starting at 20 gives 120 for the left
    // edge.
    for (const int32_t v : {int32_t(t.enabled), order, t.picture, int32_t(t.caption_shortened),
                            screen.left + t.rect.left, screen.top + t.rect.top,
                            screen.left + t.rect.right, screen.top + t.rect.bottom,
                            int32_t(t.was_active), t.min_width,
                            TabFullWidth(*s, t, t.caption_width_bold)}) {
        out += std::to_string(v);
        out.push_back(' ');
    }
    Quote(&out, t.caption);
    out.push_back(' ');
    Quote(&out, GetPropertyString(t.object, kPropTabString));
    return out;
}

// Takes client coordinates, top-down. The result is 0 for nothing, 1 or 2 for the scroll arrows,
// and 10 plus the index for a tab; the offset keeps tab 0 apart from the other answers.
int32_t TabHitCodeAt(WindowRecord* control, int32_t x, int32_t y) {
    const TabControlState* s = TabStateOf(control);
    if (s == nullptr) return 0;
    // When scrolling, only the tabs before visible_count are tested in full; the rectangles of
    // later ones are not used here, except for the cut tab below.
    const int32_t painted = s->scrolling ? s->visible_count : s->count;
    for (int32_t i = 0; i < painted && i < s->count; ++i) {
        const TabRect& r = s->items[size_t(i)]->rect;
        // Tab 3 gives 13, or 32781 when its left edge is scrolled out.
        if (Contains(r, x, y)) return i + 10 + HitRectFlags(r);
    }
    // The tab after the visible ones can be hit only as far as clip_x, that pixel included. With
    // visible_count 4 the code is 14 plus 0x4000, which is 16398.
    if (s->scrolling && s->clip_x > 0 && s->visible_count < s->count) {
        const TabRect& r = s->items[size_t(s->visible_count)]->rect;
        if (x >= r.left && x <= s->clip_x && y >= r.top && y < r.bottom) {
            return s->visible_count + 10 + kCutTabFlag;
        }
    }
    if (s->scrolling) {
        const TabRect& a = s->arrows;
        // The arrows rectangle covers just the first arrow; the second one adjoins it on the right
        // and is kTabArrowSize wide.
        if (y >= a.top && y < a.bottom && x >= a.left && x < a.right + kTabArrowSize) {
            return x < a.right ? 1 : 2;
        }
    }
    return 0;
}

int TabLastHitBuiltin(Interpreter& in, int32_t argc) {
    Arguments a;
    if (!PopNumbers(in, argc, 0, &a)) return kErrInvalidArgument;
    WindowRecord* control = CurrentOfType(in, kTypeTabControl);
    if (control == nullptr) return kErrNotAllowedOnObject;
    return PushInt(in.vm, TabStateOf(control)->last_hit);
}

int TabDeletePageBuiltin(Interpreter& in, int32_t argc) {
    Arguments a;
    if (!PopNumbers(in, argc, 0, &a)) return kErrInvalidArgument;
    WindowRecord* control = CurrentOfType(in, kTypeTabControl);
    if (control == nullptr) return kErrNotAllowedOnObject;
    // The id is kept so that the control can be looked up again once the page is closed.
    const int32_t id = control->id;
    if (WindowRecord* page = ActiveTabPage(control)) {
        SetCurrentWindow(page);
        CloseCurrentWindow();  // its window's destruction removes the tab
        // Closing the page can take the control with it. The pointer is used again only if the id
        // is valid and still leads to this same record.
        if (IsWindowIdValid(id) && WindowRecordByHandle(id) == control) {
            SetCurrentWindow(control);
            RelayoutAndRepaintTabControl(control);
        }
    }
    return PushInt(in.vm, 0);
}

int TabActivePageBuiltin(Interpreter& in, int32_t argc) {
    Arguments a;
    if (!PopNumbers(in, argc, 0, &a)) return kErrInvalidArgument;
    WindowRecord* control = CurrentOfType(in, kTypeTabControl);
    if (control == nullptr) return kErrNotAllowedOnObject;
    const WindowRecord* page = ActiveTabPage(control);
    // 0 stands for a control without an active page.
    return PushInt(in.vm, page != nullptr ? page->id : 0);
}

int TabNextRowBuiltin(Interpreter& in, int32_t argc) {
    Arguments a;
    if (!PopNumbers(in, argc, 0, &a)) return kErrInvalidArgument;
    WindowRecord* control = CurrentOfType(in, kTypeTabControl);
    if (control == nullptr) return kErrNotAllowedOnObject;
    const TabControlState& s = *TabStateOf(control);
    // Only the style with rows has a next row; the others give -1.
    const int32_t next = s.style == kTabStyleRows ? FindNeighbourTab(s, s.active, kNextRow) : -1;
    return PushInt(in.vm, next);
}

int TabActivatePageBuiltin(Interpreter& in, int32_t argc) {
    Arguments a;
    if (!PopNumbers(in, argc, 0, &a)) return kErrInvalidArgument;
    WindowRecord* page = CurrentOfType(in, kTypeTabPage);
    if (page == nullptr) return kErrNotAllowedOnObject;
    WindowRecord* control = TabControlObjectOf(page);
    TabControlState* s = TabStateOf(page);
    // A page that has no state or is not among the tabs gets -1; the call then changes nothing and
    // still pushes 0.
    const int32_t index = s != nullptr ? TabIndexOf(*s, TabRecordOf(page)) : -1;
    if (control != nullptr && index >= 0) {
        // The old tab loses its mark only if it is a different one, so activating the active page
        // again keeps it.
        if (s->active >= 0 && s->active < s->count && s->active != index) {
            s->items[size_t(s->active)]->was_active = false;
        }
        // The state and the property must agree, and both are set before the next calls, which
        // scroll and lay out by the state.
        s->active = index;
        SetPropertyField(control->property_words, kPropActiveTab, uint32_t(index));
        BringActiveTabIntoView(*s);
        RelayoutAndRepaintTabControl(control);
    }
    return PushInt(in.vm, 0);
}

int TabDescribeBuiltin(Interpreter& in, int32_t argc) {
    Arguments a;
    if (!PopNumbers(in, argc, 1, &a)) return kErrInvalidArgument;
    WindowRecord* control = CurrentOfType(in, kTypeTabControl);
    if (control == nullptr) return kErrNotAllowedOnObject;
    const std::string text = DescribeTab(control, a.values[0]);
    return PushBytes(in.vm, text.data(), int32_t(text.size()));
}

int TabHitAtBuiltin(Interpreter& in, int32_t argc) {
    Arguments a;
    if (!PopNumbers(in, argc, 2, &a)) return kErrInvalidArgument;
    WindowRecord* control = CurrentOfType(in, kTypeTabControl);
    if (control == nullptr) return kErrNotAllowedOnObject;
    // The macro passes screen coordinates. Without a window they cannot be converted and are
    // tested as they are.
    TopDownPoint p{a.values[0], a.values[1]};
    if (control->client_handle != 0)
        MapPointsTopDown(winsys::kDesktop, control->client_handle, &p, 1);
    return PushInt(in.vm, TabHitCodeAt(control, p.x, p.y));
}

int TabEnableBuiltin(Interpreter& in, int32_t argc) {
    Arguments a;
    if (!PopNumbers(in, argc, 2, &a)) return kErrInvalidArgument;
    WindowRecord* control = CurrentOfType(in, kTypeTabControl);
    if (control == nullptr) return kErrNotAllowedOnObject;
    TabControlState& s = *TabStateOf(control);
    const int32_t index = a.values[0];
    if (index >= 0 && index < s.count) {
        TabRecord& t = *s.items[size_t(index)];
        // Only the lowest bit counts: 3 enables the tab and 2 disables it.
        t.enabled = (a.values[1] & 1) != 0;
        // In run mode the active page is hidden whichever value was given. Its property, its
        // window and the shown mark change together, before the repaint.
        if (index == s.active && !control->design_mode) {
            SetPropertyField(t.object->property_words, kPropVisible, 0);
            if (t.object->client_handle != 0) winsys::ShowWindow(t.object->client_handle, false);
            t.shown = 0;
        }
        RepaintTabControl(control);
    }
    return PushInt(in.vm, 0);
}

void InstallTabControlBuiltins() {
    SetTabControlBuiltin(kOpTabLastHit, &TabLastHitBuiltin);
    SetTabControlBuiltin(kOpTabDeletePage, &TabDeletePageBuiltin);
    SetTabControlBuiltin(kOpTabActivePage, &TabActivePageBuiltin);
    SetTabControlBuiltin(kOpTabNextRow, &TabNextRowBuiltin);
    SetTabControlBuiltin(kOpTabActivatePage, &TabActivatePageBuiltin);
    SetTabControlBuiltin(kOpTabDescribe, &TabDescribeBuiltin);
    SetTabControlBuiltin(kOpTabHitAt, &TabHitAtBuiltin);
    SetTabControlBuiltin(kOpTabEnable, &TabEnableBuiltin);
}

}  // namespace desktop
