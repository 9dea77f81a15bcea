/*
 * Maintains the node links of a tree, its count of visible lines, and the hash table that finds
 * old nodes again while a branch is refreshed. Nodes live in the state's handle table and are
 * joined by parent, first child and sibling pointers. Scrolling and paging rely on shown_lines
 * matching what a walk over the expanded, unhidden nodes would find, so state and flag changes go
 * through the Store functions, which adjust it. Insertion does not adjust it. Most walks combine a
 * step in tree order with a test whether the node takes a line, because the step itself does not
 * skip hidden nodes.
 */
#include "desktop/controls/tree/tree_operations.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "common/file_names.h"
#include "common/suballoc.h"
#include "desktop/frontend/windows/message_boxes.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/window_record.h"
#include "engine/macro/exports/variable_api.h"

namespace desktop {

namespace {

// The tree insertions: `last_inserted` is the node most recently inserted into any tree (-1:
// none yet), so that appending many children in a row finds the last child at once. It is
// checked against the tree's own table and parent before use.
struct TreeInsertions {
    int32_t last_inserted = -1;
};
TreeInsertions g_insertions;

constexpr uint32_t kOutOfMemoryBox = 0x10 | 0x1000;  // OK, error icon, system modal

TreeNode* LastChild(TreeNode* parent) {
    TreeNode* c = parent->first_child;
    while (c != nullptr && c->next != nullptr) c = c->next;
    return c;
}

// Leaves node->parent alone; InsertTreeNode has set it before any of the link functions run.
void LinkAfter(TreeNode* node, TreeNode* after) {
    node->prev = after;
    node->next = after->next;
    if (after->next != nullptr) after->next->prev = node;
    after->next = node;
}

// When `before` is the first child, its parent's first_child must move to the new node, so
// `before` needs a parent.
void LinkBefore(TreeNode* node, TreeNode* before) {
    node->next = before;
    node->prev = before->prev;
    if (before->prev != nullptr) {
        before->prev->next = node;
    } else {
        before->parent->first_child = node;
    }
    before->prev = node;
}

// A hint must already be the last child of this parent. It saves the walk over all siblings, which
// would make appending many children slower with each one.
void LinkLast(TreeNode* node, TreeNode* parent, TreeNode* hint) {
    TreeNode* last = hint != nullptr ? hint : LastChild(parent);
    if (last == nullptr) {
        parent->first_child = node;
    } else {
        LinkAfter(node, last);
    }
}

// When several sort flags are set, byte order wins over case-insensitive order, and that over path
// order.
int CompareForSort(int32_t flags, const char* a, const char* b) {
    if (flags & kTreeSortBytes) return std::strcmp(a, b);
    if (flags & kTreeSortNoCase) return CompareNoCase(a, b);
    return ComparePaths(a, b);
}

void Unlink(TreeState* s, TreeNode* node) {
    // A node without a parent has no siblings to relink; only the state's root pointer can refer
    // to it.
    if (node->parent == nullptr) {
        if (s->root == node) s->root = nullptr;
        return;
    }
    if (node->prev != nullptr) {
        node->prev->next = node->next;
    } else {
        node->parent->first_child = node->next;
    }
    if (node->next != nullptr) node->next->prev = node->prev;
    node->next = node->prev = nullptr;
}

void FreeTreeNodeData(TreeState* s, TreeNode* node);

// Frees a sibling chain with all descendants, lowering the count for each node with a line.
void FreeTreeSubtree(TreeState* s, TreeNode* first) {
    while (first != nullptr) {
        TreeNode* next = first->next;
        // The exposure test climbs the parent pointers, so it needs the ancestors' records. They
        // are still there because a parent's handle is released only after its children are gone.
        if (!(first->flags & kTreeNodeHidden) && IsTreeNodeExposed(first)) --s->shown_lines;
        FreeTreeNodeData(s, first);
        FreeHandle(&s->nodes, first);
        first = next;
    }
}

// Releases what the node owns, descendants first, but not its record: the caller frees the handle
// afterwards.
void FreeTreeNodeData(TreeState* s, TreeNode* node) {
    FreeTreeSubtree(s, node->first_child);
    node->first_child = nullptr;
    PoolFree(node->caption);
    node->caption = nullptr;
    PoolFree(node->line_rect);
    node->line_rect = nullptr;
    if (node->user_info != 0) NXHVARFREE(node->user_info);
    node->user_info = 0;
}

bool IsExpanded(const TreeNode* node) {
    return node->show_children == kTreeExpanded;
}

// Lines of the node's subtree below it (children and their expanded descendants), as if the
// node were expanded.
int32_t ChildLines(const TreeNode* node) {
    int32_t n = 0;
    for (const TreeNode* c = node->first_child; c != nullptr; c = c->next) {
        // A hidden child drops out together with its whole subtree. With three children, one
        // hidden and one expanded over two visible leaves, the result is 2 + 2 = 4.
        if (c->flags & kTreeNodeHidden) continue;
        ++n;
        if (IsExpanded(c)) n += ChildLines(c);
    }
    return n;
}

// The lines a node and (when expanded) its subtree take, whatever its ancestors.
int32_t OwnLines(const TreeState* s, const WindowRecord* object, const TreeNode* node) {
    if (node->flags & kTreeNodeHidden) return 0;
    // A root that is not displayed takes no line itself, yet its children still count when it is
    // expanded.
    const int32_t own = node == s->root && !TreeShowsRoot(object) ? 0 : 1;
    return own + (IsExpanded(node) ? ChildLines(node) : 0);
}

bool SameCaptionPrefix(const char* a, const char* b, const char* separator) {
    // A null caption matches only another null caption, not an empty one.
    if (a == nullptr || b == nullptr) return a == b;
    if (separator == nullptr || *separator == 0) return std::strcmp(a, b) == 0;
    const char* ea = std::strstr(a, separator);
    const char* eb = std::strstr(b, separator);
    const size_t la = ea != nullptr ? size_t(ea - a) : std::strlen(a);
    const size_t lb = eb != nullptr ? size_t(eb - b) : std::strlen(b);
    // With separator "|", "a|1" and "a|2" both have a prefix of length 1 and match; "ab|1" has
    // length 2 and does not.
    return la == lb && std::memcmp(a, b, la) == 0;
}

}  // namespace

int32_t TreeProperty(const WindowRecord* object, int32_t property) {
    return object != nullptr ? int32_t(GetPropertyField(object->property_words, property)) : 0;
}

bool TreeShowsRoot(const WindowRecord* object) {
    return TreeProperty(object, kPropShowRoot) != 0;
}

// The caption is used only to find the sorted place. The caption copy, the line count and, for a
// node without a parent, s->root are left to the caller. A sort flag with a caption takes
// precedence over `relative`.
TreeNode* InsertTreeNode(TreeState* s, TreeNode* parent, TreeNode* relative, int32_t flags,
                         const char* caption) {
    TreeNode* hint = nullptr;
    if (IsHandleValid(&s->nodes, g_insertions.last_inserted)) {
        hint = static_cast<TreeNode*>(GetHandleRecord(&s->nodes, g_insertions.last_inserted));
        // The index may come from another tree's table and name an unrelated node here, so the
        // hint is kept only if it is a child of this very parent with nothing after it.
        if (hint->parent != parent || parent == nullptr || hint->next != nullptr) hint = nullptr;
    }
    auto* node = static_cast<TreeNode*>(AllocHandle(&s->nodes));
    if (node == nullptr) {
        ShowMessageBox(0, "Out of Memory", "Norvex", kOutOfMemoryBox);
        return nullptr;
    }
    // The index belongs to the handle table and has to survive the clearing of the record.
    const int32_t index = node->index;
    std::memset(node, 0, sizeof *node);
    node->index = index;
    if (parent != nullptr) {
        node->parent = parent;
        const int32_t sort = flags & (kTreeSortBytes | kTreeSortNoCase | kTreeSortPaths);
        if (sort != 0 && caption != nullptr) {
            TreeNode* c = parent->first_child;
            // Passing over equal captions keeps them in insertion order: a new "b" among a, b, c
            // stops at c and lands behind the old "b".
            while (c != nullptr && CompareForSort(sort, caption, c->caption ? c->caption : "") >= 0)
                c = c->next;
            if (c != nullptr) {
                LinkBefore(node, c);
            } else {
                LinkLast(node, parent, nullptr);
            }
        } else if (relative == nullptr) {
            LinkLast(node, parent, hint);
        } else if (flags & kTreeInsertBefore) {
            LinkBefore(node, relative);
        } else {
            LinkAfter(node, relative);
        }
    }
    g_insertions.last_inserted = index;
    return node;
}

// s->top and s->selected are not touched, so they must be moved away with MoveOffDeletedNode while
// the links still exist.
void DeleteTreeNode(TreeState* s, const WindowRecord* object, TreeNode* node) {
    if (node == nullptr) return;
    if (s->reuse != nullptr) {
        TreeReuseEntry *entry = nullptr, *previous = nullptr;
        // Has to come before the node is freed: the lookup hashes its caption, and an entry left
        // behind would point to a released record.
        if (FindReusableNode(s, node->caption, 0, 0, 0, 0, &entry, &previous, node) != nullptr)
            UnlinkReuseEntry(entry, previous);
    }
    if (s->search_start == node->index) s->search_start = 0;
    // Counted before unlinking, because Unlink clears s->root and a root that is not displayed
    // would then pass for an ordinary line. The descendants are subtracted later, as they are
    // freed.
    if (TakesTreeLine(s, object, node)) --s->shown_lines;
    Unlink(s, node);
    FreeTreeNodeData(s, node);
    FreeHandle(&s->nodes, node);
}

// Also moves a pointer that lies anywhere below the node, since the whole subtree goes. It tries
// the next sibling, then the previous one, then the parent, so deleting the root leaves null.
// Answers 1 if the pointer changed.
int MoveOffDeletedNode(const TreeNode* node, TreeNode** pointed) {
    if (node == nullptr || *pointed == nullptr) return 0;
    if (*pointed != node && !IsTreeAncestor(node, *pointed)) return 0;
    *pointed = node->next != nullptr ? node->next
               : node->prev != nullptr ? node->prev
                                       : node->parent;
    return 1;
}

// Looks only at the ancestors: each must be expanded and not hidden, including a root that is not
// displayed. The node's own hidden flag is left to the caller.
bool IsTreeNodeExposed(const TreeNode* node) {
    for (const TreeNode* a = node->parent; a != nullptr; a = a->parent) {
        if (!IsExpanded(a) || (a->flags & kTreeNodeHidden)) return false;
    }
    return true;
}

bool IsTreeNodeShown(const TreeNode* node) {
    return node != nullptr && !(node->flags & kTreeNodeHidden) && IsTreeNodeExposed(node);
}

bool TakesTreeLine(const TreeState* s, const WindowRecord* object, const TreeNode* node) {
    if (!IsTreeNodeShown(node)) return false;
    return node != s->root || TreeShowsRoot(object);
}

int32_t TreeNodeDepth(const TreeNode* node) {
    int32_t d = 0;
    for (const TreeNode* a = node != nullptr ? node->parent : nullptr; a != nullptr; a = a->parent)
        ++d;
    return d;
}

// Answers -1 for no node, which differs from 0 for a node without children.
int32_t CountTreeChildren(const TreeNode* node, bool all) {
    if (node == nullptr) return -1;
    int32_t n = 0;
    for (const TreeNode* c = node->first_child; c != nullptr; c = c->next) {
        if (all || !(c->flags & kTreeNodeHidden)) ++n;
    }
    return n;
}

bool IsTreeAncestor(const TreeNode* a, const TreeNode* b) {
    if (a == nullptr || b == nullptr) return false;
    for (const TreeNode* p = b->parent; p != nullptr; p = p->parent) {
        if (p == a) return true;
    }
    return false;
}

// `force` enters collapsed branches too. Hidden nodes are returned like others, and the walk does
// not stop at the end of the starting node's subtree, so callers must test for that themselves.
TreeNode* NextTreeNodeInOrder(const TreeNode* node, bool force) {
    if (node == nullptr) return nullptr;
    if (node->first_child != nullptr && (force || IsExpanded(node))) return node->first_child;
    // With no child to enter, the nearest sibling after the node or after one of its ancestors
    // comes next.
    for (const TreeNode* a = node; a != nullptr; a = a->parent) {
        if (a->next != nullptr) return a->next;
    }
    return nullptr;
}

// The n steps count nodes, hidden ones included; StepBackShownLines counts visible lines instead.
TreeNode* PrevTreeNodeInOrder(const TreeState* s, const WindowRecord* object,
                              const TreeNode* node, int32_t n) {
    TreeNode* p = const_cast<TreeNode*>(node);
    for (int32_t i = 0; i < n && p != nullptr; ++i) {
        if (p->prev != nullptr) {
            // The node just before a sibling is the deepest last descendant of that sibling, as
            // far as the branches are expanded.
            p = p->prev;
            while (IsExpanded(p) && p->first_child != nullptr) p = LastChild(p);
        } else if (p->parent == s->root && !TreeShowsRoot(object)) {
            // A root that is not displayed is no line to go back to, so the walk ends at its first
            // child.
            p = nullptr;
        } else {
            p = p->parent;
        }
    }
    return p;
}

TreeNode* FirstShownFrom(const TreeState* s, const WindowRecord* object, TreeNode* node) {
    while (node != nullptr && !TakesTreeLine(s, object, node)) node = NextTreeNodeInOrder(node, false);
    return node;
}

TreeNode* FirstTreeLineNode(const TreeState* s, const WindowRecord* object) {
    if (s->root == nullptr) return nullptr;
    return TreeShowsRoot(object) ? s->root : s->root->first_child;
}

// Numbers lines from 0, while TreeNodeAtLine numbers them from 1. Both answer null past the last
// line.
TreeNode* ShownTreeLine(const TreeState* s, const WindowRecord* object, int32_t k) {
    if (k < 0) return nullptr;
    TreeNode* p = FirstShownFrom(s, object, FirstTreeLineNode(s, object));
    while (p != nullptr && k > 0) {
        p = FirstShownFrom(s, object, NextTreeNodeInOrder(p, false));
        --k;
    }
    return p;
}

// The last line is found by its number: the first line node that is hidden (and so not
// counted) must not shift it by one.
TreeNode* LastShownTreeNode(const TreeState* s, const WindowRecord* object) {
    if (s->root == nullptr) return nullptr;
    // A root without children is returned even though it is not displayed and takes no line.
    if (!TreeShowsRoot(object) && s->root->first_child == nullptr) return s->root;
    return ShownTreeLine(s, object, s->shown_lines - 1);
}

TreeNode* TreeNodeAtLine(const TreeState* s, int32_t n, const WindowRecord* object) {
    if (n < 1) return nullptr;
    TreeNode* p = FirstTreeLineNode(s, object);
    for (int32_t k = 1; p != nullptr && k < n;) {
        p = NextTreeNodeInOrder(p, false);
        if (p != nullptr && TakesTreeLine(s, object, p)) ++k;
    }
    return p;
}

// Walks back to the first visible line and counts the lines passed, so the third line gives 2.
// Answers 0 for no node, and -1 if there are no lines or the walk never meets the first one.
int32_t TreeLineNumber(const TreeState* s, const TreeNode* node, const WindowRecord* object) {
    if (node == nullptr) return 0;
    const TreeNode* first = FirstShownFrom(s, object, FirstTreeLineNode(s, object));
    if (first == nullptr) return -1;
    int32_t n = 0;
    const TreeNode* p = node;
    while (p != nullptr && p != first) {
        p = PrevTreeNodeInOrder(s, object, p, 1);
        if (p != nullptr && TakesTreeLine(s, object, p)) ++n;
    }
    return p == nullptr ? -1 : n;
}

// The top node gives 0. A node above the top, or one inside a collapsed branch, is never reached
// and gives -1.
int32_t TreeLinesFromTop(const TreeState* s, const TreeNode* node, const WindowRecord* object) {
    if (node == nullptr || s->top == nullptr) return -1;
    int32_t n = 0;
    for (const TreeNode* p = s->top; p != nullptr; p = NextTreeNodeInOrder(p, false)) {
        if (p != s->top && TakesTreeLine(s, object, p)) ++n;
        if (p == node) return n;
    }
    return -1;
}

TreeNode* LastTreeLineInPage(const TreeState* s, const WindowRecord* object) {
    TreeNode* p = FirstShownFrom(s, object, s->top);
    if (p == nullptr) return nullptr;
    // Makes up to page_lines steps from the top, so with page_lines 10 it ends on the eleventh
    // line, or on the last one if the tree is shorter.
    for (int32_t k = 1; k < s->page_lines + 1; ++k) {
        TreeNode* next = FirstShownFrom(s, object, NextTreeNodeInOrder(p, false));
        if (next == nullptr) break;
        p = next;
    }
    return p;
}

int32_t TreeLinesToPageEnd(const TreeState* s, const TreeNode* node, const WindowRecord* object) {
    const TreeNode* end = LastTreeLineInPage(s, object);
    if (end == nullptr || node == nullptr) return -1;
    int32_t n = 0;
    for (const TreeNode* p = node; p != nullptr; p = NextTreeNodeInOrder(p, false)) {
        // The starting node is counted even if it takes no line, so asking for the end node itself
        // gives 1.
        if (TakesTreeLine(s, object, p) || p == node) ++n;
        if (p == end) return n;
    }
    return -1;
}

int32_t CountShownDescendants(const TreeState* s, const WindowRecord* object,
                              const TreeNode* node, bool skip_first) {
    // For a given node the result is as if it were expanded, and `skip_first` has no effect; that
    // flag applies only to the count of the whole tree.
    if (node != nullptr) return ChildLines(node);
    if (s->root == nullptr) return 0;
    const int32_t n = OwnLines(s, object, s->root);
    return skip_first && n > 0 ? n - 1 : n;
}

bool CanScrollTreeUp(const TreeState* s, const WindowRecord* object) {
    return TreeLineNumber(s, s->top, object) > 0;
}

bool CanScrollTreeDown(const TreeState* s, const WindowRecord* object) {
    return s->shown_lines - TreeLineNumber(s, s->top, object) - 1 >= s->page_lines;
}

TreeNode* StepBackShownLines(const TreeState* s, const WindowRecord* object, TreeNode* node,
                             int32_t n) {
    TreeNode* p = node;
    while (p != nullptr && n > 0) {
        TreeNode* prev = PrevTreeNodeInOrder(s, object, p, 1);
        // Running out of nodes is no failure: the walk stays at the earliest one reached, and the
        // final search moves forward if that one is hidden.
        if (prev == nullptr) break;
        p = prev;
        if (TakesTreeLine(s, object, p)) --n;
    }
    return FirstShownFrom(s, object, p);
}

bool FlipTreeNodeState(TreeState* s, TreeNode* node) {
    if (node->show_children == kTreeLeaf) return false;
    StoreTreeNodeState(s, node, IsExpanded(node) ? kTreeCollapsed : kTreeExpanded);
    return true;
}

void StoreTreeNodeState(TreeState* s, TreeNode* node, int8_t state) {
    const bool was = IsExpanded(node);
    const bool now = state == kTreeExpanded;
    // Uses IsTreeNodeShown and not TakesTreeLine, because expanding a root that is not displayed
    // still reveals its children. Below a collapsed or hidden ancestor nothing visible changes, so
    // the count stays.
    if (was != now && IsTreeNodeShown(node)) {
        // ChildLines ignores the node's own state, so one number serves both directions: four
        // lines below are added on expanding and subtracted on collapsing.
        const int32_t lines = ChildLines(node);
        s->shown_lines += now ? lines : -lines;
    }
    node->show_children = state;
}

// Answers the bits that changed. The line count, the top and the selection are adjusted only when
// the hidden bit flips on a node whose ancestors are all open.
uint8_t StoreTreeNodeFlags(TreeState* s, const WindowRecord* object, TreeNode* node,
                           uint8_t flags) {
    const uint8_t changed = uint8_t(node->flags ^ flags);
    if ((changed & kTreeNodeHidden) && IsTreeNodeExposed(node)) {
        const bool hiding = (flags & kTreeNodeHidden) != 0;
        // OwnLines gives 0 for a hidden node, so the bit is cleared while measuring, whichever way
        // it is about to change.
        node->flags = uint8_t(node->flags & ~kTreeNodeHidden);
        const int32_t lines = OwnLines(s, object, node);
        // The new flags must be in place before NearestShownNode runs, or it could answer the node
        // being hidden.
        node->flags = flags;
        s->shown_lines += hiding ? -lines : lines;
        if (hiding) {
            if (s->top == node || IsTreeAncestor(node, s->top))
                s->top = NearestShownNode(s, object, s->top);
            if (s->selected == node || IsTreeAncestor(node, s->selected))
                s->selected = NearestShownNode(s, object, s->selected);
        }
    }
    node->flags = flags;
    if (changed & kTreeNodeHidden) s->connectors_stale = 1;
    return changed;
}

// Prefers the node itself, then the next visible line after it, and goes back only when none
// follows. Null means that no line is left.
TreeNode* NearestShownNode(const TreeState* s, const WindowRecord* object, TreeNode* node) {
    if (node == nullptr) return nullptr;
    if (TreeNode* after = FirstShownFrom(s, object, node)) return after;
    for (TreeNode* p = PrevTreeNodeInOrder(s, object, node, 1); p != nullptr;
         p = PrevTreeNodeInOrder(s, object, p, 1)) {
        if (TakesTreeLine(s, object, p)) return p;
    }
    return nullptr;
}

// ELF hash over the caption up to the first occurrence of the separator.
uint32_t HashCaptionPrefix(const char* caption, const char* separator) {
    if (caption == nullptr) return 0;
    size_t length = std::strlen(caption);
    if (separator != nullptr && *separator != 0) {
        if (const char* at = std::strstr(caption, separator)) length = size_t(at - caption);
    }
    uint32_t h = 0;
    for (size_t i = 0; i < length; ++i) {
        // For "ab": 97, then 97 * 16 + 98 = 1650. With separator "|", "ab|x" gives 1650 too, so
        // captions that differ only behind the separator share a bucket.
        h = (h << 4) + uint8_t(caption[i]);
        const uint32_t g = h & 0xF0000000u;
        if (g != 0) h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

// Works in two ways: with `node` it finds that node's own entry, otherwise the first old child
// that looks like the described one. The entry and its predecessor are handed back for
// UnlinkReuseEntry.
TreeNode* FindReusableNode(TreeState* s, const char* caption, int8_t state, uint8_t flags,
                           int16_t collapsed, int16_t expanded, TreeReuseEntry** entry,
                           TreeReuseEntry** previous, const TreeNode* node) {
    *entry = *previous = nullptr;
    // Recovers the bucket count from the table size 2n + 1: 7 entries mean 3 buckets. It must be
    // the same modulus as when the table was built.
    const int32_t n = (s->reuse_entries - 1) / 2;
    if (s->reuse == nullptr || n <= 0) return nullptr;
    const char* key = node != nullptr ? node->caption : caption;
    TreeReuseEntry* prev = nullptr;
    for (TreeReuseEntry* e = &s->reuse[HashCaptionPrefix(key, s->reuse_separator) % uint32_t(n)];
         e != nullptr && e->node != nullptr; prev = e, e = e->next) {
        TreeNode* c = e->node;
        // Of the state only leaf or not leaf has to agree, so a collapsed node matches a request
        // for an expanded one.
        const bool match =
            node != nullptr
                ? c == node
                : c->collapsed_picture == collapsed && c->expanded_picture == expanded &&
                      (c->show_children == kTreeLeaf) == (state == kTreeLeaf) &&
                      c->flags == flags && SameCaptionPrefix(c->caption, caption, s->reuse_separator);
        if (match) {
            *entry = e;
            *previous = prev;
            return c;
        }
    }
    return nullptr;
}

// `previous` must be the entry in front of this one in its chain, or null when the entry is the
// bucket itself.
void UnlinkReuseEntry(TreeReuseEntry* entry, TreeReuseEntry* previous) {
    if (entry == nullptr) return;
    if (previous != nullptr) {
        previous->next = entry->next;
        entry->node = nullptr;
        entry->next = nullptr;
        return;
    }
    // A bucket: the next entry's contents move into it, and that entry is emptied instead.
    TreeReuseEntry* next = entry->next;
    // A bucket cannot be taken out of the chain, because lookups start there and stop at an empty
    // one; its successor therefore has to move up.
    if (next == nullptr) {
        entry->node = nullptr;
        return;
    }
    entry->node = next->node;
    entry->next = next->next;
    next->node = nullptr;
    next->next = nullptr;
}

int32_t BuildTreeReuseTable(TreeState* s, TreeNode* node, const char* separator) {
    // Frees the old separator too, so `separator` must not point to the one stored in the state.
    DiscardTreeReuseTable(s);
    const int32_t n = CountTreeChildren(node, true);
    if (n <= 0) return 0;
    s->reuse_next_sequence = 0;
    // The first n entries are buckets and the other n + 1 take collisions. At most n - 1 children
    // can collide, so the search for a free slot always ends.
    const int32_t count = 2 * n + 1;
    s->reuse = static_cast<TreeReuseEntry*>(PoolAlloc(int64_t(count) * sizeof(TreeReuseEntry)));
    if (s->reuse == nullptr) return -8;
    std::memset(s->reuse, 0, size_t(count) * sizeof(TreeReuseEntry));
    s->reuse_entries = count;
    if (separator != nullptr && *separator != 0) s->reuse_separator = CopyTreeCaption(separator);
    for (TreeNode* c = node->first_child; c != nullptr; c = c->next) {
        TreeReuseEntry* bucket =
            &s->reuse[HashCaptionPrefix(c->caption, s->reuse_separator) % uint32_t(n)];
        if (bucket->node == nullptr) {
            bucket->node = c;
            continue;
        }
        // The search starts n places after the bucket and wraps to n, never into the buckets.
        // Three children that all hash to bucket 1 get entries 1, 4 and 5, chained in that order,
        // so lookups meet them in child order.
        int32_t i = int32_t(bucket - s->reuse) + n;
        while (s->reuse[i].node != nullptr) i = i + 1 < count ? i + 1 : n;
        s->reuse[i].node = c;
        TreeReuseEntry* last = bucket;
        while (last->next != nullptr) last = last->next;
        last->next = &s->reuse[i];
    }
    return 0;
}

// Frees only the table and its separator copy; the nodes it refers to still belong to the tree.
void DiscardTreeReuseTable(TreeState* s) {
    PoolFree(s->reuse);
    s->reuse = nullptr;
    s->reuse_entries = 0;
    PoolFree(s->reuse_separator);
    s->reuse_separator = nullptr;
}

int CompareNoCase(const char* a, const char* b) {
    // tolower needs values in the unsigned char range; plain char could pass negative ones for
    // bytes above 127.
    const auto* pa = reinterpret_cast<const unsigned char*>(a);
    const auto* pb = reinterpret_cast<const unsigned char*>(b);
    while (*pa != 0 && *pb != 0 && std::tolower(*pa) == std::tolower(*pb)) {
        ++pa;
        ++pb;
    }
    // When one text ends first, its terminating zero is compared: "ab" against "ABC" gives 0 - 99,
    // so the shorter text sorts first.
    return std::tolower(*pa) - std::tolower(*pb);
}

}  // namespace desktop
