// The X11 display backend's state (internal to winsys; see x11/display.h).
//
// Every top-level window of the desktop that is visible and not empty has an X window of its
// own at the same place on the screen: frames (class "#1") are managed by the window manager but
// undecorated, since they draw their own title bar and border; other top-level windows (menus,
// pop-ups) are override-redirect. Sync() brings the X windows in line with the window tree; it
// runs on every present and every pump. The pixels come from each top-level window's own layer
// (session.h), so an X window shows its window's pixels also where another top-level window
// covers it on the desktop.
//
// A minimised frame is an iconified X window (the window manager shows it in its task bar or
// as an icon), which keeps the place and size it had: the frame's own icon is not shown on X.
// The window manager's WM_STATE tells when the user iconifies or restores it there; the frame
// then gets the system command to minimise or restore itself. Without a window manager (no
// WM_STATE on the window) nothing would show an iconified window: the X window then shows the
// frame's own icon, at its place, as the desktop does. Only a change of WM_STATE made after our
// last request counts: a notification older than it says nothing of what we asked.
//
// X moves and sizes that the window manager makes are followed by the frame; stale
// notifications of our own earlier requests (their serial is older than our last request for
// that window) are ignored, so a frame dragged by its tracking does not jump back.
#pragma once

#include <X11/Xlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "winsys/base/display_backend.h"
#include "winsys/base/types.h"
#include "winsys/x11/pixels.h"
#include "winsys/x11/selection.h"
#include "winsys/x11/xdnd.h"

namespace winsys {

struct X11Window {
    Window xid = 0;
    bool managed = false;    // a frame: placed by the window manager
    bool requested = false;  // mapping asked for
    bool viewable = false;   // mapped, as the server last told
    bool iconic = false;     // iconified: asked of the window manager, or told by it
    bool wmState = false;    // a window manager keeps WM_STATE on it: it manages the window
    unsigned long lastStateSerial = 0;  // of our last request to iconify or show it again
    Rect rect;               // desktop rectangle last given to X
    std::string title;
    Window transientFor = 0;
    unsigned long lastConfigureSerial = 0;
    XIC ic = nullptr;
};

class X11Display final : public DisplayBackend {
  public:
    X11Display(Display* display, XIM im);
    ~X11Display() override;
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    int32_t ScreenWidth() const { return screenWidth_; }
    int32_t ScreenHeight() const { return screenHeight_; }

    bool ShowsWindowsApart() const override { return true; }
    void Present(const Surface& desktop, const Rect& dirty) override;
    bool WaitForInput(int64_t timeoutMs) override;
    int InputFd() const override { return ConnectionNumber(display_); }
    bool PumpInput() override;
    void PointerChanged(uint32_t shape, bool visible) override;
    void SoundAlarm() override;
    bool ForeignClipboard(const std::vector<std::string>& private_names,
                          SharedClipboard* content) override;
    void ClipboardPublished(const SharedClipboard& content) override;
    void ClipboardWithdrawn() override;
    bool HeldKeysNow(std::bitset<256>* held) override;

  private:
    // Windows (x11/display.cc).
    void Sync();
    void SyncWindow(Hwnd hwnd, X11Window& x);
    X11Window* Create(Hwnd hwnd, bool managed);
    void Destroy(X11Window& x);
    void SetTitle(X11Window& x, const std::string& title);
    void PutPixels(Hwnd hwnd, const X11Window& x, const Rect& desktopRect);
    void Dispatch(XEvent& event);
    void OnConfigure(Hwnd hwnd, X11Window& x, const XConfigureEvent& event);
    void SetInitialState(const X11Window& x, bool iconic);
    void OnWmState(Hwnd hwnd, X11Window& x, const XPropertyEvent& event);
    Hwnd HwndOf(Window xid) const;
    Cursor CursorFor(uint32_t shape);
    void SyncFocusAndCapture();
    // The window that has the X keyboard focus now, asked of the server (a round trip).
    Window XFocusWindow();
    void AskFocus(const X11Window& x);
    // Before X windows go: when one of them has the X focus, it moves to one that stays, or it
    // would fall back to the root window, where keys reach nobody.
    void KeepFocusFrom(const std::vector<Window>& going);

    // Input (x11/input.cc).
    void OnKey(XIC ic, XKeyEvent& event);  // ic: nullptr for a window gone meanwhile
    void OnKeyRelease(XKeyEvent& event);
    // Answers false for an event that is not the pointer's (a button or a move).
    bool OnPointer(XEvent& event);
    void OnButton(const XButtonEvent& event);
    void OnMotion(const XMotionEvent& event);
    void OnFocus(Hwnd hwnd, X11Window& x, const XFocusChangeEvent& event);
    Point DesktopPoint(int rootX, int rootY) const;
    void RaiseOnDesktop(Hwnd hwnd);
    void GiveKeysToModalHolder(Hwnd hwnd);

    Display* display_;
    XIM im_;
    int screen_;
    Window root_;
    Visual* visual_;
    int depth_;
    GC gc_;
    Window utility_;  // unmapped: owns the clipboard, receives its answers
    int32_t screenWidth_, screenHeight_;
    Atom wmProtocols_, wmDelete_, wmState_, netWmName_, utf8_, motifHints_;
    std::unique_ptr<X11Selection> selection_;
    std::unique_ptr<X11DropTarget> drop_;  // uses selection_
    std::unique_ptr<X11Pixels> pixels_;
    std::map<Hwnd, X11Window> windows_;
    std::map<uint32_t, Cursor> cursors_;
    Cursor blank_ = 0;
    uint32_t shape_ = 0;
    bool pointerVisible_ = true;
    Hwnd focusAsked_ = 0;  // the window the X focus was last asked for (the active one, or one
                           // that holds it until the active one's X window can take it)
    // Our latest request for the X focus: focus events made before the server carried it out
    // tell of a focus it has since moved.
    unsigned long focusSerial_ = 0;
    std::map<Hwnd, Hwnd> focusWithin_;  // the stand-in's focus when X took it from a top-level
    Hwnd grabbed_ = 0;       // the top-level whose X window grabs the pointer for the capture
    Hwnd topmost_ = 0;       // the topmost shown top-level, last raised
    bool injected_ = false;  // input reached the stand-in during this pump
};

}  // namespace winsys
