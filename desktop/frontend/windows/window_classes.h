// The program's own window-class registry and the common window procedures.
//
// Every window class of the program is registered here and every window of such a class is
// created through CreateStdWindow. The window system sees one common procedure for all own
// classes; on WM_CREATE it hands the window to the class's real procedure, and the creation
// puts CommonSubclassProc in front of it. So the chain of every own window is
//
//   window system -> CommonSubclassProc -> real procedure -> ... -> DefaultWindowProc
//
// and all windows share: an optional class-private presentation space, focus notices as
// private messages, one WM_INITMENU per user action on the menu, mouse messages routed through a
// hit test the client answers, keyboard access to menus without accelerator tables, and system
// commands handed to the client first.
//
// Window words of an own class, past the window system's own words of its base classes:
//
//   offset              size  meaning
//   object_offset       4     object word: id of the window's WindowRecord (0 none)
//   layer_offset + 0    8     real procedure of a subclassed window (a native pointer)
//   layer_offset + 8    4     MenuInitDone
//   layer_offset + 12   4     private-space flag (1 when the window owns one)
//   layer_offset + 16   8     the private space's PaintState (a native pointer)
//
// (Both offsets are in g_window_words; layer_offset = object_offset + 8.) The two pointer slots
// are eight bytes wide so that procedures and records fit on 64-bit machines; window words
// never leave the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/constants.h"
#include "winsys/base/types.h"
#include "winsys/core/window.h"

namespace desktop {

// Class style bit of the program's own: the class's windows get a private presentation space.
// Never passed to the window system.
inline constexpr uint32_t kClassPrivatePS = 0x80000000;

// Private messages of the window layer.
inline constexpr uint32_t WM_FRAME_TITLE_SET = winsys::WM_USER + 1;
inline constexpr uint32_t WM_FOCUS_LOST = winsys::WM_USER + 2;
inline constexpr uint32_t WM_HIT_TEST = winsys::WM_USER + 4;
inline constexpr uint32_t WM_MOUSE_ACTIVATE = winsys::WM_USER + 5;
inline constexpr uint32_t WM_FOCUS_GAINED = winsys::WM_USER + 6;
inline constexpr uint32_t WM_SET_POINTER = winsys::WM_USER + 9;
inline constexpr uint32_t WM_FRAME_ACTIVATE = winsys::WM_USER + 10;

// What a client answers to a hit test.
enum HitCode : int32_t {
    kHitClient = 1,
    kHitTitleBar = 2,
    kHitSysMenu = 3,
    kHitMenuBar = 5,
    kHitHorzScroll = 6,
    kHitVertScroll = 7,
    kHitMinButton = 8,
    kHitMaxButton = 9,
    kHitFrameBorder = 18,
    kHitSwallow = -2,
};

struct WindowClassEntry {
    std::string name;
    winsys::WindowProc realProc = nullptr;
    uint32_t classStyle = 0;  // as the caller passed it, kClassPrivatePS included
    uint32_t wordBytes = 0;   // as the caller passed it
};


// Where the front end's words sit in every window of a registered class: the object word at
// `object_offset`, the layer words from `layer_offset` (see the table above). Both are 0 until
// ComputeWindowWordSizes sets them, before any class is registered; they do not change after.
struct WindowWords {
    uint32_t object_offset = 0;
    uint32_t layer_offset = 0;
};
extern WindowWords g_window_words;
inline constexpr uint32_t kLayerWordBytes = 24;
// Offsets of the layer words past g_window_words.layer_offset (see the table above).
inline constexpr uint32_t kRealProcWord = 0;
inline constexpr uint32_t kMenuInitDoneWord = 8;
inline constexpr uint32_t kPrivateFlagWord = 12;
inline constexpr uint32_t kPrivateStateWord = 16;

// The process-wide slots of window creation (user-interface thread only): the class and the
// creation object of the window being made, read by its procedure's creation messages. Both are
// set only while a window is being made and are null again once CreateStdWindow returns, so
// neither points at the record of a creation that has ended.
struct WindowCreation {
    const WindowClassEntry* class_entry = nullptr;
    const void* data = nullptr;
};
extern WindowCreation g_window_creation;

void ComputeWindowWordSizes(uint32_t* wordOffset, uint32_t* registrySize);
int RegisterWindowClass(std::string_view name, winsys::WindowProc realProc, uint32_t wordBytes,
                        uint32_t classStyle);
// `base` is a class name or a built-in class's name ("#3"); the real procedure calls the base
// class's procedure itself.
int RegisterDerivedWindowClass(std::string_view base, std::string_view name,
                               winsys::WindowProc realProc, uint32_t wordBytes,
                               uint32_t classStyle);
const WindowClassEntry* FindWindowClass(std::string_view name);
// Empties the registry (for tests that start the window system again; classes are otherwise
// never removed).
void ResetWindowClassRegistry();

// The classes of the layers above the front end (forms and controls): each registration is
// added once at program start, before the window system runs, and is run with the front end's
// own classes when the frames are made. Answers the number of classes refused.
using ClassRegistration = int (*)();
void AddClassRegistration(ClassRegistration registration);
int RunClassRegistrations();

// Creation flags of CreateStdWindow.
inline constexpr uint32_t kCreateDlgBorder = 0x100;
inline constexpr uint32_t kCreateFrame = 0x200;
inline constexpr uint32_t kCreateWithParent = 0x400;
inline constexpr uint32_t kCreateMinimized = 0x800;
inline constexpr uint32_t kCreateMaximized = 0x1000;
// x of "let the system place it".
inline constexpr int32_t kSystemPlaced = int32_t(0x80000000);

// The record a ctlframe receives as creation data.
struct CtlFrameCreation {
    uint16_t size = 16;
    const void* creationObject = nullptr;
    const char* className = nullptr;
};

// Coordinates are top-down in the parent (the desktop for top-level windows). Answers the new
// window (or frame), 0 on failure.
winsys::Hwnd CreateStdWindow(uint32_t flags, uint32_t frameFlags, std::string_view className,
                             std::string_view title, uint32_t style, int32_t x, int32_t y,
                             int32_t cx, int32_t cy, winsys::Hwnd parentOrOwner, uint16_t id,
                             const void* creationObject, const char* clientClass);

winsys::MResult CommonWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                 winsys::MParam mp2);
winsys::MResult CommonSubclassProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2);
winsys::MResult DefaultWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                  winsys::MParam mp2);
winsys::MResult BaseDefWindowProc(winsys::WindowProc fallback, winsys::Hwnd hwnd, uint32_t msg,
                                  winsys::MParam mp1, winsys::MParam mp2);
// The procedure of the "ctlframe" class: a light frame that owns the client of a control.
winsys::MResult CtlFrameWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2);

// The message loops' fetch: each fetched message is shown to the hook before it is dispatched.
using MessageHook = int (*)(int, int, winsys::QueueMessage*);
bool GetMessageWithHook(winsys::QueueMessage* msg, winsys::Hwnd filter, uint32_t first,
                        uint32_t last);
int SetMessageHook(int kind, MessageHook hook, int ignored);
int ClearMessageHook(int ignored);

// Window longs by index: 0 the real procedure (of a window behind CommonSubclassProc, else as
// 2), 1 the window id, 2 the window system's procedure; others 0.
intptr_t GetWindowLongCompat(winsys::Hwnd window, int index);
bool SetWindowLongCompat(winsys::Hwnd window, int index, intptr_t value);
// A 32-bit value in two 16-bit window words, high half at `offset`.
uint32_t GetWindowWord32(winsys::Hwnd window, uint32_t offset);
bool SetWindowWord32(winsys::Hwnd window, uint32_t offset, uint32_t value);
winsys::MResult SetFrameIcon(winsys::Hwnd frame, uint32_t iconId);

// The window itself, or its parent when it is a frame's client.
winsys::Hwnd FrameOfClient(winsys::Hwnd window);
// The procedure behind CommonSubclassProc of a subclassed window (null for others).
winsys::WindowProc RealProcOf(winsys::Hwnd window);
// The ancestor just below the desktop (the window itself when it is top-level).
winsys::Hwnd TopLevelAncestor(winsys::Hwnd window);

}  // namespace desktop
