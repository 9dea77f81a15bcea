/*
 * Ties the engine's window records to the frames that show them. A record holds its frame and
 * client handles, and zero in them means that it has no window; creation fills them, destruction
 * clears them, and the stepping and visibility queries rely on them. A placement asked for before
 * the frame exists waits in a map under the record's id until creation uses it or destruction
 * drops it. Operations that need the MDI client look it up anew on each call and do nothing with
 * it while there is none.
 */
#include "desktop/frontend/frontend_window_host.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/processes/concurrent_process.h"
#include "desktop/frontend/processes/process_output.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Frame controls of an MDI editor window: title bar and system menu; the scroll bars as default
// options 11 (horizontal) and 12 (vertical) ask.
constexpr uint32_t kMdiChildFrameControls = 0x22;
constexpr int32_t kHorizontalBarOption = 11;
constexpr int32_t kVerticalBarOption = 12;

// The options are read when a frame is made, so a change applies to frames created afterwards.
// With both options zero the result is the base value 0x22.
uint32_t EditorFrameControls() {
    uint32_t controls = kMdiChildFrameControls;
    if (QueryDefaultOption(kHorizontalBarOption) != 0) controls |= winsys::FCF_HORZSCROLL;
    if (QueryDefaultOption(kVerticalBarOption) != 0) controls |= winsys::FCF_VERTSCROLL;
    return controls;
}

WindowRecord* RecordOfFrame(winsys::Hwnd frame) {
    // The test for zero matters because records without a window hold a zero frame handle, and a
    // search for 0 would otherwise match one of them.
    return FindWindowInTableOrder(
        [frame](WindowRecord* w) { return frame != 0 && winsys::Hwnd(w->frame_handle) == frame; });
}

bool IsHidden(const WindowRecord* w) {
    return (w->window_flags & kWindowHidden) != 0;
}

}  // namespace

// In a ring A, B (hidden), C the step forward from A lands on B and moves on to C. With only A and
// a hidden B it comes back to A. Just one hidden sibling is passed over, so after two in a row the
// second is the answer. A null link yields the window itself, so the result is never null.
WindowRecord* AdjacentMdiSibling(WindowRecord* window, bool next) {
    WindowRecord* w = next ? window->sibling_next : window->sibling_prev;
    if (w != nullptr && w != window && IsHidden(w)) w = next ? w->sibling_next : w->sibling_prev;
    return w != nullptr ? w : window;
}

winsys::Hwnd FrontEndWindowHost::MdiClient() const {
    // The stored handle may outlive its window, so it is checked before it is asked for the MDI
    // client.
    return main_client_ != 0 && winsys::IsWindow(main_client_) ? GetMdiClient(main_client_) : 0;
}

void FrontEndWindowHost::PlaceNewWindow(WindowRecord* window, const WindowPlacement& placement) {
    if (window == nullptr) return;
    // Having no entry stands for the default placement. Erasing also drops an earlier request for
    // the same id, while a state such as 'M' is kept even without a position.
    if (!placement.given && placement.state == 'N') {
        pending_placements_.erase(window->id);
    } else {
        pending_placements_[window->id] = placement;
    }
}

WindowPlacement FrontEndWindowHost::TakePlacement(const WindowRecord* window) {
    const auto kept = pending_placements_.find(window->id);
    if (kept == pending_placements_.end()) return WindowPlacement{};
    // Copied before the erase, which invalidates the reference into the map.
    const WindowPlacement placement = kept->second;
    pending_placements_.erase(kept);
    return placement;
}

int32_t FrontEndWindowHost::CreateViewWindow(WindowRecord* window, const BufferRecord* buffer) {
    const winsys::Hwnd mdi = MdiClient();
    winsys::ClassInfo info;
    // Returning 0 here means "no window for now", not a failure. The test comes before
    // TakePlacement so that a kept placement survives until a later call can make the frame.
    if (IsHidden(window) || mdi == 0 || !winsys::QueryClassInfo(kMdiChildClass, &info)) return 0;
    const std::string title(buffer ? buffer->file_name.view() : std::string_view());
    const WindowPlacement place = TakePlacement(window);
    const uint32_t state = place.state == 'M'   ? kCreateMaximized
                           : place.state == 'I' ? kCreateMinimized
                                                : 0;
    // State and position are independent: 'M' without a given position makes a maximized frame
    // with all four values left at kSystemPlaced.
    int32_t x = kSystemPlaced, y = kSystemPlaced, width = kSystemPlaced, height = kSystemPlaced;
    if (place.given) {  // top-down in the MDI client
        x = place.x;
        y = place.y;
        width = place.width;
        height = place.height;
    }
    // The record travels as the creation object: the client attaches itself to it while it is
    // created, and sets its screen up there.
    const winsys::Hwnd frame = CreateMdiChild(mdi, state, EditorFrameControls(), kMdiChildClass,
                                              title.c_str(), x, y, width, height, 0, 0, window);
    if (frame == 0) return kErrNotEnoughMemory;
    // The handles go into the record before the activation below, so a lookup by frame made during
    // it finds this record; SetFocus also reads the client handle from here.
    window->frame_handle = uint32_t(frame);
    window->client_handle = uint32_t(winsys::WindowFromId(frame, winsys::FID_CLIENT));
    winsys::InvalidateRect(frame, nullptr, true);
    // A new editor window is where the user works next: it takes the keys.
    ActivateMdiChild(mdi, frame, 1);
    winsys::SetFocus(winsys::Hwnd(window->client_handle));
    return 0;
}

void FrontEndWindowHost::CreateMissingViewWindows() {
    std::vector<WindowRecord*> waiting;
    // The walk only collects, and its false answer keeps the search going to the end. The frames
    // are made afterwards, so nothing that creation sets off runs in the middle of the table walk.
    // A record needs a current view because its buffer is read below.
    FindWindowInTableOrder([&waiting](WindowRecord* w) {
        if (w->object_type == kTypeForm && w->current_view != nullptr &&
            w->frame_handle == 0 && !IsHidden(w))
            waiting.push_back(w);
        return false;
    });
    // Remembered before the loop, since CreateViewWindow gives the focus to each new frame and
    // that can change the current window.
    WindowRecord* current = CurrentWindow();
    for (WindowRecord* w : waiting) CreateViewWindow(w, w->current_view->buffer);
    // The current window is the one the user works in: its frame comes to the front.
    const winsys::Hwnd mdi = MdiClient();
    // The current window may still have no frame, for instance when it is hidden; the activation
    // made by the loop then stands.
    if (mdi != 0 && current != nullptr && current->frame_handle != 0) {
        ActivateMdiChild(mdi, winsys::Hwnd(current->frame_handle), 1);
        winsys::SetFocus(winsys::Hwnd(current->client_handle));
    }
}

int32_t FrontEndWindowHost::DestroyObjectWindow(WindowRecord* window) {
    pending_placements_.erase(window->id);
    const winsys::Hwnd frame = winsys::Hwnd(window->frame_handle);
    if (frame != 0 && winsys::IsWindow(frame)) {
        const winsys::Hwnd mdi = MdiClient();
        // A child of the MDI client is destroyed through that client, any other frame directly.
        if (mdi != 0 && winsys::GetParent(frame) == mdi) {
            DestroyMdiChild(mdi, frame);
        } else {
            winsys::DestroyWindow(frame);
        }
    }
    // Cleared even when the window was already gone, so that the record counts as having no window
    // and stale handles are not used again.
    window->frame_handle = 0;
    window->client_handle = 0;
    return 0;
}

int32_t FrontEndWindowHost::DestroyHostedEditorControl(WindowRecord* window) {
    return DestroyObjectWindow(window);
}

// Returns the id of the window stepped to, or 0 when no step was made: no MDI client, an active
// child without a record, no other sibling to go to, or a target without a frame.
int32_t FrontEndWindowHost::ActivateAdjacentMdiChild(bool next) {
    const winsys::Hwnd mdi = MdiClient();
    if (mdi == 0) return 0;
    WindowRecord* active = RecordOfFrame(winsys::Hwnd(GetWindowWord32(mdi, kMdiActiveWord)));
    if (active == nullptr) return 0;
    WindowRecord* target = AdjacentMdiSibling(active, next);
    if (target == active || target->frame_handle == 0) return 0;
    // The step gives the child the focus too: its focus notice makes it the current window.
    ActivateMdiChild(mdi, winsys::Hwnd(target->frame_handle), 1);
    if (target->client_handle != 0) winsys::SetFocus(winsys::Hwnd(target->client_handle));
    return target->id;
}

// Only answers the id and activates nothing. A window alone in its ring gives its own id, an
// unknown id gives 0, and the sibling need not have a frame.
int32_t FrontEndWindowHost::AdjacentMdiChildId(int32_t window_id, bool next) {
    WindowRecord* window = GetWindowRecord(window_id);
    return window != nullptr ? AdjacentMdiSibling(window, next)->id : 0;
}

bool FrontEndWindowHost::IsVisible(const WindowRecord* window) {
    // The frame's own style, not its ancestors': a window of a main frame not shown yet is
    // still a visible object.
    const winsys::Hwnd frame = winsys::Hwnd(window->frame_handle);
    return frame == 0 || !winsys::IsWindow(frame) ||
           (winsys::GetWindowStyle(frame) & winsys::WS_VISIBLE) != 0;
}

bool FrontEndWindowHost::IsProtectedBuffer(const BufferRecord* buffer) {
    return IsRecordingBuffer(buffer) || IsProcessBuffer(buffer);
}

void FrontEndWindowHost::RestoreProcessOutputLine() {
    EnsureProcessOutputLine();
}

int32_t FrontEndWindowHost::EditTextBox(WindowRecord* box, TextBoxEdit edit) {
    return EditTextField(box, edit);
}

int32_t FrontEndWindowHost::InsertTextBoxText(WindowRecord* box, std::string_view text) {
    return InsertTextFieldText(box, text);
}

void FrontEndWindowHost::SendFocusChangeEvents(WindowRecord*, WindowRecord*) {
    desktop::SendFocusChangeEvents();
}

void FrontEndWindowHost::CallBufferDeleteHooks(BufferRecord* buffer) {
    // Without the qualifier this would call the member itself again, as both take the same
    // argument.
    desktop::CallBufferDeleteHooks(buffer);
}

}  // namespace desktop
