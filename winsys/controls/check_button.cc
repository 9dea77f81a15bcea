/*
 * Draws and runs check boxes, three-state boxes and radio buttons, keeping what it knows of a
 * button in that button's window words. Mouse input goes through TrackButtonPress; a completed
 * click, BM_CLICK or Space ends in Click, which changes the state first and notifies afterwards.
 * State changes pass through SetCheck, whose invalidation later leads to WM_PAINT and
 * PaintCheckButton. BM_SETCHECK also ends in SetCheck, but without the notification.
 */
#include "winsys/controls/check_button.h"

#include <algorithm>

#include "winsys/controls/control_paint.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

constexpr uint32_t kPressedWord = 0;  // kept by TrackButtonPress
// Byte offsets: a state takes two bytes, so the words at 0, 2 and 4 do not overlap.
constexpr uint32_t kCheckWord = 2;
constexpr uint32_t kDoubleWord = 4;
constexpr int32_t kBoxSize = 13;
constexpr int32_t kTextGap = 5;  // between the box and the text

uint32_t KindOf(Hwnd button) {
    return GetWindowStyle(button) & BS_PRIMARYSTYLES;
}

bool IsRadio(uint32_t kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

void SetCheck(Hwnd button, uint16_t state) {
    // An unchanged state costs no repaint, which helps when ClearRadioSiblings passes over buttons
    // that are already clear.
    if (GetWindowUShort(button, kCheckWord) == state) return;
    SetWindowUShort(button, kCheckWord, state);
    InvalidateRect(button, nullptr, false);
}

// The automatic radio buttons beside this one (same parent) are cleared.
void ClearRadioSiblings(Hwnd button) {
    for (Hwnd w = QueryWindow(GetParent(button), Relation::kTop); w != 0;
         w = QueryWindow(w, Relation::kNext)) {
        // The class is compared as well as the style, because the same style bits mean something
        // else in a window of another class.
        if (w != button && QueryClassName(w) == QueryClassName(button) &&
            KindOf(w) == BS_AUTORADIOBUTTON) {
            SetCheck(w, 0);
        }
    }
}

void ChangeOwnState(Hwnd button) {
    const uint16_t state = GetWindowUShort(button, kCheckWord);
    switch (KindOf(button)) {
        case BS_AUTOCHECKBOX:
            SetCheck(button, state == 0 ? 1 : 0);
            break;
        case BS_AUTO3STATE:
            // 0 goes to 1, 1 to 2, and 2 back to 0.
            SetCheck(button, uint16_t(state >= 2 ? 0 : state + 1));
            break;
        case BS_AUTORADIOBUTTON:
            ClearRadioSiblings(button);
            SetCheck(button, 1);
            break;
        default:
            break;
    }
}

void Click(Hwnd button, uint16_t code) {
    // The state must change before the message goes out: a receiver that sends BM_QUERYCHECK while
    // handling WM_CONTROL has to see the new value.
    ChangeOwnState(button);
    Hwnd owner = QueryWindow(button, Relation::kOwner);
    if (!owner) owner = GetParent(button);
    SendMsg(owner, WM_CONTROL, MakeParam(GetWindowId(button), code), MParam(button));
}

// A filled disc of the given diameter with its lower-left corner at (x, y).
void FillDisc(Hps hps, int32_t x, int32_t y, int32_t size, int32_t sysColor) {
    const int32_t r2 = size * size;
    for (int32_t row = 0; row < size; ++row) {
        // Twice the distance from the centre, so that even sizes stay symmetric.
        const int32_t dy = 2 * row + 1 - size;
        // For size 13, row 0 has dy = -12: half stops at 2, since 16 + 144 fits in 169 and 36 +
        // 144 does not, so the row is 5 pixels wide and starts at x + 4. The middle row has dy = 0
        // and gets the full 13.
        int32_t half = 0;
        while ((2 * half + 2) * (2 * half + 2) + dy * dy <= r2) ++half;
        const int32_t width = std::max(1, 2 * half + (size & 1));
        const int32_t left = x + (size - width) / 2;
        FillSys(hps, {left, y + row, left + width, y + row + 1}, sysColor);
    }
}

void PaintBox(Hps hps, const Rect& box, bool radio, bool pressed, uint16_t state, bool enabled) {
    const int32_t field = pressed || !enabled ? SYSCLR_BUTTONMIDDLE : SYSCLR_ENTRYFIELD;
    if (radio) {
        FillDisc(hps, box.left, box.bottom, kBoxSize, SYSCLR_BUTTONDARK);
        // One pixel in on each side, the smaller disc leaves a dark ring. The dot is 5 wide with 4
        // free on each side (4 + 5 + 4 = 13).
        FillDisc(hps, box.left + 1, box.bottom + 1, kBoxSize - 2, field);
        if (state != 0) {
            FillDisc(hps, box.left + 4, box.bottom + 4, kBoxSize - 8,
                     enabled ? SYSCLR_WINDOWTEXT : SYSCLR_BUTTONDARK);
        }
        return;
    }
    FillSys(hps, box, field);
    OutlineSys(hps, box, SYSCLR_BUTTONDARK);
    if (state == 1) DrawCheckMark(hps, box, enabled ? SYSCLR_WINDOWTEXT : SYSCLR_BUTTONDARK);
    if (state == 2) {
        // The third state: the box greyed with the mark in grey.
        FillSys(hps, {box.left + 1, box.bottom + 1, box.right - 1, box.top - 1},
                SYSCLR_BUTTONMIDDLE);
        DrawCheckMark(hps, box, SYSCLR_BUTTONDARK);
    }
}

void PaintCheckButton(Hwnd button) {
    Hps hps = BeginPaint(button, 0, nullptr);
    SetRgbMode(hps, true);
    Rect r;
    QueryWindowRect(button, &r);
    FillSys(hps, r, SYSCLR_DIALOGBACKGROUND);
    // In a window 18 high the box starts (18 - 13) / 2 = 2 pixels above the bottom.
    const int32_t bottom = r.bottom + (r.Height() - kBoxSize) / 2;
    const Rect box{r.left + 1, bottom, r.left + 1 + kBoxSize, bottom + kBoxSize};
    const bool enabled = IsWindowEnabled(button);
    PaintBox(hps, box, IsRadio(KindOf(button)), GetWindowUShort(button, kPressedWord) != 0,
             GetWindowUShort(button, kCheckWord), enabled);
    Rect text{box.right + kTextGap, r.bottom, r.right, r.top};
    DrawText(hps, GetWindowText(button), &text,
             enabled ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT, 0,
             DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    EndPaint(hps);
}

}  // namespace

bool IsCheckButtonStyle(uint32_t style) {
    const uint32_t kind = style & BS_PRIMARYSTYLES;
    // A range test, so the kinds handled here must keep consecutive style values.
    return kind >= BS_CHECKBOX && kind <= BS_AUTO3STATE;
}

MResult CheckButtonProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintCheckButton(hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            // Noted at the press, because the code sent to the owner is chosen later, when the
            // button is released.
            SetWindowUShort(hwnd, kDoubleWord, msg == WM_BUTTON1DBLCLK ? 1 : 0);
            TrackButtonPress(hwnd, msg, mp1);
            return 1;
        case WM_MOUSEMOVE:
        case WM_BUTTON1UP:
            if (TrackButtonPress(hwnd, msg, mp1) == ButtonPress::kClicked) {
                Click(hwnd, GetWindowUShort(hwnd, kDoubleWord) ? BN_DBLCLICKED : BN_CLICKED);
            }
            return 1;
        case BM_CLICK:
            Click(hwnd, BN_CLICKED);
            return 0;
        case BM_SETCHECK: {
            const uint16_t old = GetWindowUShort(hwnd, kCheckWord);
            // Values above 2 are stored as 2. No WM_CONTROL is sent, and sibling radio buttons
            // keep their state.
            SetCheck(hwnd, uint16_t(std::min<MParam>(mp1, 2)));
            return old;
        }
        case BM_QUERYCHECK:
            return GetWindowUShort(hwnd, kCheckWord);
        case WM_CHAR: {
            const uint16_t flags = LowWord(mp1), vk = HighWord(mp2);
            if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && vk == VK_SPACE) {
                Click(hwnd, BN_CLICKED);
                return 1;
            }
            return 0;
        }
        case WM_ENABLE:
            // The colors of box, mark and text depend on the enabled state.
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace winsys
