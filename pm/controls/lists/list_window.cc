#include "pm/controls/lists/list_window.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/window_record.h"
#include "pm/controls/column_headers.h"
#include "pm/controls/list_window_screen.h"
#include "pm/controls/lists/column_header_builtins.h"
#include "pm/controls/view_window_proc.h"
#include "pm/frontend/frontend_screen_host.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/input/mouse_pointer.h"
#include "pm/frontend/windows/editor_screens.h"
#include "pm/frontend/windows/window_classes.h"
#include "pm/objects/forms/object_destruction.h"
#include "pm/objects/property_block.h"
#include "winsys/input.h"
#include "winsys/window.h"

namespace {

constexpr int32_t kEditorStyle = 3;

bool IsPlainListWithHeaders(const WindowRecord* object) {
    return object != nullptr && object->object_type == kTypeList && !object->design_mode &&
           int32_t(GetPropertyField(object->property_words, kPropListStyle)) != kEditorStyle &&
           ColumnHeaderCount(object) > 0;
}

int32_t WindowHeight(pm::Hwnd hwnd) {
    pm::Rect r;
    return pm::QueryWindowRect(hwnd, &r) ? r.Height() : 0;
}

// A point of the window (bottom-up, as mouse messages carry it) made top-down.
pm::Point TopDown(pm::Hwnd hwnd, pm::MParam position) {
    return {int16_t(pm::LowWord(position)),
            WindowHeight(hwnd) - 1 - int16_t(pm::HighWord(position))};
}

bool PointerOnDivider(pm::Hwnd hwnd, const WindowRecord* list) {
    pm::Point p = pm::QueryPointerPos();
    pm::MapWindowPoints(pm::kDesktop, hwnd, &p, 1);
    return ListHeaderHitTest(list, p.x, WindowHeight(hwnd) - 1 - p.y).on_divider;
}

int32_t HeaderHeightOfWindow(uint32_t window) {
    return ColumnHeaderHeight(WindowObjectFromHwnd(pm::Hwnd(window)));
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
    if (screen == nullptr) return {};
    return ColumnDividerHitTest(ColumnHeaderWidths(list), screen->text_margin, 0,
                                ListHeaderBand(list), screen->width, x, y);
}

void DestroyListWindowObject(pm::Hwnd hwnd) {
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object == nullptr) return;
    DetachListScreen(object);
    FreeWindowObject(object);
}

pm::MResult ListWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    switch (msg) {
    case pm::WM_BUTTON1DOWN: {
        WindowRecord* object = WindowObjectFromHwnd(hwnd);
        if (IsPlainListWithHeaders(object)) {
            const pm::Point p = TopDown(hwnd, mp1);
            if (HandleHeaderPress(hwnd, object, p.x, p.y)) return 0;
        }
        break;
    }
    case WM_SET_POINTER: {
        const WindowRecord* object = WindowObjectFromHwnd(hwnd);
        if (IsPlainListWithHeaders(object) && PointerOnDivider(hwnd, object)) {
            SelectPointerShape(kColumnSizePointer);
            return 0;
        }
        break;
    }
    case WM_FOCUS_LOST:
        // Keys recorded into a list end with its focus (stored like an ended recording).
        KeystrokeMacroOp('E', 0);
        break;
    case pm::WM_DESTROY:
        DestroyListWindowObject(hwnd);
        return 0;
    default:
        break;
    }
    return ViewWindowProc(hwnd, msg, mp1, mp2);
}
