// The refresh cycle: nothing that changes text, cursor or properties paints. Each change only
// ORs bits into three refresh words (the view's, its buffer's and the global one: MarkViewRefresh
// and MarkBufferRefresh); after every command, key and macro-requested refresh RefreshScreen
// brings every displayed window up to date from those bits: it lets the coloring catch up with
// the modified range, rebuilds the row images of each window whose buffer has pending bits,
// paints only what differs from what the screen shows, and places the text cursor.
//
// A buffer shown in several windows is refreshed once per cycle in all of them, and its bits
// are cleared only after all were painted. When one of its windows still has a repaint pending
// from the window system, the buffer keeps every bit for the next cycle.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/display/painting/paint_target.h"  // whole, for the hosts and their callers
#include "engine/display/rows/view_scroll.h"  // whole, for the hosts and their callers
#include "engine/display/screen/refresh_host.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The refresh cycle over the display ring. A call while a cycle runs returns at once.
void RefreshScreen();

// Refreshes the current window from its buffer's bits. `force`: place the cursor as if the
// window had the focus. When the window has a repaint pending, ORs `defer_bit` into the
// buffer's word, sets *deferred and paints nothing. True when it painted.
bool RefreshEditWindow(bool force, bool* deferred, uint32_t defer_bit);

// Refreshes one window now, outside the cycle (scrolling, WM_PAINT); never clears its bits.
void RepaintEditWindow(WindowRecord* window, bool force);

// The refresh request of macros and the API. Window id 0: the current window. Option letters
// (either case): 'R' invalidate the window and stop, 'F' no immediate repaint of the window's
// tree, 'W' no refresh cycle; any other letter does both. An unknown window: nothing.
void NXREFRESH(int32_t window_id, char option);

// Clears the waiting-message bit and shows the text on the message line (cut to 499 bytes).
void DisplayMessageText(std::string_view text);
inline constexpr size_t kMessageLineLimit = 499;

// Hands the refresh request of built-in 205 to the interpreter (NXREFRESH of the current window).
void InstallRefreshBuiltin();

}  // namespace engine
