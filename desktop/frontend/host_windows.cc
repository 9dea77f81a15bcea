/*
 * Ties window records to the PM windows that a host program supplies, in both directions: a record
 * keeps frame and client handles, and a window's object word keeps the record's id. Work on hosted
 * children goes through functions taken from CurrentHostCallbacks, and a null one is checked for
 * before the call. The process-wide part is g_host, written by AttachMdiFrameObject and
 * CreateHostMdiChild and cleared by ResetHostWindows. Grouping walks the children of the MDI frame
 * object, so it does nothing until that record exists and has a first child.
 */
#include "desktop/frontend/host_windows.h"

#include <string>
#include <utility>

#include "common/error_codes.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/editing/windows/window_close.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/update_reason.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kFirstWindowId = 1;
constexpr int32_t kUpdateWindowsChanged = 5;
constexpr uint32_t kStatusIndicatorBits = 0x10000 | 0x20000;
constexpr int32_t kChangeCaption = 2;
constexpr int32_t kChangeLine = 0x10;
// The three states are separate bits joined with OR: a read-only buffer in insert mode while a
// macro records gives 1 + 2 + 4 = 7.
constexpr int32_t kStateReadOnly = 1;
constexpr int32_t kStateInsert = 2;
constexpr int32_t kStateRecording = 4;

struct HostWindowsState {
    winsys::Hwnd main_frame = 0;
    winsys::Hwnd mdi_client = 0;
    bool mdi_created = false;
    bool making_child = false;  // the host makes a child frame: no paint, no focus events
};

HostWindowsState g_host;

WindowRecord* WindowOrCurrent(int32_t id) {
    return id == 0 ? CurrentWindow() : GetWindowRecord(id);
}

bool IsHostedAndShown(const WindowRecord* w) {
    return IsHostMdiChild(w) && !IsWindowHidden(w);
}

bool IsSavedRectValue(int32_t value) {
    return value >= kSavedRectX && value <= kSavedRectHeight;
}

// The frame rectangle the host reports for a child, remembered as its values 133-136.
void RememberChildRect(WindowRecord* child) {
    auto get = CurrentHostCallbacks().GetMdiChildRect;
    if (get == nullptr) return;
    // Starting from zeros keeps the stored values defined even when the callback fills none of
    // them.
    int32_t r[4] = {};
    get(child->id, &r[0], &r[1], &r[2], &r[3]);
    // The value numbers run from 133 + 0 to 133 + 3. For a hosted child SetWindowSavedRect sends
    // them back through the host's SetSavedRectValue, so the host is both source and store.
    for (int32_t i = 0; i < 4; ++i) SetWindowSavedRect(child, kSavedRectX + i, r[i]);
}

// A child without a frame counts as 'N', so GroupMdiChildren includes it among the tiled ones and
// RaiseHostWindowGroup does not stop at it.
char ChildState(const WindowRecord* child) {
    return child->frame_handle != 0 ? QueryWindowState(child->frame_handle) : 'N';
}

// Calls fn on every child of the MDI frame object, in ring order.
template <typename Fn>
void ForEachMdiChild(Fn fn) {
    WindowRecord* frame = MdiFrameObject();
    if (frame == nullptr || frame->first_child == nullptr) return;
    WindowRecord* w = frame->first_child;
    do {
        // Read before fn runs, so the walk does not depend on what fn does to this link. It ends
        // at a null link or on coming round to first_child.
        WindowRecord* next = w->sibling_next;
        fn(w);
        w = next;
    } while (w != nullptr && w != frame->first_child);
}

}  // namespace

winsys::Hwnd MainFrameWindow() {
    return g_host.main_frame;
}

winsys::Hwnd MainMdiClient() {
    return g_host.mdi_client;
}

WindowRecord* WindowObjectFromHwnd(winsys::Hwnd window) {
    if (window == 0) return nullptr;
    // The object word takes 4 bytes from object_offset: with an offset of 8 the window needs at
    // least 12 bytes of window words, otherwise the read would go past them.
    if (winsys::IsWindow(window) &&
        winsys::GetWindowWordBytes(window) >= g_window_words.object_offset + 4) {
        const int32_t id = int32_t(GetWindowWord32(window, g_window_words.object_offset));
        // An id of 0 or one that is no longer valid is not taken as "no object"; control falls
        // through to the search by handle.
        if (id > 0 && IsWindowIdValid(id)) return WindowRecordByHandle(id);
    }
    // A frame made before its object word was written is still found by its handle.
    return FindWindowByHandle(window);
}

void SetWindowObjectId(winsys::Hwnd window, const WindowRecord* object) {
    if (window == 0 || !winsys::IsWindow(window)) return;
    if (winsys::GetWindowWordBytes(window) < g_window_words.object_offset + 4) return;
    // The id is stored, not the pointer, so WindowObjectFromHwnd can check it before use. A null
    // object writes 0, which that lookup ignores.
    SetWindowWord32(window, g_window_words.object_offset, object ? uint32_t(object->id) : 0);
}

void AttachMdiFrameObject(winsys::Hwnd frame, winsys::Hwnd client, winsys::Hwnd mdi_client) {
    WindowRecord* record = GetWindowRecord(kMdiFrameRecordId);
    if (record == nullptr) return;
    // Reached only with a record in hand, so an attach that finds none leaves NXMDICREATE free to
    // succeed later.
    g_host.mdi_created = true;
    record->frame_handle = frame;
    record->client_handle = client;
    g_host.main_frame = frame;
    g_host.mdi_client = mdi_client;
    SetWindowObjectId(client, record);
}

int NXMDICREATE(uint32_t frame, uint32_t client, uint32_t mdi_client) {
    // The record is checked here as well because AttachMdiFrameObject returns nothing, and this
    // function must answer 0 when it would have done nothing.
    if (g_host.mdi_created || GetWindowRecord(kMdiFrameRecordId) == nullptr) return 0;
    AttachMdiFrameObject(frame, client, mdi_client);
    return kMdiFrameRecordId;
}

int NXREGISTERWINDOW(uint32_t frame, uint32_t client, int object_type) {
    WindowRecord* saved = CurrentWindow();
    if (CreateChildWindowRecord(nullptr) != 0) return 0;
    WindowRecord* w = CurrentWindow();
    // The new record is picked up as the current window. If the current window has not changed
    // there is nothing new to fill in, and going on would overwrite the caller's window. On
    // success the new window stays current.
    if (w == nullptr || w == saved) return 0;
    w->object_type = object_type;
    w->window_flags |= kWindowHostRegistered;
    w->frame_handle = frame;
    w->client_handle = client;
    return w->id;
}

int NXUNREGISTERWINDOW(int window_id) {
    WindowRecord* w = WindowOrCurrent(window_id);
    if (w == nullptr || (w->window_flags & kWindowHostRegistered) == 0) return 0;
    // Must be worked out before DestroyWindowObject, while w still names a live record.
    const bool was_current = w == CurrentWindow();
    // The windows are the host's: only the records go.
    w->frame_handle = 0;
    w->client_handle = 0;
    ForgetFocusObject(w->id);
    DestroyWindowObject(w);
    if (was_current) {
        // Without a window 1 the current window stays whatever DestroyWindowObject left it.
        if (WindowRecord* first = GetWindowRecord(kFirstWindowId)) SetCurrentWindow(first);
    }
    return 0;
}

int NXMDIREGISTERSTATUSWINDOW(int, uint32_t frame, uint32_t client) {
    if (WindowRecord* status = GetWindowRecord(kStatusLineObjectId)) {
        status->frame_handle = frame;
        status->client_handle = client;
        status->window_flags |= kWindowHostRegistered;
    }
    return 0;
}

void* NXGUIGETFILEWINDOW(uint32_t window) {
    return WindowObjectFromHwnd(window);
}

int NXGUISETFILEWINDOW(uint32_t window, void* object) {
    SetWindowObjectId(window, static_cast<const WindowRecord*>(object));
    return 0;
}

int NXMDISETACTIVECHILD(int window_id) {
    WindowRecord* w = GetWindowRecord(window_id);
    if (w != nullptr && IsHostMdiChild(w)) w->host_mdi_frame->active_child = w;
    return 0;
}

int NXDESTROYEDITORCTL(int window_id, int) {
    int32_t previous = 0;
    if (window_id != 0) {
        // CloseCurrentWindow takes no argument, so the target has to be made current first;
        // previous keeps the window to go back to.
        if (SelectWindowById(window_id, &previous) != 0) return kErrInvalidObjectHandle;
    }
    WindowRecord* w = CurrentWindow();
    if (w != nullptr && w->object_type == kTypeEditorControl) CloseCurrentWindow();
    // Runs whether or not the target was an editor control, so the switch is undone on both paths.
    // With id 0 nothing was switched and previous holds no window.
    if (window_id != 0) RestoreCurrentWindow(previous);
    return 0;
}

int NXQBUTTONBAR(int window_id, int side) {
    WindowRecord* w = WindowOrCurrent(window_id);
    if (w == nullptr || w != MdiFrameObject() || side < 1 || side > 4) return 0;
    // Sides count from 1 and the array from 0: side 3 reads docked_bars[2].
    return w->docked_bars[side - 1];
}

int32_t CreateHostMdiChild(WindowRecord* object, const lstr* title, int32_t x, int32_t y,
                           int32_t width, int32_t height, char state) {
    auto create = CurrentHostCallbacks().CreateMdiChildFrame;
    if (create == nullptr) return kErrFunctionNotAvailable;
    SetUpdateReason(kUpdateWindowsChanged);
    // Linked before the host is called, so a callback that looks at the record finds its parent.
    // The link stays even when the host reports failure.
    object->parent = object->host_mdi_frame;
    // The host gets a zero-terminated pointer into this local string, which ends with this
    // function. A null title gives an empty caption.
    const std::string caption = title ? std::string(title->view()) : std::string();
    // Paint and focus handling can run while the host is still inside create. Both guards
    // therefore go up before the call, and come down after the group and refresh steps on success
    // and failure alike.
    g_host.making_child = true;
    SuppressFocusEvents(true);
    const int32_t result = create(kMdiFrameRecordId, object->id, caption.c_str(), x, y, width,
                                  height, state);
    if (result == 0) {
        SetHostWindowGroup(object, FindFreeWindowNumber(object->sibling_next));
    }
    SetGlobalRefreshBits(kStatusIndicatorBits);
    SuppressFocusEvents(false);
    g_host.making_child = false;
    return result;
}

bool HostChildBeingMade() {
    return g_host.making_child;
}

// Drops the focus reference before the host is asked to destroy the frame; the record itself is
// not freed here.
void ReleaseHostMdiChild(WindowRecord* object) {
    SetUpdateReason(kUpdateWindowsChanged);
    ForgetFocusObject(object->id);
    if (auto destroy = CurrentHostCallbacks().DestroyMdiChildFrame) destroy(object->id);
}

void DestroyHostMdiChild(WindowRecord* object) {
    if (auto destroy = CurrentHostCallbacks().DestroyMdiChildFrame) destroy(object->id);
}

int32_t ActivateHostMdiChild(int32_t window_id, bool forward) {
    const HostCallbacks& host = CurrentHostCallbacks();
    auto activate = forward ? host.ActivateNextMdiChild : host.ActivatePreviousMdiChild;
    return activate ? activate(window_id) : 0;
}

int32_t IsHostActiveChild(const WindowRecord* object) {
    // The hosted test comes first because only a hosted record has a host_mdi_frame to follow. The
    // record and the host must then agree that the child is active; a host without the callback
    // leaves the record's word standing.
    if (!IsHostedAndShown(object) || object->host_mdi_frame->active_child != object) return 0;
    auto active = CurrentHostCallbacks().IsActiveMdiChild;
    if (active != nullptr && active(object->id) == 0) return 0;
    return 1;
}

int32_t GetHostWindowGroup(WindowRecord* object) {
    if (!IsHostedAndShown(object)) return 0;
    auto get = CurrentHostCallbacks().GetWindowGroup;
    return get ? get(object->id) : 0;
}

void SetHostWindowGroup(WindowRecord* object, int32_t key) {
    if (!IsHostedAndShown(object)) return;
    if (auto set = CurrentHostCallbacks().SetWindowGroup) set(object->id, key);
}

int32_t GetWindowSavedRect(WindowRecord* object, int32_t value) {
    if (!IsSavedRectValue(value)) return 0;
    // The range check above keeps the index within 0 to 3: value 135, the width, reads
    // saved_rect[2].
    if (!IsHostMdiChild(object)) return object->saved_rect[value - kSavedRectX];
    if (IsWindowHidden(object)) return 0;
    auto get = CurrentHostCallbacks().GetSavedRectValue;
    return get ? get(object->id, value) : 0;
}

void SetWindowSavedRect(WindowRecord* object, int32_t value, int32_t number) {
    if (!IsSavedRectValue(value)) return;
    if (!IsHostMdiChild(object)) {
        object->saved_rect[value - kSavedRectX] = number;
        return;
    }
    if (IsWindowHidden(object)) return;
    if (auto set = CurrentHostCallbacks().SetSavedRectValue) set(object->id, value, number);
}

// Acts only for a child in state 'N'. A hidden or unhosted window gets key 0 from
// GetHostWindowGroup, which means no group, so nothing is raised.
void RaiseHostWindowGroup(WindowRecord* object) {
    if (ChildState(object) != 'N') return;
    const int32_t key = GetHostWindowGroup(object);
    auto raise = CurrentHostCallbacks().RaiseWindowGroup;
    if (key != 0 && raise != nullptr) raise(kMdiFrameRecordId, key);
}

void GroupMdiChildren(bool numbering) {
    WindowRecord* frame = MdiFrameObject();
    if (frame == nullptr || frame->first_child == nullptr) return;
    if (numbering) {
        int32_t n = 0;
        // Hidden children use up no number: with three children and the second hidden, the first
        // gets 1 and the third gets 2.
        ForEachMdiChild([&](WindowRecord* w) {
            if (IsWindowHidden(w)) return;
            SetHostWindowGroup(w, ++n);
            RememberChildRect(w);
        });
        return;
    }
    // Children in state 'I' are left out, so they keep the keys they had and their rectangles are
    // not refreshed.
    const auto tiled = [](const WindowRecord* w) {
        return !IsWindowHidden(w) && ChildState(w) != 'I';
    };
    // Clearing first makes the tiled children's old keys free for the new one.
    ForEachMdiChild([&](WindowRecord* w) {
        if (tiled(w)) SetHostWindowGroup(w, 0);
    });
    // Hidden children report key 0, which cannot match because the search starts at 1.
    const auto key_in_use = [](int32_t key) {
        bool used = false;
        ForEachMdiChild([&](WindowRecord* w) { used = used || GetHostWindowGroup(w) == key; });
        return used;
    };
    // Takes the lowest unused key: if the children left out hold 1 and 2, the tiled ones get 3; if
    // they hold 1 and 4, they get 2. Each child holds one key at most, so the search ends.
    int32_t key = 1;
    while (key_in_use(key)) ++key;
    ForEachMdiChild([&](WindowRecord* w) {
        if (!tiled(w)) return;
        SetHostWindowGroup(w, key);
        RememberChildRect(w);
    });
}

// A hook comes from one of three places: the host for the active child when object is null, the
// window's own hook, or the host for a hosted child whose caption changed. When none applies, hook
// stays null and nothing is called.
void CallStatusLineHook(WindowRecord* object, int32_t change_flags) {
    if (object != nullptr && object->object_type == kTypeList) return;
    using StatusHook = decltype(HostCallbacks::UpdateStatusFields);
    StatusHook hook = nullptr;
    WindowRecord* window = object;
    if (object == nullptr) {
        WindowRecord* frame = MdiFrameObject();
        window = frame ? frame->active_child : nullptr;
        if (window == nullptr || IsWindowHidden(window)) return;
        hook = CurrentHostCallbacks().UpdateStatusFields;
    } else if (object->callback_hooks[kHookStatusLine] != nullptr) {
        hook = reinterpret_cast<StatusHook>(object->callback_hooks[kHookStatusLine]);
    } else if (IsHostMdiChild(object) && (change_flags & kChangeCaption) != 0) {
        hook = CurrentHostCallbacks().UpdateStatusFields;
        // The other bits are dropped: flags 0x12 arrive as 2, so the line test below fails and the
        // hook gets -1 for the line.
        change_flags = kChangeCaption;
    }
    if (hook == nullptr) return;
    const PositionRecord* view = window->current_view;
    const BufferRecord* buffer = view ? view->buffer : nullptr;
    // -1 means no line number is given, either because the line bit is not set or because the
    // window has no view.
    const int32_t line = (change_flags & kChangeLine) != 0 && view ? view->line_number : -1;
    int32_t state = InsertState() ? kStateInsert : 0;
    if (buffer != nullptr && (buffer->read_only_flags & kBufferReadOnly) != 0) state |= kStateReadOnly;
    if (NXMACROQRECORDING() != 0) state |= kStateRecording;
    // These copies keep both c_str pointers valid throughout the hook call; a window without a
    // buffer passes empty names.
    const std::string buffer_name = buffer ? std::string(buffer->file_name.view()) : std::string();
    const std::string mode_name = buffer ? std::string(buffer->mode_name.view()) : std::string();
    hook(window->id, change_flags, line, view ? CursorCharacterColumn(view) : 1, buffer_name.c_str(),
         mode_name.c_str(), state, 0);
}

// Clears g_host alone: handles already stored in window records and object words stay. NXMDICREATE
// can succeed again afterwards.
void ResetHostWindows() {
    g_host = {};
}

}  // namespace desktop
