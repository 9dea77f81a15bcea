// The operations on a tree control's nodes that the window procedure, painting, the API and
// the built-ins share: inserting and deleting nodes, display order, counting shown lines,
// keeping the selected and top nodes on nodes of the tree, and finding a node again during a
// refresh. None of them paints or raises events (see tree_view.h for those that do).
//
// "Shown" means the node takes a line: it is not hidden, every ancestor is expanded and not
// hidden, and it is not the root unless the tree shows its root (property 191). The shown-line
// count of the state is kept exact by every operation that changes what is shown.
#pragma once

#include <cstdint>

#include "common/property_numbers.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Insertion flags.
inline constexpr int32_t kTreeInsertBefore = 0x1;
inline constexpr int32_t kTreeInsertChild = 0x2;
inline constexpr int32_t kTreeSortBytes = 0x4;
inline constexpr int32_t kTreeSortNoCase = 0x8;
inline constexpr int32_t kTreeSortPaths = 0x10;

// A stored property of the tree object (0 without object).
int32_t TreeProperty(const WindowRecord* object, int32_t property);
bool TreeShowsRoot(const WindowRecord* object);

// Insertion and deletion.
// A new node (all fields zero but its index) linked under `parent`: sorted by `caption` when a
// sort flag and a caption are given, else before/after `relative`, else as the last child. No
// parent: unlinked (the root). Null, with the "Out of Memory" box, when memory fails. The
// caller stores the caption and counts the node's line.
TreeNode* InsertTreeNode(TreeState* s, TreeNode* parent, TreeNode* relative, int32_t flags,
                         const char* caption);
// Unlinks the node and frees it with its subtree, keeping the shown-line count; its reuse entry
// and the search start are dropped first. The caller moves the selected and top nodes off it.
void DeleteTreeNode(TreeState* s, const WindowRecord* object, TreeNode* node);
// Moves *pointed to the node's next sibling, else previous sibling, else parent when it is the
// node or inside its subtree: 1; else 0.
int MoveOffDeletedNode(const TreeNode* node, TreeNode** pointed);

// Shape and order.
bool IsTreeNodeExposed(const TreeNode* node);
// Not hidden and exposed (the root included whatever property 191 says).
bool IsTreeNodeShown(const TreeNode* node);
// Shown and taking a line: the root only when the tree shows it.
bool TakesTreeLine(const TreeState* s, const WindowRecord* object, const TreeNode* node);
int32_t TreeNodeDepth(const TreeNode* node);
int32_t CountTreeChildren(const TreeNode* node, bool all);
bool IsTreeAncestor(const TreeNode* a, const TreeNode* b);
TreeNode* NextTreeNodeInOrder(const TreeNode* node, bool force);
TreeNode* PrevTreeNodeInOrder(const TreeState* s, const WindowRecord* object,
                              const TreeNode* node, int32_t n);
TreeNode* FirstShownFrom(const TreeState* s, const WindowRecord* object, TreeNode* node);
TreeNode* FirstTreeLineNode(const TreeState* s, const WindowRecord* object);
// The node of 0-based shown line k from the first line; null past the end.
TreeNode* ShownTreeLine(const TreeState* s, const WindowRecord* object, int32_t k);
TreeNode* LastShownTreeNode(const TreeState* s, const WindowRecord* object);
// The tree finds its lines by 0-based index (ShownTreeLine); this is the same walk counted from 1.
TreeNode* TreeNodeAtLine(const TreeState* s, int32_t n, const WindowRecord* object);
int32_t TreeLineNumber(const TreeState* s, const TreeNode* node, const WindowRecord* object);
int32_t TreeLinesFromTop(const TreeState* s, const TreeNode* node, const WindowRecord* object);
TreeNode* LastTreeLineInPage(const TreeState* s, const WindowRecord* object);
int32_t TreeLinesToPageEnd(const TreeState* s, const TreeNode* node, const WindowRecord* object);
// Lines the node's children and their expanded descendants take, as if the node were
// expanded; without a node, the lines of the whole tree (less the first when `skip_first`).
int32_t CountShownDescendants(const TreeState* s, const WindowRecord* object,
                              const TreeNode* node, bool skip_first);
bool CanScrollTreeUp(const TreeState* s, const WindowRecord* object);
bool CanScrollTreeDown(const TreeState* s, const WindowRecord* object);
// Steps back `n` shown lines from `node`, stopping at the first line.
TreeNode* StepBackShownLines(const TreeState* s, const WindowRecord* object, TreeNode* node,
                             int32_t n);

// State changes that keep the shown-line count.
// Flips a collapsed/expanded node (a leaf keeps its state); false for a leaf.
bool FlipTreeNodeState(TreeState* s, TreeNode* node);
// Stores a show-children state, counting the lines an expand shows or a collapse hides.
void StoreTreeNodeState(TreeState* s, TreeNode* node, int8_t state);
// Stores the flags byte, counting the lines a hide or unhide changes and moving the top and
// selected nodes to the nearest shown node on a hide; returns the flag bits that changed.
uint8_t StoreTreeNodeFlags(TreeState* s, const WindowRecord* object, TreeNode* node,
                           uint8_t flags);
// The first shown node at or after `node`, else the nearest shown one before it.
TreeNode* NearestShownNode(const TreeState* s, const WindowRecord* object, TreeNode* node);

// Refresh lookup.
uint32_t HashCaptionPrefix(const char* caption, const char* separator);
// The reuse table's entry of `node` when given; else the first node matching the wanted
// values. *entry and *previous (null for a bucket) locate it.
TreeNode* FindReusableNode(TreeState* s, const char* caption, int8_t state, uint8_t flags,
                           int16_t collapsed, int16_t expanded, TreeReuseEntry** entry,
                           TreeReuseEntry** previous, const TreeNode* node);
void UnlinkReuseEntry(TreeReuseEntry* entry, TreeReuseEntry* previous);
// Builds the reuse table over the node's children (none for a childless node): 0, or -8.
int32_t BuildTreeReuseTable(TreeState* s, TreeNode* node, const char* separator);
void DiscardTreeReuseTable(TreeState* s);

// Byte comparison after lower-casing, stopping at the first difference or either end.
int CompareNoCase(const char* a, const char* b);

}  // namespace desktop
