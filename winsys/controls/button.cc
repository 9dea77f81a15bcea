/*
 * Implements push buttons and statics as window procedures. For a push button, ButtonProc sends
 * pointer messages to TrackButtonPress, and a finished press, BM_CLICK or a key ends in Click,
 * which posts the command. The pressed state lives in a window word that SetPressed writes and
 * PaintButton reads, so a change shows by invalidating the window. Check and radio styles leave at
 * the top of ButtonProc. StaticProc paints text or a group box by the kind bits and passes other
 * messages on.
 */
#include "winsys/controls/button.h"

#include <string>
#include <utility>

#include "winsys/controls/check_button.h"
#include "winsys/controls/control_paint.h"
#include "winsys/core/font.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/pres_space.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

constexpr uint32_t kPressedWord = 0;  // 1 while pressed and the pointer is over the button
constexpr int32_t kGroupTextIndent = 8;  // the group box's text from its left edge
constexpr int32_t kFocusMarkInset = 3;   // the focus mark from the face's edge

// The input after the press waits for the command: a key typed right after a click on Yes goes
// where the answer sends the keys, not to the question.
void Click(Hwnd button, bool byPointer) {
    Hwnd owner = QueryWindow(button, Relation::kOwner);
    if (!owner) owner = GetParent(button);
    PostChosenCommand(owner, WM_COMMAND, GetWindowId(button),
                      MakeParam(CMDSRC_PUSHBUTTON, byPointer ? 1 : 0));
}

void SetPressed(Hwnd button, bool pressed) {
    // Moves during a capture call this over and over; leaving when nothing changes saves a repaint
    // for each.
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
        // The face shrinks by a pixel per side, so it does not cover the default outline.
        face = {r.left + 1, r.bottom + 1, r.right - 1, r.top - 1};
    }
    DrawButtonFace(hps, face, pressed);
    // y counts upwards, so (1, -1) moves the text a pixel right and down; the focus mark follows
    // because it is placed from `t`.
    Rect t = pressed ? face.Offset(1, -1) : face;
    DrawText(hps, GetWindowText(button), &t,
             IsWindowEnabled(button) ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT, 0,
             DT_CENTER | DT_VCENTER | DT_MNEMONIC);
    // The button with the keyboard focus (where Tab has gone, what Space presses) says so.
    if (QueryFocus() == button) {
        DottedOutlineSys(hps, {t.left + kFocusMarkInset, t.bottom + kFocusMarkInset,
                               t.right - kFocusMarkInset, t.top - kFocusMarkInset},
                         SYSCLR_WINDOWTEXT);
    }
    EndPaint(hps);
}

// A group box: an etched frame whose top edge runs through the middle of the text's line and
// is cut where the text stands. The inside is the parent's to paint.
void PaintGroupBox(Hwnd box) {
    Hps hps = BeginPaint(box, 0, nullptr);
    SetRgbMode(hps, true);
    Rect r;
    QueryWindowRect(box, &r);
    const std::string text = GetWindowText(box);
    const int32_t line = LineHeightOf(hps);
    // With r.top 100 and a line of 16, the text's rows are 84 to 99 and the edge is row 91.
    const int32_t y = r.top - line / 2 - 1;  // the frame's top edge
    const int32_t text_left = r.left + kGroupTextIndent;
    const int32_t text_right = text.empty() ? text_left : text_left + TextWidthOf(hps, text) + 2;
    // Dark edges, then light ones one pixel right and down of them.
    for (const auto& [offset, color] :
         {std::pair{0, SYSCLR_BUTTONDARK}, std::pair{1, SYSCLR_BUTTONLIGHT}}) {
        // For a box 100 wide with its corner at 0, the dark right edge fills column 98 and the
        // light one column 99; at the bottom, dark is row 1 and light row 0. Both stay inside the
        // window.
        const int32_t left = r.left + offset, right = r.right - 1 + offset;
        const int32_t top = y - offset, bottom = r.bottom + 1 - offset;
        FillSys(hps, {left, top, text_left - 2, top + 1}, color);
        FillSys(hps, {text_right, top, right, top + 1}, color);
        FillSys(hps, {left, bottom, right, bottom + 1}, color);
        FillSys(hps, {left, bottom, left + 1, top + 1}, color);
        FillSys(hps, {right - 1, bottom, right, top + 1}, color);
    }
    if (!text.empty()) {
        Rect t{text_left, r.top - line, text_right, r.top};
        DrawText(hps, text, &t,
                 IsWindowEnabled(box) ? SYSCLR_WINDOWSTATICTEXT : SYSCLR_MENUDISABLEDTEXT, 0,
                 DT_LEFT | DT_TOP | DT_MNEMONIC);
    }
    EndPaint(hps);
}

}  // namespace

ButtonPress TrackButtonPress(Hwnd hwnd, uint32_t msg, MParam mp1) {
    switch (msg) {
        case WM_BUTTON1DOWN:
        // A fast second click arrives as a double click; handling it as a press lets it count too.
        case WM_BUTTON1DBLCLK:
            SetCapture(hwnd);
            SetPressed(hwnd, true);
            return ButtonPress::kTracking;
        case WM_MOUSEMOVE:
            if (QueryCapture() == hwnd) {
                Rect r;
                QueryWindowRect(hwnd, &r);
                // Captured moves can lie left of or below the window, so the halves are read
                // signed: 0xFFFF is -1, not 65535.
                SetPressed(hwnd, r.Contains({LowShort(mp1), HighShort(mp1)}));
            }
            return ButtonPress::kTracking;
        case WM_BUTTON1UP: {
            // Without the capture there is no press in progress here, so the release is not a
            // click.
            if (QueryCapture() != hwnd) return ButtonPress::kTracking;
            SetCapture(0);
            // Read before SetPressed clears the word. It is 0 when the last move left the button,
            // so releasing outside cancels the click.
            const bool pressed = GetWindowUShort(hwnd, kPressedWord) != 0;
            SetPressed(hwnd, false);
            return pressed ? ButtonPress::kClicked : ButtonPress::kTracking;
        }
        default:
            return ButtonPress::kNotPointer;
    }
}

MResult ButtonProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    // Must come before the switch, which would otherwise paint these styles as push buttons and
    // post WM_COMMAND for them.
    if (IsCheckButtonStyle(GetWindowStyle(hwnd))) return CheckButtonProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_PAINT:
            PaintButton(hwnd);
            return 0;
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
        case WM_MOUSEMOVE:
        case WM_BUTTON1UP:
            if (TrackButtonPress(hwnd, msg, mp1) == ButtonPress::kClicked) Click(hwnd, true);
            return 1;
        case BM_CLICK:
            Click(hwnd, false);
            return 0;
        case WM_CHAR: {
            uint16_t flags = LowWord(mp1), vk = HighWord(mp2);
            // Key releases are left out, so one stroke does not click on both down and up.
            bool press = !(flags & KC_KEYUP);
            if (press && (flags & KC_VIRTUALKEY) &&
                (vk == VK_SPACE || vk == VK_ENTER || vk == VK_NEWLINE)) {
                Click(hwnd, false);
                return 1;
            }
            return 0;
        }
        case WM_ENABLE:
            // PaintButton picks the text colour by the enabled state, so the old picture is out of
            // date.
            InvalidateRect(hwnd, nullptr, false);
            return 0;
        case WM_SETFOCUS:
            // The focus mark has to appear or go as the focus moves.
            InvalidateRect(hwnd, nullptr, false);
            return DefWindowProc(hwnd, msg, mp1, mp2);
        default:
            return DefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MResult StaticProc(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2) {
    // The kind is a value within the masked bits, not a flag: testing SS_TEXT as a bit would also
    // match a kind of 3.
    if (msg == WM_PAINT && (GetWindowStyle(hwnd) & SS_KINDS) == SS_GROUPBOX) {
        PaintGroupBox(hwnd);
        return 0;
    }
    if (msg == WM_PAINT && (GetWindowStyle(hwnd) & SS_KINDS) == SS_TEXT) {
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
    // The text is read afresh at each paint, so a new text needs a repaint; the message still goes
    // on to DefWindowProc.
    if (msg == WM_SETWINDOWTEXT) InvalidateRect(hwnd, nullptr, false);
    return DefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace winsys
