// Keys, buttons and focus from the X server, injected into the stand-in.
//
// A key's scan code comes from its key code, its virtual key from the keysym it produced with
// the modifiers applied. Character keys take their text from the input method (so compose
// sequences and the user's layout apply), except with Ctrl, where the stand-in expects the
// key's own character where an input method would give a control code. The editor's text is
// bytes: a character beyond ASCII is typed as the bytes of its UTF-8 sequence, one typed
// character each, so the buffer receives exactly its UTF-8.
#include <X11/Xutil.h>

#include <vector>

#include "common/utf8.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/session.h"
#include "winsys/core/window.h"
#include "winsys/x11/display_internal.h"
#include "winsys/x11/keymap.h"
#include "winsys/x11/latin1.h"

using namespace ::common;
using namespace ::platform;

namespace winsys {

namespace {

// Lines one notch of the mouse wheel scrolls.
constexpr int kWheelLines = 3;

// Every key, button and motion event says which modifiers are held: the stand-in's key state
// follows that, never a press remembered from earlier (the window manager may have taken the
// release with its own shortcut, Alt+Space or Alt+F4).
void TakeModifiersOf(unsigned int state) {
    SyncModifierKeys((state & ShiftMask) != 0, (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}

// The text a key press typed, through the input method when there is one.
std::u32string TypedText(XIC ic, XKeyEvent& event, KeySym keysym) {
    if (!ic) {
        int32_t c = UnicodeOfKeysym(keysym);
        return c < 0 ? std::u32string() : std::u32string(1, char32_t(c));
    }
    std::vector<char> buffer(64);
    Status status = 0;
    KeySym ignored = NoSymbol;
    int n = Xutf8LookupString(ic, &event, buffer.data(), int(buffer.size()), &ignored, &status);
    if (status == XBufferOverflow) {
        buffer.resize(size_t(n));
        n = Xutf8LookupString(ic, &event, buffer.data(), int(buffer.size()), &ignored, &status);
    }
    if (status != XLookupChars && status != XLookupBoth) return {};
    return Utf8CodePoints(std::string_view(buffer.data(), size_t(n)));
}

}  // namespace

// A window the window manager raised comes to the top of the desktop too, so that the desktop
// holds its pixels where it overlaps others; the windows it owns stay above it.
void X11Display::RaiseOnDesktop(Hwnd hwnd) {
    WindowRec* desktop = FindWindow(kDesktop);
    if (!desktop || desktop->children.empty() || desktop->children.front() == hwnd) return;
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    std::vector<Hwnd> owned;
    if ((desktop = FindWindow(kDesktop)))
        for (Hwnd h : desktop->children)
            if (WindowRec* w = FindWindow(h); w && w->owner == hwnd) owned.push_back(h);
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
}

// The window manager gave the keyboard to a window that waits behind a modal box or form (the
// user clicked it): the box comes back in front of it and takes the keyboard again, as it had
// it, so that nothing typed reaches the window behind.
void X11Display::GiveKeysToModalHolder(Hwnd hwnd) {
    const Hwnd holder = ModalHolderOf(hwnd);
    if (!holder) return;
    RaiseOnDesktop(hwnd);  // the windows it owns, the holder among them, stay above it
    const Hwnd within = focusWithin_[holder];
    focusWithin_.erase(holder);
    if (within && IsWindow(within) && TopLevelOf(within) == holder)
        SetFocus(within);
    else if (TopLevelOf(S().focus) != holder)
        SetActiveWindow(holder);
    if (auto it = windows_.find(holder); it != windows_.end() && it->second.requested)
        XRaiseWindow(display_, it->second.xid);
    // The X focus is asked back for the holder at the next sync.
    focusAsked_ = hwnd;
}

Point X11Display::DesktopPoint(int rootX, int rootY) const {
    return {rootX, screenHeight_ - 1 - rootY};
}

void X11Display::OnKeyRelease(XKeyEvent& event) {
    injected_ = true;
    TakeModifiersOf(event.state);
    KeyEvent key;
    key.scanCode = ScanCodeFromKeycode(event.keycode);
    key.release = true;
    char ignored[8];
    KeySym keysym = NoSymbol;
    XLookupString(&event, ignored, sizeof ignored, &keysym, nullptr);
    key.virtualKey = MeaningOfKeysym(keysym).virtualKey;
    InjectKey(key);
}

void X11Display::OnKey(XIC ic, XKeyEvent& event) {
    if (event.type == KeyRelease) {
        OnKeyRelease(event);
        return;
    }
    injected_ = true;
    TakeModifiersOf(event.state);
    KeyEvent key;
    key.scanCode = ScanCodeFromKeycode(event.keycode);
    char ignored[8];
    KeySym keysym = NoSymbol;
    XLookupString(&event, ignored, sizeof ignored, &keysym, nullptr);
    KeyMeaning meaning = MeaningOfKeysym(keysym);
    key.virtualKey = meaning.virtualKey;
    if (meaning.virtualKey) {
        key.character = meaning.character;
        InjectKey(key);
        return;
    }
    if (event.state & ControlMask) {
        // Ctrl combinations are commands: only an ASCII key has a character for them.
        int32_t c = UnicodeOfKeysym(keysym);
        if (c >= 0 && c < 0x80) key.character = uint16_t(c);
        InjectKey(key);
        return;
    }
    std::u32string typed = TypedText(ic, event, keysym);
    if (typed.empty()) {
        InjectKey(key);  // a key without text (a dead key, keypad 5): its scan code alone
        return;
    }
    std::string bytes;
    for (char32_t c : typed) AppendUtf8(&bytes, c);
    key.character = uint8_t(bytes[0]);
    InjectKey(key);
    // The rest (more bytes of a sequence, more characters of a compose sequence) as typed
    // characters of their own.
    for (size_t i = 1; i < bytes.size(); ++i) {
        KeyEvent more;
        more.character = uint8_t(bytes[i]);
        InjectKey(more);
        more.release = true;
        InjectKey(more);
    }
}

bool X11Display::OnPointer(XEvent& event) {
    switch (event.type) {
        case ButtonPress:
        case ButtonRelease:
            OnButton(event.xbutton);
            return true;
        case MotionNotify:
            // Of a run of moves only the latest place matters; a move made after a button
            // stays after it.
            for (XEvent next; XEventsQueued(display_, QueuedAlready) > 0;) {
                XPeekEvent(display_, &next);
                if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
                XNextEvent(display_, &event);
            }
            OnMotion(event.xmotion);
            return true;
        default:
            return false;
    }
}

void X11Display::OnButton(const XButtonEvent& event) {
    injected_ = true;
    TakeModifiersOf(event.state);
    bool down = event.type == ButtonPress;
    Point at = DesktopPoint(event.x_root, event.y_root);
    switch (event.button) {
        case Button1:
            InjectButton(1, down, at);
            return;
        case Button3:
            InjectButton(2, down, at);
            return;
        case Button2:
            InjectButton(3, down, at);
            return;
        default:
            break;
    }
    // The wheel: buttons 4 and 5 scroll up and down, 6 and 7 left and right, three lines a
    // notch as X11 programs scroll, in the focus window when the pointer is over its top-level
    // window, else under the pointer.
    if (!down || event.button < 4 || event.button > 7) return;
    bool vertical = event.button <= 5;
    uint16_t command = event.button == 4 || event.button == 6 ? SB_LINEUP : SB_LINEDOWN;
    Hwnd under = WindowFromPoint(kDesktop, at, true);
    Hwnd focus = S().focus;
    Hwnd target = focus && TopLevelOf(focus) == TopLevelOf(under) ? focus : under;
    if (!target) return;
    for (int line = 0; line < kWheelLines; ++line)
        PostUserInput(target, vertical ? WM_VSCROLL : WM_HSCROLL,
                      vertical ? FID_VERTSCROLL : FID_HORZSCROLL, MakeParam(0, command), false);
}

void X11Display::OnMotion(const XMotionEvent& event) {
    injected_ = true;
    TakeModifiersOf(event.state);
    InjectMouseMove(DesktopPoint(event.x_root, event.y_root));
}

void X11Display::OnFocus(Hwnd hwnd, X11Window& x, const XFocusChangeEvent& event) {
    // The keyboard went elsewhere or came back (a window manager's grab too): what was held
    // before says nothing now; the next key or button event tells again.
    if (event.detail != NotifyInferior && event.detail != NotifyPointer) ReleaseModifierKeys();
    // Moves inside the window, and the window manager's keyboard grabs, change nothing.
    if (event.detail == NotifyInferior || event.detail == NotifyPointer ||
        event.mode == NotifyGrab || event.mode == NotifyUngrab)
        return;
    if (event.type == FocusIn && x.ic) XSetICFocus(x.ic);
    if (event.type == FocusOut && x.ic) XUnsetICFocus(x.ic);
    if (event.serial < focusSerial_) return;  // older than our latest request for the focus
    injected_ = true;
    Session& s = S();
    if (event.type == FocusIn) {
        // The answer to an earlier request of ours, after which the stand-in activated another
        // window (whose X window is not yet there to take the focus): it gets the focus next.
        if (hwnd == focusAsked_ && s.active != hwnd) return;
        if (!TakesInput(hwnd)) {
            GiveKeysToModalHolder(hwnd);
            return;
        }
        RaiseOnDesktop(hwnd);
        Hwnd within = focusWithin_[hwnd];
        focusWithin_.erase(hwnd);
        if (within && IsWindow(within) && TopLevelOf(within) == hwnd)
            SetFocus(within);
        else if (TopLevelOf(s.focus) != hwnd)
            SetActiveWindow(hwnd);
        focusAsked_ = S().active;
        return;
    }
    // The window where the stand-in's focus is loses it to another program; it comes back there.
    if (s.active == hwnd || (s.focus && TopLevelOf(s.focus) == hwnd)) {
        focusWithin_[hwnd] = s.focus;
        SetActiveWindow(0);
        focusAsked_ = S().active;
    }
}

bool X11Display::HeldKeysNow(std::bitset<256>* held) {
    char keys[32] = {};
    XQueryKeymap(display_, keys);
    held->reset();
    for (unsigned code = 0; code < 256; ++code) {
        if ((uint8_t(keys[code / 8]) & (1u << (code % 8))) == 0) continue;
        if (const uint8_t scan = ScanCodeFromKeycode(code); scan != 0) held->set(scan);
    }
    return true;
}

}  // namespace winsys
