// The column headers of a list box: one node per column in a singly linked chain, in column
// order, kept with the list's screen record (list_window_screen.h). Macros define them (built-ins
// 513 to 516, column_header_builtins.cc); the list window paints them through the screen layer,
// lets the user drag a divider to resize a column and press a caption (list_window.cc).
//
// Every node holds the common header height: the tallest caption's height + 3, or 3 when no
// node has a caption. Column numbers given by macros are 0-based; the helpers here count
// from 1.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct EditScreen; }
namespace engine { struct WindowRecord; }

namespace desktop {

struct ColumnHeaderNode {
    std::string caption;       // empty: none
    int32_t height = 0;        // pixels; every node holds the common header height
    int32_t width = 0;         // pixels
    int32_t state = 0;         // "S": set and read by the list window (1 drawn pressed)
    int32_t style = 0;         // "F": 0 inert, 1 push button, 2 toggle
    std::unique_ptr<ColumnHeaderNode> next;
};

// Style values of a column.
inline constexpr int32_t kColumnInert = 0;
inline constexpr int32_t kColumnPushButton = 1;
inline constexpr int32_t kColumnToggle = 2;

// Pixels added to the tallest caption; also the height of a header without captions.
inline constexpr int32_t kColumnHeaderPadding = 3;

// Frees the chain from its head, iteratively (a long chain must not recurse).
void FreeColumnHeaderChain(std::unique_ptr<ColumnHeaderNode>* head);

// The n-th node (1-based). When it is missing, `count` is the number of nodes and `last` the
// last node (null for an empty chain), so that a caller can append.
struct FoundColumnHeader {
    ColumnHeaderNode* node = nullptr;
    int32_t count = 0;
    ColumnHeaderNode* last = nullptr;
};
FoundColumnHeader FindColumnHeader(const WindowRecord* list, int32_t n);
// The n-th node, appended (zeroed) when n is one past the last; null when n is larger, below 1,
// or the list has no screen record.
ColumnHeaderNode* FindOrAppendColumnHeader(WindowRecord* list, int32_t n);
int32_t ColumnHeaderCount(const WindowRecord* list);

// State of column n; -1 when it is missing. Setting a missing column does nothing.
int32_t GetColumnHeaderState(const WindowRecord* list, int32_t n);
void SetColumnHeaderState(WindowRecord* list, int32_t n, int32_t value);
// Field by letter: 'W' width, 'S' state, 'F' or 0 the style. Reading a missing column gives -1.
int32_t GetColumnHeaderField(const WindowRecord* list, int32_t n, char letter);
void SetColumnHeaderField(WindowRecord* list, int32_t n, char letter, int32_t value);
// Sum of the widths of columns 1..n-1; -1 when n is past the end (or below 1).
int32_t ColumnHeaderX(const WindowRecord* list, int32_t n);
// Every column's width, in column order.
std::vector<int32_t> ColumnHeaderWidths(const WindowRecord* list);

// The header height for captions `caption_height` pixels high (the font's), stored in every
// node: the caption height + 3 when a node has a caption, else 3; 0 for a list without
// headers.
int32_t MeasureColumnHeaderHeight(WindowRecord* list, int32_t caption_height);
// The stored header height (0 without headers).
int32_t ColumnHeaderHeight(const WindowRecord* list);

// Which column's header holds the point (window pixels, top-down).
struct ColumnHit {
    int32_t column = -1;  // 1-based; -1 none
    bool on_divider = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // the column's header cell
};
// The walk starts at `left`; each column's right edge is its left edge + its width (the last
// column's reaches `text_width` further than its left edge). A column holds the point from its
// left edge to 2 pixels past its right edge; the point is on its divider when the column is not
// the last and x is within 1 pixel of its right edge. A column followed by a collapsed one
// (width 0) hands the hit on to that one, so that a collapsed column can be dragged open.
ColumnHit ColumnDividerHitTest(const std::vector<int32_t>& widths, int32_t left, int32_t top,
                               int32_t bottom, int32_t text_width, int32_t x, int32_t y);

}  // namespace desktop
