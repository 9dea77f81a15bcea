/*
 * Keeps a tree's top node, scroll bars and selection in step when a node is toggled, the selection
 * leaves the page or a property changes. ToggleTreeNode is the longest path: it flips the node,
 * raises the change event, renews the ranges, then reveals new lines or repairs the selection, and
 * finally clamps the top node. An event handler can destroy the tree, so a false result from
 * RaiseTreeChange, CollapseMovesSelection or ToggleTreeNode means that the object and its state
 * must not be touched again.
 */
#include "desktop/controls/tree/tree_view.h"

#include <algorithm>

#include "desktop/controls/common_control_proc.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_paint.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

bool RedrawOn(const WindowRecord* object) {
    return object != nullptr && object->redraw_off == 0;
}

// Invalidates the full-width band from y to the window's bottom, for changes that leave the lines
// above y as they were. Does nothing while redraw is off or when there is no window.
void InvalidateFrom(const WindowRecord* object, int32_t y) {
    if (!RedrawOn(object) || object->client_handle == 0) return;
    winsys::Rect r;
    if (!winsys::QueryWindowRect(winsys::Hwnd(object->client_handle), &r)) return;
    const TopDownRect below{0, y, r.Width(), r.Height()};
    InvalidateWindowRect(winsys::Hwnd(object->client_handle), &below);
}

}  // namespace

bool TreeObjectAlive(int32_t object_id) {
    return ObjectIfAlive(object_id) != nullptr;
}

// Takes the object's id rather than its record, because the record may be gone once the handler
// returns; the id is then looked up again to tell whether the tree survived.
bool RaiseTreeChange(int32_t object_id, int32_t reason, int32_t node_index) {
    Interpreter* in = ControlInterpreter();
    if (in == nullptr) return true;  // no macro can run, so nothing can destroy the tree
    const CallArgument args[2] = {{kArgInt, reason, nullptr}, {kArgInt, node_index, nullptr}};
    CallEventCommand(*in, object_id, kTreeOnChange, true, 2, args);
    return TreeObjectAlive(object_id);
}

void SyncTreeScrollPos(TreeState* s, const WindowRecord* object) {
    SetTreeScrollPos(object, std::max(0, TreeLineNumber(s, s->top, object)), 'V');
}

// Collapsing hides the descendants, so a selection among them moves up to the collapsed node. The
// new selection is stored before the event is raised, so the handler already sees it.
bool CollapseMovesSelection(TreeState* s, TreeNode* collapsed, WindowRecord* object) {
    if (s->selected == nullptr || s->selected == collapsed) return true;
    if (!IsTreeAncestor(collapsed, s->selected)) return true;
    s->selected = collapsed;
    return RaiseTreeChange(object->id, kTreeReasonSelect, collapsed->index);
}

// Avoids blank lines at the foot of the page by stepping the top back by the shortfall: with
// page_lines 10 and b 7, it goes back 3 shown lines. A negative b leaves the top alone.
void ClampTreeTop(TreeState* s, const WindowRecord* object) {
    if (s->top == nullptr) return;
    const int32_t b = TreeLinesToPageEnd(s, s->top, object);
    if (b >= 0 && b < s->page_lines) s->top = StepBackShownLines(s, object, s->top, s->page_lines - b);
    SyncTreeScrollPos(s, object);
}

void ScrollAfterCollapse(TreeState* s, const WindowRecord* object) {
    // Once there are fewer lines than the page holds, nothing needs scrolling and the page starts
    // at the first shown line.
    if (s->shown_lines < s->page_lines)
        s->top = FirstShownFrom(s, object, FirstTreeLineNode(s, object));
    SyncTreeScrollPos(s, object);
}

// When the expanded lines run past the page, the top node moves down so that the last new line
// becomes the last whole line, as far as the node itself stays on the page.
void RevealExpandedChildren(TreeState* s, TreeNode* node, const WindowRecord* object) {
    const int32_t n = CountShownDescendants(s, object, node, false);
    // The node and its n descendants fill the page or overrun it, so the node itself becomes the
    // top line and as many descendants as fit follow.
    if (n + 1 >= s->page_lines) {
        s->top = FirstShownFrom(s, object, node);
        SyncTreeScrollPos(s, object);
        InvalidateTreeWindow(object);
        return;
    }
    const int32_t d = TreeLinesFromTop(s, node, object);
    const int32_t k = n + d - s->page_lines + 1;
    if (k <= 0) {
        const TreeMetrics m = ComputeTreeMetrics(s, object);
        InvalidateFrom(object, std::max(0, d) * m.pitch);
        return;
    }
    for (int32_t i = 0; i < k && s->top != nullptr; ++i) {
        TreeNode* next = FirstShownFrom(s, object, NextTreeNodeInOrder(s->top, false));
        // Stops on the last shown node, so the top never becomes null by running off the end.
        if (next == nullptr) break;
        s->top = next;
    }
    SyncTreeScrollPos(s, object);
    InvalidateTreeWindow(object);
}

bool ScrollTreeToSelection(TreeState* s, const WindowRecord* object) {
    if (s->selected == nullptr) return false;
    const int32_t from_top = TreeLinesFromTop(s, s->selected, object);
    if (from_top >= 0 && from_top <= s->page_lines - 1) return false;
    if (from_top < 0) {
        s->top = FirstShownFrom(s, object, s->selected);
    } else {
        for (int32_t i = 0; i < from_top - s->page_lines + 1 && s->top != nullptr; ++i) {
            TreeNode* next = FirstShownFrom(s, object, NextTreeNodeInOrder(s->top, false));
            if (next == nullptr) break;
            s->top = next;
        }
    }
    ClampTreeTop(s, object);
    SyncTreeScrollPos(s, object);
    InvalidateTreeWindow(object);
    return true;
}

bool ToggleTreeNode(WindowRecord* object, TreeState* s, TreeNode* node, bool quiet) {
    if (node == nullptr) return true;
    const int32_t id = object->id;
    // Read before the flip, which can change the line numbering; it is compared with the new
    // maximum further down.
    const int32_t old_position = std::max(0, TreeLineNumber(s, s->top, object));
    const bool flipped = FlipTreeNodeState(s, node);
    if (!quiet) {
        // The state is read after the flip, so the reason names what the node has become. The leaf
        // reason needs both a refused flip and no children.
        const int32_t reason = node->show_children == kTreeExpanded ? kTreeReasonExpand
                               : !flipped && node->first_child == nullptr ? kTreeReasonLeaf
                                                                          : kTreeReasonCollapse;
        TreeNode* top = s->top;
        if (!RaiseTreeChange(id, reason, node->index)) return false;
        // A handler that scrolled the tree does not move the page of this toggle; the node it
        // held is put back only while it is still a node of the tree.
        if (top == nullptr || IsHandleValid(&s->nodes, top->index)) s->top = top;
    }
    // The event is raised even for a node that did not flip, but the layout then needs no work.
    if (!flipped) return true;
    const int32_t maximum = std::max(0, s->shown_lines - s->page_lines);
    SetTreeVerticalRange(s, object);
    UpdateTreeExtent(s, object);
    SyncTreeScrollPos(s, object);
    // A shorter tree can leave the old position beyond the new end. With 30 shown lines and a page
    // of 10 the maximum is 20, so an old position of 25 steps the top back 5 lines.
    if (old_position >= maximum && old_position > 0 && s->top != nullptr) {
        s->top = StepBackShownLines(s, object, s->top, old_position - maximum);
        SyncTreeScrollPos(s, object);
    }
    const bool expanded = node->show_children == kTreeExpanded;
    if (TreeProperty(object, kPropFullRow) != 0) {
        if (object->client_handle != 0)
            PaintTreeLine(winsys::Hwnd(object->client_handle), s, node, nullptr, false, false);
    } else if (expanded) {
        RevealExpandedChildren(s, node, object);
    } else {
        ScrollAfterCollapse(s, object);
        // This may raise a second event, so the tree can disappear here even though it survived
        // the first one.
        if (!CollapseMovesSelection(s, node, object)) return false;
        if (s->selected != nullptr && IsTreeAncestor(node, s->selected)) {
            s->top = FirstShownFrom(s, object, node->parent);
            if (node->parent == s->root && TreeShowsRoot(object)) s->top = nullptr;
        }
    }
    ClampTreeTop(s, object);
    s->stale |= kTreeStaleHorizontal;
    s->connectors_stale = 1;
    InvalidateTreeWindow(object);
    SyncTreeScrollPos(s, object);
    return true;
}

void RefreshTreeView(WindowRecord* object, bool quiet) {
    TreeState* s = TreeStateOf(object);
    if (s == nullptr || s->root == nullptr || IsTreeSampleState(s)) return;
    // A root that is not shown has no line and cannot head the page; its first child takes over,
    // or null when the tree is empty.
    if (s->top == s->root && !TreeShowsRoot(object)) s->top = s->root->first_child;
    MeasureTreeButtons(s, object);
    s->connectors_stale = 1;
    // With redraw off the ranges are left as they are, while the scroll position below is still
    // set.
    if (RedrawOn(object)) {
        SetTreeVerticalRange(s, object);
        UpdateTreeExtent(s, object);
    }
    SyncTreeScrollPos(s, object);
    if (!quiet) InvalidateTreeWindow(object);
}

// Runs after the new value is stored: TreeShowsRoot reads the new setting, and `old` is the only
// trace of the previous one.
void TreePropertyStored(WindowRecord* object, int32_t property, int32_t old) {
    TreeState* s = TreeStateOf(object);
    if (s == nullptr || IsTreeSampleState(s)) return;
    if (property == kPropCollapsedButton || property == kPropExpandedButton) {
        MeasureTreeButtons(s, object);
        // The collapsed button's height is one of the inputs to the line height, so the buttons
        // are measured first.
        s->line_height = TreeLineHeight(s);
    }
    if (property == kPropShowRoot && s->root != nullptr && (old != 0) != TreeShowsRoot(object) &&
        !(s->root->flags & kTreeNodeHidden)) {
        // The root's own line comes or goes; the count would be off by one otherwise.
        s->shown_lines += TreeShowsRoot(object) ? 1 : -1;
        if (!TreeShowsRoot(object)) {
            // With its line gone, the root can be neither top nor selected; both move on to the
            // first shown node from there.
            if (s->top == s->root) s->top = FirstShownFrom(s, object, s->root);
            if (s->selected == s->root) s->selected = FirstShownFrom(s, object, s->root);
        }
    }
    s->connectors_stale = 1;
    // Both ranges are only marked here and worked out at the next paint, so several property
    // changes in a row cost one recalculation.
    s->stale |= kTreeStaleVertical | kTreeStaleHorizontal;
    InvalidateTreeWindow(object);
}

}  // namespace desktop
