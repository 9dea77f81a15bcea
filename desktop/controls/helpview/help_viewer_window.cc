/*
 * Handles the messages of help viewer windows by finding each window's state in a table and
 * passing the work to the view, paint and selection functions. WM_CREATE makes the entry and
 * WM_DESTROY removes it; a window without an entry gets the default handling. Scroll messages
 * become view steps or positions, and a resize lays the topic out again. The table has no lock, so
 * it must stay on the user-interface thread.
 */
#include "desktop/controls/helpview/help_viewer_window.h"

#include <memory>
#include <unordered_map>

#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_paint.h"
#include "desktop/controls/helpview/help_selection.h"
#include "desktop/controls/helpview/help_view.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The live viewers by window (user-interface thread only): an entry from the viewer's
// creation to its destruction.
struct HelpViewers {
    std::unordered_map<winsys::Hwnd, std::unique_ptr<HelpViewState>> by_window;
};
HelpViewers g_help_viewers;

std::unordered_map<winsys::Hwnd, std::unique_ptr<HelpViewState>>& Viewers() {
    return g_help_viewers.by_window;
}

winsys::MResult Create(winsys::Hwnd hwnd) {
    auto state = std::unique_ptr<HelpViewState>(new (std::nothrow) HelpViewState);
    // Without memory no entry is made, and later messages to this window go to DefaultWindowProc.
    if (state == nullptr) return 1;
    state->window = hwnd;
    state->frame = FrameOfClient(hwnd);
    GetWindowPS(&state->paint, hwnd);
    // The state lives on the heap, so pointers from GetHelpViewState stay good when the table
    // grows, until Destroy erases the entry.
    Viewers()[hwnd] = std::move(state);
    return 0;
}

void Destroy(winsys::Hwnd hwnd) {
    auto it = Viewers().find(hwnd);
    if (it == Viewers().end()) return;
    // The file and the presentation space are given up through the state, so both come before the
    // erase that frees it.
    CloseHelpFile(*it->second);
    ReleasePS(&it->second->paint);
    Viewers().erase(it);
}

void Resize(HelpViewState& state) {
    // A size change caused by setting the scroll bars is ignored, as PlaceView is still at work on
    // the layout; without a topic there is nothing to lay out.
    if (HelpAdjustingScrollBars() || !state.HasTopic()) return;
    GetWindowPS(&state.paint, state.window);  // the space's height follows the window
    RelayoutHelpKeepingPosition(state);
}

void Paint(HelpViewState& state) {
    // Nothing is drawn from a half-made layout. PlaceView invalidates the window once the flag is
    // back, which brings the paint put off here.
    if (HelpPaintingSuspended()) return;
    PaintContext c;
    winsys::Rect update;
    if (BeginPaintPS(&c, state.window, &update) == 0) return;
    PaintHelpView(state, &c, state.sel_start, state.sel_end);
    EndPaintPS(&c, state.window);
}

void VerticalScroll(HelpViewState& state, winsys::MParam mp2) {
    switch (winsys::HighWord(mp2)) {
    case winsys::SB_LINEUP: StepHelpView(state, HelpStep::kLineUp); break;
    case winsys::SB_LINEDOWN: StepHelpView(state, HelpStep::kLineDown); break;
    case winsys::SB_PAGEUP: StepHelpView(state, HelpStep::kPageUp); break;
    case winsys::SB_PAGEDOWN: StepHelpView(state, HelpStep::kPageDown); break;
    // Handling the track code as well makes the text follow the slider while it is dragged.
    case winsys::SB_SLIDERTRACK:
    case winsys::SB_SLIDERPOSITION: ScrollHelpTo(state, winsys::LowShort(mp2)); break;
    default: break;
    }
    // Paints at once instead of waiting for the queue to run empty, so repeated scrolling stays
    // visible.
    winsys::UpdateWindow(state.window);
}

void HorizontalScroll(HelpViewState& state, winsys::MParam mp2) {
    switch (winsys::HighWord(mp2)) {
    // The horizontal bar reports the same codes as the vertical one: up means left and down means
    // right.
    case winsys::SB_LINEUP: StepHelpView(state, HelpStep::kLineLeft); break;
    case winsys::SB_LINEDOWN: StepHelpView(state, HelpStep::kLineRight); break;
    case winsys::SB_PAGEUP: StepHelpView(state, HelpStep::kPageLeft); break;
    case winsys::SB_PAGEDOWN: StepHelpView(state, HelpStep::kPageRight); break;
    case winsys::SB_SLIDERTRACK:
    case winsys::SB_SLIDERPOSITION: ScrollHelpHorizontally(state, winsys::LowShort(mp2)); break;
    default: break;
    }
    winsys::UpdateWindow(state.window);
}

void ButtonDown(HelpViewState& state, winsys::MParam mp1, winsys::MParam mp2) {
    SetFocusWindow(state.window);
    int32_t x = 0, y = 0;
    PointFromMouseMsg(state.window, mp1, 0, &x, &y);
    const uint16_t keys = winsys::HighWord(mp2);
    // Shift and Ctrl act alike: either one passes 'E', neither passes a blank.
    HelpMousePress(state, x, y, (keys & (winsys::KC_SHIFT | winsys::KC_CTRL)) != 0 ? 'E' : ' ');
}

}  // namespace

HelpViewState* GetHelpViewState(winsys::Hwnd window) {
    auto it = Viewers().find(window);
    return it == Viewers().end() ? nullptr : it->second.get();
}

winsys::MResult HelpViewerWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                     winsys::MParam mp2) {
    // Comes before the lookup, because the state does not exist until Create has run.
    if (msg == winsys::WM_CREATE) return Create(hwnd);
    HelpViewState* state = GetHelpViewState(hwnd);
    if (state == nullptr) return DefaultWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    // This frees the state, so the pointer must not be used after it; the default procedure below
    // gets only the window handle.
    case winsys::WM_DESTROY: Destroy(hwnd); break;
    case winsys::WM_SIZE: Resize(*state); break;
    case winsys::WM_PAINT: Paint(*state); break;
    case winsys::WM_VSCROLL: VerticalScroll(*state, mp2); return 0;
    case winsys::WM_HSCROLL: HorizontalScroll(*state, mp2); return 0;
    case winsys::WM_BUTTON1DOWN: ButtonDown(*state, mp1, mp2); break;
    // Ends here, so the default procedure does not handle the pointer for a viewer.
    case WM_SET_POINTER: return 0;
    default: break;
    }
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
