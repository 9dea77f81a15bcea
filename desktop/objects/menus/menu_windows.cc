#include "desktop/objects/menus/menu_windows.h"

#include "common/error_codes.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/objects/menus/menu_item_state.h"
#include "desktop/objects/menus/menu_records.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The popup menu being shown: `interpreter` is the one of the macro that shows it, set only
// while ShowPopupMenuRecord runs (the outer one put back after), null when none is shown.
struct ShownPopupMenu {
    Interpreter* interpreter = nullptr;
};
ShownPopupMenu g_shown_popup;

void PlaceMenuOnFrame(uint32_t menu_window, uint32_t frame) {
    if (menu_window == 0 || !winsys::IsWindow(menu_window)) return;
    // A frame has one menu bar: one of another window that shares the frame steps aside.
    if (frame != 0) {
        const winsys::Hwnd shown = winsys::WindowFromId(frame, winsys::FID_MENU);
        if (shown != 0 && shown != menu_window) {
            winsys::SetParent(shown, winsys::kDesktop);
            winsys::ShowWindow(shown, false);
        }
    }
    winsys::SetParent(menu_window, frame != 0 ? frame : winsys::kDesktop);
    winsys::SetOwner(menu_window, frame);
    if (frame != 0) {
        winsys::ShowWindow(menu_window, true);
    } else {
        winsys::ShowWindow(menu_window, false);
    }
}

void UpdateFrame(uint32_t frame) {
    if (frame != 0 && winsys::IsWindow(frame))
        winsys::SendMsg(frame, winsys::WM_UPDATEFRAME, winsys::FCF_MENU, 0);
}

// An MDI editor window shows its menu bar on the main frame; other windows on their own frame.

// The caption of the submenu of an editor window's menu bar that the MDI client fills with its
// list of windows.
constexpr const char* kWindowListCaption = "&Window";

// An editor window's menu bar is the main frame's: the MDI client lists its windows in the
// submenu captioned "&Window" (none when the menu has no such submenu).
void SetMdiWindowList(WindowRecord* window, const MenuRecord* record, int32_t menu) {
    const winsys::Hwnd mdi = MainMdiClient();
    if (window->host_mdi_frame == nullptr || mdi == 0) return;
    SetMdiWindowMenu(mdi, record->winsys_menu, FindSubmenuByCaption(menu, kWindowListCaption));
}

void DetachCurrentMenu(WindowRecord* window) {
    if (MenuRecord* previous = GetMenuRecord(window->menu)) {
        previous->owner = 0;
        // The MDI client lets go of the list's submenu when the menu bar going is the one shown.
        const winsys::Hwnd mdi = MainMdiClient();
        if (window->host_mdi_frame != nullptr && mdi != 0 &&
            winsys::WindowFromId(MenuFrameOf(window), winsys::FID_MENU) == previous->winsys_menu) {
            SetMdiWindowMenu(mdi, 0, 0);
        }
        PlaceMenuOnFrame(previous->winsys_menu, 0);
    }
    window->menu = 0;
}

}  // namespace

uint32_t MenuFrameOf(const WindowRecord* window) {
    const WindowRecord* main = window->host_mdi_frame;
    if (main != nullptr && main->frame_handle != 0) return main->frame_handle;
    return window->frame_handle;
}

int32_t AttachMenuBar(WindowRecord* window, int32_t menu) {
    if (menu != 0) {
        MenuRecord* record = GetMenuRecord(menu);
        if (record == nullptr) return kErrInvalidMenuHandle;
        if (record->kind != kMenuKindBar) return kErrMenuCannotBePopup;
        if (window->menu == menu) return 0;
        if (record->owner != 0) return kErrMenuAlreadyAttached;
    }
    DetachCurrentMenu(window);
    if (MenuRecord* record = GetMenuRecord(menu)) {
        PlaceMenuOnFrame(record->winsys_menu, MenuFrameOf(window));
        SetMdiWindowList(window, record, menu);
        record->owner = window->id;
        window->menu = menu;
    }
    UpdateFrame(MenuFrameOf(window));
    return 0;
}

int32_t ShowPopupMenuRecord(Interpreter& in, int32_t window_id, int32_t menu, uint32_t flags,
                            int32_t x, int32_t y) {
    WindowRecord* window = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (window == nullptr) return kErrInvalidObjectHandle;
    const MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr) return kErrInvalidMenuHandle;
    if (record->kind != kMenuKindPopup) return kErrMenuMustBePopup;
    Interpreter* outer = g_shown_popup.interpreter;
    g_shown_popup.interpreter = &in;
    const int32_t rc = ShowPopupMenu(window, menu, record->winsys_menu, flags, x, y);
    g_shown_popup.interpreter = outer;
    return rc;
}

void PostMenuRecordDestroy(int32_t menu) {
    const PopupMenuState& popup = MenuDispatch().popup;
    const winsys::Hwnd target = popup.running && popup.menu == menu && popup.owner != 0
                                ? popup.owner
                                : UtilityWindow();
    if (target == 0 || !winsys::PostMsg(target, WM_DESTROY_MENU_RECORD, 0, winsys::MParam(menu))) {
        DestroyPostedMenu(menu);
    }
}

void RedrawMenuBar(int32_t menu) {
    const MenuRecord* record = GetMenuRecord(menu);
    if (record == nullptr || record->owner == 0) return;
    if (const WindowRecord* window = GetWindowRecord(record->owner)) UpdateFrame(MenuFrameOf(window));
}

void DestroyObjectMenu(WindowRecord* object) {
    if (object == nullptr || object->menu == 0) return;
    const int32_t menu = object->menu;
    DetachCurrentMenu(object);
    DestroyMenuRecord(menu, true);
    UpdateFrame(MenuFrameOf(object));
}

Interpreter* MenuInterpreter() {
    return g_shown_popup.interpreter != nullptr ? g_shown_popup.interpreter : UtilityInterpreter();
}

}  // namespace desktop
