// The tree operations that move the page and raise the control's events: expanding and
// collapsing a node, keeping the top node so that the page is filled, bringing the selected
// node into view, and the refresh after a property change.
//
// Every event may run a macro that destroys the tree; the functions that raise one answer false
// when the tree's object no longer exists afterwards, and the caller stops.
#pragma once

#include <cstdint>

#include "desktop/controls/tree/tree_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

inline constexpr int32_t kTreeOnChange = 65940;
inline constexpr int32_t kTreeReasonSelect = 10;
inline constexpr int32_t kTreeReasonExpand = 14;
inline constexpr int32_t kTreeReasonCollapse = 15;
inline constexpr int32_t kTreeReasonLeaf = 16;
inline constexpr int32_t kTreeReasonScroll = 17;

// Raises ON-CHANGE with a reason and a node index on the object; false when the object is gone
// afterwards.
bool RaiseTreeChange(int32_t object_id, int32_t reason, int32_t node_index);
bool TreeObjectAlive(int32_t object_id);

// Expands a collapsed node or collapses an expanded one, with its event unless `quiet`; false
// when the tree's object is gone.
bool ToggleTreeNode(WindowRecord* object, TreeState* s, TreeNode* node, bool quiet);
// Selects the collapsed node when the selection was inside its subtree (with the event).
bool CollapseMovesSelection(TreeState* s, TreeNode* collapsed, WindowRecord* object);
void ClampTreeTop(TreeState* s, const WindowRecord* object);
void ScrollAfterCollapse(TreeState* s, const WindowRecord* object);
void RevealExpandedChildren(TreeState* s, TreeNode* node, const WindowRecord* object);
// Moves the page so that the selected node is on a whole line; true when it scrolled.
bool ScrollTreeToSelection(TreeState* s, const WindowRecord* object);
// After a tree property changed: scroll bars, extent, and (unless quiet) a repaint.
void RefreshTreeView(WindowRecord* object, bool quiet);
// After tree property `property` was stored (`old` its value before): the button pictures
// are measured again, and a change of the root's line (191) is counted in the shown lines.
void TreePropertyStored(WindowRecord* object, int32_t property, int32_t old);
// Sets the vertical scroll position to the top node's line.
void SyncTreeScrollPos(TreeState* s, const WindowRecord* object);

}  // namespace desktop
