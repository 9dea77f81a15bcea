/*
 * Makes, looks up and frees the state record behind a tree control. NewTreeState builds the record
 * with its node table, column widths and root, and FreeTreeState takes the same pieces down again,
 * nodes before the table that holds them. One sample state, kept in g_sample, is shared by several
 * controls, so code about to change a state has to rule it out with IsTreeSampleState.
 */
#include "desktop/controls/tree/tree_state.h"

#include <cstring>

#include "common/object_types.h"
#include "common/suballoc.h"
#include "desktop/controls/tree/tree_operations.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

// The design-mode sample tree: `state` is null until first asked for, then made once and never
// freed (every tree in design mode points to it).
struct TreeDesignSample {
    TreeState* state = nullptr;
};
TreeDesignSample g_sample;

TreeNode* AddSampleNode(TreeState* s, TreeNode* parent, const char* caption, int8_t state) {
    TreeNode* node = InsertTreeNode(s, parent, nullptr, 0, nullptr);
    if (node == nullptr) return nullptr;
    node->caption = CopyTreeCaption(caption);
    node->show_children = state;
    return node;
}

}  // namespace

TreeState* TreeStateOf(const WindowRecord* object) {
    if (object == nullptr || object->object_type != kTypeTree) return nullptr;
    return static_cast<TreeState*>(object->control_data);
}

// Only stores the pointer: a state already attached is not freed here, so its owner must release
// it separately.
void SetTreeStateOf(WindowRecord* object, TreeState* state) {
    if (object != nullptr && object->object_type == kTypeTree) object->control_data = state;
}

// A null text is copied as an empty string, so a null result means only that the allocation
// failed.
char* CopyTreeCaption(const char* text) {
    if (text == nullptr) text = "";
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(PoolAlloc(int64_t(length) + 1));
    if (copy != nullptr) std::memcpy(copy, text, length + 1);
    return copy;
}

void FreeTreeCaption(char* caption) {
    PoolFree(caption);
}

TreeState* NewTreeState(bool show_root) {
    auto* s = static_cast<TreeState*>(PoolAlloc(sizeof(TreeState)));
    if (s == nullptr) return nullptr;
    // The zero fill leaves top, selected and the connector and width tables null; only fields with
    // another starting value are set below.
    std::memset(s, 0, sizeof *s);
    s->nodes = HandleTable::Make(sizeof(TreeNode), kTreeInitialNodes);
    s->connectors_stale = 1;
    s->column_count = kTreeColumnCount;
    s->column_widths = static_cast<int32_t*>(PoolAlloc(kTreeColumnCount * sizeof(int32_t)));
    if (s->column_widths != nullptr) {
        for (int32_t i = 0; i < kTreeColumnCount; ++i) s->column_widths[i] = -1;
    }
    s->root = InsertTreeNode(s, nullptr, nullptr, 0, nullptr);
    if (s->root != nullptr) {
        s->root->caption = CopyTreeCaption("Root");
        s->root->show_children = kTreeExpanded;
        if (show_root) s->shown_lines = 1;
    }
    return s;
}

void FreeTreeState(TreeState* s) {
    if (s == nullptr) return;
    DiscardTreeReuseTable(s);
    // Nodes are records inside s->nodes, so the tree is deleted while that table still exists.
    if (s->root != nullptr) DeleteTreeNode(s, nullptr, s->root);
    ReleaseHandleTable(&s->nodes);
    PoolFree(s->connectors);
    PoolFree(s->char_widths);
    PoolFree(s->column_widths);
    PoolFree(s);
}

TreeState* TreeSampleState() {
    if (g_sample.state != nullptr) return g_sample.state;
    TreeState* s = NewTreeState(true);
    if (s == nullptr || s->root == nullptr) {
        // g_sample stays null on failure, so the next call tries again.
        FreeTreeState(s);
        return nullptr;
    }
    TreeNode* child1 = AddSampleNode(s, s->root, "Child1", kTreeExpanded);
    AddSampleNode(s, child1, "Child1a", kTreeLeaf);
    AddSampleNode(s, s->root, "Child2", kTreeExpanded);
    // Root, Child1, Child1a and Child2 make the four lines.
    s->shown_lines = 4;  // counted with the root: the sample shows it when asked
    g_sample.state = s;
    return s;
}

bool IsTreeSampleState(const TreeState* state) {
    // Without the null test, a null state would match before the sample has been made.
    return state != nullptr && state == g_sample.state;
}

}  // namespace desktop
