/*
 * Push buttons and static texts as window procedures that draw themselves through the presentation
 * space calls. Pressing with the pointer captures it, and the window word at kPressedWord then
 * follows whether the pointer is still over the button; the release reads that word to choose
 * between a click and nothing. Keys and BM_CLICK go straight to Click without touching the pressed
 * state. Click posts its command instead of sending it, so the button's procedure does not wait
 * for the owner to act on it.
 */
#include "platform/pm/button.h"

#include "platform/pm/control_paint.h"
#include "platform/pm/font.h"
#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/pres_space.h"
#include "platform/pm/window.h"

namespace pm {

namespace {

constexpr uint32_t kPressedWord = 0;  // 1 while pressed and the pointer is over the button

void Click(Hwnd button, bool byPointer) {
    Hwnd owner = QueryWindow(button, Relation::kOwner);
    if (!owner) owner = GetParent(button);
    PostMsg(owner, WM_COMMAND, GetWindowId(button),
            MakeParam(CMDSRC_PUSHBUTTON, byPointer ? 1 : 0));
}

void SetPressed(Hwnd button, bool pressed) {
    // Every pointer move under the capture comes through here, so an unchanged state returns
    // before it costs a repaint.
    if (bool(GetWindowUShort(button, kPressedWord)) == pressed) return;
    SetWindowUShort(button, kPressedWord, pressed ? 1 : 0);
    InvalidateRect(button, nullptr, false);
}

void PaintButton(Hwnd button) {
    Hps hps = BeginPaint(button, 0, nullptr);
    SetRgbMode(hps, true);
    Rect r;
    QueryWindowRect(button, &r);
    bool pressed = GetWindowUShort(button, kPressedWord) != 0;
    Rect face = r;
    if (GetWindowStyle(button) & BS_DEFAULT) {
        OutlineSys(hps, r, SYSCLR_BUTTONDEFAULT);
        // y counts up, so the top edge moves in by subtracting: {0, 0, 80, 24} leaves the face {1,
        // 1, 79, 23} inside the outline.
        face = {r.left + 1, r.bottom + 1, r.right - 1, r.top - 1};
    }
    DrawButtonFace(hps, face, pressed);
    // The text of a pressed button moves one pixel right and one down, along with the face.
    Rect t = pressed ? face.Offset(1, -1) : face;
    DrawText(hps, GetWindowText(button), &t,
             IsWindowEnabled(button) ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT, 0,
             DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    EndPaint(hps);
}

}  // namespace

MResult ButtonProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintButton(hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            SetCapture(hwnd);
            SetPressed(hwnd, true);
            return 1;
        case WM_MOUSEMOVE:
            if (QueryCapture() == hwnd) {
                Rect r;
                QueryWindowRect(hwnd, &r);
                // The capture brings moves from outside the button too: dragging off lifts the
                // face, dragging back presses it again.
                SetPressed(hwnd, r.Contains({LowShort(mp1), HighShort(mp1)}));
            }
            return 1;
        case WM_BUTTON1UP: {
            if (QueryCapture() != hwnd) return 1;
            SetCapture(0);
            // Read before SetPressed clears it; afterwards every release would look like one
            // outside the button.
            bool pressed = GetWindowUShort(hwnd, kPressedWord) != 0;
            SetPressed(hwnd, false);
            if (pressed) Click(hwnd, true);
            return 1;
        }
        case BM_CLICK:
            Click(hwnd, false);
            return 0;
        case WM_CHAR: {
            uint16_t flags = LowWord(mp1), vk = HighWord(mp2);
            bool press = !(flags & KC_KEYUP);
            if (press && (flags & KC_VIRTUALKEY) &&
                (vk == VK_SPACE || vk == VK_ENTER || vk == VK_NEWLINE)) {
                Click(hwnd, false);
                return 1;
            }
            return 0;
        }
        case WM_ENABLE:
            // The text colour depends on the enabled state.
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MResult StaticProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    if (msg == WM_PAINT && (GetWindowStyle(hwnd) & SS_TEXT)) {
        Hps hps = BeginPaint(hwnd, 0, nullptr);
        SetRgbMode(hps, true);
        Rect r;
        QueryWindowRect(hwnd, &r);
        FillSys(hps, r, SYSCLR_DIALOGBACKGROUND);
        DrawText(hps, GetWindowText(hwnd), &r, SYSCLR_WINDOWSTATICTEXT, 0,
                 DT_LEFT | DT_VCENTER | DT_MNEMONIC);
        EndPaint(hps);
        return 0;
    }
    if (msg == WM_SETWINDOWTEXT) InvalidateRect(hwnd, nullptr, false);
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace pm
