/*
 * Adds nodes to a tree control and attaches values to them for extension libraries, and deletes,
 * repaints and locates nodes for macros. The exports find their tree by window id and return error
 * codes, while the built-ins pop their arguments, work on the current object and halt the macro
 * when it is no tree or an argument is bad. Both go on to the object's TreeState, where a node
 * index has to pass IsHandleValid before NodeOf turns it into a pointer. Adding and deleting mark
 * the scroll ranges and connectors as stale and invalidate the window rather than drawing the
 * change themselves.
 */
#include "desktop/controls/tree/tree_api.h"

#include <algorithm>
#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_paint.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/controls/tree/tree_view.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/variable_api.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kMaxArguments = 3;

void PutTreeSlots(ApiTableEntry* table) {
    NX_PUT(table, NXTREEADDITEM, &NXTREEADDITEM);
    NX_PUT(table, NXTREESETUSERINFO, &NXTREESETUSERINFO);
}

TreeNode* NodeOf(TreeState* s, int32_t index) {
    return static_cast<TreeNode*>(GetHandleRecord(&s->nodes, index));
}

// Height in pixels, or 0 when the object has no client window yet or the query fails, so nodes can
// be added before the window exists.
int32_t WindowHeight(const WindowRecord* object) {
    winsys::Rect r;
    return object->client_handle != 0 &&
                   winsys::QueryWindowRect(winsys::Hwnd(object->client_handle), &r)
               ? r.Height()
               : 0;
}

// True when the tree has nothing to display: no root, or a root that is not shown and has no
// children. NXTREEADDITEM asks this before it inserts, because the new node itself changes the
// answer.
bool HadNoLine(const TreeState* s, const WindowRecord* object) {
    return s->root == nullptr || (!TreeShowsRoot(object) && s->root->first_child == nullptr);
}

// During a refresh: a matching child of `parent` that is taken back instead of a new node.
TreeNode* TakeBackReusable(TreeState* s, TreeNode* parent, const char* caption, int8_t state,
                           uint8_t flags, int16_t collapsed, int16_t expanded) {
    if (s->reuse == nullptr) return nullptr;
    TreeReuseEntry *entry = nullptr, *previous = nullptr;
    TreeNode* found = FindReusableNode(s, caption, state, flags, collapsed, expanded, &entry,
                                       &previous, nullptr);
    // A match under another parent is refused and stays in the table, so the caller inserts a new
    // node instead.
    if (found == nullptr || found->parent != parent) return nullptr;
    UnlinkReuseEntry(entry, previous);
    // The sequence number records the order in which nodes were taken back or added during the
    // refresh; the sort built-ins use it to break ties.
    found->reuse_sequence = s->reuse_next_sequence++;
    return found;
}

struct Arguments {
    int32_t count = 0;
    int32_t cells[kMaxArguments] = {};
};

Arguments Pop(ValueMemory* vm, int32_t argc) {
    Arguments a;
    a.count = std::min(argc, kMaxArguments);
    // The full argc is passed along with the capacity, since a.count is already cut to
    // kMaxArguments and may be smaller than the number of arguments on the stack.
    PopArgumentCells(vm, argc, a.cells, kMaxArguments);
    return a;
}

// The current object as a tree, or null with the macro halted (-2073).
WindowRecord* CurrentTree(ValueMemory* vm) {
    WindowRecord* object = CurrentWindow();
    if (object == nullptr || object->object_type != kTypeTree) {
        HaltValueError(vm, kErrNotAllowedOnObject);
        return nullptr;
    }
    return object;
}

}  // namespace

WindowRecord* FindTreeObject(int window, int32_t* error) {
    WindowRecord* object = window == 0 ? CurrentWindow() : GetWindowRecord(window);
    if (object == nullptr) {
        *error = kErrInvalidObjectHandle;
        return nullptr;
    }
    if (object->object_type != kTypeTree) {
        *error = kErrNotAllowedOnObject;
        return nullptr;
    }
    *error = 0;
    return object;
}

int NXTREEADDITEM(int window, int node, const char* caption, int flags, int collapsed,
                  int expanded, int state, int node_flags) {
    int32_t error = 0;
    WindowRecord* object = FindTreeObject(window, &error);
    if (object == nullptr) return error;
    TreeState* s = TreeStateOf(object);
    if (s == nullptr || !IsHandleValid(&s->nodes, node)) return kErrInvalidArgument;
    TreeNode* given = NodeOf(s, node);
    TreeNode* parent = given;
    TreeNode* relative = nullptr;
    // With the child flag the given node is the parent. Otherwise it is the neighbour and its own
    // parent receives the new node, which is why the root, having no parent, is rejected here.
    if (!(flags & kTreeInsertChild)) {
        if (node == 0 || given->parent == nullptr) return kErrInvalidArgument;
        parent = given->parent;
        relative = given;
    }
    // A reused node returns at once: it is still linked in the tree, so its caption, pictures and
    // the line count need no update.
    if (TreeNode* reused = TakeBackReusable(s, parent, caption, int8_t(state), uint8_t(node_flags),
                                            int16_t(collapsed), int16_t(expanded))) {
        return reused->index;
    }
    s->connectors_stale = 1;
    const bool no_line_before = HadNoLine(s, object);
    TreeNode* added = InsertTreeNode(s, parent, relative, flags, caption);
    if (added == nullptr) return kErrInsufficientMemory;
    // Outside a refresh the number is 0, so such nodes tie with each other and a sort falls back
    // to their position.
    added->reuse_sequence = s->reuse != nullptr ? s->reuse_next_sequence++ : 0;
    added->show_children = int8_t(state);
    added->flags = uint8_t(node_flags);
    added->collapsed_picture = int16_t(collapsed);
    added->expanded_picture = int16_t(expanded);
    // A line is counted only if the node is exposed and not itself hidden; TreeDeleteBuiltin
    // relies on this count reaching 0 to reset the scroll bars.
    if (IsTreeNodeExposed(added) && !(node_flags & kTreeNodeHidden)) ++s->shown_lines;
    if (s->root == nullptr) s->root = added;
    added->caption = CopyTreeCaption(caption);
    if (added->caption == nullptr) return kErrInsufficientMemory;
    RaiseTreePictureMaxima(s, int16_t(collapsed), int16_t(expanded));
    RecomputeTreePageLines(s, object, WindowHeight(object));
    s->stale |= kTreeStaleVertical;
    // The first line of a tree that displayed nothing becomes both the selection and the top line,
    // provided the root is expanded.
    if (no_line_before && s->root->show_children == kTreeExpanded) {
        s->top = FirstShownFrom(s, object, added);
        s->selected = added;
    }
    s->stale |= kTreeStaleHorizontal;
    InvalidateTreeWindow(object);
    return added->index;
}

int NXTREESETUSERINFO(int window, int node, int cell) {
    int32_t error = 0;
    WindowRecord* object = FindTreeObject(window, &error);
    if (object == nullptr) return error;
    TreeState* s = TreeStateOf(object);
    if (s == nullptr) return kErrInvalidObjectHandle;
    if (!IsHandleValid(&s->nodes, node)) return kErrInvalidArgument;
    TreeNode* n = NodeOf(s, node);
    // The node owns its cell, so the previous one is freed here. Storing the same cell again must
    // not free it, as the node would then keep a dead cell. On an error return the cell still
    // belongs to the caller.
    if (n->user_info != 0 && n->user_info != cell) NXHVARFREE(n->user_info);
    n->user_info = cell;
    return 0;
}

int TreeDeleteBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    const Arguments a = Pop(vm, argc);
    WindowRecord* object = CurrentTree(vm);
    if (object == nullptr) return kErrNotAllowedOnObject;
    const std::string option = a.count > 1 ? CellText(vm, a.cells[1]) : std::string();
    int32_t index = 0;
    if (a.count < 1 || CellNumber(vm, a.cells[0], &index) != 0)
        return HaltValueError(vm, kErrInvalidArgument);
    TreeState* s = TreeStateOf(object);
    if (s == nullptr) return PushInt(vm, kErrStringNotFound);
    if (!IsHandleValid(&s->nodes, index)) return HaltValueError(vm, kErrInvalidArgument);
    // Only the first letter counts: C deletes all children, L deletes the childless ones, and
    // anything else deletes the node itself. The root can therefore be named only with C or L.
    const char mode = option.empty() ? 0 : char(std::toupper(uint8_t(option[0])));
    TreeNode* node = NodeOf(s, index);
    if (node == s->root && mode != 'C' && mode != 'L')
        return HaltValueError(vm, kErrCannotDeleteRootNode);
    bool moved = false;
    // The selection and the top line are moved off the victim before it is deleted, since both are
    // plain pointers into the tree. Either move sets `moved`.
    const auto remove = [&](TreeNode* victim) {
        moved |= MoveOffDeletedNode(victim, &s->selected) != 0;
        moved |= MoveOffDeletedNode(victim, &s->top) != 0;
        DeleteTreeNode(s, object, victim);
    };
    if (mode == 'C' || mode == 'L') {
        for (TreeNode* c = node->first_child; c != nullptr;) {
            // The next sibling is read first because remove() may destroy c.
            TreeNode* next = c->next;
            // In mode L a child marked as expanded stays even if it has no children.
            if (mode == 'C' || (c->first_child == nullptr && c->show_children != kTreeExpanded))
                remove(c);
            c = next;
        }
    } else {
        remove(node);
    }
    if (s->shown_lines == 0) {
        ResetTreeScrollBar(object, 'V');
        ResetTreeScrollBar(object, 'H');
    }
    s->stale |= kTreeStaleVertical | kTreeStaleHorizontal;
    if (moved) {
        ScrollTreeToSelection(s, object);
        // The event can destroy the tree. The id is copied beforehand, and after a false result
        // neither object nor s may be touched.
        const int32_t id = object->id;
        if (!RaiseTreeChange(id, kTreeReasonSelect, s->selected ? s->selected->index : -1))
            return PushInt(vm, 0);
    }
    InvalidateTreeWindow(object);
    s->connectors_stale = 1;
    return PushInt(vm, 0);
}

int TreeRepaintNodeBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    const Arguments a = Pop(vm, argc);
    WindowRecord* object = CurrentTree(vm);
    if (object == nullptr) return kErrNotAllowedOnObject;
    const std::string option = a.count > 1 ? CellText(vm, a.cells[1]) : std::string();
    int32_t index = 0;
    TreeState* s = TreeStateOf(object);
    if (a.count < 1 || CellNumber(vm, a.cells[0], &index) != 0 || s == nullptr ||
        !IsHandleValid(&s->nodes, index))
        return HaltValueError(vm, kErrInvalidArgument);
    TreeNode* node = NodeOf(s, index);
    // An N anywhere in the option counts, unlike the delete built-in, which looks at the first
    // letter only.
    const bool plain = option.find_first_of("nN") != std::string::npos;
    if (IsTreeNodeExposed(node) && object->client_handle != 0)
        PaintTreeLine(winsys::Hwnd(object->client_handle), s, node, nullptr, plain, plain);
    return 0;
}

int TreeNodeAtBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    const Arguments a = Pop(vm, argc);
    WindowRecord* object = CurrentTree(vm);
    if (object == nullptr) return kErrNotAllowedOnObject;
    int32_t x = 0, y = 0;
    if (a.count < 2 || CellNumber(vm, a.cells[0], &x) != 0 || CellNumber(vm, a.cells[1], &y) != 0)
        return HaltValueError(vm, kErrInvalidArgument);
    const std::string option = a.count > 2 ? CellText(vm, a.cells[2]) : std::string();
    // Option T says that the point is given in twips; TreeNodeAtPoint is handed the converted
    // pixels.
    if (!option.empty() && std::toupper(uint8_t(option[0])) == 'T') {
        x = TwipsToPixelsX(kScaleModeTwips, x);
        y = TwipsToPixelsY(kScaleModeTwips, y);
    }
    TreeState* s = TreeStateOf(object);
    TreeNode* node = s != nullptr ? TreeNodeAtPoint(s, object, x, y, true) : nullptr;
    // A point without a node and a tree without state both give -1.
    return PushInt(vm, node != nullptr ? node->index : -1);
}

void RegisterTreeApiSlots() {
    // Only hands over the filler; the slots are written when PutTreeSlots is called with a table.
    AddApiSlotFiller(PutTreeSlots);
}

}  // namespace desktop
