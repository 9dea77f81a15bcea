// Tags in tree and list controls: type tests, captions with and without the tab form, the
// member filter's pictures and access levels, the packed user info (integer or decimal text)
// unpacked again, composed tag strings taken apart again, and the lines and nodes the inserts
// make on a stand-in tree and list.
#include "ext/symstore/symbols/tag_presentation.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/error_codes.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/tag_list.h"
#include "ext/symstore/tests/tag_stand_in.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {


class TagPresentation : public ::testing::Test {
  protected:
    void SetUp() override {
        TAG_CLEAR_CONTEXT();
    }
    void TearDown() override { TAG_CLEAR_CONTEXT(); }
    stand_in::Editor& editor = ResetTagEditor();
};

TEST(TagTypeTests, KindsOfTypeWords) {
    // An empty type word counts as a function, so a tag without a type falls on the function side
    // and not the class side.
    EXPECT_TRUE(TypeIsFunction(""));
    EXPECT_FALSE(TypeIsClass(""));
    for (const char* f : {"proc", "procproto", "proto", "func", "constr", "destr"})
        EXPECT_TRUE(TypeIsFunction(f)) << f;
    for (const char* c : {"class", "interface", "struct", "task", "union"})
        EXPECT_TRUE(TypeIsClass(c)) << c;
    for (const char* p : {"lib", "package", "prog"}) EXPECT_TRUE(TypeIsPackage(p)) << p;
    // The comparison respects case: "proc" is a function word, "Proc" is not.
    EXPECT_FALSE(TypeIsFunction("Proc"));
    EXPECT_FALSE(TypeIsPackage("var"));
}

TEST(TagCaptions, FormsWithAndWithoutTab) {
    struct Case {
        const char* member;
        const char* type;
        const char* klass;
        uint32_t flags;
        const char* arguments;
        bool tab;
        const char* caption;
    };
    // With a class, the tab form is the bare name with "()", a tab, then the full caption; without
    // a class, asking for the tab changes nothing. A function gets parentheses even when its
    // arguments are empty, a define gets them just with arguments, and the class "List" shows "T"
    // only under 0x800. An empty member name gives an empty caption, even with a class set.
    const Case cases[] = {
        {"plus", "proc", "Num", 0x100, "int a", false, "Num::operator plus(int a)"},
        {"plus", "proc", "Num", 0x100, "int a", true, "operator plus()\tNum::operator plus(int a)"},
        {"plus", "proc", "", 0x100, "int a", true, "operator plus(int a)"},
        {"count", "var", "Num", 0, "", false, "Num::count"},
        {"MAX", "define", "", 0, "a,b", false, "MAX(a,b)"},
        {"MAX", "define", "", 0, "", false, "MAX"},
        {"List", "class", "", 0x800, "T", false, "List(T)"},
        {"List", "class", "", 0, "T", false, "List"},
        {"f", "proto", "", 0, "\x01" "x", false, "f()"},
        {"", "proc", "C", 0, "", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeCaption(c.member, c.type, c.klass, c.flags, c.arguments, c.tab), c.caption)
            << c.member << " " << c.tab;
    // Long pieces are left out or cut; the caption never passes 1023 characters.
    const std::string long_args(1100, 'a');
    // Arguments of 1100 characters are dropped whole rather than cut, which leaves "f()".
    EXPECT_EQ(MakeCaption("f", "proc", "", 0, long_args, false), "f()");
    const std::string long_name(1030, 'n');
    // Here the name alone exceeds the limit, and in the next check the class name does, so each
    // piece has to be bounded separately.
    EXPECT_LE(MakeCaption(long_name, "proc", "C", 0, "x", true).size(), 1023u);
    EXPECT_LE(MakeCaption("f", "proc", long_name, 0, "x", true).size(), 1023u);
}

TEST_F(TagPresentation, MemberFilterPicturesAccessAndMasks) {
    struct Case {
        const char* type;
        bool in_class;
        uint32_t flags;
        int picture;
        int access;
    };
    // Flag bits move one type word between pictures: proc is 19 plain, 3 with 0x100, 4 with 0x200
    // and 5 with 0x2000. The access level agrees with bits 2 and 3 read as a number, so 0x1008
    // gives 2 and 0x100C gives 3. An unknown word such as "mystery" falls back to 29.
    const Case cases[] = {
        {"proc", false, 0, 19, 0},      {"proc", false, 0x200, 4, 0},
        {"proc", false, 0x2000, 5, 0},  {"proc", false, 0x100, 3, 0},
        {"var", false, 0x20, 10, 0},    {"class", false, 0x800, 33, 0},
        {"class", true, 0x1008, 32, 2}, {"gvar", true, 0x100C, 2, 3},
        {"union", false, 0, 36, 0},     {"mystery", false, 0, 29, 0},
    };
    for (const Case& c : cases) {
        const MemberClassification m = FilterMember(0xFFFFFFFF, 0xFF, c.type, c.in_class, c.flags);
        EXPECT_EQ(m.picture, c.picture) << c.type << " " << c.flags;
        EXPECT_EQ(m.access, c.access) << c.type << " " << c.flags;
    }
    // A type word of the macros' own: the callback chooses, within 0 to 49.
    int asked_flags = 0;
    // Registered after the table above has run: "mystery" is also an unknown word, and the
    // callback expects to be asked about "widget".
    editor.procedures["cb_select_icon"] = [&](int count, const NXCALLARG* args) {
        EXPECT_EQ(count, 2);
        EXPECT_STREQ(static_cast<const char*>(args[0].text), "widget");
        asked_flags = args[1].value;
        // Flags 1 get 45, which is in range; other flags get 50, one past the end, which must be
        // refused in favour of 29.
        return asked_flags == 1 ? 45 : 50;
    };
    // Both filter words are 0 here, yet a picture comes back, so the picture does not depend on
    // the member passing the filter.
    EXPECT_EQ(FilterMember(0, 0, "widget", false, 1).picture, 45);
    EXPECT_EQ(asked_flags, 1);
    EXPECT_EQ(FilterMember(0, 0, "widget", false, 2).picture, 29);
    // Everything passes the full filter words, except a leaf of a class not declared in it.
    EXPECT_TRUE(FilterMember(0xFFFFFFFF, 0xFF, "proc", true, 0x1000).passes);
    EXPECT_FALSE(FilterMember(0xFFFFFFFF, 0xFF, "proc", true, 0).passes);
    EXPECT_TRUE(FilterMember(0xFFFFFFFF, 0xFF, "class", true, 0).passes);
    // Without the bit of a static function (0x10) a static one fails; a virtual one passes.
    const uint32_t no_static = 0xFFFFFFFF & ~0x10u;
    EXPECT_FALSE(FilterMember(no_static, 0xFF, "proc", false, 0x2).passes);
    EXPECT_TRUE(FilterMember(no_static, 0xFF, "proc", false, 0x1).passes);
    // The second word: not-a-declaration tags need 0x40, others 0x80.
    EXPECT_FALSE(FilterMember(0xFFFFFFFF, 0xBF, "var", false, 0x100000).passes);
    // 0xBF is 0xFF without 0x40, so 0x80 is still set and a tag without 0x100000 gets through.
    EXPECT_TRUE(FilterMember(0xFFFFFFFF, 0xBF, "var", false, 0).passes);
}

TEST_F(TagPresentation, UserInfoUnpacksToTheLocation) {
    struct Case {
        int tag_file, file, line;
        const char* expected;  // the cell's value as text
    };
    const Case cases[] = {
        {0, 5, 10, "5242890"},
        {1, 5, 10, "68724719626"},
        {0, 2047, 1, "2146435073"},
        {0, 2048, 1, "2147483649"},
        {3, 70000, (1 << 20) + 7, "210839273479"},
    };
    for (const Case& c : cases) {
        // Node 1 has to exist before its user info can be set; slot 0 comes before it.
        editor.tree.resize(2);
        TAG_TREE_SET_USER_INFO(stand_in::kTreeWindow, 1, c.tag_file, c.file, c.line);
        const int cell = editor.tree[1].user_info;
        ASSERT_GT(cell, 0);
        EXPECT_EQ(editor.TextOf(cell), c.expected) << c.tag_file << " " << c.file;
        // File 2047 with the highest 20-bit line makes exactly 2147483647, the largest 32-bit
        // integer. From file 2048 on, or with a nonzero tag file, the value no longer fits and is
        // held as decimal text.
        EXPECT_EQ(editor.At(cell).is_text, !(c.tag_file == 0 && c.file < 2048));
        // Unpacked as the macros do: tag file id, file id and line come back.
        const int64_t value = std::stoll(editor.TextOf(cell));
        EXPECT_EQ(value >> 36, c.tag_file);
        // The remainders are needed because file and line wrap at 16 and 20 bits instead of
        // failing.
        EXPECT_EQ((value >> 20) & 0xFFFF, c.file % 65536);
        EXPECT_EQ(value & 0xFFFFF, c.line % (1 << 20));
    }
    // Cleared first, so that a write by either refused call, one with node -1 and one with window
    // 0, would show up as a nonzero cell.
    editor.tree[1].user_info = 0;
    TAG_TREE_SET_USER_INFO(stand_in::kTreeWindow, -1, 0, 1, 1);
    TAG_TREE_SET_USER_INFO(0, 1, 0, 1, 1);
    EXPECT_EQ(editor.tree[1].user_info, 0);
}

TEST(TagComposition, ComposedTagsComeApartAgain) {
    // The seed is fixed, so a failing round repeats on the next run.
    std::mt19937 random(122);
    const char alphabet[] = "abcXYZ_09";
    auto word = [&](int max, const char* extra) {
        std::string w;
        const int n = int(random() % (max + 1));
        // Modulo 9 covers the nine letters and digits and leaves out the terminating null of the
        // array.
        for (int i = 0; i < n; ++i) w += alphabet[random() % 9];
        if (!w.empty() && random() % 3 == 0) w += extra;
        return w;
    };
    for (int i = 0; i < 2000; ++i) {
        // The leading "n" keeps the name from being empty, while class and type may well be empty.
        std::string name = "n" + word(8, "");
        // About a third of the nonempty classes end in "/" or ":". A trailing ":" then stands next
        // to the ":" that separates class from type, and still has to come back as part of the
        // class.
        const std::string klass = word(10, random() % 2 ? "/" : ":");
        const std::string type = word(6, "");
        const int flags = int(random() % 100000);
        const std::string composed = ComposeTag(name, klass, type, &flags, nullptr, nullptr);
        const DecomposedTag back = DecomposeTag(composed);
        EXPECT_EQ(back.name, name) << composed;
        EXPECT_EQ(back.class_name, klass) << composed;
        EXPECT_EQ(back.type_name, type) << composed;
        EXPECT_EQ(back.flags, flags) << composed;
    }
    const int flags = 12;
    const std::string extra = " rest";
    const std::string sig = "int (*f)(int), char";
    // Both the name and the signature hold parentheses of their own, so taking the string apart
    // cannot simply stop at the first "(" or ")".
    const DecomposedTag full =
        DecomposeTag(ComposeTag("operator()", "C", "proc", &flags, &sig, &extra));
    EXPECT_EQ(full.name, "operator()");
    EXPECT_EQ(full.class_name, "C");
    EXPECT_EQ(full.flags, 12);
    EXPECT_EQ(full.signature, sig);
    EXPECT_EQ(full.rest, " rest");
    // A parenthesis at the very start opens no tag part, so the whole text is the name. Two lines
    // down, a missing ")" still leaves the type readable.
    EXPECT_EQ(DecomposeTag("(abc)").name, "(abc)");
    EXPECT_FALSE(DecomposeTag("plain").has_opening);
    EXPECT_EQ(DecomposeTag("f(C:proc").type_name, "proc");
}

TEST_F(TagPresentation, ListLinesCarryIndentAndBitmap) {
    const int icons = editor.NewCell();
    // Each cell holds 100 * access + picture, so a bitmap number in a line shows which row and
    // column were used.
    for (int a = 0; a < 4; ++a)
        for (int j = 0; j < 50; ++j)
            editor.SetInt(editor.Element(editor.Element(icons, a), j), 100 * a + j);
    TheBitmapTable().Load(icons);
    char name[] = "count", type[] = "var", klass[] = "Num";
    // A var in a class, private (level 2): picture 2, bitmap 202.
    EXPECT_EQ(TAG_LIST_INSERT_TAG(kListWindow, 0, 0, name, type, nullptr, 3, klass, 0x8, nullptr),
              1);
    // An indent of 0 is written as 60, while the 25 passed further down stays 25. Indent, bitmap
    // and colon take 14 characters before the caption.
    EXPECT_EQ(editor.Lines(kListWindow)[0], std::string("      60  202:Num::count"));
    EXPECT_EQ(editor.Lines(kListWindow)[0].size(), 14u + 10u);
    EXPECT_EQ(TAG_LIST_INSERT_TAG(0, 0, 0, name, type, nullptr, 3, klass, 0, nullptr), 0);
    char proc[] = "proc";
    EXPECT_EQ(TAG_LIST_INSERT_TAG(kListWindow, 1, 25, name, proc, nullptr, 3, klass, 0, nullptr),
              2);
    EXPECT_EQ(editor.Lines(kListWindow)[1], std::string("      25   19:count()\tNum::count()"));
    // The name column was widened for the tab form: name + "()" + 200.
    EXPECT_EQ(editor.column_widths[kListWindow * 100], 5 * 7 + 2 * 7 + 200);
    // The table was loaded from a cell of this test's editor, which the next fixture resets, so it
    // is loaded from 0 before the test ends.
    TheBitmapTable().Load(0);
}

TEST_F(TagPresentation, TreeInsertsOfTagsAndListEntries) {
    char name[] = "Shape", type[] = "class", file[] = "s.c", sig[] = "";
    const int node = TAG_TREE_INSERT_TAG(stand_in::kTreeWindow, 0, 0, 0, 4, name, type, file,
                                         12, nullptr, 0, sig);
    ASSERT_EQ(node, 1);
    EXPECT_EQ(editor.tree[1].caption, "Shape");
    EXPECT_EQ(editor.tree[1].show_children, 0);  // a container, not forced
    EXPECT_EQ(editor.tree[1].flags, 4);
    char area[] = "area", proc[] = "proc", args[] = "double\x01" "int  n";
    // The text up to \x01 stays out of the caption and the double space shrinks to one, giving
    // "(int n)".
    EXPECT_EQ(TAG_TREE_INSERT_TAG(stand_in::kTreeWindow, node, 0, 1, 0, area, proc, file, 13,
                                  name, 0x1000, args),
              2);
    EXPECT_EQ(editor.tree[2].caption, "Shape::area(int n)");
    EXPECT_EQ(editor.tree[2].show_children, -1);
    // A window of 0 and a parent of -1 both return 0 and add no node, which is why the next
    // successful insert returns 3.
    EXPECT_EQ(TAG_TREE_INSERT_TAG(0, 0, 0, 0, 0, area, proc, file, 1, nullptr, 0, nullptr), 0);
    EXPECT_EQ(TAG_TREE_INSERT_TAG(stand_in::kTreeWindow, -1, 0, 0, 0, area, proc, file, 1,
                                  nullptr, 0, nullptr),
              0);
    // List entries: the start line as integer user info.
    TAG_INSERT_CONTEXT(0, area, proc, file, 40, 0, 40, 0, 44, 100, name, 0, args);
    TAG_INSERT_CONTEXT(0, area, proc, file, 50, 0, 50, 0, 54, 100, name,
                       int(kFlagNotDeclaration), args);
    EXPECT_EQ(TAG_TREE_INSERT_FAST(stand_in::kTreeWindow, 0, 1, 1, 0, 1, 0, 1, 1), 3);
    EXPECT_EQ(editor.tree[3].caption, "Shape::area(int n)");
    EXPECT_EQ(editor.IntOf(editor.tree[3].user_info), 40);
    // With the last two arguments 0, the same entry loses its class and its argument text.
    EXPECT_EQ(TAG_TREE_INSERT_FAST(stand_in::kTreeWindow, 0, 1, 1, 0, 1, 0, 0, 0), 4);
    EXPECT_EQ(editor.tree[4].caption, "area()");
    // Entry 7 lies past the two inserted above; the call after it fails differently, because its
    // third argument, 4, is not accepted at all.
    EXPECT_EQ(TAG_TREE_INSERT_FAST(stand_in::kTreeWindow, 0, 1, 7, 0, 1, 0, 0, 0),
              kErrDbRecordNotFound);
    EXPECT_EQ(TAG_TREE_INSERT_FAST(stand_in::kTreeWindow, 0, 4, 1, 0, 1, 0, 0, 0),
              kErrInvalidArgument);
    // The whole context: entries that are no declarations are left out.
    EXPECT_EQ(TAG_TREE_INSERT_CONTEXT(stand_in::kTreeWindow, 0, -1, 0, 0, 0), 5);
    EXPECT_EQ(editor.tree.size(), 6u);
}

}  // namespace
}  // namespace symstore
