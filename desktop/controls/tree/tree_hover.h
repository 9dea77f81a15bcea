// Bubble help of a tree control: after the pointer rests on a line whose caption does not fit
// in the window, the shared bubble (desktop/frontend/windows/bubble_help.h) shows the whole caption
// over the line; over a node's picture it shows the picture's info text instead, when it has one.
//
// One pointer, so one hover record serves every tree window: the running timer (its window,
// 0 when none), and the node and part (picture or caption) of the last tick. The first bubble
// shows at the second tick over the same node and part; a shown bubble follows the pointer
// from line to line at once. A button, a key, the pointer leaving the window or the window's
// destruction stops the timer and hides the bubble.
#pragma once

#include <cstdint>

#include "desktop/controls/tree/tree_state.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr uint32_t kTreeHoverTimer = 5150;

// A mouse move over the tree window: starts the hover timer (period: property 81 / 10 ms, none
// when property 81 is negative), or with a mouse button down stops it and hides the bubble.
void TreeHoverMouseMove(winsys::Hwnd window, const WindowRecord* object);
// A timer tick; answers 1 when the hover ended (or the window has the mouse captured).
int32_t TreeHoverTimer(winsys::Hwnd window, WindowRecord* object, TreeState* s, uint32_t timer);
// Stops the hover timer and hides the bubble when the timer runs (a key, a tree window going:
// one timer serves all trees, and a destroyed window's timer would never tick again).
void EndTreeHover();
// Shows the bubble for a node's caption (or picture, `over_picture`) when it is cut off.
void ShowTreeNodeBubble(winsys::Hwnd window, WindowRecord* object, TreeState* s, TreeNode* node,
                        bool over_picture);

}  // namespace desktop
