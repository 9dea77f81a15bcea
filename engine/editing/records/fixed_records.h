// The records every running engine has: the check that each table can give a record, and the
// fixed window records made at start, which other code knows by their ids:
//   1  the desktop record (object type 22; "-on-exit" runs in it)
//   2  a second desktop record (object type 22)
//   3  the main MDI frame's record (object type 1), which holds the active edit window
//   4  the command line (object type 3, a text box whose sibling ring holds only itself)
//   5  the system window (hidden), whose first view shows the command buffer ".command"; its
//      second view, with position handle 8 (view id -9), is where temporary buffers are made
//   6  the status line's object (object type 2; the front end gives it the status window)
// Window id 0 is never a window: its handle is taken once and never given out.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kDesktopRecordId = 1;
inline constexpr int32_t kSecondDesktopRecordId = 2;
inline constexpr int32_t kMdiFrameRecordId = 3;
inline constexpr int32_t kCommandLineRecordId = 4;
inline constexpr int32_t kSystemWindowId = 5;
inline constexpr int32_t kStatusLineRecordId = 6;
// The position handle of a view the engine's start-up makes; other code knows it by number.
inline constexpr int32_t kFixedStartViewHandle = 8;

// What the object model gives a fixed record (installed once at program start; without it a
// record carries only the engine's object type): `set_type` stores the object type with that
// type's default properties, `set_property` one stored property's field.
struct FixedRecordObjectHooks {
    void (*set_type)(WindowRecord* window, int32_t object_type) = nullptr;
    void (*set_property)(WindowRecord* window, int32_t property, uint32_t value) = nullptr;
};
// Installs the hooks; returns the ones they replace.
FixedRecordObjectHooks SetFixedRecordObjectHooks(FixedRecordObjectHooks hooks);

// Allocates one buffer, one position and one window record and frees them again. When one
// cannot be had it shows -2029 "Not enough memory" and returns -2029; else 0.
int32_t ProbeRecordTables();

// Makes the fixed window records 1 to 6 in id order (see above) and the system window's view
// with position handle 8; the system window becomes the current window. 0; -2029 when memory is
// short or position handle 8 is taken; -2088 when a fixed id is already in use (the records are
// made once, into fresh tables).
int32_t MakeFixedWindowRecords();

// Makes only the system window with id 5 (window ids below 5 that are still free stay free),
// its first view, and that view's buffer, the command buffer (file name ".command", buffer
// flags 7, binary-edit mark 1); makes the system window current. 0, -2029 when memory is
// short, -2088 when id 5 is already in use.
int32_t MakeSystemWindow();

// Shut-down: the fixed records are gone with the tables (ReleaseEngineRecords); the command
// buffer and the system window's view are null again until the next start makes them.
void ForgetFixedRecords();

// The command buffer made by MakeSystemWindow; null before.
BufferRecord* CommandBuffer();

// The command line's record (id 4) when it exists; null before the fixed records are made.
WindowRecord* CommandLineRecord();
bool IsCommandLineRecord(const WindowRecord* window);

// True for the views closing never removes: the view with handle 8 made at start and the system
// window's first view (the command buffer's).
bool IsFixedStartView(const PositionRecord* view);

}  // namespace engine
