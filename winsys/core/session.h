// The state of the window-system stand-in (internal to winsys).
//
// One `Session` exists between Initialize and Terminate: the window system of the process, as
// the real one is. Everything here runs on the one user-interface thread. Records are found by
// handle on every use: a window procedure may destroy any window, so no code keeps a pointer to
// a window record across a call that can send a message.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "winsys/base/constants.h"
#include "winsys/base/display_backend.h"
#include "winsys/base/region.h"
#include "winsys/base/surface.h"
#include "winsys/base/tick_clock.h"
#include "winsys/base/types.h"

namespace winsys {

class Font;
struct InitOptions;
struct PresSpace;

struct WindowClass {
    std::string name;
    WindowProc proc = nullptr;
    uint32_t style = 0;
    uint32_t wordBytes = 0;
};

struct WindowRec {
    Hwnd hwnd = 0;
    const WindowClass* cls = nullptr;  // registry nodes never move or die
    WindowProc proc = nullptr;
    uint32_t style = 0;
    uint16_t id = 0;
    Hwnd parent = 0;
    Hwnd owner = 0;
    std::vector<Hwnd> children;            // z-order, topmost first
    int32_t x = 0, y = 0, cx = 0, cy = 0;  // in the parent, bottom-up
    std::vector<uint8_t> words;
    std::string text;
    Region update;  // window coordinates
    bool destroying = false;
    std::map<uint32_t, std::vector<uint8_t>> presParams;
    // Top-level windows: the window inside that had the focus when the focus last left this
    // top-level window; its frame gives the focus back there when it gets it again. It may have
    // gone since: whoever reads it checks that it is still a window inside.
    Hwnd focusSave = 0;
    // Frames: the normal rectangle, in the parent, to which a minimised or maximised frame is
    // restored (frame.h); the frame keeps it. The window tree moves it with the frame's own place
    // when the parent's height changes (child frames keep their place from the parent's top),
    // which is why the record holds it, not the frame's state.
    struct Placement {
        int32_t x = 0, y = 0, cx = 0, cy = 0;
    } restore;
};

struct TimerRec {
    Hwnd hwnd = 0;
    uint32_t id = 0;
    uint32_t period = 0;
    uint64_t due = 0;
};

struct CursorRec {
    Hwnd hwnd = 0;
    Rect rect;  // window coordinates
    uint32_t flags = 0;
    int32_t showLevel = 0;  // shown while >= 1
};

struct FdWatch {
    int fd = -1;
    short events = 0;
    std::function<void(int, short)> handler;
};

struct Session {
    std::unique_ptr<TickClock> ownedClock;
    TickClock* clock = nullptr;
    std::unique_ptr<DisplayBackend> backend;
    Surface desktop;
    Rect dirty;  // desktop area changed since the last present
    // The own pixels of each top-level window, its children drawn in and other top-level windows
    // left out, in the window's coordinates; kept only when the backend shows top-level windows
    // apart (where one hidden behind another on the desktop can be in plain view). Every drawing
    // into a window goes to the desktop, which stays the composition in z-order, and to its
    // top-level window's layer. A layer may outlive its window until DropStaleLayers.
    bool keepLayers = false;
    std::unordered_map<Hwnd, std::unique_ptr<Surface>> layers;

    std::unordered_map<Hwnd, std::unique_ptr<WindowRec>> windows;
    Hwnd nextHwnd = 0x10001;  // far above the special "behind" values (HWND_TOP, ...)
    std::map<std::string, std::unique_ptr<WindowClass>, std::less<>> classes;
    uint64_t treeGeneration = 1;  // changes whenever a window moves, shows, hides or dies

    std::deque<QueueMessage> queue;
    uint32_t lastTicket = 0;  // of the latest chosen command (QueueMessage::ticket)
    size_t queueLimit = 1024;
    std::vector<TimerRec> timers;
    std::function<bool()> idleHook;
    std::vector<FdWatch> fdWatches;  // one per descriptor
    uint32_t msgTime = 0;
    Point msgPos;

    Hwnd focus = 0;
    Hwnd active = 0;
    Hwnd capture = 0;
    Hwnd keyboardGrab = 0;  // a running menu mode takes the keys without taking the focus
    std::array<uint16_t, 256> keyState{};   // by virtual key
    std::array<uint16_t, 256> physState{};  // by scan code
    uint16_t lastPressedVk = 0;             // for lone-key releases
    Point pointer;
    uint32_t pointerShape = SPTR_ARROW;
    int32_t pointerHideLevel = 0;
    CursorRec cursor;
    struct Click {
        int button = 0;
        uint64_t time = 0;
        Point at;
        bool armed = false;
    } lastClick;
    std::array<int32_t, kSysValueCount> sysValues{};
    std::array<int32_t, 41> sysColors{};  // index 0 = -50 ... 40 = -10
    int32_t alarms = 0;

    std::vector<std::string> atoms;  // atom kFirstAtom + i is atoms[i]
    std::map<uint32_t, std::vector<uint8_t>> clipboard;  // by format, each with its exact size
    Hwnd clipboardOwner = 0;
    bool clipboardOpen = false;
    bool clipboardChanged = false;  // written since it was opened

    std::unordered_map<uint32_t, std::unique_ptr<PresSpace>> spaces;
    uint32_t nextSpace = 1;
    std::unordered_map<uint32_t, Region> regions;
    uint32_t nextRegion = 1;
    std::unordered_map<uint32_t, std::unique_ptr<Surface>> bitmaps;
    uint32_t nextBitmap = 1;
    std::map<std::string, std::shared_ptr<Font>> fontCache;
    // The fallback font of each character at a height and style ("cp/height/style"); null when
    // no font has the character.
    std::unordered_map<std::string, std::shared_ptr<Font>> fallbackFonts;
    bool fontconfigUsed = false;
};

// Starts the session: the desktop window at the size `options` gives, the system values and
// colors, and no class but the desktop's (Initialize in session_start.h registers the built-in
// ones). False when a session is running or the size is not positive.
bool StartSession(InitOptions options);
// The session; asserts when the stand-in is not initialised.
Session& S();
WindowRec* FindWindow(Hwnd hwnd);
uint32_t NowMessageTime();
// The top-level window (a child of the desktop) that holds `hwnd`; 0 for none.
Hwnd TopLevelOf(Hwnd hwnd);
// Window rectangle in desktop coordinates.
Rect DesktopRectOf(const WindowRec& w);
// The pixels a drawing into `hwnd` may touch (desktop coordinates); clipChildren says
// whether visible children are cut out. withinTopLevel leaves out what lies outside its
// top-level window's own pixels (other top-level windows and the desktop's edges): the pixels
// of its layer.
Region VisibleRegion(Hwnd hwnd, bool clipChildren, bool withinTopLevel = false);
// The layer of the top-level window `top`, sized to it: 0 when layers are not kept or `top` is
// no top-level window. A new layer, or the part a larger size adds, starts with what the
// desktop shows there. The surface stays at its address while the window lives.
Surface* LayerOf(Hwnd top);
// Forgets the layers of windows that are hidden or no longer top-level windows.
void DropStaleLayers();
void MarkDirty(const Rect& desktopRect);
// The window typed keys go to now: the keyboard's grab, else the focus, else the active window;
// 0 when there is none, or when that window does not take input (TakesInput).
Hwnd KeyboardTarget();
// Posts a message the user's keyboard or pointer made (QueueMessage::fromUser); `typed` marks a
// key, which goes where the keys go when it is taken.
bool PostUserInput(Hwnd hwnd, uint32_t msg, MParam mp1, MParam mp2, bool typed);
// Aims a pointer message (QueueMessage::fromPointer) as it is fetched: at the capture window,
// else the window under its point, with the point in that window's coordinates. False when
// that window does not take it (see input.h) or there is none: the message is then dropped,
// and RefusePointerMessage does what the refusal does (a press on a window behind a modal box
// brings the box forward), which may send messages.
bool AimPointerMessage(QueueMessage* m);
void RefusePointerMessage(const QueueMessage& m);
void TreeChanged();

}  // namespace winsys
