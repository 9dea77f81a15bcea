// Focus, activation, capture, keyboard and pointer state, and the injection of input.
//
// Input is injected (by tests, or by a display backend) as key and mouse events; the stand-in
// keeps the key and button state, builds WM_CHAR and mouse messages and queues them. Each goes
// where it belongs when it is fetched, in the order it was made, not when it was made: keys to
// the focus window (else the active window), mouse messages to the capture window, else the
// window under the message's point (so what follows a press that opened a menu or took the
// capture reaches that window). A window that does not take input (TakesInput: it or a window
// it lies in is disabled, as the owner of a modal box or form is) gets no keys and no buttons
// (only the pointer's moves, while no button is held and it is not disabled itself); a press on
// it brings the box that holds the input forward instead. A second press of the same button
// within the double-click time and box becomes a double-click message.
#pragma once

#include <bitset>
#include <cstdint>

#include "winsys/base/types.h"

namespace winsys {

// ---- Focus, activation, capture -----------------------------------------------------------------
// WM_FOCUSCHANGE (other window; 0) and WM_SETFOCUS (other window; 0) go to the window losing
// the focus, WM_ACTIVATE to the top-level windows losing and gaining activation, then
// WM_FOCUSCHANGE (other window; 1) and WM_SETFOCUS (other window; 1) to the window gaining it.
// WM_FOCUSCHANGE also goes to each parent up to the first frame. 0 takes the focus away.
bool SetFocus(Hwnd hwnd);
Hwnd QueryFocus();
// Activates the top-level window that contains hwnd; the focus moves there unless it is
// already inside. 0 deactivates.
bool SetActiveWindow(Hwnd hwnd);
Hwnd QueryActiveWindow();
bool SetCapture(Hwnd hwnd);  // 0 releases
Hwnd QueryCapture();

// ---- Keyboard -----------------------------------------------------------------------------------
// kKeyDown while the virtual key is down; kKeyToggled on the lock keys while they are on.
uint16_t GetKeyState(uint16_t virtualKey);
// The same by hardware scan code.
uint16_t GetPhysKeyState(uint8_t scanCode);
// The keys held at this moment by scan code, asked of the display when it can tell (a long
// command reads no key events, so the states above lag behind); else the states above.
std::bitset<256> KeysHeldNow();

struct KeyEvent {
    uint16_t virtualKey = 0;  // 0: no virtual key
    uint16_t character = 0;   // 0: no character
    uint8_t scanCode = 0;
    bool release = false;
    uint8_t repeat = 1;
    uint16_t extraFlags = 0;  // KC_DEADKEY, KC_COMPOSITE, ... added as given
};
// Updates the key state and posts WM_CHAR. KC_SHIFT, KC_CTRL and KC_ALT come from the
// modifier state; KC_PREVDOWN marks auto-repeats and releases; a release of a key with no
// other key pressed since its press carries KC_LONEKEY.
bool InjectKey(const KeyEvent& key);
// Shift, Ctrl and Alt as the display reports them held with an event (before the event's own
// key changes): the key state takes them, so that a release the program never received (the
// window manager took it with its shortcut) leaves no modifier held for the next key or click.
void SyncModifierKeys(bool shift, bool ctrl, bool alt);
// The keyboard went to another window of the display or came back: no modifier counts as held
// until the next event says so, and no press is pending to make a lone key of its release.
void ReleaseModifierKeys();

// ---- Pointer ------------------------------------------------------------------------------------
// Desktop coordinates, bottom-up. Buttons are 1 (left), 2 (right), 3 (middle).
bool InjectMouseMove(Point at);
bool InjectButton(int button, bool down, Point at);
Point QueryPointerPos();
bool SetPointerPos(Point at);  // moves the pointer; posts a WM_MOUSEMOVE
// Pointer shapes are handles; the system pointers are their own SysPointer numbers.
uint32_t QuerySysPointer(uint32_t id);
bool SetPointer(uint32_t pointer);
uint32_t QueryPointer();
bool ShowPointer(bool show);  // counts: hidden while shows fall short of hides

// ---- Text cursor (caret) ------------------------------------------------------------------------
struct CursorInfo {
    Hwnd hwnd = 0;
    Rect rect;  // window coordinates
    uint32_t flags = 0;
    bool visible = false;
};
// One cursor exists at a time; creating another replaces it. Hidden until shown.
bool CreateCursor(Hwnd hwnd, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags);
bool DestroyCursor(Hwnd hwnd);
bool ShowCursor(Hwnd hwnd, bool show);
// Moves the window's cursor (its bottom-left corner) keeping size, flags and visibility.
bool MoveCursor(Hwnd hwnd, int32_t x, int32_t y);

// ---- System values, colors, alarm --------------------------------------------------------------
int32_t QuerySysValue(int32_t index);  // SV_*; 0 for unknown indexes
int32_t QuerySysColor(int32_t index);  // SYSCLR_* (-50 .. -10) as 0x00RRGGBB; 0 otherwise
bool Alarm(uint32_t style);

}  // namespace winsys
