#include "winsys/x11/display.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/session.h"
#include "winsys/core/text_cursor_overlay.h"
#include "winsys/core/window.h"
#include "winsys/x11/display_internal.h"
#include "winsys/x11/latin1.h"
#include "winsys/x11/line_ends.h"

namespace winsys {

namespace {

// Errors are expected now and then (a window the window manager destroyed, a focus asked for
// a window being unmapped); they are reported, never fatal.
int ReportXError(Display* display, XErrorEvent* error) {
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "winsys: X error on request %d: %s\n", int(error->request_code), text);
    return 0;
}

// The window manager's hints of the "_MOTIF_WM_HINTS" property: flags, functions, decorations,
// input mode, status. Decorations 0 asks for no title bar and no border of its own.
constexpr unsigned long kMotifDecorationsFlag = 1 << 1;
struct MotifHints {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
};

constexpr unsigned kCursorShapes[] = {
    XC_left_ptr,             // SPTR_ARROW
    XC_xterm,                // SPTR_TEXT
    XC_watch,                // SPTR_WAIT
    XC_sizing,               // SPTR_SIZE
    XC_fleur,                // SPTR_MOVE
    XC_bottom_right_corner,  // SPTR_SIZENWSE
    XC_bottom_left_corner,   // SPTR_SIZENESW
    XC_sb_h_double_arrow,    // SPTR_SIZEWE
    XC_sb_v_double_arrow,    // SPTR_SIZENS
    XC_X_cursor,             // SPTR_ILLEGAL
};

}  // namespace

bool DisplayWanted() {
    const char* display = std::getenv("DISPLAY");
    const char* headless = std::getenv("NORVEX_HEADLESS");
    return display && *display && !(headless && std::string_view(headless) == "1");
}

DisplayConnection OpenX11Display() {
    if (!DisplayWanted()) return {};
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "winsys: cannot open the display \"%s\"; running without windows\n",
                     std::getenv("DISPLAY"));
        return {};
    }
    XSetErrorHandler(ReportXError);
    // The input method the user chose (XMODIFIERS), else Xlib's own (compose sequences).
    XIM im = nullptr;
    if (XSetLocaleModifiers("")) im = XOpenIM(display, nullptr, nullptr, nullptr);
    if (!im && XSetLocaleModifiers("@im=none")) im = XOpenIM(display, nullptr, nullptr, nullptr);
    auto backend = std::make_unique<X11Display>(display, im);
    DisplayConnection c;
    c.width = backend->ScreenWidth();
    c.height = backend->ScreenHeight();
    c.backend = std::move(backend);
    return c;
}

X11Display::X11Display(Display* display, XIM im)
    : display_(display),
      im_(im),
      screen_(DefaultScreen(display)),
      root_(RootWindow(display, screen_)),
      visual_(DefaultVisual(display, screen_)),
      depth_(DefaultDepth(display, screen_)),
      gc_(XCreateGC(display, root_, 0, nullptr)),
      screenWidth_(DisplayWidth(display, screen_)),
      screenHeight_(DisplayHeight(display, screen_)) {
    XSetWindowAttributes a{};
    a.event_mask = PropertyChangeMask;
    utility_ = XCreateWindow(display_, root_, -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent,
                             CWEventMask, &a);
    wmProtocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
    wmDelete_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    wmState_ = XInternAtom(display_, "WM_STATE", False);
    netWmName_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_ = XInternAtom(display_, "UTF8_STRING", False);
    motifHints_ = XInternAtom(display_, "_MOTIF_WM_HINTS", False);
    selection_ = std::make_unique<X11Selection>(display_, utility_);
    drop_ = std::make_unique<X11DropTarget>(display_, selection_.get(), [this](int x, int y) {
        return DesktopPoint(x, y);
    });
    pixels_ = std::make_unique<X11Pixels>(display_, visual_, depth_, gc_, screenWidth_,
                                          screenHeight_);
    // A held key repeats as presses alone, which the stand-in counts as repeats.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display_, True, &supported);
    shape_ = SPTR_ARROW;
    XFlush(display_);
}

X11Display::~X11Display() {
    for (auto& [hwnd, x] : windows_) Destroy(x);
    for (auto& [shape, cursor] : cursors_) XFreeCursor(display_, cursor);
    if (blank_) XFreeCursor(display_, blank_);
    drop_.reset();
    selection_.reset();
    pixels_.reset();
    XDestroyWindow(display_, utility_);
    XFreeGC(display_, gc_);
    if (im_) XCloseIM(im_);
    XCloseDisplay(display_);
}

Hwnd X11Display::HwndOf(Window xid) const {
    for (const auto& [hwnd, x] : windows_)
        if (x.xid == xid) return hwnd;
    return 0;
}

Cursor X11Display::CursorFor(uint32_t shape) {
    if (!pointerVisible_) {
        if (!blank_) {
            char zero = 0;
            Pixmap p = XCreateBitmapFromData(display_, root_, &zero, 1, 1);
            XColor black{};
            blank_ = XCreatePixmapCursor(display_, p, p, &black, &black, 0, 0);
            XFreePixmap(display_, p);
        }
        return blank_;
    }
    if (shape < SPTR_ARROW || shape >= SPTR_ARROW + std::size(kCursorShapes)) shape = SPTR_ARROW;
    auto it = cursors_.find(shape);
    if (it != cursors_.end()) return it->second;
    Cursor c = XCreateFontCursor(display_, kCursorShapes[shape - SPTR_ARROW]);
    cursors_[shape] = c;
    return c;
}

void X11Display::PointerChanged(uint32_t shape, bool visible) {
    if (shape == shape_ && visible == pointerVisible_) return;
    shape_ = shape;
    pointerVisible_ = visible;
    Cursor c = CursorFor(shape);
    for (auto& [hwnd, x] : windows_) XDefineCursor(display_, x.xid, c);
    XFlush(display_);
}

void X11Display::SoundAlarm() {
    XBell(display_, 0);
    XFlush(display_);
}

X11Window* X11Display::Create(Hwnd hwnd, bool managed) {
    WindowRec* w = FindWindow(hwnd);
    Rect r = DesktopRectOf(*w);
    XSetWindowAttributes a{};
    a.background_pixmap = None;  // every pixel comes from the window's layer
    a.bit_gravity = NorthWestGravity;
    a.override_redirect = managed ? False : True;
    a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                   ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask;
    if (managed) a.event_mask |= PropertyChangeMask;  // the window manager's WM_STATE
    a.cursor = CursorFor(shape_);
    X11Window x;
    x.managed = managed;
    x.rect = r;
    x.lastConfigureSerial = NextRequest(display_);
    x.xid = XCreateWindow(display_, root_, r.left, screenHeight_ - r.top, unsigned(r.Width()),
                          unsigned(r.Height()), 0, depth_, InputOutput, visual_,
                          CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask | CWCursor,
                          &a);
    drop_->MakeAware(x.xid);
    if (managed) {
        XSetWMProtocols(display_, x.xid, &wmDelete_, 1);
        XClassHint cls{const_cast<char*>("norvex"), const_cast<char*>("norvex")};
        XSetClassHint(display_, x.xid, &cls);
        XSizeHints size{};
        size.flags = USPosition | USSize | PPosition | PSize;
        size.x = r.left;
        size.y = screenHeight_ - r.top;
        size.width = r.Width();
        size.height = r.Height();
        XSetWMNormalHints(display_, x.xid, &size);
        MotifHints motif{kMotifDecorationsFlag, 0, 0, 0, 0};
        XChangeProperty(display_, x.xid, motifHints_, motifHints_, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&motif), 5);
    }
    if (im_) {
        x.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                         x.xid, XNFocusWindow, x.xid, nullptr);
        long filter = 0;
        if (x.ic && !XGetICValues(x.ic, XNFilterEvents, &filter, nullptr) && filter)
            XSelectInput(display_, x.xid, a.event_mask | filter);
    }
    return &(windows_[hwnd] = x);
}

void X11Display::Destroy(X11Window& x) {
    if (x.ic) XDestroyIC(x.ic);
    x.ic = nullptr;
    XDestroyWindow(display_, x.xid);
}

void X11Display::SetTitle(X11Window& x, const std::string& title) {
    x.title = title;
    // WM_NAME is ISO-8859-1 text (type STRING); _NET_WM_NAME is UTF-8, which is what a title
    // holding valid sequences is (a file name on a UTF-8 desktop).
    const std::string latin1 = Utf8ToLatin1(BytesToUtf8(title), '?');
    XChangeProperty(display_, x.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), int(latin1.size()));
    std::string utf8 = BytesToUtf8(title);
    XChangeProperty(display_, x.xid, netWmName_, utf8_, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), int(utf8.size()));
}

void X11Display::SetInitialState(const X11Window& x, bool iconic) {
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = iconic ? IconicState : NormalState;
    XSetWMHints(display_, x.xid, &hints);
}

void X11Display::SyncWindow(Hwnd hwnd, X11Window& x) {
    WindowRec* w = FindWindow(hwnd);
    Rect r = DesktopRectOf(*w);
    bool minimized = x.managed && (w->style & WS_MINIMIZED);
    // Iconified where a window manager can show it again; one first mapped minimised asks for
    // the iconic state and keeps it until the frame is restored.
    bool iconify = minimized && (x.wmState || x.iconic || !x.requested);
    if (r != x.rect && !iconify) {
        x.lastConfigureSerial = NextRequest(display_);
        XMoveResizeWindow(display_, x.xid, r.left, screenHeight_ - r.top, unsigned(r.Width()),
                          unsigned(r.Height()));
        x.rect = r;
    }
    if (x.managed && (w->text != x.title || !x.requested)) SetTitle(x, w->text);
    // Owned windows (dialogs, menus) stay with their owner's window.
    Hwnd ownerTop = TopLevelOf(w->owner);
    auto owner = windows_.find(ownerTop);
    Window transient = ownerTop != hwnd && owner != windows_.end() ? owner->second.xid : 0;
    if (transient != x.transientFor) {
        x.transientFor = transient;
        if (transient)
            XSetTransientForHint(display_, x.xid, transient);
        else
            XDeleteProperty(display_, x.xid, XA_WM_TRANSIENT_FOR);
    }
    if (!x.requested) {
        // The window manager reads the state to start in when the window is mapped.
        if (x.managed) SetInitialState(x, iconify);
        x.lastStateSerial = NextRequest(display_);
        XMapRaised(display_, x.xid);
        x.requested = true;
        x.iconic = iconify;
    } else if (iconify && !x.iconic) {
        x.lastStateSerial = NextRequest(display_);
        XIconifyWindow(display_, x.xid, screen_);
        x.iconic = true;
    } else if (!iconify && x.iconic) {
        // Mapping an iconified window asks the window manager to show it again.
        x.lastStateSerial = NextRequest(display_);
        XMapRaised(display_, x.xid);
        x.iconic = false;
    }
}

void X11Display::Sync() {
    if (!IsInitialized()) return;
    std::vector<Hwnd> tops;
    if (WindowRec* desktop = FindWindow(kDesktop)) tops = desktop->children;
    std::vector<Hwnd> gone;  // X windows whose window is no longer on the desktop
    for (const auto& [hwnd, x] : windows_)
        if (std::find(tops.begin(), tops.end(), hwnd) == tops.end()) gone.push_back(hwnd);
    std::vector<Hwnd> shown;   // topmost first
    std::vector<Hwnd> hidden;  // mapped X windows of windows no longer shown
    for (Hwnd h : tops) {
        WindowRec* w = FindWindow(h);
        auto it = windows_.find(h);
        if (w && (w->style & WS_VISIBLE) && w->cx > 0 && w->cy > 0) {
            if (it == windows_.end()) Create(h, w->cls && w->cls->name == kFrameClass);
            shown.push_back(h);
        } else if (it != windows_.end() && it->second.requested) {
            hidden.push_back(h);
        }
    }
    // Every X window exists before any is mapped, so that an owned window is transient for its
    // owner from the start; the lowest is mapped first, so that newly mapped ones stack as the
    // desktop does.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) SyncWindow(*it, windows_[*it]);
    Hwnd topmost = shown.empty() ? 0 : shown.front();
    // A window brought to the top of the desktop comes to the top of the screen: a pop-up
    // always, a frame when it is the active one (a frame left on top when a pop-up goes away
    // does not jump above the program the user is in).
    if (topmost != topmost_) {
        topmost_ = topmost;
        X11Window* x = topmost ? &windows_[topmost] : nullptr;
        if (x && (!x->managed || topmost == S().active)) XRaiseWindow(display_, x->xid);
    }
    SyncFocusAndCapture();
    // X windows go only after the focus has left them (see KeepFocusFrom).
    std::vector<Window> going;
    for (Hwnd h : gone) going.push_back(windows_[h].xid);
    for (Hwnd h : hidden) going.push_back(windows_[h].xid);
    if (!going.empty()) KeepFocusFrom(going);
    for (Hwnd h : hidden) {
        // Withdrawn, also from its icon: the window manager forgets it until it is mapped.
        X11Window& x = windows_[h];
        XWithdrawWindow(display_, x.xid, screen_);
        x.requested = false;
        x.iconic = false;
    }
    for (Hwnd h : gone) {
        Destroy(windows_[h]);
        if (grabbed_ == h) grabbed_ = 0;  // the grab went with the window
        focusWithin_.erase(h);
        windows_.erase(h);
    }
    XFlush(display_);
}

Window X11Display::XFocusWindow() {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    return focus;
}

void X11Display::AskFocus(const X11Window& x) {
    focusSerial_ = NextRequest(display_);
    XSetInputFocus(display_, x.xid, RevertToParent, CurrentTime);
}

void X11Display::KeepFocusFrom(const std::vector<Window>& going) {
    if (std::find(going.begin(), going.end(), XFocusWindow()) == going.end()) return;
    // The active window, else the window that owns it, else the topmost frame that stays on the
    // screen holds it meanwhile: keys it gets reach the stand-in, which hands them to the window
    // that has the keys there. The active window gets the focus once its X window can take it.
    Session& s = S();
    const WindowRec* active = FindWindow(s.active);
    std::vector<Hwnd> candidates{s.active, active ? TopLevelOf(active->owner) : 0};
    if (WindowRec* desktop = FindWindow(kDesktop))
        candidates.insert(candidates.end(), desktop->children.begin(), desktop->children.end());
    for (Hwnd h : candidates) {
        auto it = windows_.find(h);
        if (it == windows_.end() || !it->second.managed || !it->second.viewable ||
            !it->second.requested ||
            std::find(going.begin(), going.end(), it->second.xid) != going.end())
            continue;
        AskFocus(it->second);
        focusAsked_ = h;
        return;
    }
}

void X11Display::SyncFocusAndCapture() {
    Session& s = S();
    // The active window gets the keyboard once its X window can take it.
    if (s.active != focusAsked_) {
        auto it = windows_.find(s.active);
        if (it == windows_.end() || !it->second.managed) {
            focusAsked_ = s.active;
        } else if (it->second.viewable) {
            // Asked of X, not taken from the focus events read so far: events not yet read may
            // tell of a request of ours that moved the focus since (to a box that closed before
            // its focus-in was read, whose going leaves the focus on the root window).
            if (XFocusWindow() != it->second.xid) AskFocus(it->second);
            focusAsked_ = s.active;
        }
    }
    // The capture holds the pointer also outside our windows.
    Hwnd captureTop = TopLevelOf(s.capture);
    if (captureTop != grabbed_) {
        if (grabbed_) XUngrabPointer(display_, CurrentTime);
        grabbed_ = 0;
        auto it = windows_.find(captureTop);
        if (it != windows_.end() && it->second.viewable &&
            XGrabPointer(display_, it->second.xid, True,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
            grabbed_ = captureTop;
    }
}

void X11Display::PutPixels(Hwnd hwnd, const X11Window& x, const Rect& area) {
    WindowRec* w = FindWindow(hwnd);
    // While the X window is not where the window is (being iconified), it shows nothing new.
    if (!w || DesktopRectOf(*w) != x.rect) return;
    Rect r = area.Intersect(x.rect).Offset(-x.rect.left, -x.rect.bottom);
    Surface* layer = LayerOf(hwnd);
    if (!layer || r.Empty()) return;
    // The text cursor goes onto the pixels sent, and off the layer again at once (every send
    // has copied the pixels when it returns).
    Region cursor;
    if (CursorTopLevel() == hwnd) {
        cursor = ShownCursorRegion();
        cursor.Offset(-x.rect.left, -x.rect.bottom);
        cursor.Intersect(r);
    }
    InvertCursorPixels(layer, cursor, CursorStyle());
    pixels_->Send(x.xid, *layer, r, 0, layer->Height());
    InvertCursorPixels(layer, cursor, CursorStyle());
}

void X11Display::Present(const Surface&, const Rect& dirty) {
    Sync();
    for (const auto& [hwnd, x] : windows_)
        if (x.viewable) PutPixels(hwnd, x, dirty);
    XFlush(display_);
}

void X11Display::OnConfigure(Hwnd hwnd, X11Window& x, const XConfigureEvent& event) {
    // An iconified window keeps the frame's normal place, the frame its icon's.
    if (!x.managed || x.iconic || event.serial < x.lastConfigureSerial) return;
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, x.xid, root_, 0, 0, &rootX, &rootY, &child)) return;
    Rect r{rootX, screenHeight_ - rootY - event.height, rootX + event.width, screenHeight_ - rootY};
    if (r == x.rect) return;
    // The user (through the window manager) moved or sized it: the frame follows. A maximised
    // frame keeps its place and size against every other caller, so one sized from outside
    // stops being maximised first (as a window manager's own resize of a maximised window does)
    // and takes the size it was given, painted whole.
    x.rect = r;
    if (GetWindowStyle(hwnd) & WS_MAXIMIZED) SetWindowBits(hwnd, 0, WS_MAXIMIZED);
    SetWindowPos(hwnd, 0, r.left, r.bottom, r.Width(), r.Height(), SWP_MOVE | SWP_SIZE);
    injected_ = true;
}

void X11Display::OnWmState(Hwnd hwnd, X11Window& x, const XPropertyEvent& event) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(display_, x.xid, wmState_, 0, 2, False, wmState_, &type, &format,
                           &items, &after, &data) == Success &&
        data && format == 32 && items >= 1)
        state = reinterpret_cast<long*>(data)[0];
    XFree(data);
    if (state != IconicState && state != NormalState) return;
    x.wmState = true;
    if (event.serial < x.lastStateSerial) return;
    // The user iconified or restored the window through the window manager (its task bar):
    // the frame does as its own minimise and restore commands do. Sent at once, so that the
    // sync after this pump finds the frame in the state X has.
    bool iconic = state == IconicState;
    if (iconic == x.iconic) return;
    x.iconic = iconic;
    bool minimized = GetWindowStyle(hwnd) & WS_MINIMIZED;
    if (iconic != minimized)
        SendMsg(hwnd, WM_SYSCOMMAND, iconic ? SC_MINIMIZE : SC_RESTORE, MakeParam(CMDSRC_OTHER, 0));
    injected_ = true;
}

void X11Display::Dispatch(XEvent& event) {
    if (event.type == MappingNotify) {  // the keyboard's layout changed
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (XFilterEvent(&event, None)) return;
    if (selection_->HandleEvent(event)) return;
    // The pointer's events tell their place on the screen, and the stand-in picks the window
    // each goes to when it is fetched: one read from an X window that went meanwhile (a menu an
    // earlier click closed, still on the screen when this one was made) counts the same.
    if (OnPointer(event)) return;
    Hwnd hwnd = HwndOf(event.xany.window);
    auto it = windows_.find(hwnd);
    if (!hwnd || it == windows_.end()) {
        // A key typed into a window that went meanwhile (a form that Enter closed, keys typed
        // ahead of it) is still typed; one let go there still ends the key's press, or the
        // program would take Alt as held from then on.
        if (event.type == KeyPress || event.type == KeyRelease) OnKey(nullptr, event.xkey);
        return;
    }
    X11Window& x = it->second;
    switch (event.type) {
        case Expose: {
            const XExposeEvent& e = event.xexpose;
            int32_t left = x.rect.left + e.x, top = x.rect.top - e.y;
            PutPixels(hwnd, x, {left, top - e.height, left + e.width, top});
            break;
        }
        case ConfigureNotify:
            OnConfigure(hwnd, x, event.xconfigure);
            break;
        case MapNotify:
            x.viewable = true;
            break;
        case PropertyNotify:
            if (event.xproperty.atom == wmState_ && x.managed) OnWmState(hwnd, x, event.xproperty);
            break;
        case UnmapNotify:
            x.viewable = false;
            break;
        case ClientMessage:
            if (drop_->HandleClientMessage(hwnd, x.xid, event.xclient)) {
                injected_ = true;
                break;
            }
            if (event.xclient.message_type == wmProtocols_ && event.xclient.format == 32 &&
                Atom(event.xclient.data.l[0]) == wmDelete_) {
                // As the system menu's Close does: the client decides (it may ask to save).
                Hwnd client = WindowFromId(hwnd, FID_CLIENT);
                PostMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
                injected_ = true;
            }
            break;
        case KeyPress:
        case KeyRelease:
            OnKey(x.ic, event.xkey);
            break;
        case FocusIn:
        case FocusOut:
            OnFocus(hwnd, x, event.xfocus);
            break;
        default:
            break;
    }
}

bool X11Display::PumpInput() {
    injected_ = false;
    // X first hears what the stand-in did since the last sync (a box answered by keys already
    // queued went, the keys went back to the window behind it): the events read next are
    // judged against the requests that makes. A focus event of an older request (the X focus
    // moving to that box, the window behind losing it) then tells of nothing that still holds;
    // taken as news, the window behind would lose the keys typed after the answer.
    Sync();
    while (XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        Dispatch(event);
    }
    Sync();
    return injected_;
}

bool X11Display::WaitForInput(int64_t timeoutMs) {
    if (PumpInput()) return true;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, timeoutMs < 0 ? -1 : int(std::min<int64_t>(timeoutMs, 1 << 30)));
    PumpInput();
    return true;
}

bool X11Display::ForeignClipboard(const std::vector<std::string>& private_names,
                                  SharedClipboard* content) {
    if (!selection_->Fetch(private_names, content, CurrentTime)) return false;
    // Only the text changes its line ends; private formats keep their bytes.
    if (content->has_text) content->text = LfToCrLf(content->text);
    return true;
}

void X11Display::ClipboardPublished(const SharedClipboard& content) {
    SharedClipboard offered = content;
    if (offered.has_text) offered.text = CrLfToLf(offered.text);
    // CurrentTime: an older timestamp would lose to a program that took the clipboard since.
    selection_->Publish(offered, CurrentTime);
    XFlush(display_);
}

void X11Display::ClipboardWithdrawn() {
    selection_->Withdraw();
    XFlush(display_);
}

}  // namespace winsys
