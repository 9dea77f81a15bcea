/*
 * Implements the macro built-ins that walk, edit, sort, search, scroll and refresh the current
 * tree control. A body starts with Begin, which pops the arguments and finds the tree, then turns
 * node arguments into pointers through Call::Node, works on the shared TreeState and usually
 * pushes a result. The selection and top line in that state are raw node pointers, so they are
 * moved before nodes are deleted. Selection events can destroy the tree, so their result is
 * checked before the state is used again. InstallTreeBuiltins binds the bodies to their opcodes
 * and has to run before macros can reach them.
 */
#include "desktop/controls/tree/tree_builtins.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_names.h"
#include "common/object_types.h"
#include "desktop/controls/tree/tree_api.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_paint.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/controls/tree/tree_view.h"
#include "desktop/objects/builtins/column_stop_builtins.h"
#include "desktop/objects/properties/tree_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/installed/tree_control_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

constexpr int32_t kMaxArguments = 8;

// Sort option bits.
constexpr int32_t kSortOptionNoCase = 1, kSortOptionPaths = 2, kSortOptionNumbers = 4,
                  kSortOptionDescending = 8, kSortOptionParentsFirst = 16, kSortOptionUnique = 32;
// Find option bits.
constexpr int32_t kFindNoCase = 1, kFindPrefix = 2, kFindNext = 4, kFindSubtree = 8;

// The popped arguments of one call with the tree it works on. `ok` is false once the macro was
// halted (wrong object or argument).
struct Call {
    ValueMemory* vm = nullptr;
    int32_t count = 0;
    int32_t cells[kMaxArguments] = {};
    // Tells which arguments are variables; QueryNode and Selection write results only into those.
    bool variable[kMaxArguments] = {};
    WindowRecord* object = nullptr;
    // Null when the tree has no state or only the sample state. A successful Node() call proves
    // that it is set, which is why several bodies use c.s afterwards without testing it.
    TreeState* s = nullptr;
    bool ok = true;

    // A missing argument gives the fallback, so a body can tell "not given" from 0 by passing -1.
    int32_t Int(int32_t i, int32_t fallback = 0) const {
        int32_t v = fallback;
        if (i < count) CellNumber(vm, cells[i], &v);
        return v;
    }
    std::string Text(int32_t i) const { return i < count ? CellText(vm, cells[i]) : std::string(); }
    // The node of argument i; null with the macro halted (-3015) when it names none.
    TreeNode* Node(int32_t i) {
        int32_t index = -1;
        // An absent argument, a value that is no number, a tree without state and an invalid index
        // all end here. Callers must test `ok` before they use the pointer.
        if (i >= count || CellNumber(vm, cells[i], &index) != 0 || s == nullptr ||
            !IsHandleValid(&s->nodes, index)) {
            HaltValueError(vm, kErrInvalidArgument);
            ok = false;
            return nullptr;
        }
        return static_cast<TreeNode*>(GetHandleRecord(&s->nodes, index));
    }
};

Call Begin(Interpreter& in, int32_t argc) {
    Call c;
    c.vm = in.vm;
    c.count = std::min(argc, kMaxArguments);
    // The full argc goes in beside the capacity, because c.count has already been cut to
    // kMaxArguments.
    PopArgumentCells(c.vm, argc, c.cells, kMaxArguments, c.variable);
    c.object = CurrentWindow();
    if (c.object == nullptr || c.object->object_type != kTypeTree) {
        HaltValueError(c.vm, kErrNotAllowedOnObject);
        c.ok = false;
        return c;
    }
    c.s = TreeStateOf(c.object);
    // The sample state is treated like no state at all, so the bodies neither report nor change
    // its nodes.
    if (IsTreeSampleState(c.s)) c.s = nullptr;
    return c;
}

int32_t IndexOf(const TreeNode* n) {
    return n != nullptr ? n->index : -1;
}

// Turns option letters into bits by their position in `letters`, ignoring case and unknown
// letters. With "IFNDPU", the text "du" gives 8 for D and 32 for U, so 40.
int32_t ParseLetters(const std::string& text, const char* letters) {
    int32_t bits = 0;
    for (char ch : text) {
        const char* at = std::strchr(letters, std::toupper(uint8_t(ch)));
        // The test for 0 matters because strchr also finds the terminating null, which would set a
        // bit just past the last letter.
        if (ch != 0 && at != nullptr) bits |= 1 << (at - letters);
    }
    return bits;
}

int32_t ParseSortOptions(const std::string& t) { return ParseLetters(t, "IFNDPU"); }
int32_t ParseFindOptions(const std::string& t) { return ParseLetters(t, "IPST"); }
int32_t ParseHOption(const std::string& t) { return ParseLetters(t, "H"); }

bool RedrawOn(const WindowRecord* object) { return object->redraw_off == 0; }

winsys::Hwnd WindowOf(const WindowRecord* object) { return winsys::Hwnd(object->client_handle); }

// Paints one line at once, but only when there is a window, redrawing is on and the node currently
// takes a line. Callers may pass null, for instance when there was no earlier selection.
void RepaintLine(Call& c, TreeNode* n) {
    if (n != nullptr && c.object->client_handle != 0 && RedrawOn(c.object) &&
        TakesTreeLine(c.s, c.object, n))
        PaintTreeLine(WindowOf(c.object), c.s, n, nullptr, false, false);
}

void RepaintConnectorsAndButtons(Call& c) {
    if (c.object->client_handle == 0 || !RedrawOn(c.object) ||
        TreeProperty(c.object, kPropFullRow) != 0)
        return;
    PaintTreeConnectors(c.s, WindowOf(c.object), nullptr);
    PaintTreeButtons(WindowOf(c.object), c.s, nullptr);
}

// Raises the selection event; false when the tree is gone afterwards.
bool SelectionEvent(Call& c) {
    return RaiseTreeChange(c.object->id, kTreeReasonSelect, IndexOf(c.s->selected));
}

int TreeSortCompare(int32_t flags, const char* a, const char* b) {
    // Swapping the operands reverses the whole comparison, including the place of null keys: they
    // come first in ascending order and last in descending order.
    if (flags & kSortOptionDescending) std::swap(a, b);
    if (a == nullptr || b == nullptr) return a == b ? 0 : a == nullptr ? -1 : 1;
    int r = 0;
    // The comparison kinds exclude each other: ignoring case wins over paths, and paths win over
    // numbers.
    if (flags & kSortOptionNoCase) {
        r = CompareNoCase(a, b);
    } else if (flags & kSortOptionPaths) {
        r = ComparePaths(a, b);
    } else if (flags & kSortOptionNumbers) {
        char *ea = nullptr, *eb = nullptr;
        const long long na = std::strtoll(a, &ea, 10), nb = std::strtoll(b, &eb, 10);
        // Two strings compare as numbers only if both are non-empty and are digits to their end,
        // so "9" comes before "10", whereas strcmp would put "10" first.
        r = *a != 0 && *ea == 0 && *b != 0 && *eb == 0 ? (na > nb) - (na < nb) : std::strcmp(a, b);
    } else {
        r = std::strcmp(a, b);
    }
    return (r > 0) - (r < 0);
}

// The texts are copied here once, so the comparisons need not read the cells again and still work
// in the duplicate pass after a node has been deleted.
struct SortKeys {
    TreeNode* node;
    std::string caption, info;
    bool has_info;
    // Index in the original child list, the last tie-breaker.
    size_t position;
};

int CompareKeys(const SortKeys& a, const SortKeys& b, bool by_info, int32_t primary,
                int32_t secondary, bool has_secondary) {
    const auto key = [&](const SortKeys& k, bool info) {
        // A node without user info has a null key, which TreeSortCompare keeps apart from an empty
        // text.
        return info ? (k.has_info ? k.info.c_str() : nullptr) : k.caption.c_str();
    };
    if (int r = TreeSortCompare(primary, key(a, by_info), key(b, by_info))) return r;
    // The secondary comparison uses the other key: the caption when sorting by info, and the info
    // when sorting by caption.
    if (has_secondary) return TreeSortCompare(secondary, key(a, !by_info), key(b, !by_info));
    return 0;
}

void SortChildren(Call& c, bool by_info) {
    TreeNode* node = c.Node(0);
    if (!c.ok) return;
    const std::string first = c.Text(1), second = c.Text(2);
    const int32_t primary = ParseSortOptions(first);
    const bool has_secondary = !second.empty();
    const int32_t secondary = ParseSortOptions(second);
    if (node->first_child == nullptr) return;
    std::vector<SortKeys> keys;
    for (TreeNode* ch = node->first_child; ch != nullptr; ch = ch->next) {
        SortKeys k{ch, ch->caption ? ch->caption : "", "", ch->user_info != 0, keys.size()};
        if (k.has_info) k.info = CellText(c.vm, ch->user_info);
        keys.push_back(std::move(k));
    }
    const auto order = [&](const SortKeys& a, const SortKeys& b) {
        if (primary & kSortOptionParentsFirst) {
            // Parents come first: if exactly one of the two is a leaf, a goes ahead when b is that
            // leaf. This is decided before any key and is not reversed by the descending option.
            const bool la = a.node->show_children == kTreeLeaf, lb = b.node->show_children == kTreeLeaf;
            if (la != lb) return lb;
        }
        if (int r = CompareKeys(a, b, by_info, primary, secondary, has_secondary)) return r < 0;
        // Equal keys keep the order in which a refresh took back or added the nodes, and after
        // that their old position. Both stay ascending even in a descending sort.
        if (a.node->reuse_sequence != b.node->reuse_sequence)
            return a.node->reuse_sequence < b.node->reuse_sequence;
        return a.position < b.position;
    };
    bool sorted = true, equal_pair = false;
    // One pass over neighbours finds out whether anything has to change. A list already in order,
    // with no duplicates to remove, returns without touching links or window.
    for (size_t i = 1; i < keys.size(); ++i) {
        if (order(keys[i], keys[i - 1])) sorted = false;
        if (CompareKeys(keys[i - 1], keys[i], by_info, primary, secondary, has_secondary) == 0)
            equal_pair = true;
    }
    if (sorted && (!(primary & kSortOptionUnique) || !equal_pair)) return;
    std::stable_sort(keys.begin(), keys.end(), order);
    // The sibling chain is rebuilt completely before duplicates are deleted, so that
    // DeleteTreeNode works on consistent prev and next links.
    node->first_child = keys.front().node;
    for (size_t i = 0; i < keys.size(); ++i) {
        keys[i].node->prev = i > 0 ? keys[i - 1].node : nullptr;
        keys[i].node->next = i + 1 < keys.size() ? keys[i + 1].node : nullptr;
    }
    bool moved = false;
    if (primary & kSortOptionUnique) {
        size_t kept = 0;
        for (size_t i = 1; i < keys.size(); ++i) {
            // Compares with the last survivor, not simply the previous entry, which may be gone.
            // For a, a, b the second a is deleted while kept stays 0, then b differs and kept
            // becomes 2. With a secondary sort both keys must be equal.
            if (CompareKeys(keys[kept], keys[i], by_info, primary, secondary, has_secondary) == 0) {
                moved |= MoveOffDeletedNode(keys[i].node, &c.s->selected) != 0;
                moved |= MoveOffDeletedNode(keys[i].node, &c.s->top) != 0;
                DeleteTreeNode(c.s, c.object, keys[i].node);
            } else {
                kept = i;
            }
        }
        c.s->connectors_stale = 1;
    }
    // The new order is visible only if the node is shown and expanded; otherwise no scrolling or
    // painting is needed.
    if (IsTreeNodeShown(node) && node->show_children == kTreeExpanded) {
        ClampTreeTop(c.s, c.object);
        SyncTreeScrollPos(c.s, c.object);
        c.s->connectors_stale = 1;
        InvalidateTreeWindow(c.object);
    }
    // Comes last, because the event may destroy the tree.
    if (moved) {
        ScrollTreeToSelection(c.s, c.object);
        SelectionEvent(c);
    }
}

// Without the prefix option the lengths must agree: "ab" matches "abc" only as a prefix. An empty
// `want` is a prefix of any text, but a null text matches nothing.
bool TextMatches(const char* have, const std::string& want, int32_t options) {
    if (have == nullptr) return false;
    const size_t n = want.size();
    const bool prefix = (options & kFindPrefix) != 0;
    if (!prefix && std::strlen(have) != n) return false;
    if (std::strlen(have) < n) return false;
    for (size_t i = 0; i < n; ++i) {
        const int a = uint8_t(have[i]), b = uint8_t(want[i]);
        if ((options & kFindNoCase) ? std::tolower(a) != std::tolower(b) : a != b) return false;
    }
    return true;
}

// The next candidate of a search in pre-order that never leaves the subtree of `start`.
TreeNode* NextInSubtree(TreeNode* n, const TreeNode* start, bool enter) {
    if (enter && n->first_child != nullptr) return n->first_child;
    // Climbs until an ancestor has a next sibling and stops at start, so the siblings of start are
    // never reached. If start has the children A and B, and A has the child A1, the walk goes A,
    // A1, B and then ends. With `enter` false, A1 is skipped.
    for (TreeNode* a = n; a != nullptr && a != start; a = a->parent) {
        if (a->next != nullptr) return a->next;
    }
    return nullptr;
}

// ---- The bodies ------------------------------------------------------------------------

int Add(Interpreter& in, int32_t argc) {  // 517
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    const std::string caption = c.Text(1);
    // Window 0 means the current object, which Begin has already checked. An omitted node becomes
    // -1 and an omitted state becomes 1. Errors come back as negative numbers and halt the macro,
    // while an index is pushed.
    const int32_t r = NXTREEADDITEM(0, c.Int(0, -1), caption.c_str(), c.Int(2), c.Int(3), c.Int(4),
                                    c.count > 5 ? c.Int(5) : 1, c.Int(6));
    if (r < 0) return HaltValueError(c.vm, r);
    return PushInt(c.vm, r);
}

int MoveSelectionLine(Interpreter& in, int32_t argc, bool down) {  // 519, 520
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr || c.s->selected == nullptr) return PushInt(c.vm, kErrBottomOfFile);
    // Brings the old selection into view first, so the line distance computed below starts from a
    // view that contains it.
    ScrollTreeToSelection(c.s, c.object);
    TreeNode* old = c.s->selected;
    TreeNode* n = old;
    do {
        // Nodes that take no line, such as those under a collapsed parent, are stepped over.
        n = down ? NextTreeNodeInOrder(n, false) : PrevTreeNodeInOrder(c.s, c.object, n, 1);
    } while (n != nullptr && !TakesTreeLine(c.s, c.object, n));
    if (n == nullptr) return PushInt(c.vm, kErrBottomOfFile);
    c.s->selected = n;
    const int32_t from_top = TreeLinesFromTop(c.s, n, c.object);
    if (from_top >= 0 && from_top <= c.s->page_lines - 1) {
        RepaintLine(c, n);
        RepaintLine(c, old);
    } else {
        ScrollTreeToSelection(c.s, c.object);
    }
    if (!SelectionEvent(c)) return 0;
    return PushInt(c.vm, 0);
}

int NextLine(Interpreter& in, int32_t argc) { return MoveSelectionLine(in, argc, true); }
int PrevLine(Interpreter& in, int32_t argc) { return MoveSelectionLine(in, argc, false); }

int Current(Interpreter& in, int32_t argc) {  // 521
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, -1);
    // Asking for the current node also establishes one: without a selection the first line is
    // stored as selected, and no event is raised.
    if (c.s->selected == nullptr) c.s->selected = FirstTreeLineNode(c.s, c.object);
    if (c.s->selected == nullptr) return PushInt(c.vm, -1);
    // A root that is not shown cannot be the current line, so its first child takes over.
    if (c.s->selected == c.s->root && !TreeShowsRoot(c.object) && c.s->root->first_child != nullptr)
        c.s->selected = c.s->root->first_child;
    return PushInt(c.vm, c.s->selected->index);
}

int SetInfo(Interpreter& in, int32_t argc) {  // 522
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    if (c.count < 2) return HaltValueError(c.vm, kErrInvalidArgument);
    // The node needs a cell of its own, because the argument is the caller's value. The new cell
    // is freed on each failure below; once NXTREESETUSERINFO returns 0 the node owns it.
    const int32_t cell = AllocCell(c.vm);
    if (cell == 0) return HaltValueError(c.vm, kErrInsufficientMemory);
    SetCellInt(c.vm, cell, 0);
    if (const int r = AssignValue(c.vm, cell, c.cells[1]); r != 0) {
        FreeCell(c.vm, cell);
        return HaltValueError(c.vm, r);
    }
    const int r = NXTREESETUSERINFO(0, n->index, cell);
    if (r != 0) {
        FreeCell(c.vm, cell);
        return HaltValueError(c.vm, r);
    }
    return 0;
}

int Info(Interpreter& in, int32_t argc) {  // 523
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushBytes(c.vm, "", 0);
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    if (n->user_info == 0) return PushBytes(c.vm, "", 0);
    return PushCellCopy(c.vm, n->user_info);
}

// The link is a template parameter, so one body serves child, previous, next and parent. The table
// in InstallTreeBuiltins picks the member, and a null link is pushed as -1.
template <TreeNode* TreeNode::*kLink>
int Link(Interpreter& in, int32_t argc) {  // 524 to 527
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, -1);
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    return PushInt(c.vm, IndexOf(n->*kLink));
}

int SetNode(Interpreter& in, int32_t argc) {  // 528
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    const int8_t state = int8_t(c.Int(1));
    // Only a switch to or from the expanded state counts as a change here, since that is what adds
    // or removes lines below the node.
    bool changed = (n->show_children == kTreeExpanded) != (state == kTreeExpanded);
    if (changed) {
        c.s->stale |= kTreeStaleHorizontal;
        c.s->connectors_stale = 1;
    }
    StoreTreeNodeState(c.s, n, state);
    if (c.count > 4) {
        // StoreTreeNodeFlags returns the bits that changed. A change of the hidden bit moves other
        // lines and needs the whole window, while the selected bit affects this line alone. Flags
        // stay as they are when the argument is omitted.
        const uint8_t changed_flags = StoreTreeNodeFlags(c.s, c.object, n, uint8_t(c.Int(4)));
        if (changed_flags & kTreeNodeHidden) InvalidateTreeWindow(c.object);
        if (changed_flags & kTreeNodeSelected) RepaintLine(c, n);
    }
    const int32_t collapsed = c.Int(2), expanded = c.Int(3);
    // A picture that is omitted, 0 or negative keeps the present one.
    if (c.count > 2 && collapsed > 0 && collapsed != n->collapsed_picture) {
        n->collapsed_picture = int16_t(collapsed);
        changed = true;
    }
    if (c.count > 3 && expanded > 0 && expanded != n->expanded_picture) {
        n->expanded_picture = int16_t(expanded);
        changed = true;
    }
    if (RedrawOn(c.object)) {
        SetTreeVerticalRange(c.s, c.object);
        UpdateTreeExtent(c.s, c.object);
    }
    ScrollAfterCollapse(c.s, c.object);
    // Copied now because the object may be gone once the collapse has moved the selection;
    // TreeObjectAlive is asked with this id further down.
    const int32_t id = c.object->id;
    // A full-row tree draws no buttons or connectors: the node's own line is all that changes.
    const bool full_row = TreeProperty(c.object, kPropFullRow) != 0;
    if (n->show_children == kTreeExpanded && TakesTreeLine(c.s, c.object, n)) {
        if (full_row) RepaintLine(c, n);
        if (c.s->top == nullptr) c.s->top = FirstTreeLineNode(c.s, c.object);
        if (changed) InvalidateTreeWindow(c.object);
    } else {
        ClampTreeTop(c.s, c.object);
        // A collapse can hide the selected node, so the selection may have to move. On false the
        // body ends without using the tree again.
        if (!CollapseMovesSelection(c.s, n, c.object)) return 0;
        if (changed && !full_row) InvalidateTreeWindow(c.object);
        // The top line must not stay on a node that the collapse has hidden. The search for a new
        // one starts at the parent, or at the node itself if the parent is a root that is not
        // shown and so has no line.
        if (IsTreeAncestor(n, c.s->top)) {
            c.s->top = n->parent == c.s->root && !TreeShowsRoot(c.object)
                           ? FirstShownFrom(c.s, c.object, n)
                           : FirstShownFrom(c.s, c.object, n->parent != nullptr ? n->parent : n);
        }
    }
    if (!TreeObjectAlive(id)) return 0;
    SyncTreeScrollPos(c.s, c.object);
    if (full_row) RepaintLine(c, n);
    if (changed) ScrollTreeToSelection(c.s, c.object);
    c.s->stale |= kTreeStaleHorizontal;
    return 0;
}

int QueryNode(Interpreter& in, int32_t argc) {  // 529
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return 0;
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    const int32_t values[5] = {n->show_children, n->expanded_picture, n->collapsed_picture,
                               n->flags, TreeLineNumber(c.s, n, c.object)};
    // Argument i receives values[i - 1], so the state goes to argument 1 and the line number to
    // argument 5. Arguments that are not variables are skipped, which lets a macro ask for some
    // values only.
    for (int32_t i = 1; i < c.count && i <= 5; ++i) {
        if (c.variable[i]) SetCellInt(c.vm, c.cells[i], values[i - 1]);
    }
    return 0;
}

int SetCaption(Interpreter& in, int32_t argc) {  // 530
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    const std::string caption = c.Text(1);
    // An unchanged caption returns early and so avoids a repaint.
    if (n->caption != nullptr && caption == n->caption) return 0;
    char* old = n->caption;
    n->caption = CopyTreeCaption(caption.c_str());
    // The old text is freed only after the node points to the copy, so the node never refers to
    // freed memory.
    FreeTreeCaption(old);
    c.s->stale |= kTreeStaleHorizontal;
    if (TakesTreeLine(c.s, c.object, n) && c.object->client_handle != 0 && RedrawOn(c.object)) {
        PaintTreeLine(WindowOf(c.object), c.s, n, nullptr, false, false);
        PaintTreeConnectors(c.s, WindowOf(c.object), nullptr);
        PaintTreeButtons(WindowOf(c.object), c.s, nullptr);
    }
    return 0;
}

int Caption(Interpreter& in, int32_t argc) {  // 531
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, -1);
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    return n->caption != nullptr ? PushZString(c.vm, n->caption) : PushBytes(c.vm, "", 0);
}

int FirstLine(Interpreter& in, int32_t argc) {  // 532
    Call c = Begin(in, argc);
    if (!c.ok || c.s == nullptr || c.s->selected == nullptr || c.s->top == nullptr) return 0;
    TreeNode* first = FirstShownFrom(c.s, c.object, FirstTreeLineNode(c.s, c.object));
    if (first == nullptr) return 0;
    // There is nothing to do only if the first line is selected and also at the top; a selected
    // first line that is scrolled out of view still goes on.
    if (c.s->selected == first && TreeLineNumber(c.s, c.s->top, c.object) == 0) return 0;
    c.s->selected = c.s->top = first;
    InvalidateTreeWindow(c.object);
    SetTreeScrollPos(c.object, 0, 'V');
    SelectionEvent(c);
    return 0;
}

int LastLine(Interpreter& in, int32_t argc) {  // 533
    Call c = Begin(in, argc);
    if (!c.ok || c.s == nullptr) return 0;
    TreeNode* last = LastShownTreeNode(c.s, c.object);
    if (last == nullptr || last == c.s->selected) return 0;
    c.s->selected = last;
    // Puts the last node on the bottom line of the page: with page_lines 10 the top lies 9 shown
    // lines above it.
    c.s->top = StepBackShownLines(c.s, c.object, last, c.s->page_lines - 1);
    InvalidateTreeWindow(c.object);
    SyncTreeScrollPos(c.s, c.object);
    SelectionEvent(c);
    return 0;
}

int PageSelection(Interpreter& in, int32_t argc, bool down) {  // 545, 546
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr || c.s->selected == nullptr) return PushInt(c.vm, down ? kErrBottomOfFile : kErrTopOfFile);
    TreeNode* end = down ? LastShownTreeNode(c.s, c.object)
                         : FirstShownFrom(c.s, c.object, FirstTreeLineNode(c.s, c.object));
    if (c.s->selected == end) return PushInt(c.vm, down ? kErrBottomOfFile : kErrTopOfFile);
    TreeNode* n = c.s->selected;
    TreeNode* reached = n;
    // Moves one line less than a page, so that one line of the old view remains: 9 lines for
    // page_lines 10. The lower bound of 1 keeps a very small window moving.
    for (int32_t passed = 0; passed < std::max(1, c.s->page_lines - 1);) {
        n = down ? NextTreeNodeInOrder(n, false) : PrevTreeNodeInOrder(c.s, c.object, n, 1);
        if (n == nullptr) break;
        if (TakesTreeLine(c.s, c.object, n)) {
            // Remembers the last node that took a line. If the walk runs out of nodes before a
            // full page, the selection stops there.
            reached = n;
            ++passed;
        }
    }
    c.s->selected = reached;
    const int32_t id = c.object->id;
    // If ScrollTreeToSelection did not scroll, the top is set here: paging down leaves the reached
    // node on the bottom line, paging up on the top line. The window is repainted only if the tree
    // survives the event.
    if (!ScrollTreeToSelection(c.s, c.object)) {
        c.s->top = down ? StepBackShownLines(c.s, c.object, reached, c.s->page_lines - 1) : reached;
        SyncTreeScrollPos(c.s, c.object);
        if (!SelectionEvent(c)) return 0;
        if (TreeObjectAlive(id)) InvalidateTreeWindow(c.object);
        return PushInt(c.vm, 0);
    }
    if (!SelectionEvent(c)) return 0;
    return PushInt(c.vm, 0);
}

int PageUp(Interpreter& in, int32_t argc) { return PageSelection(in, argc, false); }
int PageDown(Interpreter& in, int32_t argc) { return PageSelection(in, argc, true); }

int Select(Interpreter& in, int32_t argc) {  // 547
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, kErrStringNotFound);
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    if (n == c.s->selected) {
        ScrollTreeToSelection(c.s, c.object);
        return PushInt(c.vm, 0);
    }
    TreeNode* old = c.s->selected;
    c.s->selected = n;
    if (!SelectionEvent(c)) return PushInt(c.vm, 0);
    bool expanded_any = false;
    // Each ancestor below the root is made visible and expanded, since one closed or hidden
    // ancestor is enough to keep the selected node off the screen.
    for (TreeNode* a = n->parent; a != nullptr && a != c.s->root; a = a->parent) {
        if (a->show_children < kTreeExpanded || (a->flags & kTreeNodeHidden)) {
            StoreTreeNodeFlags(c.s, c.object, a, uint8_t(a->flags & ~kTreeNodeHidden));
            StoreTreeNodeState(c.s, a, kTreeExpanded);
            expanded_any = true;
        }
    }
    if (expanded_any) {
        c.s->connectors_stale = 1;
        SetTreeVerticalRange(c.s, c.object);
        UpdateTreeExtent(c.s, c.object);
    }
    const bool scrolled = ScrollTreeToSelection(c.s, c.object);
    if (!scrolled) SyncTreeScrollPos(c.s, c.object);
    // Expanding shifts the lines below and needs the whole window. Otherwise only the old and new
    // lines differ, along with the connectors and buttons painted over them.
    if (RedrawOn(c.object) && !scrolled) {
        if (expanded_any) {
            InvalidateTreeWindow(c.object);
        } else {
            RepaintLine(c, old);
            RepaintLine(c, n);
            RepaintConnectorsAndButtons(c);
        }
    }
    return PushInt(c.vm, 0);
}

int Depth(Interpreter& in, int32_t argc) {  // 558
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, kErrStringNotFound);
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    return PushInt(c.vm, TreeNodeDepth(n));
}

int Sort(Interpreter& in, int32_t argc) {  // 562
    Call c = Begin(in, argc);
    if (c.ok) SortChildren(c, false);
    return 0;
}

int SortByInfo(Interpreter& in, int32_t argc) {  // 563
    Call c = Begin(in, argc);
    if (c.ok) SortChildren(c, true);
    return 0;
}

int Find(Interpreter& in, int32_t argc) {  // 564
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, -1);
    TreeNode* given = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    const std::string caption = c.Text(1);
    const int32_t options = ParseFindOptions(c.Text(2));
    // Decided by the argument count, not by the text, so an empty info argument is still a
    // condition to be met.
    const bool with_info = c.count > 3;
    const std::string info = c.Text(3);
    TreeNode* start = nullptr;
    TreeNode* candidate = nullptr;
    if (!(options & kFindNext)) {
        // Remembers where the search began, for later calls with the next option. An index is kept
        // instead of a pointer, so that IsHandleValid can tell when the node no longer exists; the
        // root then takes its place.
        c.s->search_start = given->index;
        start = given;
        candidate = given->first_child;
    } else {
        start = IsHandleValid(&c.s->nodes, c.s->search_start)
                    ? static_cast<TreeNode*>(GetHandleRecord(&c.s->nodes, c.s->search_start))
                    : c.s->root;
        if (!(options & kFindSubtree)) {
            candidate = given->next;  // only the start node's children are candidates
            // Continuing makes sense only from a child of the start node. If the search began at R
            // with the children A and B, passing A resumes at B.
            if (given->parent != start) candidate = nullptr;
        } else {
            candidate = NextInSubtree(given, start, true);
        }
    }
    for (TreeNode* n = candidate; n != nullptr;) {
        // Hidden nodes never match. If info was given, the node must have user info that matches
        // under the same options as the caption.
        bool match = !(n->flags & kTreeNodeHidden);
        if (match && with_info) {
            match = n->user_info != 0 && TextMatches(CellText(c.vm, n->user_info).c_str(), info, options);
        }
        if (match) match = TextMatches(n->caption, caption, options);
        if (match) return PushInt(c.vm, n->index);
        n = (options & kFindSubtree) ? NextInSubtree(n, start, TakesTreeLine(c.s, c.object, n) || n == start || IsTreeNodeShown(n))
                                     : n->next;
    }
    return PushInt(c.vm, -1);
}

int Scroll(Interpreter& in, int32_t argc) {  // 566
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, -1);
    const int32_t now = std::max(0, TreeLineNumber(c.s, c.s->top, c.object));
    if (c.count > 0) {
        const int32_t wanted = c.Int(0, -1);
        // A negative or omitted line only queries the position, and the present line needs no
        // move.
        if (wanted >= 0 && wanted != now) {
            ClampTreeTop(c.s, c.object);
            if (c.s->top != nullptr) {
                // Only the lines the move uncovers are painted again.
                ScrollTreeLines(WindowOf(c.object), c.s, c.object, now - wanted);
            } else if (TreeNode* line = ShownTreeLine(c.s, c.object, wanted)) {
                c.s->top = line;
                ClampTreeTop(c.s, c.object);
                SyncTreeScrollPos(c.s, c.object);
                InvalidateTreeWindow(c.object);
            }
        }
    }
    // Read after the move, so the result is the new position. Without a frame, or with redrawing
    // off, it is computed from the top node instead of taken from the scroll bar.
    if (RedrawOn(c.object) && c.object->frame_handle != 0)
        return PushInt(c.vm, TreeScrollPos(c.object, 'V'));
    return PushInt(c.vm, std::max(0, TreeLineNumber(c.s, c.s->top, c.object)));
}

int Line(Interpreter& in, int32_t argc) {  // 567
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, -1);
    if (c.count > 0 && c.Int(0, -1) >= 0) {
        TreeNode* old = c.s->selected;
        // A line past the end yields no node, which clears the selection; the event is still
        // raised and the result is -1.
        c.s->selected = ShownTreeLine(c.s, c.object, c.Int(0));
        RepaintLine(c, old);
        RepaintLine(c, c.s->selected);
        if (!SelectionEvent(c)) return PushInt(c.vm, -1);
    }
    if (c.s->selected == nullptr) return PushInt(c.vm, -1);
    return PushInt(c.vm, TreeLineNumber(c.s, c.s->selected, c.object));
}

int CompareChildren(Interpreter& in, int32_t argc) {  // 568
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, -1);
    TreeNode* a = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    TreeNode* b = c.Node(1);
    if (!c.ok) return kErrInvalidArgument;
    TreeNode *x = a->first_child, *y = b->first_child;
    // Compares the captions of direct children pairwise, byte by byte as unsigned values, and
    // stops at the first difference: "ab" against "ad" gives 98 - 100 = -2. Deeper levels are not
    // looked at.
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next) {
        const auto* p = reinterpret_cast<const uint8_t*>(x->caption ? x->caption : "");
        const auto* q = reinterpret_cast<const uint8_t*>(y->caption ? y->caption : "");
        while (*p != 0 && *p == *q) ++p, ++q;
        if (*p != *q) return PushInt(c.vm, int32_t(*p) - int32_t(*q));
    }
    // If all pairs are equal, a leftover child on either side gives 1, so this value does not tell
    // which list is longer.
    return PushInt(c.vm, x != nullptr || y != nullptr ? 1 : 0);
}

int CountChildren(Interpreter& in, int32_t argc) {  // 570
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, kErrStringNotFound);
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    return PushInt(c.vm, CountTreeChildren(n, false));
}

int RefreshBegin(Interpreter& in, int32_t argc) {  // 571
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, kErrStringNotFound);
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    const std::string separator = c.Text(1);
    // Starts a refresh: while the table exists, NXTREEADDITEM takes matching children back from it
    // instead of creating new ones. RefreshEnd deletes whatever has not been taken back.
    if (BuildTreeReuseTable(c.s, n, separator.c_str()) != 0)
        return HaltValueError(c.vm, kErrInsufficientMemory);
    return PushInt(c.vm, 0);
}

int RefreshEnd(Interpreter& in, int32_t argc) {  // 572
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, kErrStringNotFound);
    // Called only to check the argument; the nodes to delete come from the table.
    c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    bool deleted = false, moved = false;
    if (c.s->reuse != nullptr) {
        // Take the nodes out of the table first: deleting one must not disturb the walk.
        std::vector<TreeNode*> left;
        for (int32_t i = 0; i < c.s->reuse_entries; ++i) {
            // Entries still holding a node are those that no add call has claimed since the
            // refresh began.
            if (c.s->reuse[i].node != nullptr) left.push_back(c.s->reuse[i].node);
        }
        DiscardTreeReuseTable(c.s);
        for (TreeNode* n : left) {
            moved |= MoveOffDeletedNode(n, &c.s->selected) != 0;
            moved |= MoveOffDeletedNode(n, &c.s->top) != 0;
            DeleteTreeNode(c.s, c.object, n);
            deleted = true;
        }
    }
    DiscardTreeReuseTable(c.s);
    if (deleted) c.s->stale |= kTreeStaleVertical | kTreeStaleHorizontal;
    if (moved) {
        ScrollTreeToSelection(c.s, c.object);
        if (!SelectionEvent(c)) return PushInt(c.vm, 0);
    }
    if (deleted) {
        InvalidateTreeWindow(c.object);
        c.s->connectors_stale = 1;
    }
    return PushInt(c.vm, 0);
}

int StepInOrder(Interpreter& in, int32_t argc, bool forward) {  // 573, 574
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    if (c.s == nullptr) return PushInt(c.vm, -1);
    TreeNode* n = c.Node(0);
    if (!c.ok) return kErrInvalidArgument;
    // Option H includes nodes that take no line; without it the step continues until a shown node
    // or the end, which gives -1.
    const bool all = ParseHOption(c.Text(1)) != 0;
    do {
        n = forward ? NextTreeNodeInOrder(n, false) : PrevTreeNodeInOrder(c.s, c.object, n, 1);
    } while (n != nullptr && !all && !TakesTreeLine(c.s, c.object, n));
    return PushInt(c.vm, IndexOf(n));
}

int PrevNode(Interpreter& in, int32_t argc) { return StepInOrder(in, argc, false); }
int NextNode(Interpreter& in, int32_t argc) { return StepInOrder(in, argc, true); }

int Selection(Interpreter& in, int32_t argc) {  // 588
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    int32_t count = 0, first = -1, last = -1;
    if (c.s != nullptr) {
        for (TreeNode* n = FirstTreeLineNode(c.s, c.object); n != nullptr;
             n = NextTreeNodeInOrder(n, false)) {
            // Counts nodes carrying the selected flag, which is separate from the single current
            // node in s->selected. If nodes 4, 7 and 9 carry it in tree order, the results are 3,
            // 4 and 9.
            if (!(n->flags & kTreeNodeSelected)) continue;
            ++count;
            if (first < 0) first = n->index;
            last = n->index;
        }
    }
    const int32_t values[3] = {count, first, last};
    for (int32_t i = 0; i < c.count && i < 3; ++i) {
        if (c.variable[i]) SetCellInt(c.vm, c.cells[i], values[i]);
    }
    return 0;
}

void SetFlagsFrom(Call& c, TreeNode* first, uint8_t value, uint8_t mask) {
    for (TreeNode* n = first; n != nullptr; n = n->next) {
        SetFlagsFrom(c, n->first_child, value, mask);
        // Bits inside the mask come from value, the others stay. Flags 0x0C with value 0x01 and
        // mask 0x05 become 0x01 | 0x08 = 0x09.
        StoreTreeNodeFlags(c.s, c.object, n, uint8_t((value & mask) | (n->flags & ~mask)));
    }
}

int SetFlags(Interpreter& in, int32_t argc) {  // 589
    Call c = Begin(in, argc);
    if (!c.ok || c.s == nullptr || c.s->root == nullptr) return 0;
    const uint8_t value = uint8_t(c.Int(0));
    // Without a mask the value is its own mask, so the given bits are set and none are cleared.
    const uint8_t mask = c.count > 1 ? uint8_t(c.Int(1)) : value;
    if (TreeShowsRoot(c.object)) {
        SetFlagsFrom(c, c.s->root, value, mask);
    } else {
        // A root that is not shown keeps its flags; only the nodes below it are changed.
        SetFlagsFrom(c, c.s->root->first_child, value, mask);
    }
    if (RedrawOn(c.object)) RefreshTreeView(c.object, false);
    ClampTreeTop(c.s, c.object);
    return 0;
}

int LineNode(Interpreter& in, int32_t argc) {  // 591
    Call c = Begin(in, argc);
    if (!c.ok) return kErrNotAllowedOnObject;
    const int32_t line = c.Int(0, -1);
    // An omitted line arrives as -1 and halts like any negative one, whereas a line past the end
    // pushes -1.
    if (line < 0) return HaltValueError(c.vm, kErrInvalidArgument);
    if (c.s == nullptr) return PushInt(c.vm, -1);
    return PushInt(c.vm, IndexOf(ShownTreeLine(c.s, c.object, line)));
}

// The column widths the list-box column-stop calls reach on a tree (null before its window).
int32_t* TreeColumnWidths(WindowRecord* tree) {
    TreeState* state = TreeStateOf(tree);
    // Points into the tree's own state, so it must not be kept beyond the life of that state.
    return state == nullptr ? nullptr : state->column_widths;
}

void RepaintTreeColumns(WindowRecord* tree) {
    InvalidateTreeWindow(tree);
}

}  // namespace

void InstallTreeBuiltins() {
    // Pairs each opcode with its body. Delete, repaint and node-at take theirs from the tree API
    // code, and the four link opcodes share the Link template.
    const struct {
        int32_t opcode;
        TreeControlBody body;
    } bodies[] = {
        {kOpTreeAdd, &Add},
        {kOpTreeDelete, &TreeDeleteBuiltin},
        {kOpTreeNextLine, &NextLine},
        {kOpTreePrevLine, &PrevLine},
        {kOpTreeCurrent, &Current},
        {kOpTreeSetInfo, &SetInfo},
        {kOpTreeInfo, &Info},
        {kOpTreeChild, &Link<&TreeNode::first_child>},
        {kOpTreePrevSibling, &Link<&TreeNode::prev>},
        {kOpTreeNextSibling, &Link<&TreeNode::next>},
        {kOpTreeParent, &Link<&TreeNode::parent>},
        {kOpTreeSetNode, &SetNode},
        {kOpTreeQueryNode, &QueryNode},
        {kOpTreeSetCaption, &SetCaption},
        {kOpTreeCaption, &Caption},
        {kOpTreeFirstLine, &FirstLine},
        {kOpTreeLastLine, &LastLine},
        {kOpTreePageUp, &PageUp},
        {kOpTreePageDown, &PageDown},
        {kOpTreeSelect, &Select},
        {kOpTreeDepth, &Depth},
        {kOpTreeSort, &Sort},
        {kOpTreeSortByInfo, &SortByInfo},
        {kOpTreeFind, &Find},
        {kOpTreeScroll, &Scroll},
        {kOpTreeLine, &Line},
        {kOpTreeCompareChildren, &CompareChildren},
        {kOpTreeRepaintNode, &TreeRepaintNodeBuiltin},
        {kOpTreeCountChildren, &CountChildren},
        {kOpTreeRefreshBegin, &RefreshBegin},
        {kOpTreeRefreshEnd, &RefreshEnd},
        {kOpTreePrevNode, &PrevNode},
        {kOpTreeNextNode, &NextNode},
        {kOpTreeNodeAt, &TreeNodeAtBuiltin},
        {kOpTreeSelection, &Selection},
        {kOpTreeSetFlags, &SetFlags},
        {kOpTreeLineNode, &LineNode},
    };
    for (const auto& b : bodies) SetTreeControlBuiltin(b.opcode, b.body);
    RegisterTreeApiSlots();
    // The hooks let the property and column-stop code refresh a tree or reach its column widths
    // through function pointers.
    TreePropertyHooks hooks;
    hooks.refresh = &RefreshTreeView;
    hooks.stored = &TreePropertyStored;
    InstallTreePropertyHandlers(hooks);
    TreeColumnHooks columns;
    columns.widths = &TreeColumnWidths;
    columns.count = kTreeColumnCount;
    columns.changed = &RepaintTreeColumns;
    SetTreeColumnHooks(columns);
}

}  // namespace desktop
