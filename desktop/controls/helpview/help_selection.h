// Selecting text in a help view with the mouse, and the mapping of a point to a text position.
//
// The selection is two positions in the topic text, the anchor and the end, in either order;
// equal positions mean no selection. It is cleared whenever a topic is shown. A press that
// does not move off its anchor is a click, which follows (or, with letter "C", highlights) the
// link under it. While the mouse is outside the window with the button down, the view scrolls
// toward it on window timer 1, faster the farther it is.
#pragma once

#include <cstdint>
#include <optional>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// The text position at (x, y) (window pixels, y from the top; negative values count as 0), or
// none when nothing is laid out.
std::optional<int32_t> HitTestHelpText(HelpViewState& state, int32_t x, int32_t y);

// Makes (start, end) the selection, repainting only what changed.
void SetHelpSelection(HelpViewState& state, int32_t start, int32_t end);

// Empties the selection, invalidating the window when it was not empty.
void ClearHelpSelection(HelpViewState& state);

// Tracks the mouse from a press at (x, y) until the button is released. Letter "E" extends
// the selection, "C" makes a click highlight a link; any other follows a link on a click.
void HelpMousePress(HelpViewState& state, int32_t x, int32_t y, char letter);

// The last mouse position the tracking saw, in the viewer's coordinates (y from the top).
winsys::Point& HelpMousePoint();

// Window timer of the automatic scrolling.
inline constexpr uint32_t kHelpDragTimer = 1;

}  // namespace desktop
