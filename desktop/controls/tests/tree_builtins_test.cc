// The tree built-ins run from p-code on a tree object (its state made by hand, no window):
// adding nodes as children and siblings, walking the tree, captions, user info, node states
// and flags, deleting, sorting, searching, refreshing a branch, and the errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/controls/tree/tree_api.h"
#include "desktop/controls/tree/tree_builtins.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/objects/properties/property_api.h"
#include "desktop/objects/properties/property_dispatch.h"
#include "desktop/objects/properties/property_dispatch_install.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/exports/api_table.h"

namespace desktop {

namespace {

// One procedure per built-in and argument count: it pushes its parameters, runs the built-in
// and returns what it pushed (0 for those that push nothing).
struct Proc {
    const char* name;
    // The count becomes part of the procedure's name and the operand of the built-in, so each
    // argument count that Call uses needs its own row in the table.
    int32_t argc;
    bool pushes;
};
constexpr Proc kProcs[] = {
    {"tree_add", 2, true},         {"tree_add", 3, true},
    {"tree_add", 6, true},         {"tree_add", 7, true},
    {"tree_delete", 1, true},      {"tree_delete", 2, true},
    {"tree_current", 0, true},     {"tree_set_info", 2, false},
    {"tree_info", 1, true},        {"tree_child", 1, true},
    {"tree_prev_sibling", 1, true}, {"tree_next_sibling", 1, true},
    {"tree_parent", 1, true},      {"tree_set_node", 2, false},
    {"tree_set_node", 5, false},   {"tree_set_caption", 2, false},
    {"tree_caption", 1, true},     {"tree_depth", 1, true},
    {"tree_sort", 2, false},       {"tree_find", 2, true},
    {"tree_find", 3, true},        {"tree_compare_children", 2, true},
    {"tree_count_children", 1, true}, {"tree_refresh_begin", 1, true},
    {"tree_refresh_begin", 2, true}, {"tree_refresh_end", 1, true},
    {"tree_next_node", 1, true},   {"tree_next_node", 2, true},
    {"tree_prev_node", 1, true},   {"tree_set_flags", 1, false},
    {"tree_set_flags", 2, false},  {"tree_line_node", 1, true},
    {"tree_next_line", 0, true},   {"tree_prev_line", 0, true},
    {"tree_select", 1, true},
};

// Keeps the forms of one built-in apart: "tree_add" with 3 arguments becomes "tree_add_3", with 6
// it becomes "tree_add_6".
std::string ProcName(const char* name, int32_t argc) {
    return std::string(name) + "_" + std::to_string(argc);
}

// Writes the p-code source that SetUp loads. The row {"tree_sort", 2, false} becomes "proc
// tree_sort_2 params 2", two push_var lines for 0 and 1, "tree_sort 2", "push_short 0", "return"
// and "endproc". Parameters are pushed in the order the test gives them.
std::string Listing() {
    // The query procedures pass these globals by reference, and the tests read them back by name,
    // so the names here, in the push_ref lines and in m.Global must agree.
    std::string text = "global st\nglobal ep\nglobal cp\nglobal fl\nglobal ln\n";
    for (const Proc& p : kProcs) {
        text += "proc " + ProcName(p.name, p.argc) + " params " + std::to_string(p.argc) + "\n";
        for (int32_t i = 0; i < p.argc; ++i) text += "    push_var " + std::to_string(i) + "\n";
        text += "    " + std::string(p.name) + " " + std::to_string(p.argc) + "\n";
        if (!p.pushes) text += "    push_short 0\n";
        text += "    return\nendproc\n";
    }
    // Reads a node into the five globals.
    text += "proc query params 1\n    push_var 0\n    push_ref st\n    push_ref ep\n"
            "    push_ref cp\n    push_ref fl\n    push_ref ln\n    tree_query_node 6\n"
            "    push_short 0\n    return\nendproc\n";
    // The shorter form passes the node and two references, hence the count 3 against 6 above. It
    // leaves the other three globals as the last full query set them.
    text += "proc query2 params 1\n    push_var 0\n    push_ref st\n    push_ref ep\n"
            "    tree_query_node 3\n    push_short 0\n    return\nendproc\n";
    return text;
}

class TreeBuiltins : public ControlWindows {
  protected:
    void SetUp() override {
        ControlWindows::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be checked
        // here before anything is built on the half-made fixture.
        if (HasFatalFailure()) return;
        LoadTables({}, Listing());
        InstallTreeBuiltins();
        tree = NewObject(kTypeTree, nullptr);
        SetTreeStateOf(tree, NewTreeState(false));
        // The p-code calls name no object: they work on the current window, which is why a test
        // can switch to another object and see them refused.
        SetCurrentWindow(tree);
    }
    // The state was attached by hand, so it is freed by hand. The object's pointer is cleared
    // before the base teardown runs, so that no pointer to the freed state is left in the object.
    void TearDown() override {
        SetCurrentWindow(nullptr);
        FreeTreeState(TreeStateOf(tree));
        SetTreeStateOf(tree, nullptr);
        ControlWindows::TearDown();
    }
    // Runs the built-in; its result. `halted` tells whether an error box came.
    int32_t Call(const char* name, const std::vector<Machine::Arg>& args, bool* halted = nullptr) {
        // The number of boxes is compared before and after the run, so a box left by an earlier
        // call does not count. A call without `halted` does not report an error box at all; only
        // its result can show the trouble.
        const size_t boxes = m.host.boxes.size();
        const int32_t r = m.Run(ProcName(name, int32_t(args.size())), args);
        if (halted != nullptr) *halted = m.host.boxes.size() != boxes;
        return r;
    }
    std::string Caption(int32_t node) {
        // The caption is text, so the number that Run returns is of no use here; the text is read
        // from the result cell, and must be read before another procedure runs.
        m.Run(ProcName("tree_caption", 1), {node});
        return m.Text(kRcCell);
    }
    std::vector<std::string> Children(int32_t node) {
        std::vector<std::string> out;
        // The walk ends at the first negative index, which the built-ins give for "no such node".
        // The current index is held in a C++ variable, so the Caption call in between does not
        // disturb it.
        for (int32_t c = Call("tree_child", {node}); c >= 0; c = Call("tree_next_sibling", {c}))
            out.push_back(Caption(c));
        return out;
    }
    int32_t AddChild(int32_t parent, const std::string& caption, int32_t state = 0) {
        // Flag 2 makes the first argument the parent of the new node; without it that argument is
        // a sibling to insert next to. The state is 1 for expanded and 0 for collapsed.
        return Call("tree_add", {parent, caption, 2, 0, 0, state});
    }
    TreeState* State() { return TreeStateOf(tree); }

    WindowRecord* tree = nullptr;
};

TEST_F(TreeBuiltins, AddsChildrenAndSiblingsAndWalksThem) {
    const int32_t a = AddChild(0, "a", 1);
    const int32_t c = AddChild(0, "c");
    const int32_t b = Call("tree_add", {c, "b", 1});  // before c
    const int32_t d = Call("tree_add", {c, "d"});     // after c
    // The parent was added expanded, so this node takes a line at once and comes between "a" and
    // "b" in display order.
    const int32_t a1 = AddChild(a, "a1", -1);
    EXPECT_EQ(Children(0), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(Call("tree_parent", {a1}), a);
    EXPECT_EQ(Call("tree_prev_sibling", {b}), a);
    EXPECT_EQ(Call("tree_next_sibling", {d}), -1);
    EXPECT_EQ(Call("tree_depth", {a1}), 2);
    // Only direct children count: "a1" is one level deeper and is left out, which gives 4 and not
    // 5.
    EXPECT_EQ(Call("tree_count_children", {0}), 4);
    // Display order skips nothing here: a, a1, b, c, d.
    EXPECT_EQ(Call("tree_next_node", {a}), a1);
    EXPECT_EQ(Call("tree_next_node", {a1}), b);
    EXPECT_EQ(Call("tree_prev_node", {b}), a1);
    EXPECT_EQ(Call("tree_prev_node", {a}), -1);  // the root takes no line
    EXPECT_EQ(Call("tree_line_node", {1}), a1);
    EXPECT_EQ(Call("tree_line_node", {9}), -1);
    EXPECT_EQ(State()->shown_lines, 5);
    // The first node of a tree without lines became the top and the selected node.
    EXPECT_EQ(Call("tree_current", {}), a);
    // The 0 is the success result, not a node; the move itself shows in the next check, where the
    // current node has gone from "a" to "a1".
    EXPECT_EQ(Call("tree_next_line", {}), 0);
    EXPECT_EQ(Call("tree_current", {}), a1);
}

TEST_F(TreeBuiltins, RootHasNoSiblingsAndBadIndexesHalt) {
    // An object handle of 0 means the current window. Flags 0 ask for a sibling of node 0, and the
    // root cannot have one. The direct entry returns the error code, where the p-code built-in
    // stops with a box.
    EXPECT_EQ(NXTREEADDITEM(0, 0, "x", 0, 0, 0, 1, 0), kErrInvalidArgument);
    // Index 1 is the first after the root, so the refused call before it used up no index.
    EXPECT_EQ(NXTREEADDITEM(0, 0, "x", 2, 0, 0, 1, 0), 1);
    EXPECT_EQ(NXTREEADDITEM(0, 77, "x", 2, 0, 0, 1, 0), kErrInvalidArgument);
    bool halted = false;
    Call("tree_child", {77}, &halted);
    EXPECT_TRUE(halted);
    Call("tree_delete", {0}, &halted);
    EXPECT_TRUE(halted);  // the root is not deleted without "C" or "L"
    // With an object of another type as the current window, the built-in halts and the direct
    // entry returns its own code for that, which differs from the code for a handle that names no
    // object.
    WindowRecord* label = NewObject(kTypeLabel, nullptr);
    SetCurrentWindow(label);
    Call("tree_child", {0}, &halted);
    EXPECT_TRUE(halted);
    EXPECT_EQ(NXTREEADDITEM(0, 0, "x", 2, 0, 0, 1, 0), kErrNotAllowedOnObject);
    EXPECT_EQ(NXTREEADDITEM(9999, 0, "x", 2, 0, 0, 1, 0), kErrInvalidObjectHandle);
}

TEST_F(TreeBuiltins, CaptionsUserInfoAndNodeStates) {
    const int32_t a = AddChild(0, "a", 0);
    AddChild(a, "a1");
    AddChild(a, "a2");
    // Node "a" is collapsed, so its two children exist without taking lines. Expanding it below
    // brings the count to 1 + 2 = 3.
    EXPECT_EQ(State()->shown_lines, 1);
    Call("tree_set_caption", {a, "alpha"});
    EXPECT_EQ(Caption(a), "alpha");
    Call("tree_set_info", {a, "payload"});
    m.Run(ProcName("tree_info", 1), {a});
    EXPECT_EQ(m.Text(kRcCell), "payload");
    Call("tree_set_node", {a, 1});  // expand
    EXPECT_EQ(State()->shown_lines, 3);
    Call("tree_set_node", {a, 1, -1, 0, 0});  // pictures 0 and -1 keep the old ones
    m.Run("query", {a});
    // Globals are read back as text, so numbers are compared with strings.
    EXPECT_EQ(m.Global("st"), "1");
    EXPECT_EQ(m.Global("ep"), "0");
    EXPECT_EQ(m.Global("ln"), "0");
    Call("tree_set_node", {a, 1, 5, 6, 0});
    m.Run("query2", {a});  // only the state and the expanded picture
    EXPECT_EQ(m.Global("ep"), "6");
    Call("tree_set_node", {a, 0, 0, 0, 1});  // collapse and hide
    // Collapsing takes away the two children's lines and the hidden flag takes away the node's
    // own: 3 - 2 - 1 = 0.
    EXPECT_EQ(State()->shown_lines, 0);
}

TEST_F(TreeBuiltins, DeleteChildrenLeavesOrTheNode) {
    const int32_t a = AddChild(0, "a", 1);
    AddChild(a, "leaf");
    const int32_t sub = AddChild(a, "sub", 1);
    AddChild(sub, "x");
    AddChild(0, "b");
    // Only children without children of their own go: "leaf" is deleted, while "sub" stays because
    // it holds "x". The option is accepted in lower case. The shown lines fall from 5 to 4.
    EXPECT_EQ(Call("tree_delete", {a, "l"}), 0);
    EXPECT_EQ(Children(a), (std::vector<std::string>{"sub"}));
    // Without an option the node goes with its whole subtree, so the lines of "a", "sub" and "x"
    // are lost together and only "b" is left.
    EXPECT_EQ(Call("tree_delete", {a}), 0);
    EXPECT_EQ(Children(0), (std::vector<std::string>{"b"}));
    EXPECT_EQ(State()->shown_lines, 1);
    // For the root this removes the children and keeps the root itself, so the call succeeds where
    // a plain delete of node 0 halts.
    EXPECT_EQ(Call("tree_delete", {0, "c"}), 0);
    EXPECT_EQ(Children(0), std::vector<std::string>{});
    EXPECT_EQ(State()->shown_lines, 0);
}

TEST_F(TreeBuiltins, SortFindAndCompare) {
    for (const char* t : {"b", "a", "b"}) AddChild(0, t);
    // The options ask for descending order and for duplicates to be dropped: b, a, b becomes b, a.
    Call("tree_sort", {0, "DU"});
    EXPECT_EQ(Children(0), (std::vector<std::string>{"b", "a"}));
    const int32_t x = AddChild(0, "abc", 1);
    AddChild(x, "abcd");
    const int32_t y = AddChild(0, "abcd");
    // The nested "abcd" was added before this one, so a search that went deeper than the direct
    // children could return the wrong node.
    EXPECT_EQ(Call("tree_find", {0, "abcd"}), y);        // children only
    EXPECT_EQ(Call("tree_find", {0, "ABC", "I"}), x);
    // Both "abc" and "abcd" begin with "ab"; the first in child order is returned.
    EXPECT_EQ(Call("tree_find", {0, "ab", "P"}), x);
    EXPECT_EQ(Call("tree_find", {0, "zz"}), -1);
    const int32_t p = AddChild(0, "p");
    const int32_t q = AddChild(0, "q");
    for (const char* t : {"a", "b"}) AddChild(p, t);
    for (const char* t : {"a", "b", "c"}) AddChild(q, t);
    // The lists agree in "a" and "b" and differ in the extra "c" of the second node, which gives
    // 1. A node compared with itself gives 0.
    EXPECT_EQ(Call("tree_compare_children", {p, q}), 1);
    EXPECT_EQ(Call("tree_compare_children", {p, p}), 0);
}

TEST_F(TreeBuiltins, RefreshKeepsMatchingChildrenAndDeletesTheRest) {
    const int32_t keep = AddChild(0, "keep");
    AddChild(0, "gone");
    EXPECT_EQ(Call("tree_refresh_begin", {0}), 0);
    // Between begin and end, adding a node that matches an old child hands back the old index, so
    // indexes held by the program stay valid. "gone" is not added again, so the end call deletes
    // it.
    EXPECT_EQ(AddChild(0, "keep"), keep);        // the same node comes back
    EXPECT_NE(Call("tree_add", {0, "new", 2, 0, 0, 0, 1}), keep);
    EXPECT_EQ(Call("tree_refresh_end", {0}), 0);
    EXPECT_EQ(Children(0), (std::vector<std::string>{"keep", "new"}));
}

TEST_F(TreeBuiltins, SetFlagsSelectsAndClearsEverywhere) {
    const int32_t a = AddChild(0, "a", 1);
    AddChild(a, "a1");
    // With one argument the flags go to the whole tree, so both the parent and its child must
    // carry the bit.
    Call("tree_set_flags", {2});
    for (int32_t n : {a, Call("tree_child", {a})}) {
        EXPECT_EQ(static_cast<TreeNode*>(GetHandleRecord(&State()->nodes, n))->flags & 2, 2);
    }
    // The second argument picks the bit to change; 0 for it clears the bit again.
    Call("tree_set_flags", {0, 2});
    EXPECT_EQ(static_cast<TreeNode*>(GetHandleRecord(&State()->nodes, a))->flags, 0);
}

// The tree rows refuse values outside their range and keep the old one; showing the root
// counts its line.
TEST_F(TreeBuiltins, PropertyRowsCheckTheirValuesAndCountTheRootLine) {
    using namespace object_api;
    ApiInterpreterScope api_scope{m.in};
    InstallPropertyDispatch();
    InstallTreeBuiltins();
    struct Case {
        int32_t property, value, code;
    };
    // Order matters: 187 and 186 first take a valid value, so the refusals that follow must leave
    // 300 and 2 in place and not just a default.
    const Case cases[] = {
        {187, 300, 0}, {187, -1, kErrInvalidNumberArgument}, {188, -5, kErrInvalidNumberArgument},
        {186, 2, 0},   {186, 3, kErrInvalidArgument},        {186, -1, kErrInvalidArgument},
        {193, 1, 0},
    };
    for (const Case& c : cases) {
        // Read afresh for each case, because a refused value must leave what the previous cases
        // stored.
        const uint32_t before = GetPropertyField(tree->property_words, c.property);
        const size_t boxes = m.host.boxes.size();
        const int32_t r = SetPropertyByHandle(m.in, tree->id, c.property, nullptr, c.value);
        EXPECT_EQ(r == 0, c.code == 0) << c.property;
        // An accepted value brings no box and a refused one exactly one. This has to be fatal,
        // since the text of the last box is read next.
        ASSERT_EQ(m.host.boxes.size() - boxes, c.code == 0 ? 0u : 1u) << c.property;
        if (c.code != 0) {
            const char* message =
                c.code == kErrInvalidArgument ? "Invalid argument" : "Invalid number argument";
            EXPECT_NE(m.host.boxes.back().text.find(message), std::string::npos)
                << m.host.boxes.back().text;
        }
        EXPECT_EQ(GetPropertyField(tree->property_words, c.property),
                  c.code == 0 ? uint32_t(c.value) : before)
            << c.property;
    }
    EXPECT_EQ(GetPropertyField(tree->property_words, kPropTreeIndent), 300u);
    AddChild(0, "a");
    EXPECT_EQ(State()->shown_lines, 1);
    // Setting this property also adjusts the count kept in the state: 1 becomes 2, and clearing it
    // below brings back 1.
    EXPECT_EQ(NXPROPSETI(tree->id, kPropShowRoot, 1), 0);
    EXPECT_EQ(State()->shown_lines, 2);
    EXPECT_EQ(Call("tree_line_node", {0}), 0);  // the root is the first line
    EXPECT_EQ(NXPROPSETI(tree->id, kPropShowRoot, 0), 0);
    EXPECT_EQ(State()->shown_lines, 1);
}

}  // namespace

}  // namespace desktop
