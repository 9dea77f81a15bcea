// Host windows: the engine side of the contract with a host program that hands the engine PM
// windows to work in (the editor's own main() is such a host for itself). The link between a
// PM window and its window object, the windows a host registers and the MDI frame it makes,
// MDI children made and destroyed through the host, window groups and remembered rectangles
// that live in the host for hosted windows, and the status-line hook.
//
// A window is hosted when its record carries the host link (the host's MDI frame object). For
// a hosted window that is not hidden, the group key and the rectangle values 133-136 are the
// host's (its callbacks); a hidden hosted window has none (0, nothing stored); a window that
// is not hosted has no group and keeps the rectangle values in its record.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Window flag of a window a host registered.
inline constexpr uint32_t kWindowHostRegistered = 0x40;
// Rectangle values: x, y, width, height.
inline constexpr int32_t kSavedRectX = 133;
inline constexpr int32_t kSavedRectHeight = 136;
inline constexpr int32_t kStatusLineObjectId = 6;

// The main frame and the MDI client as NXMDICREATE gave them (0 before).
winsys::Hwnd MainFrameWindow();
winsys::Hwnd MainMdiClient();

// The window object named by a PM window's object word, else the window record whose frame
// handle it is (null for none).
WindowRecord* WindowObjectFromHwnd(winsys::Hwnd window);
// Writes the record's id (0 for none) into the window's object word.
void SetWindowObjectId(winsys::Hwnd window, const WindowRecord* object);

// The program's own main frame: window record 3, the MDI frame object, stands for the frame and
// its client (whose object it becomes), and they become the main frame and MDI client. A later
// main frame replaces the one before; NXMDICREATE changes nothing after it.
void AttachMdiFrameObject(winsys::Hwnd frame, winsys::Hwnd client, winsys::Hwnd mdi_client);

// API functions.
// Once per process: window record 3 gets the frame and client, which become the main frame
// and MDI client; 3, and 0 for every later call (nothing changes).
int NXMDICREATE(uint32_t frame, uint32_t client, uint32_t mdi_client);
// A top-level window record for the host's window: the object type, flag 0x40, frame and
// client; the new window id, 0 when no record is left.
int NXREGISTERWINDOW(uint32_t frame, uint32_t client, int object_type);
// Frees the record (0: current) only when a host registered it; window 1 becomes current when
// it was. 0.
int NXUNREGISTERWINDOW(int window_id);
// The status-line object (window 6) gets the frame and client and flag 0x40.
int NXMDIREGISTERSTATUSWINDOW(int, uint32_t frame, uint32_t client);
void* NXGUIGETFILEWINDOW(uint32_t window);
int NXGUISETFILEWINDOW(uint32_t window, void* object);
// The window's host frame object records it as its active child (hosted windows only).
int NXMDISETACTIVECHILD(int window_id);
// Closes the editor control (0: the current window); other objects are left alone. 0, or
// -2088 "Invalid object handle".
int NXDESTROYEDITORCTL(int window_id, int);
// The window id docked on side 1-4 of the MDI frame object (0: current window); 0 when none.
int NXQBUTTONBAR(int window_id, int side);

// MDI children through the host. -2113 "Function not available" without the host's
// CreateMdiChildFrame; else its answer (0 created).
int32_t CreateHostMdiChild(WindowRecord* object, const lstr* title, int32_t x, int32_t y,
                           int32_t width, int32_t height, char state);
// Object destruction forgets the window's references and calls DestroyHostMdiChild; this is the
// same step in one call.
void ReleaseHostMdiChild(WindowRecord* object);
void DestroyHostMdiChild(WindowRecord* object);
// Window stepping goes to the window host's ActivateAdjacentMdiChild; this asks the host's
// callbacks instead.
int32_t ActivateHostMdiChild(int32_t window_id, bool forward);
int32_t IsHostActiveChild(const WindowRecord* object);
// True while CreateHostMdiChild lets the host make a frame: the new window does not paint.
bool HostChildBeingMade();

// Groups and remembered rectangles.
int32_t GetHostWindowGroup(WindowRecord* object);
void SetHostWindowGroup(WindowRecord* object, int32_t key);
// The remembered rectangle, values 133-136 (x, y, width, height); other values read 0 and are
// not kept.
int32_t GetWindowSavedRect(WindowRecord* object, int32_t value);
void SetWindowSavedRect(WindowRecord* object, int32_t value, int32_t number);
void RaiseHostWindowGroup(WindowRecord* object);
// After a tile (false): every shown, not minimised child gets one new group; after a cascade
// (true): the shown children are numbered 1, 2, 3, ... in ring order. Each keyed child
// remembers its frame rectangle.
void GroupMdiChildren(bool numbering);

// The status-line hook of the window (null: the active child's, through the host's
// UpdateStatusFields) with the change flags.
void CallStatusLineHook(WindowRecord* object, int32_t change_flags);

// Forgets the process-wide state (tests).
void ResetHostWindows();

}  // namespace desktop
