// The three record tables (windows, buffers, positions), creating and freeing their records,
// and the engine-wide state that names records: the current window, the MDI frame object, the
// hold on window-id reuse, the buffer-switch repaint suppression and the view-window ring head.
//
// Handles are what macros and extension libraries see: a window id is a window-table handle,
// a buffer id a buffer-table handle. Records never move, so pointers to them stay valid for the
// life of the program; a freed record's memory is kept for reuse.
//
// Invariants:
//  - Every record's first word is its own handle.
//  - Window handle 0 is reserved at first use and never names a window (0 means "the current
//    window" to the API).
//  - While HoldWindowIdReuse holds (or the macro error handler runs), AllocWindowRecord never
//    hands out a window id that was freed: an id stays dead for as long as something may still
//    refer to it.
#pragma once

#include <cstdint>

#include "engine/editing/buffer_record.h"
#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kRecordTableInitialCapacity = 50;

// --- Creating and freeing
// A new empty buffer with its home position, linked into the buffer ring after the current
// buffer: tab stops 1 and 9, margins 1, 254 and 1, word-wrap flags 1 (no
// wrapping while typing), display setting 4;
// null when either record cannot be had.
BufferRecord* CreateBufferRecord();
// Frees the undo log, takes the home position out of the position ring and releases it,
// unlinks the buffer from the ring, frees the tab-stop array and releases the handle. The text,
// undo log and strings must have been freed before.
void FreeBufferRecord(BufferRecord* buffer);
// A new position: column-follows-text 1, row hint -1, mark kind 0, window id -1; null when
// none is left.
PositionRecord* AllocPositionRecord();
void FreePositionRecord(PositionRecord* position);
// A new window record; freed ids are not given out while a hold is active or the macro error
// handler runs. Null when memory is short.
WindowRecord* AllocWindowRecord();
// Releases the handle, except while the object model destroys a PM window and keeps its object.
void FreeWindowRecord(WindowRecord* window);
// What the object model frees with a window object (its string properties) just before its
// record goes; installed once at program start, null for nothing. Returns the previous one.
using WindowObjectFreeHook = void (*)(WindowRecord* window);
WindowObjectFreeHook SetWindowObjectFreeHook(WindowObjectFreeHook hook);
// What the object model gives a new editor window record of the engine's own (its object type
// and default properties in the property block); installed once at program start, null for
// nothing. Returns the previous one. InitEditorWindowObject runs it on a record.
using WindowObjectInitHook = void (*)(WindowRecord* window);
WindowObjectInitHook SetEditorWindowInitHook(WindowObjectInitHook hook);
void InitEditorWindowObject(WindowRecord* window);
// release 0: take a hold on window-id reuse; non-zero: give one back.
void HoldWindowIdReuse(int32_t release);

// Shut-down: gives every record block and slot array of the three tables back and forgets the
// engine-wide state that names records, so that the next start finds the tables as a fresh
// process does (window id 0 is reserved again on first use). What the records own must have
// been freed before (ReleaseEngineRecords); every record pointer becomes invalid.
void ReleaseRecordTables();

// Copy every field except the destination's own handle.
void CopyPositionRecord(PositionRecord* dst, const PositionRecord* src);

// --- Lookup
bool IsBufferIdValid(int32_t id);
bool IsPositionHandleValid(int32_t handle);
bool IsWindowIdValid(int32_t id);  // false for 0
// The record of a handle; null when the handle is not in use.
BufferRecord* BufferRecordByHandle(int32_t id);
PositionRecord* PositionRecordByHandle(int32_t handle);
WindowRecord* WindowRecordByHandle(int32_t id);
// The window record of an id, or null when the id is 0 or names no window.
WindowRecord* GetWindowRecord(int32_t id);
// Calls fn(WindowRecord*) for every window in table order; stops at the first true result and
// returns that window (null when none).
template <typename Fn>
WindowRecord* FindWindowInTableOrder(Fn fn);
int32_t WindowTableHighWater();
// Buffer handles ever handed out: every buffer id is below it.
int32_t BufferTableHighWater();

// --- Engine-wide state
WindowRecord* CurrentWindow();
void SetCurrentWindow(WindowRecord* window);
WindowRecord* MdiFrameObject();
void SetMdiFrameObject(WindowRecord* frame);
// While set, NoteBufferSwitch marks nothing (edit commands and buffer deletion set it).
bool BufferSwitchMarksSuppressed();
void SuppressBufferSwitchMarks(bool on);
// The window most recently added to the view-window ring; null when the ring is empty.
WindowRecord* ViewWindowRingHead();
void SetViewWindowRingHead(WindowRecord* window);

template <typename Fn>
WindowRecord* FindWindowInTableOrder(Fn fn) {
    const int32_t n = WindowTableHighWater();
    for (int32_t id = 1; id < n; ++id) {
        if (!IsWindowIdValid(id)) continue;
        WindowRecord* w = WindowRecordByHandle(id);
        if (fn(w)) return w;
    }
    return nullptr;
}

}  // namespace engine
