/*
 * Lays out, paints, hit-tests and scrolls a tree control, working on the tree's state and the
 * window object's properties. PaintTreeWindow is the main path: character widths and picture sizes
 * give the line height, the line height plus spacing gives the pitch, and PaintTreeRange then
 * walks the shown nodes from the state's top node, one pitch per line. Painting, hit testing and
 * connectors share the same depth-based x formulas, so a change to one must be made in the others.
 * Vertical positions are line counts from the top node times the pitch. The horizontal offset is
 * read back from the scroll bar rather than stored in the state, so the bar must be set before
 * anything is laid out.
 */
#include "desktop/controls/tree/tree_paint.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/property_numbers.h"
#include "common/suballoc.h"
#include "desktop/controls/pictures/picture_entry_bitmaps.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_view.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/scroll_bars.h"
#include "desktop/frontend/windows/tabbed_text.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/windows/control_fonts.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/window_record.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint8_t kBlitOr = 1;
constexpr uint8_t kBlitAnd = 2;

struct CellSize {
    int32_t cell_width = 0;
    int32_t height = 0;
};

// A tree picture holds two cells side by side, so a 32 by 16 picture gives a cell of 16 by 16.
// Picture 0 gives an empty cell, which adds no width or height to a line.
CellSize PictureCell(int32_t picture) {
    int32_t w = 0, h = 0;
    if (picture != 0) GetPictureSize(picture, &w, &h);
    return {w / 2, h};
}

winsys::Hwnd WindowOf(const WindowRecord* object) {
    return object != nullptr ? winsys::Hwnd(object->client_handle) : winsys::Hwnd(0);
}

bool RedrawOn(const WindowRecord* object) {
    return object != nullptr && object->redraw_off == 0;
}

// Gives 0 without a window or when the query fails; ScrollTreeLines then takes any shift as a
// whole window and invalidates instead of scrolling.
int32_t WindowHeight(winsys::Hwnd window) {
    winsys::Rect r;
    return window != 0 && winsys::QueryWindowRect(window, &r) ? r.Height() : 0;
}

int32_t WindowWidth(winsys::Hwnd window) {
    winsys::Rect r;
    return window != 0 && winsys::QueryWindowRect(window, &r) ? r.Width() : 0;
}

// The button metrics of a node by its state.
const TreePictureMetrics& ButtonOf(const TreeState* s, const TreeNode* node) {
    return node->show_children == kTreeExpanded ? s->expanded_button : s->collapsed_button;
}

// Must choose as ButtonOf does, or the picture and its measured cell would not belong together. A
// leaf falls under the collapsed button in both, so its caption lines up with siblings that have a
// button.
int32_t ButtonPicture(const WindowRecord* object, const TreeNode* node) {
    return TreeProperty(object, node->show_children == kTreeExpanded ? kPropExpandedButton
                                                                     : kPropCollapsedButton);
}

// The selection, not the show-children state, decides here: the selected node is laid out with the
// maxima of the expanded pictures, every other node with those of the collapsed ones.
const TreePictureMaxima& PictureOf(const TreeState* s, const TreeNode* node) {
    return node == s->selected ? s->expanded_pictures : s->collapsed_pictures;
}

// Draws a tree picture transparently: the mask (right cell) by AND, the image (left) by OR.
void DrawTreeButton(PaintContext* c, int32_t picture, int32_t x, int32_t y, int32_t cell_width,
                    int32_t height) {
    // The AND must come first: it clears the picture's shape out of the background, and the OR
    // then fills the cleared pixels. A missing picture, an empty cell or a bitmap that fails to
    // load draws nothing.
    if (picture == 0 || cell_width <= 0) return;
    Interpreter* in = PictureInterpreter();
    const PictureRecord* p = in != nullptr ? LoadPictureBitmap(*in, picture) : nullptr;
    if (p == nullptr || p->bitmap == 0) return;
    const int32_t cw = p->width / 2;
    BitBltRect(c, p->bitmap, x, y, cell_width, height, cw, 0, cw, p->height, kBlitAnd);
    BitBltRect(c, p->bitmap, x, y, cell_width, height, 0, 0, cw, p->height, kBlitOr);
}

void FillBackground(PaintContext* c, const TopDownRect& r) {
    BrushRecord brush;
    FillRectWithBrush(c, r, *MakeSolidBrush(&brush, GetSysColorRef(winsys::SYSCLR_WINDOW)));
}

// The pixel width of a caption as drawn in columns: the last column's offset plus its text.
int32_t CaptionExtent(const TreeState* s, const char* caption) {
    // Without a width table the extent is 0, so a line rectangle then ends just past the picture
    // and gap. Earlier columns need no measuring, since the last column's offset already lies
    // behind them.
    if (caption == nullptr || s->char_widths == nullptr) return 0;
    if (std::strchr(caption, '\t') != nullptr && s->column_widths != nullptr) {
        std::string_view last;
        const int32_t offset =
            TabColumnOffset(caption, s->column_widths, s->column_count, &last);
        int32_t w = 0;
        // The bytes are read as unsigned, so characters above 127 index the upper half of the
        // 256-entry table instead of memory before it.
        for (unsigned char ch : last) w += s->char_widths[ch];
        return offset + w;
    }
    return CaptionPixelWidth(s->char_widths, caption);
}

// Lends out the given paint context, or takes one for the window and releases it on destruction. A
// given context is never released here, since it belongs to the caller. get() is null when there
// is neither, so callers test it before drawing.
class ScopedSpace {
  public:
    ScopedSpace(winsys::Hwnd window, PaintContext* given) : c_(given) {
        if (c_ == nullptr && window != 0 && GetWindowPS(&own_, window) != 0) {
            c_ = &own_;
            taken_ = true;
        }
    }
    ~ScopedSpace() {
        if (taken_) ReleasePS(&own_);
    }
    PaintContext* get() const { return c_; }

  private:
    PaintContext own_;
    PaintContext* c_;
    bool taken_ = false;
};

// With a list style set, several nodes can be marked and the node's own flag counts; otherwise the
// state's single selected node does.
bool InSelectionColors(const TreeState* s, const TreeNode* node, const WindowRecord* object) {
    if (TreeProperty(object, kPropListStyle) != 0) return (node->flags & kTreeNodeSelected) != 0;
    return node == s->selected;
}

// Recomputes the connector segments into the state's buffer; false when memory fails.
bool ComputeTreeConnectors(TreeState* s, const WindowRecord* object, const TreeMetrics& m) {
    // Four points per shown line are enough: each line adds one tick of two points, and each
    // chain, which has at least one line, adds one vertical segment of two more. Three lines
    // reserve 12 points. The minimum of one line keeps the allocation from being empty.
    const int32_t need = std::max(1, s->shown_lines) * 4;
    if (s->connectors == nullptr || s->connector_capacity < need) {
        // Nothing is copied from the old buffer because every segment is computed anew. After a
        // failed allocation the pointer is null and the capacity 0, so the next paint tries again.
        PoolFree(s->connectors);
        s->connectors = static_cast<TreePoint*>(PoolAlloc(int64_t(need) * sizeof(TreePoint)));
        s->connector_capacity = s->connectors != nullptr ? need : 0;
        if (s->connectors == nullptr) return false;
    }
    s->connector_count = 0;
    const auto add = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        // Drops a segment that no longer fits, so a shown-line count that is too low costs
        // connectors rather than writing past the buffer.
        if (s->connector_count + 2 > s->connector_capacity) return;
        s->connectors[s->connector_count++] = {x1, y1};
        s->connectors[s->connector_count++] = {x2, y2};
    };
    // Counts lines from the tree's first line, not from the top node, and is shared by all
    // recursion levels. The stored points therefore stay valid while scrolling;
    // PaintTreeConnectors subtracts the scrolled part.
    int32_t line = -1;
    // One chain of siblings: its horizontal ticks and the vertical segment joining them.
    auto chain = [&](auto&& self, TreeNode* first) -> void {
        int32_t group_x = 0, group_top = 0, last_line = -1;
        bool started = false;
        for (TreeNode* n = first; n != nullptr; n = n->next) {
            // A node that takes no line is skipped with its subtree and gets no number, which
            // keeps the numbering equal to the lines as painted.
            if (!TakesTreeLine(s, object, n)) continue;
            ++line;
            const TreePictureMetrics& b = ButtonOf(s, n);
            const TreePictureMaxima& p = PictureOf(s, n);
            const int32_t d = TreeNodeDepth(n);
            const int32_t h = (p.cell_width - b.cell_width) / 2;
            const int32_t x = TreeNodeIndentX(s, n, object);
            if (!started) {
                started = true;
                group_x = x;
                group_top = (line - 1) * m.pitch + s->line_height / 2 + p.height / 2;
            }
            const int32_t y = line * m.pitch + s->line_height / 2;
            // Ends the tick where ComputeTreeLineRect puts the picture. With indent 10, button
            // width 12, picture width 16 and depth 2, h is 2 and the end is 10 + 2 + 22 + 12 = 46,
            // the unscrolled left edge of that line.
            int32_t end = m.indent + (h >= 1 ? h : b.cell_width / 2) +
                          (m.indent + b.cell_width) * (d - 1) + b.cell_width;
            if (d == 1) end -= h;
            add(x + 1, y, end, y);
            // Set before descending, so it holds the line of the last sibling itself and not of
            // its last descendant. The vertical segment thus stops at that sibling instead of
            // running on past its children.
            last_line = line;
            if (n->show_children == kTreeExpanded && n->first_child != nullptr)
                self(self, n->first_child);
        }
        if (started) add(group_x, group_top, group_x, m.pitch / 2 + last_line * m.pitch - 2);
    };
    // The head of the chain is searched backwards because the first line's node may have hidden
    // siblings before it; the chain skips those itself.
    TreeNode* first = FirstShownFrom(s, object, FirstTreeLineNode(s, object));
    if (first != nullptr) {
        // The chain of the first line's node: from the first sibling of it on.
        TreeNode* head = first;
        while (head->prev != nullptr) head = head->prev;
        chain(chain, head);
    }
    s->connectors_stale = 0;
    return true;
}

}  // namespace

TreeMetrics ComputeTreeMetrics(const TreeState* s, const WindowRecord* object) {
    // Converts the layout properties from twips to pixels, with negative values taken as 0. It
    // reads the line height from the state, so that must be up to date before the pitch is used.
    // Callers divide by the pitch, which is why it is at least 1.
    TreeMetrics m;
    m.spacing =
        std::max(0, TwipsToPixelsY(kScaleModeTwips, TreeProperty(object, kPropTreeSpacing)));
    m.indent = std::max(0, TwipsToPixelsX(kScaleModeTwips, TreeProperty(object, kPropTreeIndent)));
    // Only the low 16 bits count, as a signed number: a stored 65535 becomes -1 and so a gap of 0.
    m.caption_gap = std::max(
        0, TwipsToPixelsX(kScaleModeTwips, int16_t(TreeProperty(object, kPropIndentStep))));
    m.pitch = std::max(1, m.spacing + s->line_height);
    m.twips100_x = TwipsToPixelsX(kScaleModeTwips, 100);
    m.twips50_x = TwipsToPixelsX(kScaleModeTwips, 50);
    m.h_offset = TreeScrollPos(object, 'H');
    return m;
}

int32_t TreeLineHeight(const TreeState* s) {
    // A character height of 13, a button of 9 and a picture of 16 give 16. Spacing is not
    // included; ComputeTreeMetrics adds it to form the pitch.
    return std::max({s->char_height, s->collapsed_button.height, s->expanded_pictures.height});
}

void RecomputeTreePageLines(TreeState* s, const WindowRecord* object, int32_t window_height) {
    // The line height is stored first because the pitch is built from it. The division counts
    // whole lines only: a height of 205 with pitch 20 gives 10, and the line cut off at the bottom
    // is left to PaintTreeRange.
    s->line_height = TreeLineHeight(s);
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    s->page_lines = window_height / m.pitch;
}

void MeasureTreeButtons(TreeState* s, const WindowRecord* object) {
    // Measures both buttons in one go and clears both stale marks, so a node of either state can
    // be laid out afterwards.
    for (auto [metrics, property] : {std::pair{&s->expanded_button, kPropExpandedButton},
                                     std::pair{&s->collapsed_button, kPropCollapsedButton}}) {
        const CellSize cell = PictureCell(int16_t(TreeProperty(object, property)));
        metrics->cell_width = cell.cell_width;
        metrics->height = cell.height;
        metrics->stale = 0;
    }
}

void RaiseTreePictureMaxima(TreeState* s, int32_t collapsed, int32_t expanded) {
    // The maxima only grow: a smaller picture leaves them alone, so one cell size fits all
    // pictures reported so far and captions start at a common distance from their indent.
    const CellSize e = PictureCell(expanded), c = PictureCell(collapsed);
    s->expanded_pictures.cell_width = std::max(s->expanded_pictures.cell_width, e.cell_width);
    s->expanded_pictures.height = std::max(s->expanded_pictures.height, e.height);
    s->collapsed_pictures.cell_width = std::max(s->collapsed_pictures.cell_width, c.cell_width);
    s->collapsed_pictures.height = std::max(s->collapsed_pictures.height, c.height);
}

int32_t TreeNodeIndentX(const TreeState* s, const TreeNode* node, const WindowRecord* object) {
    // Gives the x of the button's centre, which is also that of the vertical connector, before
    // horizontal scrolling. With indent 10, button width 12, picture width 16 and depth 2 it is 22
    // + 8 = 30, which puts the button centre under the middle of the parent's picture column.
    // Without picture cells, twice the button width stands in for the picture width. Without a
    // button picture it is the caption's indent.
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    const int32_t d = TreeNodeDepth(node);
    if (ButtonPicture(object, node) == 0) return m.indent * d + m.twips50_x;
    const TreePictureMetrics& b = ButtonOf(s, node);
    const int32_t pw = PictureOf(s, node).cell_width;
    const int32_t g = pw != 0 ? pw : 2 * b.cell_width;
    const int32_t base = (m.indent + b.cell_width) * (d - 1);
    return d > 1 ? base + g / 2 : base + m.twips100_x;
}

TreeLineRect ComputeTreeLineRect(const TreeNode* node, const TreeState* s,
                                 const WindowRecord* object) {
    // Computes the rectangle afresh from the current top node and scroll position, in window
    // coordinates, without touching the rectangle stored in the node. Lines that were never
    // painted can therefore be measured too.
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    const TreePictureMetrics& b = ButtonOf(s, node);
    const TreePictureMaxima& p = PictureOf(s, node);
    int32_t d = TreeNodeDepth(node);
    // With the root not shown and no button to leave room for, the first visible level moves one
    // indent step to the left.
    if (!TreeShowsRoot(object) && b.cell_width == 0 && b.height == 0) --d;
    const int32_t h = (p.cell_width - b.cell_width) / 2;
    TreeLineRect r{};
    if (ButtonPicture(object, node) != 0) {
        r.left = (h >= 1 ? h : b.cell_width / 2) + m.indent + (d - 1) * (b.cell_width + m.indent) +
                 b.cell_width - m.h_offset;
        // At depth 1 the centring share h is replaced by a fixed 100 twips, matching the
        // first-level button position in TreeNodeIndentX.
        if (d == 1) r.left += m.twips100_x - h;
    } else {
        r.left = m.indent * d + m.twips50_x - m.h_offset;
    }
    r.top = TreeLinesFromTop(s, node, object) * m.pitch;
    r.bottom = std::max(r.top + s->char_height, r.top + p.height);
    r.right = r.left + p.cell_width + 1 + m.caption_gap + CaptionExtent(s, node->caption);
    return r;
}

int32_t CaptionPixelWidth(const int32_t* widths, const char* text) {
    int32_t w = 0;
    if (widths == nullptr || text == nullptr) return 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        w += widths[*p];
    return w;
}

TreeNode* TreeNodeAtPoint(const TreeState* s, const WindowRecord* object, int32_t x, int32_t y,
                          bool line_mode) {
    if (y < 0) return nullptr;
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    int32_t lines = y / m.pitch;
    TreeNode* node = FirstShownFrom(s, object, s->top);
    while (node != nullptr && lines > 0) {
        node = FirstShownFrom(s, object, NextTreeNodeInOrder(node, false));
        --lines;
    }
    if (node == nullptr) return nullptr;
    if (line_mode) {
        const TreeLineRect r = ComputeTreeLineRect(node, s, object);
        return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom ? node : nullptr;
    }
    // In button mode only nodes for which PaintTreeButtons draws a button can be hit; the root,
    // leaves and nodes without a button picture give null.
    if (node == s->root || node->show_children == kTreeLeaf || ButtonPicture(object, node) == 0)
        return nullptr;
    const TreePictureMetrics& b = ButtonOf(s, node);
    // Uses the same x and y formulas as PaintTreeButtons, so the button answers where it is drawn.
    // The comparisons below include the right and bottom edges.
    const int32_t left = TreeNodeIndentX(s, node, object) - m.h_offset - b.cell_width / 2;
    const int32_t top = TreeLinesFromTop(s, node, object) * m.pitch +
                        (s->line_height - b.height) / 2;
    const bool hit = x >= left && x <= left + b.cell_width && y >= top &&
                     y <= top + s->collapsed_button.height;
    return hit ? node : nullptr;
}

int32_t TreeNodePicture(const TreeState* s, const TreeNode* node, const WindowRecord* object) {
    // With the full-row property the show-children state picks the picture, and a leaf counts as
    // expanded. Otherwise only the selected node gets its expanded picture.
    const bool expanded = TreeProperty(object, kPropFullRow) != 0
                              ? node->show_children != kTreeCollapsed
                              : node == s->selected;
    return expanded ? node->expanded_picture : node->collapsed_picture;
}

bool FillTreeCharWidths(TreeState* s, PaintContext* c) {
    // The table has one entry for each byte value, is allocated once and is refilled on later
    // calls. The character height is set here as well, so this must run before the line height is
    // computed. On failure the state is left unchanged.
    if (s->char_widths == nullptr) {
        s->char_widths = static_cast<int32_t*>(PoolAlloc(256 * sizeof(int32_t)));
        if (s->char_widths == nullptr) return false;
    }
    GetCharWidthTable(c, s->char_widths);
    s->char_height = GetCharHeight(c);
    return true;
}

void PaintTreeLine(winsys::Hwnd window, TreeState* s, TreeNode* node, PaintContext* given,
                   bool no_focus, bool no_highlight) {
    // Paints one line, with its picture and caption but no button or connector, and records its
    // rectangle in the node. It can run inside a paint with the given context or alone with its
    // own.
    ScopedSpace space(window, given);
    PaintContext* c = space.get();
    WindowRecord* object = WindowObjectFromHwnd(window);
    if (c == nullptr || node == nullptr || object == nullptr) return;
    if (s->char_widths == nullptr && !FillTreeCharWidths(s, c)) return;
    const bool multi = TreeProperty(object, kPropListStyle) != 0;
    const bool full_row = TreeProperty(object, kPropFullRow) != 0;
    bool marked = InSelectionColors(s, node, object);
    // Suppressing the highlight applies to single selection only; with a list style set, marked
    // nodes keep their colours.
    if (no_highlight && !multi) marked = false;
    // Stale button sizes are measured again before the geometry below, whose left edge depends on
    // the button width.
    if (ButtonOf(s, node).stale) MeasureTreeButtons(s, object);
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    const TreePictureMaxima& p = PictureOf(s, node);
    const int32_t picture = TreeNodePicture(s, node, object);
    const int32_t line_top = TreeLinesFromTop(s, node, object) * m.pitch;
    // A negative position belongs to a node above the top node, which has no place in the window.
    if (line_top < 0) return;
    const TreeLineRect geometry = ComputeTreeLineRect(node, s, object);
    const int32_t pic_x = geometry.left;
    int32_t pic_y = line_top;
    // Whichever of picture and text is lower is centred on the other: with characters 13 high, a
    // picture of 9 moves down by 2, while a picture of 20 moves the text down by 3.
    if (p.height < s->char_height) pic_y += (s->char_height - p.height) / 2;
    const int32_t caption_x = pic_x + m.caption_gap + p.cell_width;
    // The node's rectangle is allocated at its first paint and reused afterwards. If that fails,
    // the line is not drawn at all.
    if (node->line_rect == nullptr) {
        node->line_rect = static_cast<TreeLineRect*>(PoolAlloc(sizeof(TreeLineRect)));
        if (node->line_rect == nullptr) return;
        std::memset(node->line_rect, 0, sizeof(TreeLineRect));
    }
    TreeLineRect& stored = *node->line_rect;
    stored.left = pic_x;
    stored.top = line_top;
    stored.bottom = std::max(line_top + s->char_height, pic_y + p.height);
    int32_t text_top = line_top;
    if (p.height > s->char_height) {
        const int32_t shift = (p.height - s->char_height) / 2;
        text_top += shift;
        stored.top += shift;
        stored.bottom += shift;
    }
    const char* caption = node->caption != nullptr ? node->caption : "";
    const int32_t width = WindowWidth(window);
    TopDownRect box{caption_x, text_top, caption_x + CaptionExtent(s, caption),
                    text_top + s->char_height};
    const bool focus = !no_focus && winsys::QueryFocus() == window;
    // A marked line loses its highlight colours when the window has no focus, unless several nodes
    // can be marked or the keep-highlight property is set.
    const bool highlight = marked && (focus || multi || TreeProperty(object, kPropKeepHighlight));
    // Clears the full width and pitch, since an earlier highlight or dotted frame may be wider
    // than what is drawn now. Testing the selected node as well covers the call that suppresses
    // its highlight.
    if (marked || node == s->selected) {
        FillBackground(c, {0, line_top, width, line_top + m.pitch});
    }
    const uint32_t back =
        GetSysColorRef(highlight ? winsys::SYSCLR_HILITEBACKGROUND : winsys::SYSCLR_WINDOW);
    const uint32_t fore =
        GetSysColorRef(highlight ? winsys::SYSCLR_HILITEFOREGROUND : winsys::SYSCLR_WINDOWTEXT);
    // The context may belong to the caller, so both colours are saved here and put back after
    // drawing.
    const uint32_t old_back = SetBackColorRef(c, back);
    const uint32_t old_text = SetTextColorRef(c, fore);
    TopDownRect drawn = box;
    if (highlight) drawn.right = full_row ? width : box.right + 2;
    if (highlight) {
        BrushRecord brush;
        FillRectWithBrush(c, drawn, *MakeSolidBrush(&brush, back));
    }
    DrawTabbedText(c, caption, highlight, drawn, s->column_widths, s->column_count, caption_x,
                   text_top);
    // Drawn after the text and its background, which would otherwise cover the frame.
    if (node == s->selected && (highlight || focus)) DrawDottedRect(c, drawn);
    SetTextColorRef(c, old_text);
    SetBackColorRef(c, old_back);
    stored.right = full_row && picture != 0 ? pic_x + p.cell_width : box.right;
    DrawTreeButton(c, picture, pic_x, pic_y, p.cell_width, p.height);
}

void PaintTreeButtons(winsys::Hwnd window, TreeState* s, PaintContext* given) {
    ScopedSpace space(window, given);
    PaintContext* c = space.get();
    WindowRecord* object = WindowObjectFromHwnd(window);
    if (c == nullptr || object == nullptr) return;
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    TreeNode* last = LastTreeLineInPage(s, object);
    // Visits the shown nodes from the top node to the last line of the page; the test at the end
    // of the loop stops it, so lines below the window cost nothing.
    for (TreeNode* n = FirstShownFrom(s, object, s->top); n != nullptr;
         n = FirstShownFrom(s, object, NextTreeNodeInOrder(n, false))) {
        const int32_t picture = ButtonPicture(object, n);
        if (n != s->root && n->show_children != kTreeLeaf && picture != 0) {
            const TreePictureMetrics& b = ButtonOf(s, n);
            const int32_t x = TreeNodeIndentX(s, n, object) - m.h_offset - b.cell_width / 2;
            const int32_t y = TreeLinesFromTop(s, n, object) * m.pitch + (s->line_height - b.height) / 2;
            DrawTreeButton(c, picture, x, y, b.cell_width, b.height);
        }
        if (n == last) break;
    }
}

void PaintTreeConnectors(TreeState* s, winsys::Hwnd window, PaintContext* given) {
    WindowRecord* object = WindowObjectFromHwnd(window);
    const int32_t style = TreeProperty(object, kPropConnectors);
    if (object == nullptr || style == 0) return;
    // Connectors join buttons, so a tree with neither button picture gets none.
    if (TreeProperty(object, kPropCollapsedButton) == 0 &&
        TreeProperty(object, kPropExpandedButton) == 0)
        return;
    ScopedSpace space(window, given);
    PaintContext* c = space.get();
    if (c == nullptr) return;
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    // The segments are computed again only when marked stale or when there is no buffer; a scroll
    // alone reuses them.
    if ((s->connectors_stale || s->connectors == nullptr) && !ComputeTreeConnectors(s, object, m))
        return;
    const int32_t dy = TreeLineNumber(s, FirstShownFrom(s, object, s->top), object) * m.pitch;
    PenRecord pen;
    MakePen(&pen, kPenSolid, 1,
            GetSysColorRef(style == 1 ? winsys::SYSCLR_WINDOWFRAME
                                      : winsys::SYSCLR_ACTIVETITLETEXTBGND));
    // The earlier pen is selected again at the end because the context outlives this call when it
    // was given.
    const PenRecord old = SelectPenRecord(c, pen);
    for (int32_t i = 0; i + 1 < s->connector_count; i += 2) {
        TopDownPoint pts[2] = {{s->connectors[i].x - m.h_offset, s->connectors[i].y - dy},
                               {s->connectors[i + 1].x - m.h_offset, s->connectors[i + 1].y - dy}};
        if (pts[0].x == pts[1].x && pts[0].y == pts[1].y) continue;
        DrawPolyline(c, pts, 2);
    }
    SelectPenRecord(c, old);
}

void PaintTreeRange(winsys::Hwnd window, PaintContext* c, TreeState* s, const TopDownRect& area,
                    const TopDownRect* update) {
    WindowRecord* object = WindowObjectFromHwnd(window);
    if (object == nullptr) return;
    FillBackground(c, update != nullptr ? *update : area);
    // A missing top node becomes the root if the tree shows it, else the first shown child of an
    // expanded root. With a collapsed, unshown root there is none, and only background is painted.
    if (s->top == nullptr && s->root != nullptr) {
        s->top = FirstShownFrom(s, object,
                                TreeShowsRoot(object) ? s->root
                                : s->root->show_children == kTreeExpanded ? s->root->first_child
                                                                          : nullptr);
    }
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    int32_t painted = 0;
    // The comparison includes page_lines itself, so one line beyond the whole ones is painted:
    // with 10 whole lines, up to 11, the last possibly cut off by the window's edge.
    for (TreeNode* n = FirstShownFrom(s, object, s->top); n != nullptr && painted <= s->page_lines;
         n = FirstShownFrom(s, object, NextTreeNodeInOrder(n, false)), ++painted) {
        // Lines outside the update band keep their pixels (and stored rectangles).
        const int32_t top = painted * m.pitch;
        // Lines that merely touch the band are left out: a line from 40 to 60 is skipped for a
        // band starting at 60. A skipped line still counts as painted, which keeps the following
        // positions right.
        if (update == nullptr || (top < update->bottom && top + m.pitch > update->top))
            PaintTreeLine(window, s, n, c, false, false);
    }
    // These come after the lines, whose background fill would wipe them out, and the buttons come
    // last so that they cover the connectors running through them.
    if (TreeProperty(object, kPropFullRow) == 0) {
        PaintTreeConnectors(s, window, c);
        PaintTreeButtons(window, s, c);
    }
    const int32_t below = painted * m.pitch;
    if (below < area.bottom) FillBackground(c, {area.left, std::max(below, area.top), area.right, area.bottom});
}

void PaintTreeWindow(winsys::Hwnd window) {
    // Once BeginPaintPS has succeeded, every way out must pass through EndPaintPS, as the early
    // returns below do.
    WindowRecord* object = WindowObjectFromHwnd(window);
    PaintContext c;
    winsys::Rect invalid;
    if (BeginPaintPS(&c, window, &invalid) == 0) return;
    winsys::Rect r;
    winsys::QueryWindowRect(window, &r);
    const TopDownRect all{0, 0, r.Width(), r.Height()};
    // BeginPaintPS hands the update rectangle back top-down in the rectangle's fields: its
    // "bottom" holds the top row and its "top" the row below the bottom.
    const TopDownRect update{invalid.left, invalid.bottom, invalid.right, invalid.top};
    TreeState* s = TreeStateOf(object);
    if (object != nullptr && object->design_mode) {
        // The sample is painted in place of the tree's own nodes, which stay as they are.
        FillBackground(&c, all);
        TreeState* sample = TreeSampleState();
        if (sample != nullptr) {
            // The sample state is fetched without naming a tree, so it is fitted to this object on
            // every paint: sizes first, then the line height and page lines, then the line count
            // that sizes the connector buffer. The connectors are marked stale because their
            // coordinates depend on this object's properties.
            if (sample->char_widths == nullptr) FillTreeCharWidths(sample, &c);
            MeasureTreeButtons(sample, object);
            sample->line_height = TreeLineHeight(sample);
            RecomputeTreePageLines(sample, object, all.bottom);
            sample->shown_lines = CountShownDescendants(sample, object, nullptr, false);
            sample->top = TreeShowsRoot(object) ? sample->root : sample->root->first_child;
            sample->connectors_stale = 1;
            PaintTreeRange(window, &c, sample, all);
        }
        EndPaintPS(&c, window);
        return;
    }
    if (s == nullptr || s->root == nullptr ||
        (s->root->first_child == nullptr && !TreeShowsRoot(object))) {
        FillBackground(&c, all);
        EndPaintPS(&c, window);
        return;
    }
    // Has to precede the page computation, which takes the character height from the state.
    if (s->char_widths == nullptr) FillTreeCharWidths(s, &c);
    RecomputeTreePageLines(s, object, all.bottom);
    if (s->selected == nullptr) s->selected = FirstTreeLineNode(s, object);
    if (s->stale & kTreeStaleVertical) {
        SetTreeVerticalRange(s, object);
        s->stale &= uint8_t(~kTreeStaleVertical);
    }
    // An empty update rectangle means the whole area is painted rather than nothing.
    PaintTreeRange(window, &c, s, all, invalid.Empty() ? nullptr : &update);
    if (s->stale & kTreeStaleHorizontal) {
        UpdateTreeExtent(s, object);
        s->stale &= uint8_t(~kTreeStaleHorizontal);
    }
    RecomputeTreePageLines(s, object, all.bottom);
    EndPaintPS(&c, window);
}

void SetTreeScrollPos(const WindowRecord* object, int32_t position, char bar) {
    // The scroll bars belong to the frame window, not to the client window that is painted. While
    // redraw is off the position is left as it is.
    if (!RedrawOn(object) || object->frame_handle == 0) return;
    SetScrollBarPos(winsys::Hwnd(object->frame_handle), position, bar);
}

void SetTreeScrollRange(const WindowRecord* object, int32_t maximum, int32_t page, char bar) {
    if (object == nullptr || object->frame_handle == 0) return;
    const int32_t shown = TreeProperty(object, kPropScrollBars);
    // Bit 2 of the property stands for the vertical bar and bit 1 for the horizontal one; a bar
    // the object does not have is left alone.
    if (!(shown & (bar == 'V' ? 2 : 1))) return;
    ScrollInfoRecord info;
    info.size = sizeof info;
    info.flags = 1 | 2;
    info.minimum = 0;
    info.maximum = std::max(0, maximum);
    // Clamped before the conversion, because a page of -1 would turn into 4294967295. The position
    // is not filled in here; SetTreeScrollPos handles it.
    info.page = uint32_t(std::max(0, page));
    ApplyScrollInfo(winsys::Hwnd(object->frame_handle), info, bar);
}

void ResetTreeScrollBar(const WindowRecord* object, char bar) {
    if (object == nullptr || object->frame_handle == 0) return;
    ScrollInfoRecord info;
    info.size = sizeof info;
    info.flags = 1 | 2 | 4;
    ApplyScrollInfo(winsys::Hwnd(object->frame_handle), info, bar);
}

int32_t TreeScrollPos(const WindowRecord* object, char bar) {
    // Without a frame window the tree counts as unscrolled, so the layout functions work without a
    // scroll bar.
    if (object == nullptr || object->frame_handle == 0) return 0;
    return GetScrollBarPos(winsys::Hwnd(object->frame_handle), bar);
}

void InvalidateTreeWindow(const WindowRecord* object) {
    if (RedrawOn(object) && object->client_handle != 0)
        InvalidateWindowRect(WindowOf(object), nullptr);
}

void SetTreeVerticalRange(TreeState* s, const WindowRecord* object) {
    // The maximum is the highest line number the top node may have, not the last line: 25 shown
    // lines with 10 per page give 15. A tree shorter than the page gets an empty range.
    const bool fits = s->shown_lines < s->page_lines;
    SetTreeScrollRange(object, fits ? 0 : s->shown_lines - s->page_lines, fits ? 0 : s->page_lines,
                       'V');
    SetTreeScrollPos(object, std::max(0, TreeLineNumber(s, s->top, object)), 'V');
}

void UpdateTreeExtent(TreeState* s, const WindowRecord* object) {
    const winsys::Hwnd window = WindowOf(object);
    if (!(TreeProperty(object, kPropScrollBars) & 1)) {
        ResetTreeScrollBar(object, 'H');
        return;
    }
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    int32_t extent = 0;
    // Walks every shown line of the tree, not just the page, so the cost grows with the number of
    // shown nodes.
    for (TreeNode* n = ShownTreeLine(s, object, 0); n != nullptr;
         n = FirstShownFrom(s, object, NextTreeNodeInOrder(n, false))) {
        // The rectangle already has the scroll offset subtracted; adding it back gives the
        // unscrolled width, so a right edge of 180 at offset 40 counts as 220.
        extent = std::max(extent, ComputeTreeLineRect(n, s, object).right + m.h_offset);
    }
    s->horizontal_extent = extent;
    const int32_t width = WindowWidth(window);
    // An extent of 220 in a window 200 wide gives a maximum of 20. A narrower tree gives a
    // negative number, which SetTreeScrollRange turns into 0.
    SetTreeScrollRange(object, extent - width, width, 'H');
    SetTreeScrollPos(object, 0, 'H');
    // The window height is queried after the horizontal range is set, so the vertical range below
    // is built on the height the window has now.
    RecomputeTreePageLines(s, object, WindowHeight(window));
    if (s->shown_lines - s->page_lines >= 0) {
        const int32_t maximum = s->shown_lines - s->page_lines;
        SetTreeScrollRange(object, maximum, s->page_lines, 'V');
        const int32_t position = TreeLineNumber(s, s->top, object);
        if (position > maximum) s->top = StepBackShownLines(s, object, s->top, position - maximum);
    }
    SetTreeScrollPos(object, std::max(0, TreeLineNumber(s, s->top, object)), 'V');
}

void ShiftTreeLineRects(TreeNode* first, int32_t delta) {
    // Moves the stored rectangles of a chain of siblings and, through expanded nodes only, of
    // their descendants. Nodes that were never painted have no rectangle and are passed over.
    for (TreeNode* n = first; n != nullptr; n = n->next) {
        if (n->line_rect != nullptr) {
            n->line_rect->top += delta;
            n->line_rect->bottom += delta;
        }
        if (n->show_children == kTreeExpanded) ShiftTreeLineRects(n->first_child, delta);
    }
}

void ScrollTreeLines(winsys::Hwnd window, TreeState* s, WindowRecord* object, int32_t n) {
    // A positive n moves the top node towards the start of the tree, a negative one towards its
    // end.
    if (n == 0 || s->top == nullptr) return;
    const int32_t before = TreeLineNumber(s, s->top, object);
    if (n > 0) {
        s->top = StepBackShownLines(s, object, s->top, n);
    } else {
        for (int32_t i = 0; i < -n; ++i) {
            TreeNode* next = FirstShownFrom(s, object, NextTreeNodeInOrder(s->top, false));
            // Stops at the last shown line, so asking for more lines than remain leaves the top
            // node on it.
            if (next == nullptr) break;
            s->top = next;
        }
    }
    ClampTreeTop(s, object);
    SyncTreeScrollPos(s, object);
    const int32_t moved = before - TreeLineNumber(s, s->top, object);  // > 0: contents go down
    if (moved == 0 || !RedrawOn(object) || window == 0) return;
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    const int32_t height = WindowHeight(window);
    const int32_t pixels = moved * m.pitch;
    if (std::abs(pixels) >= height) {
        InvalidateTreeWindow(object);
        return;
    }
    // The window system's y grows upwards: moving the contents down is a negative shift there.
    // It invalidates the uncovered band, which the next paint fills line by line.
    winsys::ScrollWindow(window, 0, -pixels, nullptr, nullptr);
    // The scrolled pixels are not painted again, so their stored rectangles have to move by the
    // same distance.
    ShiftTreeLineRects(s->root, pixels);
    if (moved < 0) {
        // The line that was cut off at the bottom moves up whole: it is painted again too.
        const int32_t kept = std::max(0, s->page_lines + moved) * m.pitch;
        const TopDownRect cut{0, kept, WindowWidth(window), height};
        InvalidateWindowRect(window, &cut);
    }
}

void ScrollTreeColumns(winsys::Hwnd window, TreeState* s, WindowRecord* object, int32_t position) {
    const int32_t now = TreeScrollPos(object, 'H');
    if (position == now) return;
    // The layout reads its offset from the bar, so the bar is set before the uncovered strip is
    // painted.
    SetTreeScrollPos(object, position, 'H');
    if (!RedrawOn(object) || window == 0) return;
    const int32_t pixels = now - position;  // > 0: contents go right
    if (std::abs(pixels) >= WindowWidth(window)) {
        InvalidateTreeWindow(object);
        return;
    }
    winsys::ScrollWindow(window, pixels, 0, nullptr, nullptr);
    // Only the lines of the current page are shifted; PaintTreeLine writes a line's whole
    // rectangle anew whenever it paints it.
    for (TreeNode* n = FirstShownFrom(s, object, s->top); n != nullptr;
         n = FirstShownFrom(s, object, NextTreeNodeInOrder(n, false))) {
        if (n->line_rect != nullptr) {
            n->line_rect->left += pixels;
            n->line_rect->right += pixels;
        }
        if (n == LastTreeLineInPage(s, object)) break;
    }
}

}  // namespace desktop
