// The records of a tree control (object type 20, class nx_tree): its captioned nodes in a handle
// table, and the line metrics, selection, scroll and refresh state the control keeps for them.
//
// A tree's `TreeState` hangs off its WindowRecord's control_data (the tree pointer: a tree has
// no list screen, so the field is free for it); `TreeStateOf` is the one way to it. Every node,
// caption, line rectangle and table comes from the sub-allocator and belongs to the state; a
// node's user info is a macro value cell that the node owns.
//
// Invariants: every node but the root has a parent and is linked once in its parent's child
// list (a first child has no previous sibling, a last child no next one); the selected and top
// nodes are null or nodes of this tree; display order is pre-order (a node, then, when it is
// expanded, its children); `shown_lines` is the number of nodes that take a line.
#pragma once

#include <cstdint>

#include "common/handle_table.h"
#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// Show-children states of a node: no expand/collapse button is drawn or hit for a leaf,
// whatever children it has.
inline constexpr int8_t kTreeExpanded = 1;
inline constexpr int8_t kTreeCollapsed = 0;
inline constexpr int8_t kTreeLeaf = -1;

// Bits of TreeNode::flags; the other bits are kept as given.
inline constexpr uint8_t kTreeNodeHidden = 0x1;    // the node and its subtree take no line
inline constexpr uint8_t kTreeNodeSelected = 0x2;  // mark of a multiple-selection tree

// Stale bits of TreeState::stale.
inline constexpr uint8_t kTreeStaleVertical = 0x1;    // vertical range at the next paint
inline constexpr uint8_t kTreeStaleHorizontal = 0x2;  // horizontal extent at the next paint

inline constexpr int32_t kTreeColumnCount = 10;
inline constexpr int32_t kTreeInitialNodes = 100;

// A node's line in window pixels, y counted downward (top < bottom).
struct TreeLineRect {
    int32_t left, top, right, bottom;
};

struct TreeNode {
    int32_t index;  // the node's own handle (first word of every handle-table record)
    char* caption;  // owned; may be null
    TreeNode* parent;  // null only for the root
    TreeNode* next;
    TreeNode* prev;
    TreeNode* first_child;
    int16_t collapsed_picture;  // names index (negative / above 32000: system bitmaps)
    int16_t expanded_picture;
    TreeLineRect* line_rect;  // owned, made on first need
    int32_t user_info;        // value cell handle, 0 = none
    uint16_t reuse_sequence;  // order of (re-)adding during a refresh
    int8_t show_children;     // kTreeExpanded, kTreeCollapsed, kTreeLeaf
    uint8_t flags;            // kTreeNode* bits
};

// A button picture: a strip of two cells (image, mask); the cell is half the picture wide.
struct TreePictureMetrics {
    int16_t stale;  // non-zero: measure again before the next paint
    int32_t cell_width;
    int32_t height;
};

// The largest cell width and height of the node pictures added so far; they only grow.
struct TreePictureMaxima {
    int32_t cell_width;
    int32_t height;
};

struct TreeReuseEntry {
    TreeNode* node;
    TreeReuseEntry* next;
};

struct TreePoint {
    int32_t x, y;
};

struct TreeState {
    HandleTable nodes;
    TreeNode* root;
    TreePictureMetrics expanded_button;   // property 190
    TreePictureMetrics collapsed_button;  // property 189
    TreePictureMaxima expanded_pictures;
    TreePictureMaxima collapsed_pictures;
    TreeNode* selected;
    int32_t* char_widths;  // 256 entries, null until filled
    int32_t char_height;
    int32_t page_lines;
    int32_t horizontal_extent;
    int32_t line_height;
    TreeNode* top;
    int32_t column_count;     // always kTreeColumnCount
    int32_t* column_widths;   // -1 = unset; the first negative ends the list
    int32_t shown_lines;
    uint8_t stale;            // kTreeStale* bits
    int32_t connectors_stale;
    TreePoint* connectors;    // two points per segment
    int32_t connector_capacity;
    int32_t connector_count;
    uint8_t thumb_tracking;
    TreeReuseEntry* reuse;    // null unless a refresh is in progress
    int32_t reuse_entries;    // 2n + 1
    uint16_t reuse_next_sequence;
    char* reuse_separator;    // owned copy, or null
    int32_t search_start;
};

// The tree state of a tree object, or null (other types, or no state made).
TreeState* TreeStateOf(const WindowRecord* object);
void SetTreeStateOf(WindowRecord* object, TreeState* state);

// A new state with its root "Root" (expanded, index 0) and a column table of -1 entries; null
// when the state itself cannot be allocated (a root, caption or column table that cannot be
// is left null). `show_root` counts the root as the first shown line.
TreeState* NewTreeState(bool show_root);
// Frees the whole node tree and every table of the state, and the state itself.
void FreeTreeState(TreeState* state);

// A copy of `text` (length + 1 bytes) from the sub-allocator; null when memory fails.
char* CopyTreeCaption(const char* text);
void FreeTreeCaption(char* caption);

// The one sample tree that every tree shows in design mode: Root > Child1 > Child1a, Child2.
// Made on first need, never freed.
TreeState* TreeSampleState();
bool IsTreeSampleState(const TreeState* state);

}  // namespace desktop
