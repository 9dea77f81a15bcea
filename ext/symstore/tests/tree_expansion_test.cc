// Symbol tree expansion on a real tag database and the stand-in tree: the refresh thresholds
// and the overflow callback, a stopped expansion, the "[Misc]" section's prefixes, name
// patterns and the exception name, and the root-class picture of a class member.
#include "ext/symstore/symbols/tree_expansion.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/tag_presentation.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tests/tag_stand_in.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

using stand_in::kTreeWindow;

class TreeExpansionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The thresholds are the library's settings: each test states them.
        editor.globals["def_cb_low_refresh"] = editor.Int(400);
        editor.globals["def_cb_high_refresh"] = editor.Int(2000);
        editor.globals["def_cb_flood_refresh"] = editor.Int(8000);
        ASSERT_EQ(TheTagDatabases().Create(dir.File("e.vtg").c_str(), 0), 0);
        icons = editor.NewCell();
        for (int a = 0; a < 4; ++a)
            for (int j = 0; j < 50; ++j)
                editor.SetInt(editor.Element(editor.Element(icons, a), j), 1000 + j);
    }
    void TearDown() override {
        TheTagDatabases().CloseAll();
        TheBitmapTable().Load(0);
    }
    void Tag(const std::string& name, const char* type, const char* klass = "", int flags = 0) {
        ASSERT_EQ(TAG_INSERT_TAG(const_cast<char*>(name.c_str()), const_cast<char*>(type),
                                 const_cast<char*>("m.c"), 3, const_cast<char*>(klass), flags,
                                 nullptr),
                  0);
    }
    void Prepare(int in_refresh, const char* class_filter = "", const char* member_filter = "",
                 const char* exception = "", int filter = -1) {
        EXPECT_EQ(TAG_TREE_PREPARE_EXPAND(0, 0, kTreeWindow, in_refresh,
                                          const_cast<char*>(class_filter),
                                          const_cast<char*>(member_filter),
                                          const_cast<char*>(exception), filter, icons),
                  0);
    }
    std::set<std::string> Captions() const {
        std::set<std::string> captions;
        for (size_t i = 1; i < editor.tree.size(); ++i) captions.insert(editor.tree[i].caption);
        return captions;
    }

    stand_in::Editor& editor = ResetTagEditor();
    TempDir dir;
    int icons = 0;
};

TEST_F(TreeExpansionTest, RefreshStopsAtTheLowThreshold) {
    for (int i = 0; i < 450; ++i) Tag("m" + std::to_string(1000 + i), "proc", "Big", 0x1000);
    Prepare(1);
    const int count = editor.Int(0);
    char big[] = "Big", no_file[] = "";
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_OF(big, no_file, 0, count), kErrLinesTruncated);
    EXPECT_EQ(editor.IntOf(count), kStoppedCount);
    EXPECT_EQ(editor.tree.size(), 401u);  // the 400th member was added, then it stopped
    // A stopped expansion adds nothing more.
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_OF(big, no_file, 0, count), kErrLinesTruncated);
    EXPECT_EQ(editor.tree.size(), 401u);
    // Without the refresh flag it goes on; at the high threshold the overflow macro is asked.
    editor.tree.resize(1);
    editor.SetInt(editor.globals["def_cb_high_refresh"], 420);
    std::vector<int> asked;
    editor.procedures["cb_warn_overflow"] = [&](int n, const NXCALLARG* args) {
        EXPECT_EQ(n, 4);
        EXPECT_STREQ(static_cast<const char*>(args[2].text), "Big");
        asked.push_back(args[3].value);
        return 0;
    };
    Prepare(0);
    editor.SetInt(count, 0);
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_OF(big, no_file, 0, count), 0);
    EXPECT_EQ(editor.IntOf(count), 450);
    EXPECT_EQ(asked, std::vector<int>{420});
    // A missing overflow macro stops the expansion there.
    editor.procedures.clear();
    editor.tree.resize(1);
    editor.SetInt(count, 0);
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_OF(big, no_file, 0, count), kErrLinesTruncated);
    EXPECT_EQ(editor.tree.size(), 421u);
    EXPECT_EQ(editor.IntOf(count), kStoppedCount);
}

TEST_F(TreeExpansionTest, MiscSectionAsksPunctuationAndDigits) {
    for (const char* name : {"#x", "0start", "9lives", "~tilde", "$dollar", "_under", "Alpha",
                             "@at", "%pct", "zed", "{brace"})
        Tag(name, "proc");
    Prepare(0);
    const int count = editor.Int(0);
    char misc[] = "[Misc]", category[] = "Functions";
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_IN_SECTION(misc, -1, 0, 0, category, count), 0);
    EXPECT_EQ(Captions(), (std::set<std::string>{"#x()", "0start()", "9lives()", "~tilde()",
                                                 "{brace()"}));
    EXPECT_EQ(editor.IntOf(count), 5);
    // An ordinary section: the prefix without regard to case, global tags only.
    editor.tree.resize(1);
    Tag("alpine", "proc", "SomeClass");
    char a[] = "a";
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_IN_SECTION(a, 1, 0, 0, category, count), 0);
    EXPECT_EQ(Captions(), (std::set<std::string>{"Alpha()"}));
}

TEST_F(TreeExpansionTest, PatternsExceptionAndPictures) {
    Tag("Shape", "class");
    Tag("Circle", "class", "Shape", 0x1000);
    Tag("Square", "class", "Shape", 0x1000);
    ASSERT_EQ(TAG_SET_INHERITANCE(const_cast<char*>("Shape:Square"), const_cast<char*>("Base")), 0);
    ASSERT_EQ(TAG_SET_INHERITANCE(const_cast<char*>("Shape:Circle"), const_cast<char*>("")), 0);
    Tag("area", "proc", "Shape", 0x1000);
    Tag("perimeter", "proc", "Shape", 0x1000);
    Tag("hidden", "proc", "Shape", 0);  // not declared in the class
    Prepare(0, "", "a", "hidden");
    const int count = editor.Int(0);
    char shape[] = "Shape", no_file[] = "";
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_OF(shape, no_file, 3, count), 0);
    // Member pattern "a": "perimeter" fails it; "hidden" would pass as the exception name only
    // with tag flag 0x1000, which it lacks.
    std::set<std::string> names;
    for (size_t i = 1; i < editor.tree.size(); ++i) {
        const stand_in::TreeNode& node = editor.tree[i];
        const std::string name = node.caption.substr(0, node.caption.find('\t'));
        names.insert(name);
        if (name == "Circle" || name == "Square") {
            // Circle is a root class (a class record without parents): picture 34.
            EXPECT_EQ(node.bitmap, name == "Circle" ? 1034 : 1032);
        }
        if (name == "area()") {
            EXPECT_EQ(node.caption, "area()\tShape::area()");
            EXPECT_EQ(node.show_children, -1);
            // User info with tag file id 3: the decimal text of the packed location.
            const int64_t value = std::stoll(editor.TextOf(node.user_info));
            EXPECT_EQ(value >> 36, 3);
            EXPECT_EQ(value & 0xFFFFF, 3);
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"Circle", "Square", "area()"}));
    // A class filter that "Circle" fails; "Square" passes it.
    editor.tree.resize(1);
    Prepare(0, "q", "zzz", "area");
    editor.SetInt(count, 0);
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_OF(shape, no_file, 0, count), 0);
    names.clear();
    for (size_t i = 1; i < editor.tree.size(); ++i)
        names.insert(editor.tree[i].caption.substr(0, editor.tree[i].caption.find('\t')));
    EXPECT_EQ(names, (std::set<std::string>{"Square", "area()"}));
}

TEST_F(TreeExpansionTest, CategoryDividedByTheCallback) {
    for (int i = 0; i < 410; ++i) Tag("g" + std::to_string(1000 + i), "gvar");
    Prepare(0);
    editor.procedures["cb_divide_category"] = [&](int n, const NXCALLARG* args) {
        EXPECT_EQ(n, 6);
        EXPECT_EQ(args[2].value, 5);
        return 0;
    };
    const int count = editor.Int(0);
    char category[] = "Variables";
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_IN_CATEGORY(5, 0, 0, category, count), 1);
    EXPECT_EQ(editor.IntOf(count), 0);  // not stored
    EXPECT_EQ(editor.tree.size(), 401u);
    editor.procedures["cb_divide_category"] = [](int, const NXCALLARG*) { return 7; };
    editor.tree.resize(1);
    EXPECT_EQ(TAG_TREE_ADD_MEMBERS_IN_CATEGORY(5, 0, 0, category, count), 0);
    EXPECT_EQ(editor.IntOf(count), 7 + 10);
    EXPECT_EQ(editor.tree.size(), 411u);
}

}  // namespace
}  // namespace symstore
