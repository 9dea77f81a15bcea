/*
 * Passes focus, capture, pointer, cursor, key and metric requests to the window system and
 * converts their values on the way. Screen points are turned over with FlipScreenY and window
 * points with the window's current height, because the window system counts y from the bottom. Key
 * and metric numbers are translated by switch statements. The one piece of state is the height of
 * the last text cursor, written by CreateCursorForWindow and read by SetCursorPosTopDown, so a
 * cursor has to be created before it is positioned.
 */
#include "desktop/frontend/input/input_wrappers.h"

#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// The text cursor's shape as the front end last made it: `height` is what
// CreateCursorForWindow gave the cursor last (0 before), so that SetCursorPosTopDown places the
// cursor's top edge at the position asked for.
struct TextCursorShape {
    int32_t height = 0;
};
TextCursorShape g_cursor_shape;

// The program's own pointer stands in for its pointer resource 16000: the sizing arrow shape.
constexpr uint32_t kOwnPointerId = 4;

// The height is asked for on every call, so a window resized since the last conversion still gets
// the right flip.
int32_t HeightOf(winsys::Hwnd window) {
    winsys::Rect r;
    winsys::QueryWindowRect(window, &r);
    return r.Height();
}

// Takes scan codes, not virtual keys, which lets a caller accept either of two keys that share one
// meaning, such as the left and right Shift.
bool AnyDown(std::initializer_list<uint8_t> scanCodes) {
    for (uint8_t sc : scanCodes)
        if (winsys::GetPhysKeyState(sc) & winsys::kKeyDown) return true;
    return false;
}

}  // namespace

winsys::Hwnd QueryFocus() {
    return winsys::QueryFocus();
}

bool SetFocusWindow(winsys::Hwnd window) {
    return winsys::SetFocus(window);
}

bool CaptureMouse(winsys::Hwnd window) {
    // The capture's result is kept because the pointer message goes out whether or not the capture
    // succeeded; the caller learns about the capture alone.
    bool ok = winsys::SetCapture(window);
    winsys::SendMsg(window, WM_SET_POINTER, window, 1);
    return ok;
}

bool ClearMouseCapture() {
    // Window 0 means that no window is to hold the capture.
    return winsys::SetCapture(0);
}

winsys::Hwnd QueryCapture() {
    return winsys::QueryCapture();
}

void GetPointerPos(int32_t* x, int32_t* y) {
    // The flip undoes itself: the same FlipScreenY serves here and, in the other direction, in
    // SetPointerPosTopDown.
    winsys::Point p = winsys::QueryPointerPos();
    *x = p.x;
    *y = FlipScreenY(p.y);
}

bool SetPointerPosTopDown(int32_t x, int32_t y) {
    return winsys::SetPointerPos({x, FlipScreenY(y)});
}

uint32_t QueryPointer() {
    return winsys::QueryPointer();
}

uint32_t GetSystemPointer(uint32_t id) {
    // The program's id is tested first, so id 4 never reaches the window system as a system
    // pointer number.
    if (id == kOwnPointerId) return winsys::QuerySysPointer(winsys::SPTR_SIZE);
    return winsys::QuerySysPointer(id);
}

bool CreateCursorForWindow(winsys::Hwnd window, int32_t cx, int32_t cy, uint32_t flags) {
    // Stored before the cursor is created and shared by all windows: a later cursor for another
    // window replaces this height.
    g_cursor_shape.height = cy;
    return winsys::CreateCursor(window, 0, 0, cx, cy, flags);
}

bool SetCursorPosTopDown(winsys::Hwnd window, int32_t x, int32_t y) {
    // MoveCursor takes the cursor's bottom edge counted from the window's bottom. In a window 200
    // high, y 30 with a cursor 16 high gives 200 - 30 - 16 = 154.
    return winsys::MoveCursor(window, x, HeightOf(window) - y - g_cursor_shape.height);
}

// The 1 is subtracted because a point names a pixel row, not an edge: in a window 100 high, row 99
// from the bottom becomes 0 and row 0 becomes 99.
void PointFromMouseMsg(winsys::Hwnd window, winsys::MParam mp1, int, int32_t* x, int32_t* y) {
    *x = winsys::LowShort(mp1);
    *y = HeightOf(window) - winsys::HighWord(mp1) - 1;
}

bool IsVirtualKeyPress(uint32_t msg, uint16_t flags, winsys::MParam mp2) {
    uint16_t vk = winsys::HighWord(mp2);
    return msg == winsys::WM_CHAR && (flags & winsys::KC_VIRTUALKEY) &&
           !(flags & winsys::KC_KEYUP) && vk != winsys::VK_SHIFT && vk != winsys::VK_CTRL &&
           vk != winsys::VK_ALT;
}

bool IsModifierKeyMsg(uint32_t msg, winsys::MParam, winsys::MParam mp2) {
    uint16_t vk = winsys::HighWord(mp2);
    return msg == winsys::WM_CHAR && (vk == 9 || vk == 10 || vk == 41);
}

// Mouse buttons are read by virtual key and the modifiers by the physical state of their scan
// codes. Just the down bit is passed on, moved to the top bit of the result; a key number without
// a case answers 0.
uint32_t GetKeyStateCompat(int key) {
    bool down = false;
    switch (key) {
        case 1:
        case 2:
        case 3:
            // Relies on the button values being consecutive: key 2 reads VK_BUTTON1 + 1.
            down = winsys::GetKeyState(uint16_t(winsys::VK_BUTTON1 + key - 1)) & winsys::kKeyDown;
            break;
        case 9:
            down = AnyDown({42, 54});
            break;
        case 10:
            down = AnyDown({29, 91});
            break;
        case 41:
            down = AnyDown({56, 94});
            break;
        default:
            break;
    }
    return down ? 0x80000000u : 0;
}

int32_t GetDoubleClickTime() {
    return winsys::QuerySysValue(winsys::SV_DBLCLKTIME);
}

// Integer division rounds down, so a system value of 5 gives 2; GetDoubleClickHeight does the
// same.
int32_t GetDoubleClickWidth() {
    return winsys::QuerySysValue(winsys::SV_CXDBLCLK) / 2;
}

int32_t GetDoubleClickHeight() {
    return winsys::QuerySysValue(winsys::SV_CYDBLCLK) / 2;
}

int32_t QuerySystemMetric(int index) {
    if (index < 0 || index > 59) return 0;
    switch (index) {
        case 4:
        case 51:
            return winsys::QuerySysValue(winsys::SV_CYTITLEBAR);
        case 5:
            return winsys::QuerySysValue(winsys::SV_CXBORDER);
        case 6:
            return winsys::QuerySysValue(winsys::SV_CYBORDER);
        case 7:
            return winsys::QuerySysValue(winsys::SV_CXDLGFRAME);
        case 8:
            return winsys::QuerySysValue(winsys::SV_CYDLGFRAME);
        case 15:
            return winsys::QuerySysValue(winsys::SV_CYMENU);
        case 16:
            return winsys::QuerySysValue(winsys::SV_CXFULLSCREEN);
        case 17:
            return winsys::QuerySysValue(winsys::SV_CYFULLSCREEN);
        case 20:
            return winsys::QuerySysValue(winsys::SV_CXVSCROLL);
        case 21:
            return winsys::QuerySysValue(winsys::SV_CYHSCROLL);
        // The width is halved while the height in case 31 is taken whole, as fits two buttons
        // lying side by side.
        case 30:
            return winsys::QuerySysValue(winsys::SV_CXMINMAXBUTTON) / 2;
        case 31:
            return winsys::QuerySysValue(winsys::SV_CYMINMAXBUTTON);
        case 32:
            return winsys::QuerySysValue(winsys::SV_CXSIZEBORDER);
        case 33:
            return winsys::QuerySysValue(winsys::SV_CYSIZEBORDER);
        default:
            return winsys::QuerySysValue(winsys::SV_SWAPBUTTON);
    }
}

}  // namespace desktop
