/*
 * Wraps input and metric calls for callers that count y downwards from the top, while the window
 * system counts upwards from the bottom. Pointer positions are flipped against the screen, cursor
 * and mouse-message positions against the window's height. CreateCursorForWindow must run before
 * SetCursorPosTopDown, which uses the height it stored. The remaining functions map key and metric
 * numbers to the system's own.
 */
#include "pm/frontend/input/input_wrappers.h"

#include "pm/frontend/windows/paint_context.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/pm_constants.h"
#include "winsys/window.h"

namespace {

// The height CreateCursorForWindow gave the cursor last: SetCursorPosTopDown places the
// cursor's top edge at the position asked for.
int32_t CursorHeight = 0;

// The program's own pointer stands in for its pointer resource 16000: the sizing arrow shape.
constexpr uint32_t kOwnPointerId = 4;

int32_t HeightOf(pm::Hwnd window) {
    pm::Rect r;
    pm::QueryWindowRect(window, &r);
    return r.Height();
}

bool AnyDown(std::initializer_list<uint8_t> scanCodes) {
    for (uint8_t sc : scanCodes)
        if (pm::GetPhysKeyState(sc) & pm::kKeyDown) return true;
    return false;
}

}  // namespace

pm::Hwnd QueryFocus() {
    return pm::QueryFocus();
}

bool SetFocusWindow(pm::Hwnd window) {
    return pm::SetFocus(window);
}

bool CaptureMouse(pm::Hwnd window) {
    bool ok = pm::SetCapture(window);
    // Sent even when the capture failed; the return value tells about the capture alone.
    pm::SendMsg(window, WM_SET_POINTER, window, 1);
    return ok;
}

bool ClearMouseCapture() {
    return pm::SetCapture(0);
}

pm::Hwnd QueryCapture() {
    return pm::QueryCapture();
}

void GetPointerPos(int32_t* x, int32_t* y) {
    pm::Point p = pm::QueryPointerPos();
    *x = p.x;
    *y = FlipScreenY(p.y);
}

bool SetPointerPosTopDown(int32_t x, int32_t y) {
    return pm::SetPointerPos({x, FlipScreenY(y)});
}

uint32_t QueryPointer() {
    return pm::QueryPointer();
}

uint32_t GetSystemPointer(uint32_t id) {
    if (id == kOwnPointerId) return pm::QuerySysPointer(pm::SPTR_SIZE);
    return pm::QuerySysPointer(id);
}

bool CreateCursorForWindow(pm::Hwnd window, int32_t cx, int32_t cy, uint32_t flags) {
    // One height serves the whole program, so the cursor created last counts, whichever window it
    // was made for.
    CursorHeight = cy;
    return pm::CreateCursor(window, 0, 0, cx, cy, flags);
}

bool SetCursorPosTopDown(pm::Hwnd window, int32_t x, int32_t y) {
    // The system wants the cursor's bottom edge. In a window 400 high with a cursor 16 high, y 20
    // becomes 400 - 20 - 16 = 364.
    return pm::MoveCursor(window, x, HeightOf(window) - y - CursorHeight);
}

// The extra 1 turns a height into a last row: in a window 400 high, system row 399 becomes 0 and
// row 0 becomes 399.
void PointFromMouseMsg(pm::Hwnd window, pm::MParam mp1, int, int32_t* x, int32_t* y) {
    *x = pm::LowShort(mp1);
    *y = HeightOf(window) - pm::HighWord(mp1) - 1;
}

// The inverse of PointFromMouseMsg for points inside the window; both coordinates are cut to 16
// bits.
void PackPointTopDown(pm::Hwnd window, pm::MParam* mp, int, int32_t x, int32_t y) {
    *mp = pm::MakeParam(uint16_t(x), uint16_t(HeightOf(window) - y - 1));
}

// A modifier pressed by itself does not count, nor does a key release. The flags come from the
// caller; only the key code is read from mp2.
bool IsVirtualKeyPress(uint32_t msg, uint16_t flags, pm::MParam mp2) {
    uint16_t vk = pm::HighWord(mp2);
    return msg == pm::WM_CHAR && (flags & pm::KC_VIRTUALKEY) && !(flags & pm::KC_KEYUP) &&
           vk != pm::VK_SHIFT && vk != pm::VK_CTRL && vk != pm::VK_ALT;
}

// Tests the same three key numbers that GetKeyStateCompat answers from scan codes. Unlike
// IsVirtualKeyPress, it accepts releases too.
bool IsModifierKeyMsg(uint32_t msg, pm::MParam, pm::MParam mp2) {
    uint16_t vk = pm::HighWord(mp2);
    return msg == pm::WM_CHAR && (vk == 9 || vk == 10 || vk == 41);
}

// Reports a pressed key in the top bit, as 0x80000000, and anything else as 0. Numbers 1 to 3
// become consecutive button codes, so 2 asks for VK_BUTTON1 + 1; 9, 10 and 41 count as down when
// either of two physical keys is.
uint32_t GetKeyStateCompat(int key) {
    bool down = false;
    switch (key) {
        case 1:
        case 2:
        case 3:
            down = pm::GetKeyState(uint16_t(pm::VK_BUTTON1 + key - 1)) & pm::kKeyDown;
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
    return pm::QuerySysValue(pm::SV_DBLCLKTIME);
}

int32_t GetDoubleClickWidth() {
    // Integer halving drops the odd unit: a system value of 9 gives 4.
    return pm::QuerySysValue(pm::SV_CXDBLCLK) / 2;
}

int32_t GetDoubleClickHeight() {
    return pm::QuerySysValue(pm::SV_CYDBLCLK) / 2;
}

int32_t QuerySystemMetric(int index) {
    // Numbers outside 0 to 59 are answered with 0 without asking the system.
    if (index < 0 || index > 59) return 0;
    switch (index) {
        case 4:
        case 51:
            return pm::QuerySysValue(pm::SV_CYTITLEBAR);
        case 5:
            return pm::QuerySysValue(pm::SV_CXBORDER);
        case 6:
            return pm::QuerySysValue(pm::SV_CYBORDER);
        case 7:
            return pm::QuerySysValue(pm::SV_CXDLGFRAME);
        case 8:
            return pm::QuerySysValue(pm::SV_CYDLGFRAME);
        case 15:
            return pm::QuerySysValue(pm::SV_CYMENU);
        case 16:
            return pm::QuerySysValue(pm::SV_CXFULLSCREEN);
        case 17:
            return pm::QuerySysValue(pm::SV_CYFULLSCREEN);
        case 20:
            return pm::QuerySysValue(pm::SV_CXVSCROLL);
        case 21:
            return pm::QuerySysValue(pm::SV_CYHSCROLL);
        case 30:
            // The system value spans the minimise and maximise buttons together, so one button is
            // half of it: 40 gives 20.
            return pm::QuerySysValue(pm::SV_CXMINMAXBUTTON) / 2;
        case 31:
            return pm::QuerySysValue(pm::SV_CYMINMAXBUTTON);
        case 32:
            return pm::QuerySysValue(pm::SV_CXSIZEBORDER);
        case 33:
            return pm::QuerySysValue(pm::SV_CYSIZEBORDER);
        default:
            return pm::QuerySysValue(pm::SV_SWAPBUTTON);
    }
}
