#include "desktop/frontend/program_host_callbacks.h"

#include <algorithm>
#include <cstring>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/message_line_text.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/docked_windows.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The hidden default window's record.
constexpr int32_t kDefaultWindowId = 5;

int32_t SetMessageLineHook(int32_t, const char* text, int32_t) {
    ShowMessageLineText(text != nullptr ? std::string_view(text) : std::string_view());
    return 0;
}

int32_t GetMessageLineHook(int32_t, char* buffer, int32_t size, int32_t* length) {
    return GetMessageLineText(buffer, size, length);
}

int32_t RestoreFocusHook() {
    return RestoreEditorFocus();
}

// Window groups and remembered rectangles live in the window records themselves while the
// editor is its own host.
WindowRecord* RecordOf(int32_t id) {
    return IsWindowIdValid(id) ? GetWindowRecord(id) : nullptr;
}

int32_t GetWindowGroupHook(int32_t id) {
    const WindowRecord* w = RecordOf(id);
    return w != nullptr ? w->group_key : 0;
}

void SetWindowGroupHook(int32_t id, int32_t key) {
    if (WindowRecord* w = RecordOf(id)) w->group_key = key;
}

bool IsRememberedRectValue(int32_t value) {
    return value >= 133 && value <= 136;
}

int32_t GetSavedRectValueHook(int32_t id, int32_t value) {
    const WindowRecord* w = RecordOf(id);
    return w != nullptr && IsRememberedRectValue(value) ? w->saved_rect[value - 133] : 0;
}

void SetSavedRectValueHook(int32_t id, int32_t value, int32_t number) {
    WindowRecord* w = RecordOf(id);
    if (w != nullptr && IsRememberedRectValue(value)) w->saved_rect[value - 133] = number;
}
// A document window's frame, when it has one on the screen.
winsys::Hwnd DocumentFrameOf(int32_t id) {
    const WindowRecord* w = RecordOf(id);
    if (w == nullptr || w->frame_handle == 0) return 0;
    const winsys::Hwnd frame = winsys::Hwnd(w->frame_handle);
    return winsys::IsWindow(frame) ? frame : 0;
}

// A document window's frame in the main window's document area (pixels, y from the top): where
// it stands in normal state, else where it goes back to when restored. All 0 without a frame.
void GetDocumentRectHook(int32_t id, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    *x = *y = *width = *height = 0;
    const winsys::Hwnd frame = DocumentFrameOf(id);
    if (frame == 0) return;
    TopDownRect r;
    const bool known = QueryWindowState(frame) == 'N' ? GetWindowRectInParent(frame, &r)
                                                      : GetRestoreRect(frame, &r);
    if (!known) return;
    *x = r.left;
    *y = r.top;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
}

// Moves and sizes a document window's frame in normal state; in another state the place it goes
// back to when restored is set instead. -1 without a frame.
int32_t SetDocumentRectHook(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height,
                            char) {
    const winsys::Hwnd frame = DocumentFrameOf(id);
    if (frame == 0) return -1;
    if (QueryWindowState(frame) == 'N') {
        return SetWindowRectInParent(frame, x, y, width, height, 1) ? 0 : -1;
    }
    SetRestoreRect(frame, x, y, width, height);
    return 0;
}

}  // namespace

int32_t RaiseWindowGroupHook(int32_t id, int32_t key) {
    const WindowRecord* parent = RecordOf(id);
    if (key == 0 || parent == nullptr || parent->first_child == nullptr) return 0;
    int32_t result = 0;
    const WindowRecord* first = parent->first_child;
    const WindowRecord* w = first;
    do {
        if (w->group_key == key && (w->window_flags & kWindowHidden) == 0 && w->frame_handle != 0)
            result = winsys::SetWindowPos(w->frame_handle, winsys::HWND_TOP, 0, 0, 0, 0,
                                          winsys::SWP_ZORDER);
        w = w->sibling_next;
    } while (w != nullptr && w != first);
    return result;
}

void ShowMessageLineText(std::string_view text) {
    SetMessageLineText(text, false);
    SetStatusMessage(text.substr(0, std::min(text.size(), kMessageLineMax)));
}

int32_t RestoreEditorFocus() {
    if (!winsys::IsInitialized()) return 0;  // headless: no focus to restore
    const MainFrameState& main = MainFrame();
    const winsys::Hwnd focus = QueryFocus();
    const WindowRecord* hidden =
        IsWindowIdValid(kDefaultWindowId) ? GetWindowRecord(kDefaultWindowId) : nullptr;
    const bool astray = focus != 0 && (focus == main.client || focus == main.mdi_client ||
                                       (hidden != nullptr && focus == hidden->client_handle));
    if (!astray || QueryCapture() != 0) return 0;
    // Without an editor window the focus stays where it is: keys reaching the main client
    // still run in the current window.
    const winsys::Hwnd frame = ActiveEditorFrame();
    if (frame == 0) return 0;
    ActivateMdiChild(main.mdi_client, frame, 1);
    SetFocusWindow(winsys::WindowFromId(frame, winsys::FID_CLIENT));
    return 1;
}

HostCallbacks ProgramHostCallbacks() {
    HostCallbacks callbacks;
    callbacks.set_message_line = SetMessageLineHook;
    callbacks.get_message_line = GetMessageLineHook;
    callbacks.RestoreFocus = RestoreFocusHook;
    callbacks.RaiseWindowGroup = RaiseWindowGroupHook;
    callbacks.GetWindowGroup = GetWindowGroupHook;
    callbacks.SetWindowGroup = SetWindowGroupHook;
    callbacks.GetSavedRectValue = GetSavedRectValueHook;
    callbacks.SetSavedRectValue = SetSavedRectValueHook;
    callbacks.GetMdiChildRect = GetDocumentRectHook;
    callbacks.SetMdiChildRect = SetDocumentRectHook;
    callbacks.LayoutDockedWindows = LayoutDockedWindows;
    return callbacks;
}

}  // namespace desktop
