// Layout and painting of a tree control's lines: where a node's button, picture and caption go,
// the connector lines, the selection colors, and the scroll bars that follow the shown lines.
//
// All coordinates are window pixels, y counted downward from the top. Every tree picture
// (button or node picture) is a strip of two cells, image then mask, drawn transparently; its
// cell width is half the picture's width.
#pragma once

#include <cstdint>

#include "desktop/controls/tree/tree_state.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// The line metrics of a tree in pixels, from its properties and state.
struct TreeMetrics {
    int32_t spacing = 0;      // property 188
    int32_t indent = 0;       // property 187
    int32_t caption_gap = 0;  // property 54
    int32_t pitch = 1;        // spacing + line height, at least 1
    int32_t twips100_x = 0;   // 100 twips, horizontal
    int32_t twips50_x = 0;    // 50 twips, horizontal
    int32_t h_offset = 0;     // horizontal scroll position
};
TreeMetrics ComputeTreeMetrics(const TreeState* s, const WindowRecord* object);

// The line height: the largest of the character height, the collapsed-button height and the
// largest expanded-picture height.
int32_t TreeLineHeight(const TreeState* s);
// Page lines from the window height.
void RecomputeTreePageLines(TreeState* s, const WindowRecord* object, int32_t window_height);
// Measures the two button pictures (properties 190 and 189) when set.
void MeasureTreeButtons(TreeState* s, const WindowRecord* object);
// Raises the picture maxima with a node's two pictures.
void RaiseTreePictureMaxima(TreeState* s, int32_t collapsed, int32_t expanded);

// Geometry.
int32_t TreeNodeIndentX(const TreeState* s, const TreeNode* node, const WindowRecord* object);
TreeLineRect ComputeTreeLineRect(const TreeNode* node, const TreeState* s,
                                 const WindowRecord* object);
int32_t CaptionPixelWidth(const int32_t* widths, const char* text);
TreeNode* TreeNodeAtPoint(const TreeState* s, const WindowRecord* object, int32_t x, int32_t y,
                          bool line_mode);
// The picture a node shows (expanded or collapsed, by selection or state).
int32_t TreeNodePicture(const TreeState* s, const TreeNode* node, const WindowRecord* object);

// Painting on a window's space (`c` null: one is taken and released).
void PaintTreeLine(winsys::Hwnd window, TreeState* s, TreeNode* node, PaintContext* c,
                   bool no_focus, bool no_highlight);
void PaintTreeButtons(winsys::Hwnd window, TreeState* s, PaintContext* c);
void PaintTreeConnectors(TreeState* s, winsys::Hwnd window, PaintContext* c);
// Fills `area` (or `update`, when given) and paints the page's lines; with `update` only the
// lines that meet it are drawn, the others keep their pixels.
void PaintTreeRange(winsys::Hwnd window, PaintContext* c, TreeState* s, const TopDownRect& area,
                    const TopDownRect* update = nullptr);
// The WM_PAINT of the tree window.
void PaintTreeWindow(winsys::Hwnd window);
// Fills the character widths and height from the space's font (table made when missing).
bool FillTreeCharWidths(TreeState* s, PaintContext* c);

// Scroll bars of the tree's frame ('V', 'H'); nothing without a window.
void SetTreeScrollPos(const WindowRecord* object, int32_t position, char bar);
void SetTreeScrollRange(const WindowRecord* object, int32_t maximum, int32_t page, char bar);
void ResetTreeScrollBar(const WindowRecord* object, char bar);
int32_t TreeScrollPos(const WindowRecord* object, char bar);
void InvalidateTreeWindow(const WindowRecord* object);
// The horizontal extent and both scroll bars from the shown lines.
void UpdateTreeExtent(TreeState* s, const WindowRecord* object);
// The vertical range from the shown-line count and the page lines.
void SetTreeVerticalRange(TreeState* s, const WindowRecord* object);

// Scrolling by moving the window's pixels: only the uncovered band is invalidated, and the
// stored line rectangles move with the pixels instead of being recomputed.
//
// Moves the top node by n shown lines (n > 0 shows earlier lines, contents move down), sets the
// scroll position, and scrolls the window contents by the lines actually moved.
void ScrollTreeLines(winsys::Hwnd window, TreeState* s, WindowRecord* object, int32_t n);
// Sets the horizontal scroll position and moves the contents by the difference.
void ScrollTreeColumns(winsys::Hwnd window, TreeState* s, WindowRecord* object, int32_t position);
// Adds delta to the top and bottom of the stored line rectangles of a sibling chain and of the
// children of its expanded nodes.
void ShiftTreeLineRects(TreeNode* first, int32_t delta);

}  // namespace desktop
