#include "winsys/core/input.h"

#include <cstdlib>
#include <vector>

#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/session.h"
#include "winsys/core/text_cursor_overlay.h"
#include "winsys/core/window.h"

namespace winsys {

namespace {

void Activate(Hwnd top) {
    Session& s = S();
    if (s.active == top) return;
    Hwnd old = s.active;
    s.active = top;
    if (old && FindWindow(old)) SendMsg(old, WM_ACTIVATE, 0, old);
    if (top && FindWindow(top) && S().active == top) SendMsg(top, WM_ACTIVATE, 1, top);
}

uint16_t ModifierFlags() {
    Session& s = S();
    uint16_t f = 0;
    if (s.keyState[VK_SHIFT] & kKeyDown) f |= KC_SHIFT;
    if (s.keyState[VK_CTRL] & kKeyDown) f |= KC_CTRL;
    if (s.keyState[VK_ALT] & kKeyDown) f |= KC_ALT;
    return f;
}

bool IsLockKey(uint16_t vk) {
    return vk == VK_CAPSLOCK || vk == VK_NUMLOCK || vk == VK_SCRLLOCK;
}

uint32_t ButtonMessage(int button, int kind) {  // kind 0 down, 1 up, 2 double click
    return WM_BUTTON1DOWN + uint32_t(button - 1) * 3 + uint32_t(kind);
}

bool IsButtonPress(uint32_t msg) {
    for (int button = 1; button <= 3; ++button)
        if (msg == ButtonMessage(button, 0) || msg == ButtonMessage(button, 2)) return true;
    return false;
}

bool AnyButtonHeld() {
    const Session& s = S();
    for (int button = 0; button < 3; ++button)
        if (s.keyState[VK_BUTTON1 + button] & kKeyDown) return true;
    return false;
}

// A press on a window disabled behind a modal box or form brings the box forward with the keys,
// so that the user sees what the window waits for.
void BringModalHolderForward(Hwnd pressed) {
    const Hwnd holder = ModalHolderOf(TopLevelOf(pressed));
    if (!holder) return;
    SetWindowPos(holder, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    if (IsWindow(holder) && TopLevelOf(S().focus) != holder) SetActiveWindow(holder);
}

// A pointer message is queued with its desktop point; the window it goes to is chosen when it
// is fetched (AimPointerMessage).
bool PostMouse(uint32_t msg, Point at) {
    Session& s = S();
    s.pointer = at;
    const MParam mp2 = MakeParam(0, ModifierFlags());
    // Pointer moves do not pile up: a newer move replaces one still waiting at the end.
    if (msg == WM_MOUSEMOVE && !s.queue.empty() && s.queue.back().fromPointer &&
        s.queue.back().msg == WM_MOUSEMOVE) {
        QueueMessage& last = s.queue.back();
        last.mp2 = mp2;
        last.pointer = at;
        last.buttonHeld = AnyButtonHeld();
        return true;
    }
    if (!PostUserInput(0, msg, 0, mp2, false)) return false;
    QueueMessage& m = s.queue.back();
    m.fromPointer = true;
    m.buttonHeld = msg == WM_MOUSEMOVE && AnyButtonHeld();
    return true;
}

// WM_FOCUSCHANGE (other window; gaining in the low word of mp2) goes to the window and up
// through its parents to the first frame, the way PM's default processing passes it on; a
// frame inside another window (an MDI child) hands it further itself. The path is taken before
// the first send, so that a procedure that destroys windows cannot send it astray; it is cut
// short when a procedure on the way moves the focus away from `focus`, the window the move
// was for.
void SendFocusChange(Hwnd window, Hwnd other, bool gaining, Hwnd focus) {
    std::vector<Hwnd> path;
    for (WindowRec* w = FindWindow(window); w && w->hwnd != kDesktop; w = FindWindow(w->parent)) {
        path.push_back(w->hwnd);
        if (QueryClassName(w->hwnd) == kFrameClass) break;
    }
    for (Hwnd h : path)
        if (S().focus == focus && FindWindow(h)) SendMsg(h, WM_FOCUSCHANGE, other, MakeParam(gaining ? 1 : 0, 0));
}

}  // namespace

bool AimPointerMessage(QueueMessage* m) {
    const Session& s = S();
    Hwnd target = s.capture;
    if (!target || !FindWindow(target)) target = WindowFromPoint(kDesktop, m->pointer, true);
    m->hwnd = target;
    if (!target) return false;
    // A window disabled itself gets nothing; one inside a disabled window (a frame behind a
    // modal box) still gets the pointer's moves, which set the pointer's shape, but no button
    // and no move while a button is held, which would drag.
    if (target != s.capture && !TakesInput(target) &&
        (m->msg != WM_MOUSEMOVE || !IsWindowEnabled(target) || m->buttonHeld))
        return false;
    Point local = m->pointer;
    MapWindowPoints(kDesktop, target, &local, 1);
    m->mp1 = PointParam(local);
    return true;
}

void RefusePointerMessage(const QueueMessage& m) {
    if (m.hwnd && IsButtonPress(m.msg)) BringModalHolderForward(m.hwnd);
}

bool SetFocus(Hwnd hwnd) {
    Session& s = S();
    if (hwnd == kDesktop) hwnd = 0;
    if (hwnd && !FindWindow(hwnd)) return false;
    if (s.focus == hwnd) return true;
    Hwnd old = s.focus;
    s.focus = hwnd;
    // The focus leaves a top-level window: it keeps the place, to get it back there later.
    if (const Hwnd oldTop = TopLevelOf(old); oldTop && oldTop != TopLevelOf(hwnd))
        FindWindow(oldTop)->focusSave = old;
    if (old && FindWindow(old)) SendFocusChange(old, hwnd, false, hwnd);
    if (S().focus != hwnd) return true;  // the loser moved the focus elsewhere
    if (old && FindWindow(old)) SendMsg(old, WM_SETFOCUS, hwnd, 0);
    if (S().focus != hwnd) return true;
    Activate(TopLevelOf(hwnd));
    if (hwnd && S().focus == hwnd && FindWindow(hwnd)) SendFocusChange(hwnd, old, true, hwnd);
    if (hwnd && S().focus == hwnd && FindWindow(hwnd)) SendMsg(hwnd, WM_SETFOCUS, old, 1);
    return true;
}

Hwnd QueryFocus() {
    return S().focus;
}

bool SetActiveWindow(Hwnd hwnd) {
    if (hwnd && !FindWindow(hwnd)) return false;
    Hwnd top = TopLevelOf(hwnd);
    Session& s = S();
    if (s.focus && TopLevelOf(s.focus) == top && top) {
        Activate(top);
        return true;
    }
    if (!top) {
        Activate(0);
        return SetFocus(0);
    }
    return SetFocus(top);
}

Hwnd QueryActiveWindow() {
    return S().active;
}

bool SetCapture(Hwnd hwnd) {
    if (hwnd == kDesktop) hwnd = 0;
    if (hwnd && !FindWindow(hwnd)) return false;
    S().capture = hwnd;
    return true;
}

Hwnd QueryCapture() {
    return S().capture;
}

uint16_t GetKeyState(uint16_t virtualKey) {
    return virtualKey < 256 ? S().keyState[virtualKey] : 0;
}
uint16_t GetPhysKeyState(uint8_t scanCode) {
    return S().physState[scanCode];
}

std::bitset<256> KeysHeldNow() {
    Session& s = S();
    std::bitset<256> held;
    if (s.backend && s.backend->HeldKeysNow(&held)) return held;
    for (unsigned scan = 0; scan < 256; ++scan) held[scan] = (s.physState[scan] & kKeyDown) != 0;
    return held;
}

bool InjectKey(const KeyEvent& key) {
    Session& s = S();
    uint16_t flags = key.extraFlags;
    uint16_t vk = key.virtualKey < 256 ? key.virtualKey : 0;
    bool wasDown = vk ? (s.keyState[vk] & kKeyDown) != 0
                      : key.scanCode && (s.physState[key.scanCode] & kKeyDown) != 0;
    if (vk) {
        uint16_t toggled = s.keyState[vk] & kKeyToggled;
        if (!key.release && !wasDown && IsLockKey(vk)) toggled ^= kKeyToggled;
        s.keyState[vk] = uint16_t((key.release ? 0 : kKeyDown) | toggled);
        flags |= KC_VIRTUALKEY;
    }
    if (key.scanCode) {
        s.physState[key.scanCode] = key.release ? 0 : kKeyDown;
        flags |= KC_SCANCODE;
    }
    if (key.character && !key.release) flags |= KC_CHAR;
    if (key.release) {
        flags |= KC_KEYUP | KC_PREVDOWN;
        if (vk && s.lastPressedVk == vk) flags |= KC_LONEKEY;
        s.lastPressedVk = 0;
    } else {
        if (wasDown) flags |= KC_PREVDOWN;
        s.lastPressedVk = vk ? vk : uint16_t(0xFFFF);
    }
    flags |= ModifierFlags();
    // A modifier key reports its own state as it was before the event.
    if (key.release && vk == VK_SHIFT) flags |= KC_SHIFT;
    if (key.release && vk == VK_CTRL) flags |= KC_CTRL;
    if (key.release && vk == VK_ALT) flags |= KC_ALT;
    Hwnd target = KeyboardTarget();
    if (!target) return true;  // nobody listens: the key is dropped
    MParam mp1 = MParam(flags) | (MParam(key.repeat) << 16) | (MParam(key.scanCode) << 24);
    MParam mp2 = MakeParam(key.character, vk);
    return PostUserInput(target, WM_CHAR, mp1, mp2, true);
}

void SyncModifierKeys(bool shift, bool ctrl, bool alt) {
    Session& s = S();
    const auto take = [&s](uint16_t vk, bool down) {
        s.keyState[vk] = uint16_t((s.keyState[vk] & kKeyToggled) | (down ? kKeyDown : 0));
    };
    take(VK_SHIFT, shift);
    take(VK_CTRL, ctrl);
    take(VK_ALT, alt);
}

void ReleaseModifierKeys() {
    SyncModifierKeys(false, false, false);
    S().lastPressedVk = 0;
}

Hwnd KeyboardTarget() {
    Session& s = S();
    if (s.keyboardGrab && FindWindow(s.keyboardGrab)) return s.keyboardGrab;
    Hwnd target = s.focus ? s.focus : s.active;
    // A window disabled behind a modal box or form, or inside one, takes no keys.
    return target && FindWindow(target) && TakesInput(target) ? target : 0;
}

bool InjectChar(char ch) {
    KeyEvent e;
    e.character = uint8_t(ch);
    if (ch == ' ') e.virtualKey = VK_SPACE;
    if (!InjectKey(e)) return false;
    e.release = true;
    return InjectKey(e);
}

bool InjectMouseMove(Point at) {
    return PostMouse(WM_MOUSEMOVE, at);
}

bool InjectButton(int button, bool down, Point at) {
    if (button < 1 || button > 3) return false;
    Session& s = S();
    s.keyState[VK_BUTTON1 + button - 1] = down ? kKeyDown : 0;
    int kind = down ? 0 : 1;
    if (down) {
        uint64_t now = s.clock->NowMs();
        Session::Click& c = s.lastClick;
        bool dbl = c.armed && c.button == button &&
                   now - c.time <= uint64_t(s.sysValues[SV_DBLCLKTIME]) &&
                   std::abs(at.x - c.at.x) <= s.sysValues[SV_CXDBLCLK] / 2 &&
                   std::abs(at.y - c.at.y) <= s.sysValues[SV_CYDBLCLK] / 2;
        if (dbl) {
            kind = 2;
            c.armed = false;
        } else {
            c = {button, now, at, true};
        }
    }
    if (s.pointer != at) PostMouse(WM_MOUSEMOVE, at);
    return PostMouse(ButtonMessage(button, kind), at);
}

bool InjectDoubleClick(int button, Point at) {
    S().lastClick.armed = false;
    return InjectButton(button, true, at) && InjectButton(button, false, at) &&
           InjectButton(button, true, at) && InjectButton(button, false, at);
}

Point QueryPointerPos() {
    return S().pointer;
}

bool SetPointerPos(Point at) {
    return PostMouse(WM_MOUSEMOVE, at);
}

uint32_t QuerySysPointer(uint32_t id) {
    return id >= SPTR_ARROW && id < kSysPointerCount ? id : 0;
}

bool SetPointer(uint32_t pointer) {
    Session& s = S();
    s.pointerShape = pointer;
    s.backend->PointerChanged(pointer, s.pointerHideLevel == 0);
    return true;
}

uint32_t QueryPointer() {
    return S().pointerShape;
}

bool ShowPointer(bool show) {
    Session& s = S();
    s.pointerHideLevel += show ? -1 : 1;
    if (s.pointerHideLevel < 0) s.pointerHideLevel = 0;
    s.backend->PointerChanged(s.pointerShape, s.pointerHideLevel == 0);
    return true;
}

// Every change of the cursor marks where it was and where it is for the screen.
bool CreateCursor(Hwnd hwnd, int32_t x, int32_t y, int32_t cx, int32_t cy, uint32_t flags) {
    if (!FindWindow(hwnd)) return false;
    MarkCursorDirty();
    S().cursor = CursorRec{hwnd, {x, y, x + (cx ? cx : 1), y + (cy ? cy : 1)}, flags, 0};
    return true;
}

bool DestroyCursor(Hwnd hwnd) {
    if (S().cursor.hwnd != hwnd || !hwnd) return false;
    MarkCursorDirty();
    S().cursor = CursorRec{};
    return true;
}

bool ShowCursor(Hwnd hwnd, bool show) {
    if (S().cursor.hwnd != hwnd || !hwnd) return false;
    MarkCursorDirty();
    S().cursor.showLevel += show ? 1 : -1;
    MarkCursorDirty();
    return true;
}

bool MoveCursor(Hwnd hwnd, int32_t x, int32_t y) {
    CursorRec& c = S().cursor;
    if (c.hwnd != hwnd || !hwnd) return false;
    MarkCursorDirty();
    Point p = ClampPoint({x, y});
    c.rect = c.rect.Offset(p.x - c.rect.left, p.y - c.rect.bottom);
    MarkCursorDirty();
    return true;
}

bool QueryCursorInfo(CursorInfo* out) {
    const CursorRec& c = S().cursor;
    if (!c.hwnd) return false;
    *out = {c.hwnd, c.rect, c.flags, c.showLevel >= 1};
    return true;
}

int32_t QuerySysValue(int32_t index) {
    return index >= 0 && index < kSysValueCount ? S().sysValues[size_t(index)] : 0;
}

bool SetSysValue(int32_t index, int32_t value) {
    if (index < 0 || index >= kSysValueCount) return false;
    S().sysValues[size_t(index)] = value;
    return true;
}

int32_t QuerySysColor(int32_t index) {
    if (index < -50 || index > -10) return 0;
    return S().sysColors[size_t(index + 50)];
}

bool SetSysColor(int32_t index, int32_t rgb) {
    if (index < -50 || index > -10) return false;
    S().sysColors[size_t(index + 50)] = rgb & 0xFFFFFF;
    std::vector<Hwnd> tops;
    if (WindowRec* d = FindWindow(kDesktop)) tops = d->children;
    for (Hwnd h : tops) SendMsg(h, WM_SYSCOLORCHANGE, 0, 0);
    return true;
}

bool Alarm(uint32_t) {
    Session& s = S();
    ++s.alarms;
    if (s.sysValues[SV_ALARM]) s.backend->SoundAlarm();
    return true;
}

int32_t AlarmCount() {
    return S().alarms;
}

}  // namespace winsys
