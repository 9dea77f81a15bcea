// Moving between buffers in one window, between views of a window and between windows, and
// making a view or window current by its id.
//
// Option bits (the letters in order of their alphabets):
//   buffer switches "HNR":   H include hidden buffers, N do not remember the old position,
//                            R keep the refresh state (the switch asks for no repaint)
//   window switches "HROFM": H include hidden windows, R keep the refresh state and raise no
//                            focus events, O no effect, F raise no focus events, M let the MDI
//                            host activate the next child
#pragma once

#include <cstdint>

#include "engine/editing/position_record.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/view_id.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr const char* kBufferSwitchLetters = "HNR";
inline constexpr int32_t kSwitchHidden = 0x1;
inline constexpr int32_t kSwitchDoNotRemember = 0x2;
inline constexpr int32_t kSwitchKeepRefresh = 0x4;

inline constexpr const char* kWindowSwitchLetters = "HROFM";
inline constexpr int32_t kWindowHiddenToo = 0x1;
inline constexpr int32_t kWindowKeepRefresh = 0x2;
inline constexpr int32_t kWindowNoFocusEvents = 0x8;
inline constexpr int32_t kWindowMdiHost = 0x10;

// Shows the next (previous) buffer of the ring in the current window, skipping hidden buffers
// unless H is given; with no other buffer to show the window keeps its buffer. 0, -2073 when the
// current window shows no view, or the attach's error.
int32_t SwitchBuffer(bool next, int32_t options);

// Makes the window current; when it shows a view, NoteBufferSwitch for the buffer shown before.
void MakeWindowCurrent(WindowRecord* window);
// Makes the view current in its window and that window current; a buffer's home position is
// first given the current window's id. Marks the view for refresh (0xBE).
void ActivateView(PositionRecord* view);
// Same window: nothing. With a view: ActivateView (R keeps the refresh state); else the window
// just becomes current.
void ActivateWindow(WindowRecord* window, int32_t options);
// A window got the focus: while no macro runs and the window shows a view, it becomes the
// current window (unless it is) and its command step is finished; otherwise nothing, so a
// macro's own current window is never changed under it.
void ActivateWindowView(WindowRecord* window);
// The previous (next) window; see the algorithm in window_switch.cc. 0, or the MDI host's
// answer with M.
int32_t SwitchWindow(bool next, int32_t options);
// Activates the next (previous) view of the current window's ring; -2073 without a view.
int32_t SwitchView(bool next);

// API exports.
// Negative id: a position attached to a window becomes current; positive: a valid window. 0, or
// -3015 "Invalid argument".
int NXACTIVATEVIEW(ViewId id);
// Window id 0 is the current window. 0, -2088 for an invalid window, -2073 when it shows no view.
int NXNEXTBUFFER(int32_t window_id, int32_t options);
int NXPREVBUFFER(int32_t window_id, int32_t options);

// Makes a window current without events or refresh; `*previous` gets the id of the window
// current before (0 when none). -2088 "Invalid object handle" for an id that names no window.
int32_t SelectWindowById(int32_t window_id, int32_t* previous);
int32_t SelectWindowRecord(WindowRecord* window, int32_t* previous);
// Makes the saved window current again when its id is still valid.
void RestoreCurrentWindow(int32_t saved_id);

}  // namespace engine
