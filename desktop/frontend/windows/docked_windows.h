// The tool windows docked around the main frame's MDI client: up to four, one per side (1 left,
// 2 top, 3 right, 4 bottom), named by window id in the MDI frame object's record (record 3).
//
// LayoutDockedWindows is the user-interface callback the engine reaches for a window (built-in
// 375 with the side as its value): after the bar on that side changed, the bars beside it are
// fitted again, between the top bar and the status line or beside the left bar, and the window
// is laid out anew (the main client puts the MDI client into the room the bars leave).
#pragma once

#include <cstdint>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// (window id, side 1-4): WM_RELAYOUT_CLIENT's answer from the window's client, 0 when the
// window has none.
int32_t LayoutDockedWindows(int32_t window_id, int32_t side);

}  // namespace desktop
