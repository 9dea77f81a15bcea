/*
 * Supplies the functions through which the engine side reaches the front end, gathered into one
 * record by ProgramHostCallbacks. The message line hooks pass text to and from the message line
 * and status line, and the focus hook moves a stray focus to the active editor window. The group
 * and rectangle hooks read and write the window records directly, looking each id up through
 * RecordOf. An id that is not valid reads as 0 and ignores writes.
 */
#include "pm/frontend/program_host_callbacks.h"

#include <algorithm>
#include <cstring>

#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "platform/pm/pm_constants.h"
#include "platform/pm/window.h"
#include "pm/frontend/input_wrappers.h"
#include "pm/frontend/main_frame.h"
#include "pm/frontend/mdi.h"
#include "pm/frontend/message_line_text.h"
#include "pm/frontend/status_line.h"

namespace {

// The hidden default window's record.
constexpr int32_t kDefaultWindowId = 5;

int32_t SetMessageLineHook(int32_t, const char* text, int32_t) {
    // A null text counts as an empty one; a string_view must not be built from a null char
    // pointer.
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
    // The id is checked first, so callers have only null to test for.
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
    // The four values map to saved_rect[0] to saved_rect[3] by subtracting 133: 135 is
    // saved_rect[2]. Both rectangle hooks test this before indexing.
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
}  // namespace

// Raises the visible children of window id whose group is key. Each goes to the very top in turn,
// so a later sibling ends above an earlier one: of A (7), B (3) and C (7), key 7 leaves C over A
// over B. Key 0 raises nothing, and the result is that of the last SetWindowPos.
int32_t RaiseWindowGroupHook(int32_t id, int32_t key) {
    const WindowRecord* parent = RecordOf(id);
    if (key == 0 || parent == nullptr || parent->first_child == nullptr) return 0;
    int32_t result = 0;
    const WindowRecord* first = parent->first_child;
    const WindowRecord* w = first;
    do {
        if (w->group_key == key && (w->window_flags & kWindowHidden) == 0 && w->frame_handle != 0)
            result = pm::SetWindowPos(w->frame_handle, pm::HWND_TOP, 0, 0, 0, 0, pm::SWP_ZORDER);
        w = w->sibling_next;
    } while (w != nullptr && w != first);
    return result;
}

void ShowMessageLineText(std::string_view text) {
    SetMessageLineText(text, false);
    SetStatusMessage(text.substr(0, std::min(text.size(), kMessageLineMax)));
}

int32_t RestoreEditorFocus() {
    if (!pm::IsInitialized()) return 0;  // headless: no focus to restore
    const MainFrameState& main = MainFrame();
    const pm::Hwnd focus = QueryFocus();
    // The hidden window may not exist, so its record is looked up only for a valid id.
    const WindowRecord* hidden =
        IsWindowIdValid(kDefaultWindowId) ? GetWindowRecord(kDefaultWindowId) : nullptr;
    // A focus of 0 is ruled out first, since it would equal a handle that is still 0.
    const bool astray = focus != 0 && (focus == main.client || focus == main.mdi_client ||
                                       (hidden != nullptr && focus == hidden->client_handle));
    if (!astray || QueryCapture() != 0) return 0;
    // Without an editor window the focus stays where it is: keys reaching the main client
    // still run in the current window.
    const pm::Hwnd frame = ActiveEditorFrame();
    if (frame == 0) return 0;
    // The child is activated before its client gets the focus, so the keys go to the window that
    // is then active.
    ActivateMdiChild(main.mdi_client, frame, 1);
    SetFocusWindow(pm::WindowFromId(frame, pm::FID_CLIENT));
    return 1;
}

HostCallbacks ProgramHostCallbacks() {
    // Slots not assigned below keep what HostCallbacks gives them by default.
    HostCallbacks callbacks;
    callbacks.set_message_line = SetMessageLineHook;
    callbacks.get_message_line = GetMessageLineHook;
    callbacks.RestoreFocus = RestoreFocusHook;
    callbacks.RaiseWindowGroup = RaiseWindowGroupHook;
    callbacks.GetWindowGroup = GetWindowGroupHook;
    callbacks.SetWindowGroup = SetWindowGroupHook;
    callbacks.GetSavedRectValue = GetSavedRectValueHook;
    callbacks.SetSavedRectValue = SetSavedRectValueHook;
    return callbacks;
}
