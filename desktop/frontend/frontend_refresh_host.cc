/*
 * Performs for the engine's refresh cycle what needs the window system: finding paint targets,
 * updating captions, status fields and scroll bars, restoring focus and arranging MDI windows.
 * Window records carry plain frame and client handles, which most methods convert and check before
 * use, doing nothing when there is no window behind them. Status changes arrive as bits, either
 * for one window or, with a null window, for the editor as a whole. The interpreter pointer is
 * borrowed and may be null; it serves the macro-level test and the lookup of margin pictures.
 */
#include "desktop/frontend/frontend_refresh_host.h"

#include <string>

#include "desktop/frontend/api_host.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/host_message_line.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/editor_screens.h"
#include "desktop/frontend/windows/frame_hosts.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/scroll_bars.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/display/refresh/buffer_caption.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "winsys/base/constants.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Buffer and view bits the status fields show: name, mode, read-only, line and column.
constexpr uint32_t kStatusFieldBits = 0x3E;
// This bit also lies within 0x3E, so a change of 0x2 refreshes both the caption and the status
// fields, while 0x4 refreshes the fields alone.
constexpr uint32_t kCaptionBit = 0x2;

winsys::Hwnd ClientOf(const WindowRecord* window) {
    return window != nullptr ? winsys::Hwnd(window->client_handle) : 0;
}

// The editor window whose values the status fields show: the active MDI child, else the
// current window.
WindowRecord* StatusWindow() {
    // The active frame need not belong to an editor window record; the lookup then gives null and
    // the current window stands in.
    WindowRecord* active = FindWindowByHandle(ActiveEditorFrame());
    return active != nullptr ? active : CurrentWindow();
}

}  // namespace

void UpdateEditorCaption(WindowRecord* window) {
    const winsys::Hwnd frame = window != nullptr ? winsys::Hwnd(window->frame_handle) : 0;
    // A null window has already become frame 0 here, so the view is read only from a real record.
    if (frame == 0 || !winsys::IsWindow(frame) || window->current_view == nullptr) return;
    char caption[kCaptionNameMax + 8] = {};
    int32_t length = 0;
    // The frame's state is an input to the caption, so the same buffer can be captioned
    // differently once its frame changes state.
    FormatBufferCaption(window, caption, int32_t(sizeof caption), QueryWindowState(frame),
                        &length);
    if (winsys::GetWindowText(frame) != caption) winsys::SetWindowText(frame, caption);
}

PaintTarget* FrontEndRefreshHost::PaintTargetFor(WindowRecord* window) {
    const winsys::Hwnd client = ClientOf(window);
    // Null tells the refresh cycle that there is nothing to paint into, be it that the window
    // never had a client or that the client is gone.
    if (client == 0 || !winsys::IsWindow(client)) return nullptr;
    return ViewPaintTarget(window);
}

bool FrontEndRefreshHost::IsVisible(WindowRecord* window) {
    const winsys::Hwnd client = ClientOf(window);
    // A window without a client paints nowhere: PaintTargetFor answers null for it.
    return client == 0 || winsys::IsWindowVisible(client);
}

bool FrontEndRefreshHost::HasKeyboardFocus(WindowRecord* window) {
    const winsys::Hwnd client = ClientOf(window);
    // The test for 0 matters because the focus query may itself answer 0 when no window has the
    // focus, which would otherwise match a window without a client.
    return client != 0 && QueryFocus() == client;
}

void FrontEndRefreshHost::StatusLine(WindowRecord* window, uint32_t bits) {
    // A host's or a library's status-line hook hears of the change first; the editor's own
    // status line follows.
    CallStatusLineHook(window, int32_t(bits));
    // Bits for a window end here: the recording and insert-state bits further down are looked at
    // only when the call names no window.
    if (window != nullptr) {
        if (bits & kCaptionBit) UpdateEditorCaption(window);
        // The fields show one window at a time, so changes in the others must not overwrite them.
        if ((bits & kStatusFieldBits) && window == StatusWindow()) ShowWindowStatus(window);
        return;
    }
    // REC shows either recorder at work: the macro-source one or the keystroke one.
    if (bits & kRefreshRecording)
        SetStatusRecording(IsMacroRecording() || Keystrokes().recording);
    // Both states appear in the fields of the window on show, so the whole set is written again
    // for it.
    if (bits & (kRefreshInsertState | kRefreshReadOnly)) ShowWindowStatus(StatusWindow());
}

void FrontEndRefreshHost::InvalidateWindow(WindowRecord* window) {
    const winsys::Hwnd client = ClientOf(window);
    if (client != 0) winsys::InvalidateRect(client, nullptr, true);
}

void FrontEndRefreshHost::UpdateWindowTree(WindowRecord* window) {
    // The command line belongs to its host: the host brings it up to date.
    if (IsCommandLineRecord(window)) {
        // It is handled before the frame handle is looked at, so the command line's record needs
        // no frame of its own.
        UpdateHostCommandLine();
        return;
    }
    const winsys::Hwnd frame = window != nullptr ? winsys::Hwnd(window->frame_handle) : 0;
    if (frame != 0 && winsys::IsWindow(frame)) winsys::UpdateWindow(frame);
}

void FrontEndRefreshHost::SetScrollBar(WindowRecord* window, char bar,
                                       const ScrollBarRange& range) {
    const winsys::Hwnd frame = window != nullptr ? winsys::Hwnd(window->frame_handle) : 0;
    if (frame == 0 || !winsys::IsWindow(frame)) return;
    ScrollInfoRecord info;
    info.flags = 1 | 2 | 4;
    info.minimum = range.minimum;
    info.maximum = range.maximum;
    // The page is unsigned in the record. Without the clamp a page of -1 would turn into
    // 4294967295.
    info.page = uint32_t(range.page > 0 ? range.page : 0);
    info.position = range.position;
    ApplyScrollInfo(frame, info, bar);
}

void FrontEndRefreshHost::FixUpFocus() {
    // Requested first, so that the flush in this same refresh can already act on it.
    RequestFocusRestore();
    FlushFocusEventsAtRefresh();
}

bool FrontEndRefreshHost::AtOutermostMacroLevel() {
    // Depth is compared with the interpreter's base depth and not with 0: with a base of 2, depth
    // 2 is still outermost and depth 3 is not. Without an interpreter no macro can be running, so
    // the answer is true.
    return in_ == nullptr || in_->frames.depth <= in_->base_depth;
}

MarginPictureSet FrontEndRefreshHost::MarginPictures() {
    MarginPictureSet set;
    // Without a names table the set goes back as constructed, with no picture looked up.
    if (in_ == nullptr || in_->names == nullptr) return set;
    // Looked up at each refresh, so pictures the start macros load later still show.
    auto find = [&](std::string_view name) {
        return FindNameBytes(in_->names, name.data(), int32_t(name.size()), kNamePicture);
    };
    set.collapsed = find("_lbplus.bmp");
    set.expanded = find("_lbminus.bmp");
    set.mark = find("_stackex.bmp");
    // The column is sized by one of them (they are made alike): the stack picture first.
    set.column = set.mark != 0 ? set.mark : set.collapsed != 0 ? set.collapsed : set.expanded;
    // With mark 0, collapsed 7 and expanded 9 the column is 7; when none of the three is found it
    // is 0.
    return set;
}

bool FrontEndRefreshHost::GlobalMarginPictures(const BufferRecord* buffer) {
    return LinePictureSwitchSet() && buffer != nullptr && buffer->margin_pictures != 0;
}

void FrontEndRefreshHost::HideCommandLine() {
    desktop::HideCommandLine();
}

WindowRecord* FrontEndRefreshHost::ActiveMdiChild() {
    return FindWindowByHandle(ActiveEditorFrame());
}

bool FrontEndRefreshHost::AllowsMdiArrangement(WindowRecord* window) {
    return window != nullptr && window->object_type == kTypeForm;
}

bool FrontEndRefreshHost::TileMdiChildren(uint32_t letters, int32_t) {
    constexpr uint32_t kHorizontalLetter = 2;  // "H" of the tile built-in's letters "VHS"
    const winsys::Hwnd mdi = MainMdiClient();
    // False tells the caller that there is no MDI client and nothing was arranged; the cascade and
    // icon methods below answer the same way.
    if (mdi == 0) return false;
    // Only the H bit is looked at: letters 3 (V and H) passes 2, letters 5 (V and S) passes 0.
    TileMdiClient(mdi, (letters & kHorizontalLetter) ? 2 : 0);
    return true;
}

bool FrontEndRefreshHost::CascadeMdiChildren(int32_t) {
    const winsys::Hwnd mdi = MainMdiClient();
    if (mdi == 0) return false;
    CascadeMdiClient(mdi);
    return true;
}

bool FrontEndRefreshHost::ArrangeMdiIcons(int32_t) {
    const winsys::Hwnd mdi = MainMdiClient();
    if (mdi == 0) return false;
    ArrangeMdiClientIcons(mdi);
    return true;
}

void FrontEndRefreshHost::GroupMdiChildren(bool numbered) {
    desktop::GroupMdiChildren(numbered);
}

void FrontEndRefreshHost::CallPaintHook(WindowRecord* window) {
    using PaintHook = void (*)(int32_t window_id);
    // The record keeps the hook as an untyped pointer, so whatever is stored there must really be
    // a function taking one int32_t and returning nothing.
    if (window != nullptr && window->hook != nullptr)
        reinterpret_cast<PaintHook>(window->hook)(window->id);
}

bool FrontEndRefreshHost::HiddenByHostedMaximisedChild(WindowRecord* window) {
    // This test must come first, because host_mdi_frame is followed below without a null check of
    // its own.
    if (window == nullptr || !IsHostMdiChild(window)) return false;
    const WindowRecord* active = window->host_mdi_frame->active_child;
    // The active child cannot hide itself, and one without a frame cannot cover anything.
    if (active == nullptr || active == window || active->frame_handle == 0) return false;
    const auto frame = winsys::Hwnd(active->frame_handle);
    // 'M' is the state letter for maximised; an active child in any other state leaves its
    // siblings visible.
    return winsys::IsWindow(frame) && QueryWindowState(frame) == 'M';
}

void FrontEndRefreshHost::MessageLine(std::string_view text) {
    // Through the current message-line hook of the callback registry (the host's writer).
    LstrWork line;
    // The hook takes a length-prefixed string, so the text is copied into a work buffer that lives
    // until the call returns.
    line.assign(text);
    SetHostMessageLine(CurrentWindow(), line.get());
}

}  // namespace desktop
