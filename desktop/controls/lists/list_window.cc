/*
 * Puts the column headers of a plain list box in front of the view level's window procedure. Mouse
 * positions arrive bottom-up and are turned top-down before the hit test, which takes the margin
 * and width from the list's edit screen. A press in the header band and the pointer over a divider
 * are finished here; other presses and pointer requests go on to ViewWindowProc.
 * InstallListWindows has to run before the lower layers can paint list screens or ask for header
 * heights through the functions it registers.
 */
#include "desktop/controls/lists/list_window.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/column_headers.h"
#include "desktop/controls/list_window_screen.h"
#include "desktop/controls/lists/column_header_builtins.h"
#include "desktop/controls/view_window_proc.h"
#include "desktop/frontend/frontend_screen_host.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/editor_screens.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kEditorStyle = 3;

// Accepts null, so the result of WindowObjectFromHwnd can be passed in untested.
bool IsPlainListWithHeaders(const WindowRecord* object) {
    return object != nullptr && object->object_type == kTypeList && !object->design_mode &&
           int32_t(GetPropertyField(object->property_words, kPropListStyle)) != kEditorStyle &&
           ColumnHeaderCount(object) > 0;
}

// A failed query gives 0. TopDown then turns y = 5 into 0 - 1 - 5 = -6, which HandleHeaderPress
// refuses as outside the band.
int32_t WindowHeight(winsys::Hwnd hwnd) {
    winsys::Rect r;
    return winsys::QueryWindowRect(hwnd, &r) ? r.Height() : 0;
}

// A point of the window (bottom-up, as mouse messages carry it) made top-down.
winsys::Point TopDown(winsys::Hwnd hwnd, winsys::MParam position) {
    // In a window 200 high, y = 199 becomes 0 (the top row) and y = 0 becomes 199. The casts to
    // int16_t keep the sign: a word of 0xFFFF is -1, one pixel outside, and not 65535.
    return {int16_t(winsys::LowWord(position)),
            WindowHeight(hwnd) - 1 - int16_t(winsys::HighWord(position))};
}

bool PointerOnDivider(winsys::Hwnd hwnd, const WindowRecord* list) {
    winsys::Point p = winsys::QueryPointerPos();
    // The pointer position is in desktop coordinates, so it is mapped into the window before it is
    // flipped as in TopDown.
    winsys::MapWindowPoints(winsys::kDesktop, hwnd, &p, 1);
    return ListHeaderHitTest(list, p.x, WindowHeight(hwnd) - 1 - p.y).on_divider;
}

int32_t HeaderHeightOfWindow(uint32_t window) {
    return ColumnHeaderHeight(WindowObjectFromHwnd(winsys::Hwnd(window)));
}

}  // namespace

void InstallListWindows() {
    SetControlScreenTargets(&ListScreenPaintTarget);
    SetListHeaderHeightSource(&HeaderHeightOfWindow);
    InstallColumnHeaderBuiltins();
}

int32_t ListHeaderBand(const WindowRecord* list) {
    return ColumnHeaderHeight(list);
}

ColumnHit ListHeaderHitTest(const WindowRecord* list, int32_t x, int32_t y) {
    const EditScreen* screen = list->edit_screen;
    // Without a screen there is no margin or width to test against, so the answer is an empty hit.
    if (screen == nullptr) return {};
    return ColumnDividerHitTest(ColumnHeaderWidths(list), screen->text_margin, 0,
                                ListHeaderBand(list), screen->width, x, y);
}

void DestroyListWindowObject(winsys::Hwnd hwnd) {
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object == nullptr) return;
    // The screen is detached while the record still exists; FreeWindowObject has to come last.
    DetachListScreen(object);
    FreeWindowObject(object);
}

winsys::MResult ListWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    switch (msg) {
    case winsys::WM_BUTTON1DOWN: {
        WindowRecord* object = WindowObjectFromHwnd(hwnd);
        if (IsPlainListWithHeaders(object)) {
            const winsys::Point p = TopDown(hwnd, mp1);
            // This can run a message loop until the button goes up, and the list may be gone when
            // it returns, so object must not be used afterwards.
            if (HandleHeaderPress(hwnd, object, p.x, p.y)) return 0;
        }
        break;
    }
    case WM_SET_POINTER: {
        const WindowRecord* object = WindowObjectFromHwnd(hwnd);
        if (IsPlainListWithHeaders(object) && PointerOnDivider(hwnd, object)) {
            SelectPointerShape(kColumnSizePointer);
            // Returning here keeps the view level from choosing another pointer shape over the
            // divider.
            return 0;
        }
        break;
    }
    case WM_FOCUS_LOST:
        // Keys recorded into a list end with its focus (stored like an ended recording).
        KeystrokeMacroOp('E', 0);
        // The view level still has to see the loss of focus.
        break;
    case winsys::WM_DESTROY:
        DestroyListWindowObject(hwnd);
        return 0;
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace desktop
