// The tag library's lists, symbol checks and tree presentation inside the whole program: a
// macro loads libsymstore.so as the editor does, fills a tag database, and fills a real tree
// control on a form from it (a class node, its members through the symbol tree expansion and
// another class's members through a listing), with the pictures of the macros' icons array.
// The tree is written to a PNG for a person to look at. Macros also drive the context list,
// composed tag strings and the parent-class check through the editor's own marshalling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/handle_table.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/tests/bitmap_files.h"
#include "desktop/controls/tree/tree_api.h"
#include "desktop/controls/tree/tree_state.h"
#include "desktop/objects/windows/object_windows.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/exports/variable_api.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/testing/dll_loader_testing.h"
#include "tests/control_program_fixture.h"
#include "winsys/testing/png_io.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Has macros fill a tag database and a tree control through the library, then checks the tree by
// its node records and by the pixels it draws. Each command in the listing passes its text
// parameters on and leaves the answer in globals, either with store or through a push_ref, where
// the fixture reads it. The order matters: load the library, create the database, insert the tags,
// fill the icons array, prepare an expansion, then add nodes. The tests set tag_count to 0 before
// each expansion or listing. The second test drives contexts, locals, composed strings and parent
// checks without a tree.
constexpr char kTreeListing[] = R"(listing 1
entry defmain main
global tag_result
global tag_count
global icons
global tag_files
global part_class
global part_type
global part_flags
extern tag_create_db 2
extern tag_insert_tag 7
extern tag_set_inheritance 2
extern tag_tree_insert_tag 12
extern tag_tree_prepare_expand 9
extern tag_tree_add_members_of 4
extern tag_list_class_tags 11
extern tag_insert_context 13
extern tag_find_context 3
extern tag_next_context 3
extern tag_get_detail2 3
extern tag_tree_compose_tag 4
extern tag_tree_decompose_tag 5
extern tag_is_parent_class 5
extern tag_clear_locals 1
extern tag_insert_local 7
extern tag_get_num_of_locals 0
proc main params 1
body
    push_short 0
    return
endproc
proc t_load params 1 command
body
    push_str "symstore"
    push_var 0
    load_dll 2
    push_short 0
    return
endproc
proc t_create params 1 command
body
    push_var 0
    push_short 0
    call 2 tag_create_db
    store tag_result
    push_short 0
    return
endproc
proc t_tag params 5 command
body
    push_var 0
    push_var 1
    push_str "shapes.h"
    push_short 12
    push_var 2
    push_var 3
    push_var 4
    call 7 tag_insert_tag
    store tag_result
    push_short 0
    return
endproc
proc t_parents params 2 command
body
    push_var 0
    push_var 1
    call 2 tag_set_inheritance
    store tag_result
    push_short 0
    return
endproc
proc t_node params 4 command
body
    push_var 0
    push_var 1
    push_short 0
    push_short 1
    push_short 0
    push_var 2
    push_var 3
    push_str "shapes.h"
    push_short 3
    push_str ""
    push_short 0
    push_str ""
    call 12 tag_tree_insert_tag
    store tag_result
    push_short 0
    return
endproc
proc t_prepare params 1 command
body
    push_short 0
    push_short 0
    push_var 0
    push_short 0
    push_str ""
    push_str ""
    push_str ""
    push_short -1
    push_ref icons
    call 9 tag_tree_prepare_expand
    store tag_result
    push_short 0
    return
endproc
proc t_expand params 3 command
body
    push_short 0
    push_var 1
    push_var 0
    push_short 0
    push_str ""
    push_str ""
    push_str ""
    push_short -1
    push_ref icons
    call 9 tag_tree_prepare_expand
    store tag_result
    push_var 2
    push_str ""
    push_short 0
    push_ref tag_count
    call 4 tag_tree_add_members_of
    store tag_result
    push_short 0
    return
endproc
proc t_list params 3 command
body
    push_var 0
    push_var 1
    push_ref tag_files
    push_str ""
    push_var 2
    push_short -1
    push_short 2
    push_ref tag_count
    push_short 100
    push_short 0
    push_short 1
    call 11 tag_list_class_tags
    store tag_result
    push_short 0
    return
endproc
proc t_context params 4 command
body
    push_var 0
    push_var 1
    push_str "proc"
    push_str "shapes.c"
    push_short 1
    push_var 2
    push_short 1
    push_var 2
    push_short 9
    push_var 3
    push_str "Shape"
    push_short 4096
    push_str "double"
    call 13 tag_insert_context
    store tag_result
    push_short 0
    return
endproc
proc t_find_context params 1 command
body
    push_var 0
    push_short 0
    push_short 0
    call 3 tag_find_context
    store tag_result
    push_short 0
    return
endproc
proc t_next_context params 1 command
body
    push_var 0
    push_short 0
    push_short 0
    call 3 tag_next_context
    store tag_result
    push_short 0
    return
endproc
proc t_detail params 2 command
body
    push_var 0
    push_var 1
    push_ref tag_result
    call 3 tag_get_detail2
    push_short 0
    return
endproc
proc t_compose params 4 command
body
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    call 4 tag_tree_compose_tag
    store tag_result
    push_short 0
    return
endproc
proc t_decompose params 1 command
body
    push_var 0
    push_ref tag_result
    push_ref part_class
    push_ref part_type
    push_ref part_flags
    call 5 tag_tree_decompose_tag
    push_short 0
    return
endproc
proc t_is_parent params 2 command
body
    push_var 0
    push_var 1
    push_ref tag_files
    push_short 1
    push_short 0
    call 5 tag_is_parent_class
    store tag_result
    push_short 0
    return
endproc
proc t_local params 1 command
body
    push_var 0
    push_str "lvar"
    push_str "shapes.c"
    push_short 4
    push_str ""
    push_short 0
    push_str ""
    call 7 tag_insert_local
    push_short 0
    return
endproc
proc t_clear_locals params 1 command
body
    push_var 0
    call 1 tag_clear_locals
    call 0 tag_get_num_of_locals
    store tag_result
    push_short 0
    return
endproc
)";

// Width and height of one picture cell in pixels; a picture file holds two cells side by side, so
// it is 32 by 16.
constexpr int32_t kCell = 16;

// A picture of one cell: a filled square of the color with a dark edge (and its mask).
std::string SquarePicture(uint32_t color, bool round) {
    IndexPicture p{2 * kCell, kCell, {}};
    for (int32_t y = 0; y < kCell; ++y)
        for (int32_t x = 0; x < 2 * kCell; ++x) {
            const int32_t cx = x % kCell;
            // The disc is centered on (7, 7) with radius 6, and its edge is the ring with squared
            // distance 25 to 36. At (7, 1) the distance is 36, which is edge; at (7, 3) it is 16,
            // which is fill. That leaves 69 filled pixels, and the square, 12 by 12 with its edge,
            // leaves 100.
            const int32_t dx = cx - 7, dy = y - 7;
            const bool on = round ? dx * dx + dy * dy <= 36
                                  : (cx >= 2 && cx <= 13 && y >= 2 && y <= 13);
            const bool edge = round ? on && dx * dx + dy * dy >= 25
                                    : on && (cx == 2 || cx == 13 || y == 2 || y == 13);
            // The left cell is the picture: black outside, the color inside, dark on the edge. The
            // right cell is the mask: black where the shape is and white around it. The indexes
            // refer to the color list given to PackDirect below, so the two have to change
            // together.
            if (x < kCell) p.indexes.push_back(!on ? 0 : edge ? 3 : 1);
            else p.indexes.push_back(on ? 0 : 2);
        }
    BitmapDescription s;
    s.width = p.width;
    s.height = p.height;
    s.bit_count = 24;
    s.bits = PackDirect(p, {0x000000, color, 0xFFFFFF, 0x202020}, 24);
    return AsString(MakeBitmapFile(s));
}

// Runs commands in the same way for both tests and adds what a tree needs: bitmaps entered as
// pictures, the icons array filled from them, and a form with a tree control. The texts given to
// Run become the procedure's parameters in order.
class SymstoreTreeProgram : public ControlProgramTest {
  protected:
    void SetUp() override {
        // Has to be in force before a macro loads "symstore" by its bare name; TearDown empties it
        // once the program is gone.
        SetDllFallbackDirectories({NX_TEST_EXTENSION_DIR});
        Launch(kTreeListing);
    }
    void TearDown() override {
        ControlProgramTest::TearDown();
        SetDllFallbackDirectories({});
    }
    void Run(const char* name, std::vector<std::string> texts = {}) {
        std::vector<CallArgument> args;
        // The argument points into the caller's string, so the loop takes a reference and texts
        // stays alive until the call is over.
        for (const std::string& text : texts) args.push_back({kArgZText, 0, text.c_str()});
        ASSERT_EQ(CallNameInWindow(*in, CurrentWindow()->id, name, false, int32_t(args.size()),
                                   args.data()),
                  0)
            << name;
    }
    // Gives the handle of the variable and not its value, so the same helper serves for reading,
    // for setting and for reaching array elements.
    int Global(const char* name) { return NXGETVAR(NXFINDINDEX(name, kNameGlobal)); }
    // Useful only for a procedure that writes tag_result. After one that does not, such as
    // t_local, it would return the value of an earlier call.
    int Result(const char* name, std::vector<std::string> texts = {}) {
        Run(name, std::move(texts));
        return NXHVARGETI(Global("tag_result"));
    }
    std::string Text(const char* global) {
        return std::string(NXHVARGETLSTR(Global(global))->view());
    }
    int32_t Picture(const std::string& name, const std::string& bytes) {
        // Writes the bitmap into the test's directory and enters it in the names table as a
        // picture. The number returned is what the icons array stores.
        return InsertNameChecked(in->names, dir.Write(name, bytes), kNamePicture, nullptr, -1, 0);
    }
    // The macros' icons array: [access level][picture type] -> picture.
    void FillIcons() {
        const int32_t klass = Picture("class.bmp", SquarePicture(0xF0C040, false));
        const int32_t function = Picture("function.bmp", SquarePicture(0x4080F0, true));
        const int32_t data = Picture("data.bmp", SquarePicture(0x40B040, false));
        const int32_t hidden = Picture("private.bmp", SquarePicture(0xC04040, true));
        const int icons = Global("icons");
        for (int access = 0; access < 4; ++access) {
            const int level = NXHVARARRAYEL(icons, access);
            for (int type = 0; type < 50; ++type) {
                // Types 30 and up get the class picture, the listed ones the function picture and
                // the rest the data picture. Type 19 gives function, 6 gives data and 30 gives
                // class.
                const bool is_function = type <= 5 || type == 19 || type == 20 || type == 15;
                int32_t picture = type >= 30 ? klass : is_function ? function : data;
                // At access level 2 the private picture replaces both function and data, but not
                // class. Type 6 is then drawn red instead of green, while type 30 stays yellow.
                if (access == 2 && type < 30) picture = hidden;
                NXHVARSETI(NXHVARARRAYEL(level, type), picture);
            }
        }
    }
    WindowRecord* MakeTree() {
        // The form's window is created first, because the tree's window is made as its child.
        WindowRecord* form = NewObject(kTypeForm, nullptr, 40, 40, 420, 330);
        EXPECT_EQ(CreateObjectWindow(*in, form, nullptr, kWindowTopLevel), 0);
        WindowRecord* tree = NewObject(kTypeTree, form, 10, 10, 390, 290);
        // Connectors and indent go into the property block before the window exists, so the
        // control is created with them.
        SetPropertyField(tree->property_words, kPropConnectors, 1);
        // The indent is stored in twips, so the 18 pixels wanted are converted first.
        SetPropertyField(tree->property_words, kPropTreeIndent,
                         uint32_t(PixelsToTwipsX(kScaleModeTwips, 18)));
        EXPECT_EQ(CreateObjectWindow(*in, tree, form, kWindowChild), 0);
        return tree;
    }
    // The captions under a node, first to last.
    static std::vector<std::string> Children(const TreeNode* node) {
        std::vector<std::string> captions;
        // Follows the sibling links of the direct children only. A node without a caption counts
        // as an empty string, so the number of entries still equals the number of children.
        for (const TreeNode* c = node->first_child; c; c = c->next)
            captions.emplace_back(c->caption ? c->caption : "");
        return captions;
    }
};

TEST_F(SymstoreTreeProgram, ATreeFilledFromATagDatabase) {
    Run("t_load", {"L"});
    const std::string db = dir.File("shapes.vtg");
    ASSERT_EQ(Result("t_create", {db}), 0);
    struct T {
        const char *name, *type, *klass, *flags, *signature;
    };
    const T tags[] = {
        {"Shape", "class", "", "0", ""},
        {"area", "proc", "Shape", "4097", "double\x01"},
        {"scale", "proc", "Shape", "4096", "void\x01" "double factor"},
        {"name_", "var", "Shape", "4104", "std::string"},
        {"Shape", "constr", "Shape", "4608", "\x01" "const char *name"},
        {"kSides", "const", "Shape", "4096", "int"},
        {"Circle", "class", "", "0", ""},
        {"radius_", "var", "Circle", "4104", "double"},
        {"area", "proc", "Circle", "4097", "double\x01"},
        {"Circle", "constr", "Circle", "4608", "\x01" "double r"},
    };
    for (const T& t : tags) {
        ASSERT_EQ(Result("t_tag", {t.name, t.type, t.klass, t.flags, t.signature}), 0) << t.name;
    }
    ASSERT_EQ(Result("t_parents", {"Circle", "Shape"}), 0);
    FillIcons();

    WindowRecord* tree = MakeTree();
    const std::string wid = std::to_string(tree->id);
    // Preparing an expansion loads the bitmaps of the icons array.
    EXPECT_EQ(Result("t_prepare", {wid}), 0);
    // The "0" puts the node at the top level. The positive number returned is the node's handle,
    // which is passed on as text to name the parent of the members.
    const int shape = Result("t_node", {wid, "0", "Shape", "class"});
    ASSERT_GT(shape, 0);
    NXHVARSETI(Global("tag_count"), 0);  // the macros start an expansion's count at 0
    Run("t_expand", {wid, std::to_string(shape), "Shape"});
    // t_expand stores tag_result twice, first from the preparation and then from adding the
    // members, so this checks only the second call.
    EXPECT_EQ(NXHVARGETI(Global("tag_result")), 0);
    EXPECT_EQ(NXHVARGETI(Global("tag_count")), 5);
    const int circle = Result("t_node", {wid, "0", "Circle", "class"});
    ASSERT_GT(circle, 0);
    NXHVARSETI(Global("tag_count"), 0);
    // The return value 1 is not the number of members; that comes back in tag_count. t_list passes
    // no icons array and relies on the preparation made earlier.
    EXPECT_EQ(Result("t_list", {wid, std::to_string(circle), "Circle"}), 1);
    // Three are Circle's own members: radius_, area and the constructor. Shape is set as its
    // parent, but the members of Shape are not counted in.
    EXPECT_EQ(NXHVARGETI(Global("tag_count")), 3);

    TreeState* s = TreeStateOf(tree);
    ASSERT_NE(s, nullptr);
    // The handle the macro received is looked up in the tree's own node table, which ties the
    // macro's view to the control's records.
    const TreeNode* shape_node = static_cast<TreeNode*>(GetHandleRecord(&s->nodes, shape));
    ASSERT_NE(shape_node, nullptr);
    // A caption is the short name, a tab and the qualified name with its arguments. The
    // constructor stands before name_ although it was inserted after it, so the order is not that
    // of insertion.
    EXPECT_EQ(Children(shape_node),
              (std::vector<std::string>{"area()\tShape::area()",
                                        "scale()\tShape::scale(double factor)",
                                        "Shape()\tShape::Shape(const char *name)",
                                        "name_\tShape::name_", "kSides\tShape::kSides"}));
    // Members carry their location: file id and line of the tag.
    const TreeNode* first = shape_node->first_child;
    ASSERT_NE(first->user_info, 0);
    // user_info is itself a variable handle, hence the check for 0 before it is read. The low 20
    // bits hold the line, the 12 that t_tag gives every tag.
    EXPECT_EQ(NXHVARGETI(first->user_info) & 0xFFFFF, 12);
    const TreeNode* circle_node = static_cast<TreeNode*>(GetHandleRecord(&s->nodes, circle));
    EXPECT_EQ(Children(circle_node).size(), 3u);

    // Both classes were added expanded; look at the tree.
    EXPECT_EQ(shape_node->show_children, kTreeExpanded);
    // The second round draws whatever handling the first round's messages changed, before the
    // window is captured.
    for (int i = 0; i < 2; ++i) {
        RefreshScreen();
        DrainMessages();
    }
    const winsys::Surface shot = winsys::CaptureWindow(winsys::Hwnd(tree->client_handle));
    winsys::WritePng(::testing::TempDir() + "symstore_tree.png", shot);
    int yellow = 0, blue = 0, red = 0;
    for (int32_t y = 0; y < shot.Height(); ++y)
        for (int32_t x = 0; x < shot.Width(); ++x) {
            // Only the low 24 bits hold the color. The match is exact, so the dark edges are left
            // out of the counts.
            const uint32_t c = shot.Row(y)[x] & 0xFFFFFF;
            yellow += c == 0xF0C040;
            blue += c == 0x4080F0;
            red += c == 0xC04040;
        }
    // The limits follow from the filled pixels of a picture. A class square has 100, so one alone
    // stays below 160. A disc has 69, so the blue limit of 160 needs at least three functions and
    // the red limit of 80 needs both private members.
    EXPECT_GT(yellow, 2 * 80);  // two class pictures
    EXPECT_GT(blue, 4 * 40);    // the functions
    EXPECT_GT(red, 2 * 40);     // the private members
}

TEST_F(SymstoreTreeProgram, MacrosDriveListsComposedTagsAndParents) {
    Run("t_load", {"L"});
    // The first argument is the number of an earlier context, or 0 for none, and the result is the
    // new context's number. Contexts are numbered from 1 in the order inserted, so 5 names none of
    // the three and is refused.
    ASSERT_EQ(Result("t_context", {"0", "draw", "0", "900"}), 1);
    ASSERT_EQ(Result("t_context", {"1", "dot", "100", "200"}), 2);
    ASSERT_EQ(Result("t_context", {"1", "dash", "300", "400"}), 3);
    EXPECT_EQ(Result("t_context", {"5", "bad", "0", "1"}), -3939);
    // The find starts a walk that the next calls continue, so it has to come first. "d" matches as
    // a prefix and gives draw, dot and dash by number, until -3901 ends the walk.
    EXPECT_EQ(Result("t_find_context", {"d"}), 1);
    EXPECT_EQ(Result("t_next_context", {"d"}), 2);
    EXPECT_EQ(Result("t_next_context", {"d"}), 3);
    EXPECT_EQ(Result("t_next_context", {"d"}), -3901);
    Run("t_detail", {std::to_string(256 + 14), "3"});
    EXPECT_EQ(NXHVARGETI(Global("tag_result")), 1);
    // A detail can be a number or a text, and both arrive through the reference to tag_result. The
    // test therefore has to pick the matching reader: "Shape" is the class that t_context gives
    // every context.
    Run("t_detail", {std::to_string(256 + 10), "3"});
    EXPECT_EQ(Text("tag_result"), "Shape");

    for (const char* name : {"a", "b", "c", "d", "e"}) Run("t_local", {name});
    // The result is the number of locals left, which the procedure asks for after clearing. Of
    // five, 2 are kept, and a negative number keeps none.
    EXPECT_EQ(Result("t_clear_locals", {"2"}), 2);
    EXPECT_EQ(Result("t_clear_locals", {"-5"}), 0);

    Run("t_compose", {"area", "geo/Shape", "proc", "4097"});
    // Copied before t_decompose runs, because that procedure writes the name part into the same
    // global. The composed form is name(class:type)flags, and taking it apart must give back all
    // four parts.
    const std::string composed = Text("tag_result");
    EXPECT_EQ(composed, "area(geo/Shape:proc)4097");
    Run("t_decompose", {composed});
    EXPECT_EQ(Text("tag_result"), "area");
    EXPECT_EQ(Text("part_class"), "geo/Shape");
    EXPECT_EQ(Text("part_type"), "proc");
    EXPECT_EQ(NXHVARGETI(Global("part_flags")), 4097);

    // A class that is its own grandparent answers at once.
    const std::string db = dir.File("loop.vtg");
    ASSERT_EQ(Result("t_create", {db}), 0);
    ASSERT_EQ(Result("t_parents", {"A", "B"}), 0);
    ASSERT_EQ(Result("t_parents", {"B", "A"}), 0);
    // The parent check gets its list of tag files by reference, so the database has to be entered
    // in the array before the call.
    NXHVARSETZ(NXHVARARRAYEL(Global("tag_files"), 0), db.c_str());
    EXPECT_EQ(Result("t_is_parent", {"A", "A"}), 1);
    // The circle of A and B must not keep the search going when there is nothing to find: Z occurs
    // in neither pair, and the answer is 0.
    EXPECT_EQ(Result("t_is_parent", {"Z", "A"}), 0);
}

}  // namespace
