// The view of a help viewer: showing a topic, laying it out again, the scroll position and the
// frame's scroll bars, and the step commands.
//
// The vertical scroll position is the top line's y plus the view's offset into it. The
// vertical maximum is the total height minus half the window height, the horizontal maximum
// the widest line minus half the window width (each 0 when everything fits), so that the end
// of the text can stand in the upper half of the window.
#pragma once

#include <cstdint>

#include "desktop/controls/helpview/help_layout.h"
#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Process-wide: while set, WM_PAINT of viewers does nothing (a topic is being laid out and its
// scroll bars set); and while scroll-bar ranges change, a WM_SIZE does not lay out again.
bool& HelpPaintingSuspended();
bool& HelpAdjustingScrollBars();

// 0; 1 when the text cannot be read or memory for it is missing; -33 when the seek fails.
int32_t ShowHelpTopic(HelpViewState& state, int32_t topic, int32_t text_offset);

// Lays the current topic out again for the window's width and invalidates the window.
HelpLayoutResult RelayoutHelpTopic(HelpViewState& state, int32_t text_offset);

// Lays out again keeping the first visible text position (a resize, a font change).
void RelayoutHelpKeepingPosition(HelpViewState& state);

void ScrollHelpTo(HelpViewState& state, int32_t position);
void ScrollHelpHorizontally(HelpViewState& state, int32_t position);
int32_t HelpVerticalPosition(const HelpViewState& state);

enum class HelpStep { kLineDown, kLineUp, kPageDown, kPageUp, kLineRight, kLineLeft,
                      kPageRight, kPageLeft };
void StepHelpView(HelpViewState& state, HelpStep step);

// The window's client size (0 x 0 without a window; the page for the printing copy).
void HelpWindowSize(const HelpViewState& state, int32_t* width, int32_t* height);

// The first text position of the top line (0 when it has no text item).
int32_t HelpTopTextPosition(const HelpViewState& state);

}  // namespace desktop
