// The node operations of tree controls against a plain model: random inserts, deletes, state
// and hidden-flag changes, checking the shown-line count, the display order, line numbers and
// that the selected and top nodes stay on nodes of the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/object_types.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/window_record.h"

namespace desktop {

namespace {

struct ModelNode {
    // The root keeps -1, the same value the check uses for a node whose parent pointer is null.
    int32_t parent = -1;
    std::vector<int32_t> children;
    int8_t state = 0;
    uint8_t flags = 0;
};

// The model: nodes by index, children in order.
struct Model {
    // Keyed by the index the tree handed out. References to map entries stay valid when other
    // nodes are inserted, which the random test relies on while it adds a child.
    std::map<int32_t, ModelNode> nodes;
    bool show_root = false;

    // Walks the nodes parent first. `exposed` is true when every ancestor is unhidden and
    // expanded. A root without a line still exposes its children, but a hidden or collapsed root
    // hides them all.
    void Order(int32_t n, bool exposed, std::vector<int32_t>* out) const {
        const ModelNode& m = nodes.at(n);
        const bool shown = exposed && !(m.flags & kTreeNodeHidden);
        if (shown && (n != 0 || show_root)) out->push_back(n);
        for (int32_t c : m.children) Order(c, shown && m.state == kTreeExpanded, out);
    }
    std::vector<int32_t> Shown() const {
        std::vector<int32_t> out;
        Order(0, true, &out);
        return out;
    }
    // Erases the subtree from the bottom up. It leaves the parent's child list alone, so the
    // caller has to take the index out of that list itself.
    void Remove(int32_t n) {
        for (int32_t c : std::vector<int32_t>(nodes[n].children)) Remove(c);
        nodes.erase(n);
    }
};

class TreeOperationsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(&object_, 0, sizeof object_);
        object_.object_type = kTypeTree;
    }
    // Frees whatever state the test left. A test that frees its state earlier must set the pointer
    // to null, or the same state would be freed twice.
    void TearDown() override { FreeTreeState(state_); }

    // The root setting is held in the object's property, in the tree state and in the model. All
    // three are set here together, because the operations are given both the object and the state,
    // and the model must predict the same lines.
    void Make(bool show_root) {
        SetPropertyField(object_.property_words, kPropShowRoot, show_root ? 1 : 0);
        state_ = NewTreeState(show_root);
        ASSERT_NE(state_, nullptr);
        model_.show_root = show_root;
        // A fresh tree has its root expanded, so the model must start that way too.
        model_.nodes[0].state = kTreeExpanded;
    }
    TreeNode* Node(int32_t index) {
        return static_cast<TreeNode*>(GetHandleRecord(&state_->nodes, index));
    }
    // Inserts as the library entry does: the node's line counted when it takes one.
    TreeNode* Add(TreeNode* parent, TreeNode* relative, int32_t flags, const char* caption,
                  int8_t state = kTreeCollapsed, uint8_t node_flags = 0) {
        // The caption is passed for finding the place in a sorted insert; the node's own copy is
        // stored separately on the next line.
        TreeNode* n = InsertTreeNode(state_, parent, relative, flags, caption);
        n->caption = CopyTreeCaption(caption);
        n->show_children = state;
        n->flags = node_flags;
        // This must come after the state and flags are stored, since a hidden node takes no line.
        // A new node has no children yet, so it changes the count by one at most.
        if (TakesTreeLine(state_, &object_, n)) ++state_->shown_lines;
        return n;
    }
    std::vector<std::string> Captions(TreeNode* parent) {
        std::vector<std::string> out;
        for (TreeNode* c = parent->first_child; c != nullptr; c = c->next) out.push_back(c->caption);
        return out;
    }

    // Compares the whole tree with the model. Many checks are fatal, and those only leave this
    // function, so the caller has to test for a fatal failure itself.
    void CheckAgainstModel() {
        const std::vector<int32_t> shown = model_.Shown();
        ASSERT_EQ(state_->shown_lines, int32_t(shown.size()));
        // The count in the state is kept up to date by each operation, while this one is worked
        // out from the nodes. Checking both tells a wrong running count from a wrong walk.
        EXPECT_EQ(CountShownDescendants(state_, &object_, nullptr, false), int32_t(shown.size()));
        for (size_t k = 0; k < shown.size(); ++k) {
            // Each line is looked up in both directions, from number to node and from node back to
            // number.
            TreeNode* line = ShownTreeLine(state_, &object_, int32_t(k));
            ASSERT_NE(line, nullptr);
            ASSERT_EQ(line->index, shown[k]) << "line " << k;
            ASSERT_EQ(TreeLineNumber(state_, line, &object_), int32_t(k));
        }
        EXPECT_EQ(ShownTreeLine(state_, &object_, int32_t(shown.size())), nullptr);
        if (!shown.empty()) {
            ASSERT_NE(LastShownTreeNode(state_, &object_), nullptr);
            EXPECT_EQ(LastShownTreeNode(state_, &object_)->index, shown.back());
        }
        // Links agree with the model's child lists.
        for (const auto& [index, m] : model_.nodes) {
            TreeNode* n = Node(index);
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(n->parent != nullptr ? n->parent->index : -1, m.parent);
            std::vector<int32_t> kids;
            TreeNode* prev = nullptr;
            for (TreeNode* c = n->first_child; c != nullptr; prev = c, c = c->next) {
                // The first child must have a null `prev`, and each later one must point back at
                // the child just visited.
                EXPECT_EQ(c->prev, prev);
                kids.push_back(c->index);
            }
            EXPECT_EQ(kids, m.children);
        }
        // Either pointer may be null. Otherwise it must name a node the model still has, which
        // catches a delete that left it behind.
        for (TreeNode* p : {state_->selected, state_->top}) {
            if (p != nullptr) EXPECT_TRUE(model_.nodes.count(p->index)) << "dangling node";
        }
    }

    WindowRecord object_;
    TreeState* state_ = nullptr;
    Model model_;
};

TEST_F(TreeOperationsTest, FreshTreeHoldsOnlyTheExpandedRoot) {
    for (bool show_root : {false, true}) {
        Make(show_root);
        EXPECT_EQ(state_->root->index, 0);
        EXPECT_STREQ(state_->root->caption, "Root");
        EXPECT_EQ(state_->root->show_children, kTreeExpanded);
        EXPECT_EQ(state_->shown_lines, show_root ? 1 : 0);
        for (int32_t i = 0; i < kTreeColumnCount; ++i) EXPECT_EQ(state_->column_widths[i], -1);
        FreeTreeState(state_);
        state_ = nullptr;
    }
}

TEST_F(TreeOperationsTest, FreedIndexIsTheNextOneHandedOut) {
    Make(false);
    for (int i = 1; i <= 6; ++i) Add(state_->root, nullptr, 0, "n");
    DeleteTreeNode(state_, &object_, Node(5));
    // The root has index 0, so the six nodes took 1 to 6. After 5 is freed the next node gets 5
    // again, not 7.
    EXPECT_EQ(Add(state_->root, nullptr, 0, "x")->index, 5);
}

TEST_F(TreeOperationsTest, SortedInsertKeepsEqualCaptionsInInsertionOrder) {
    struct Case {
        int32_t flags;
        std::vector<const char*> in;
        std::vector<std::string> out;
    };
    // By bytes "B" (66) sorts before "a" (97) and "b" (98). Without case "Ab" comes first as the
    // shorter start of "abc", and "abc" and "ABC" are equal, so they stay in the order they were
    // added.
    const Case cases[] = {
        {kTreeSortBytes, {"b", "a", "b2"}, {"a", "b", "b2"}},
        {kTreeSortNoCase, {"abc", "ABC", "Ab"}, {"Ab", "abc", "ABC"}},
        {kTreeSortBytes, {"b", "B", "a"}, {"B", "a", "b"}},
    };
    for (const Case& c : cases) {
        Make(false);
        for (const char* t : c.in) Add(state_->root, nullptr, c.flags, t);
        EXPECT_EQ(Captions(state_->root), c.out);
        FreeTreeState(state_);
        state_ = nullptr;
    }
    Make(false);
    TreeNode* first = Add(state_->root, nullptr, kTreeSortBytes, "b");
    Add(state_->root, nullptr, kTreeSortBytes, "a");
    TreeNode* second = Add(state_->root, nullptr, kTreeSortBytes, "b");
    // Two equal captions look alike in a list of strings, so the order of the two "b" nodes is
    // checked through their pointers.
    EXPECT_EQ(first->next, second);
}

TEST_F(TreeOperationsTest, CompareNoCaseStopsAtTheFirstDifference) {
    // The first two letters are equal without case, and "c" against "d" decides. When one text is
    // the start of the other, the longer one is greater.
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("abc", "ab"), 0);
    EXPECT_EQ(CompareNoCase("aBc", "AbC"), 0);
}

TEST_F(TreeOperationsTest, HidingACollapsedNodeWithChildrenLowersTheCountByOne) {
    Make(false);
    TreeNode* a = Add(state_->root, nullptr, 0, "a", kTreeCollapsed);
    // The parent is collapsed, so these three children add no lines and the count is 2, for "a"
    // and "b".
    for (int i = 0; i < 3; ++i) Add(a, nullptr, 0, "c");
    Add(state_->root, nullptr, 0, "b");
    ASSERT_EQ(state_->shown_lines, 2);
    StoreTreeNodeFlags(state_, &object_, a, kTreeNodeHidden);
    // Only the node's own line goes, 2 - 1 = 1; taking off the children's lines as well would give
    // -2. Showing it again gives 2, and expanding it adds the three children, 5 in all.
    EXPECT_EQ(state_->shown_lines, 1);
    StoreTreeNodeFlags(state_, &object_, a, 0);
    StoreTreeNodeState(state_, a, kTreeExpanded);
    EXPECT_EQ(state_->shown_lines, 5);
}

TEST_F(TreeOperationsTest, FirstLineHiddenLinesCountShownNodesOnly) {
    Make(false);
    Add(state_->root, nullptr, 0, "a", kTreeLeaf, kTreeNodeHidden);
    TreeNode* b = Add(state_->root, nullptr, 0, "b", kTreeLeaf);
    TreeNode* c = Add(state_->root, nullptr, 0, "c", kTreeLeaf);
    EXPECT_EQ(ShownTreeLine(state_, &object_, 0), b);
    EXPECT_EQ(ShownTreeLine(state_, &object_, 1), c);
    EXPECT_EQ(LastShownTreeNode(state_, &object_), c);
}

TEST_F(TreeOperationsTest, ReuseTableFindsMatchingChildrenAndForgetsDeletedOnes) {
    Make(false);
    std::vector<TreeNode*> kids;
    for (const char* t : {"one|1", "two|2", "three|3", "one|x", "four"}) {
        kids.push_back(Add(state_->root, nullptr, 0, t, kTreeLeaf));
    }
    // The separator splits each caption, and only the part before it is compared: "two|other"
    // finds "two|2", while "tw" finds nothing because the whole part must match.
    ASSERT_EQ(BuildTreeReuseTable(state_, state_->root, "|"), 0);
    TreeReuseEntry *entry = nullptr, *previous = nullptr;
    EXPECT_EQ(FindReusableNode(state_, "two|other", kTreeLeaf, 0, 0, 0, &entry, &previous,
                               nullptr),
              kids[1]);
    EXPECT_EQ(FindReusableNode(state_, "two", kTreeLeaf, 1, 0, 0, &entry, &previous, nullptr),
              nullptr);  // other flags
    EXPECT_EQ(FindReusableNode(state_, "tw", kTreeLeaf, 0, 0, 0, &entry, &previous, nullptr),
              nullptr);
    // Both "one" entries are found in turn as each is taken out of the table.
    TreeNode* first = FindReusableNode(state_, "one", kTreeLeaf, 0, 0, 0, &entry, &previous, nullptr);
    ASSERT_NE(first, nullptr);
    // The lookup gives the entry and the one before it, and both are needed to unlink it. Without
    // this step the second search would find the same node again.
    UnlinkReuseEntry(entry, previous);
    TreeNode* second =
        FindReusableNode(state_, "one", kTreeLeaf, 0, 0, 0, &entry, &previous, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Deleting a node must also take it out of the reuse table, or the search below would hand
    // back a freed node.
    DeleteTreeNode(state_, &object_, kids[2]);
    EXPECT_EQ(FindReusableNode(state_, "three", kTreeLeaf, 0, 0, 0, &entry, &previous, nullptr),
              nullptr);
}

TEST_F(TreeOperationsTest, RandomOperationsAgreeWithTheModel) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        // The generator gives the same numbers for a seed on every platform, so the seed and step
        // in a failure message are enough to repeat it. Even seeds show the root.
        std::mt19937 rng(seed);
        Make(seed % 2 == 0);
        // The root is never deleted, so the list is never empty and pick always has something to
        // choose.
        std::vector<int32_t> alive = {0};
        const auto pick = [&] { return alive[rng() % alive.size()]; };
        for (int step = 0; step < 250; ++step) {
            const uint32_t op = rng() % 10;
            // Of ten values, 0 to 3 insert, 4 and 5 delete, 6 and 7 change the state, 8 toggles
            // hiding and 9 moves the pointers. With fewer than three nodes every step inserts.
            if (op < 4 || alive.size() < 3) {
                const int32_t parent = pick();
                ModelNode& mp = model_.nodes[parent];
                TreeNode* relative = nullptr;
                int32_t flags = 0;
                // The place where the model expects the new node. With no relative it goes last.
                // Next to the child at position 0, "before" gives 0 and "after" gives 1.
                size_t at = mp.children.size();
                if (!mp.children.empty() && rng() % 2) {
                    at = rng() % mp.children.size();
                    relative = Node(mp.children[at]);
                    flags = rng() % 2 ? kTreeInsertBefore : 0;
                    if (!(flags & kTreeInsertBefore)) ++at;
                }
                // Gives -1, 0 or 1. The state does not depend on the children, so a node in any of
                // the three states may have some.
                const int8_t st = int8_t(int(rng() % 3) - 1);
                const uint8_t fl = rng() % 5 == 0 ? kTreeNodeHidden : 0;
                TreeNode* n = Add(Node(parent), relative, flags, "n", st, fl);
                mp.children.insert(mp.children.begin() + long(at), n->index);
                ModelNode& m = model_.nodes[n->index];
                m.parent = parent;
                m.state = st;
                m.flags = fl;
                alive.push_back(n->index);
            } else if (op < 6) {
                const int32_t victim = pick();
                if (victim == 0) continue;
                // Both pointers are moved while the node and its links still exist; after the
                // delete they could point at freed memory.
                MoveOffDeletedNode(Node(victim), &state_->selected);
                MoveOffDeletedNode(Node(victim), &state_->top);
                DeleteTreeNode(state_, &object_, Node(victim));
                // The parent is looked up through the victim's own model entry, so this has to
                // come before Remove erases it.
                auto& siblings = model_.nodes[model_.nodes[victim].parent].children;
                siblings.erase(std::find(siblings.begin(), siblings.end(), victim));
                model_.Remove(victim);
                // The delete took the whole subtree, so every index the model no longer has is
                // dropped, not just the victim's.
                alive.erase(std::remove_if(alive.begin(), alive.end(),
                                           [&](int32_t i) { return !model_.nodes.count(i); }),
                            alive.end());
            } else if (op < 8) {
                const int32_t n = pick();
                const int8_t st = int8_t(int(rng() % 3) - 1);
                StoreTreeNodeState(state_, Node(n), st);
                model_.nodes[n].state = st;
            } else if (op < 9) {
                const int32_t n = pick();
                // Flips the hidden bit. The root can be picked too, and hiding it leaves the tree
                // with no lines at all.
                const uint8_t fl = uint8_t(model_.nodes[n].flags ^ kTreeNodeHidden);
                StoreTreeNodeFlags(state_, &object_, Node(n), fl);
                model_.nodes[n].flags = fl;
            } else {
                // The pointers are set directly to any node, even a hidden one, so that later
                // deletes have something to move away from.
                state_->selected = Node(pick());
                state_->top = Node(pick());
            }
            ASSERT_NO_FATAL_FAILURE(CheckAgainstModel()) << "seed " << seed << " step " << step;
        }
        FreeTreeState(state_);
        state_ = nullptr;
        // Make sets only the root's values in the model, so nodes of the last seed would otherwise
        // stay in it.
        model_ = Model();
    }
}

}  // namespace

}  // namespace desktop
