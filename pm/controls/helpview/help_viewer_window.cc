/*
 * Runs the help viewer's windows, turning window messages into calls on the view. WM_CREATE puts a
 * state into the table of viewers, each later message looks it up by window handle, and WM_DESTROY
 * takes it out again. Scrolling, layout, painting and selection work on that state, which also
 * holds the presentation space used outside WM_PAINT.
 */
#include "pm/controls/helpview/help_viewer_window.h"

#include <memory>
#include <unordered_map>

#include "pm/controls/helpview/help_file.h"
#include "pm/controls/helpview/help_paint.h"
#include "pm/controls/helpview/help_selection.h"
#include "pm/controls/helpview/help_view.h"
#include "pm/frontend/input/input_wrappers.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/window.h"

namespace {

// The live viewers (user-interface thread only).
std::unordered_map<pm::Hwnd, std::unique_ptr<HelpViewState>>& Viewers() {
    static std::unordered_map<pm::Hwnd, std::unique_ptr<HelpViewState>> viewers;
    return viewers;
}

pm::MResult Create(pm::Hwnd hwnd) {
    auto state = std::unique_ptr<HelpViewState>(new (std::nothrow) HelpViewState);
    // A nonzero answer to WM_CREATE makes the window system give up creating the window.
    if (state == nullptr) return 1;
    state->window = hwnd;
    state->frame = FrameOfClient(hwnd);
    GetWindowPS(&state->paint, hwnd);
    Viewers()[hwnd] = std::move(state);
    return 0;
}

// The file and the presentation space are released while the state still exists; erasing the entry
// then frees the state.
void Destroy(pm::Hwnd hwnd) {
    auto it = Viewers().find(hwnd);
    if (it == Viewers().end()) return;
    CloseHelpFile(*it->second);
    ReleasePS(&it->second->paint);
    Viewers().erase(it);
}

void Resize(HelpViewState& state) {
    // Showing or hiding scroll bars can itself change the client's size, so a size message during
    // that adjustment must not start another layout.
    if (HelpAdjustingScrollBars() || !state.HasTopic()) return;
    GetWindowPS(&state.paint, state.window);  // the space's height follows the window
    RelayoutHelpKeepingPosition(state);
}

void Paint(HelpViewState& state) {
    if (HelpPaintingSuspended()) return;
    PaintContext c;
    pm::Rect update;
    // When no paint could be begun, EndPaintPS must not be called either.
    if (BeginPaintPS(&c, state.window, &update) == 0) return;
    PaintHelpView(state, &c, state.sel_start, state.sel_end);
    EndPaintPS(&c, state.window);
}

void VerticalScroll(HelpViewState& state, pm::MParam mp2) {
    switch (pm::HighWord(mp2)) {
    case pm::SB_LINEUP: StepHelpView(state, HelpStep::kLineUp); break;
    case pm::SB_LINEDOWN: StepHelpView(state, HelpStep::kLineDown); break;
    case pm::SB_PAGEUP: StepHelpView(state, HelpStep::kPageUp); break;
    case pm::SB_PAGEDOWN: StepHelpView(state, HelpStep::kPageDown); break;
    case pm::SB_SLIDERTRACK:
    // The low word is the slider position, read as signed 16 bits, so at most 32767 arrives.
    case pm::SB_SLIDERPOSITION: ScrollHelpTo(state, pm::LowShort(mp2)); break;
    default: break;
    }
    // Paints at once, so the text keeps up while the slider is being dragged.
    pm::UpdateWindow(state.window);
}

void HorizontalScroll(HelpViewState& state, pm::MParam mp2) {
    switch (pm::HighWord(mp2)) {
    case pm::SB_LINEUP: StepHelpView(state, HelpStep::kLineLeft); break;
    case pm::SB_LINEDOWN: StepHelpView(state, HelpStep::kLineRight); break;
    case pm::SB_PAGEUP: StepHelpView(state, HelpStep::kPageLeft); break;
    case pm::SB_PAGEDOWN: StepHelpView(state, HelpStep::kPageRight); break;
    case pm::SB_SLIDERTRACK:
    case pm::SB_SLIDERPOSITION: ScrollHelpHorizontally(state, pm::LowShort(mp2)); break;
    default: break;
    }
    pm::UpdateWindow(state.window);
}

void ButtonDown(HelpViewState& state, pm::MParam mp1, pm::MParam mp2) {
    SetFocusWindow(state.window);
    int32_t x = 0, y = 0;
    PointFromMouseMsg(state.window, mp1, 0, &x, &y);
    const uint16_t keys = pm::HighWord(mp2);
    // Shift or Ctrl held during the click is passed on as 'E', a plain click as a blank.
    HelpMousePress(state, x, y, (keys & (pm::KC_SHIFT | pm::KC_CTRL)) != 0 ? 'E' : ' ');
}

}  // namespace

HelpViewState* GetHelpViewState(pm::Hwnd window) {
    auto it = Viewers().find(window);
    return it == Viewers().end() ? nullptr : it->second.get();
}

pm::MResult HelpViewerWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    // Handled before the lookup, because no state exists yet. Messages before creation or after
    // destruction find none and get default handling.
    if (msg == pm::WM_CREATE) return Create(hwnd);
    HelpViewState* state = GetHelpViewState(hwnd);
    if (state == nullptr) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    // The state is freed here, so the default call after the switch must not touch it.
    case pm::WM_DESTROY: Destroy(hwnd); break;
    case pm::WM_SIZE: Resize(*state); break;
    case pm::WM_PAINT: Paint(*state); break;
    case pm::WM_VSCROLL: VerticalScroll(*state, mp2); return 0;
    case pm::WM_HSCROLL: HorizontalScroll(*state, mp2); return 0;
    case pm::WM_BUTTON1DOWN: ButtonDown(*state, mp1, mp2); break;
    // Answered without default handling, which keeps the pointer as it is.
    case WM_SET_POINTER: return 0;
    default: break;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}
