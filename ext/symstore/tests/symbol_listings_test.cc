// Symbol listings over the in-memory lists and real tag databases: the limit and its -3968,
// listings that stop before the tag files, a name in two tag files listed once, members of a
// class from the locals, the context and a database (also through a nested enum), and hits
// going into the stand-in tree instead of the matches list.
#include "ext/symstore/symbols/symbol_listings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "ext/symstore/exports/symstore_exports.h"
#include "ext/symstore/symbols/tag_file_walk.h"
#include "ext/symstore/tags/tag_databases.h"
#include "ext/symstore/tests/tag_library_fixture.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

constexpr int kAllTypes = -1;

class SymbolListings : public TagLibraryTest {
  protected:
    int ContextTag(const char* name, const char* type, const char* klass = "", int flags = 0,
                   const char* file = "/src/a.c") {
        return TAG_INSERT_CONTEXT(0, const_cast<char*>(name), const_cast<char*>(type),
                                  const_cast<char*>(file), 1, 0, 1, 0, 9, 90,
                                  const_cast<char*>(klass), flags, nullptr);
    }
    // The matches as "tag file|name|class".
    std::vector<std::string> Matches() {
        std::vector<std::string> out;
        for (int id = 1; id <= TAG_GET_NUM_OF_MATCHES(); ++id) {
            int v[9];
            for (int& h : v) h = editor.Int(0);
            TAG_GET_MATCH(id, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
            std::string file = editor.TextOf(v[0]);
            file = file.substr(file.rfind('/') + 1);
            out.push_back(file + "|" + editor.TextOf(v[1]) + "|" + editor.TextOf(v[5]));
        }
        return out;
    }
};

TEST_F(SymbolListings, TheLimitStopsAfterTheHitThatReachesIt) {
    ContextTag("one", "proc");
    ContextTag("other", "proc");
    SymbolListing listing(0, 0, 0, 1);
    EXPECT_EQ(listing.Add(1, 1), kErrDbTooManySymbols);
    EXPECT_EQ(listing.Count(), 1);
    EXPECT_FALSE(listing.BelowLimit());
    TAG_CLEAR_MATCHES();
    const int count = editor.Int(0);
    char o[] = "o";
    TAG_LIST_ANY_SYMBOLS(0, 0, o, editor.Array({}), kAllTypes, 0, count, 1, 0, 0);
    EXPECT_EQ(editor.IntOf(count), 1);
    EXPECT_EQ(Matches(), (std::vector<std::string>{"|one|"}));
    // The count carries over: with 1 already, a limit of 3 leaves room for two.
    TAG_CLEAR_MATCHES();
    ContextTag("own", "proc");
    TAG_LIST_ANY_SYMBOLS(0, 0, o, editor.Array({}), kAllTypes, 0, count, 3, 0, 0);
    EXPECT_EQ(editor.IntOf(count), 3);
    EXPECT_EQ(TAG_GET_NUM_OF_MATCHES(), 2);
}

TEST_F(SymbolListings, ContextGlobalsAndStaticOnly) {
    const std::string db = Database("g.vtg");
    Tag("gfunc", "proc");
    Tag("gstatic", "proc", "", 0x2);
    Tag("gmember", "proc", "Cls");
    Tag("gRED", "enumc", "Color");  // an enum constant of a global enum
    Tag("g.dotted", "var");
    ContextTag("glocal", "proc");
    ContextTag("gmeth", "proc", "Cls");
    const int files = editor.Array({db});
    const int count = editor.Int(0);
    char g[] = "g";
    TAG_LIST_CONTEXT_GLOBALS(0, 0, g, 1, files, kAllTypes, 0, count, 100, 0, 0);
    EXPECT_EQ(Matches(), (std::vector<std::string>{"|glocal|", "g.vtg|gfunc|",
                                                   "g.vtg|gRED|Color"}));
    TAG_CLEAR_MATCHES();
    editor.SetInt(count, 0);
    TAG_LIST_CONTEXT_GLOBALS(0, 0, g, 1, files, kAllTypes, 0x40 | 0x2, count, 100, 0, 0);
    EXPECT_EQ(editor.IntOf(count), 0);  // glocal is not static; the tag files are not searched
    EXPECT_EQ(Matches(), std::vector<std::string>{});
}

TEST_F(SymbolListings, InFileStopsBeforeTheTagFilesWhenTheContextAnswers) {
    const std::string db = Database("f.vtg");
    Tag("fa", "proc", "", 0, "", "/elsewhere/a.c");
    TheTagDatabases().CloseAll();
    ContextTag("fb", "proc");
    const int files = editor.Array({db});
    const int count = editor.Int(0);
    char f[] = "f", a_c[] = "A.C";
    TAG_LIST_IN_FILE(0, 0, f, files, a_c, kAllTypes, 0, count, 100, 0, 0);
    EXPECT_EQ(Matches(), (std::vector<std::string>{"|fb|"}));
    EXPECT_EQ(CurrentDatabaseName(), "");  // no tag file was opened
    TAG_CLEAR_CONTEXT();
    TAG_LIST_IN_FILE(0, 0, f, files, a_c, kAllTypes, 0, count, 100, 0, 0);
    EXPECT_EQ(Matches(), (std::vector<std::string>{"f.vtg|fa|"}));
}

TEST_F(SymbolListings, GlobalsOfTypeListANameOnce) {
    const std::string one = Database("one.vtg");
    Tag("shared", "typedef");
    Tag("first", "typedef");
    Tag("hidden", "typedef", "", 0x100000);
    const std::string two = Database("two.vtg");
    Tag("shared", "typedef");
    Tag("second", "typedef");
    ContextTag("ctx_type", "typedef");
    ContextTag("member_type", "typedef", "Cls");
    const int count = editor.Int(0);
    TAG_LIST_GLOBALS_OF_TYPE(0, 0, editor.Array({one, two}), 4, 0, 0, count, 100);
    std::vector<std::string> names;
    for (const std::string& m : Matches()) names.push_back(m.substr(0, m.rfind('|')));
    EXPECT_EQ(names, (std::vector<std::string>{"|ctx_type", "one.vtg|shared", "one.vtg|first",
                                               "two.vtg|second"}));
    EXPECT_EQ(editor.IntOf(count), 4);
}

TEST_F(SymbolListings, PackagesFromContextAndTagFiles) {
    const std::string db = Database("p.vtg");
    Tag("java.io", "package");
    Tag("java.io", "package");  // once per name
    Tag("javaVar", "var");
    ContextTag("javax", "package");
    const int count = editor.Int(0);
    char java[] = "java";
    TAG_LIST_CONTEXT_PACKAGES(0, 0, java, editor.Array({db}), count, 100, 0, 1);
    EXPECT_EQ(Matches(), (std::vector<std::string>{"|javax|", "p.vtg|java.io|"}));
}

TEST_F(SymbolListings, ClassMembersOfListsWithMatchTypes) {
    TAG_INSERT_LOCAL(const_cast<char*>("x"), const_cast<char*>("lvar"), nullptr, 1,
                     const_cast<char*>("Pt"), 0x1000, nullptr);
    TAG_INSERT_LOCAL(const_cast<char*>("y"), const_cast<char*>("lvar"), nullptr, 1,
                     const_cast<char*>("Other"), 0x1000, nullptr);
    ContextTag("draw", "proc", "Pt", 0x1000);
    ContextTag("secret", "proc", "Pt", 0x1000 | 0x8);  // private: needs context bit 0x2
    // An anonymous union (no declaration of its own) whose member belongs to "Pt:U".
    ContextTag("U", "union", "Pt", 0x1000 | 0x100000 | 0x80000);
    ContextTag("val", "var", "Pt:U", 0x1000);
    const int files = editor.Array({});
    const int count = editor.Int(0);
    char empty[] = "", pt[] = "Pt";
    EXPECT_EQ(TAG_LIST_CLASS_LOCALS(0, 0, files, empty, pt, kAllTypes, 0, count, 100, 0, 1), 1);
    EXPECT_EQ(Matches(), (std::vector<std::string>{"|x|Pt"}));
    TAG_CLEAR_MATCHES();
    // The union's members come with the class's members (joined as "Pt:U").
    EXPECT_EQ(TAG_LIST_CLASS_CONTEXT(0, 0, files, empty, pt, kAllTypes, 0, count, 100, 0, 1), 1);
    EXPECT_EQ(Matches(), (std::vector<std::string>{"|draw|Pt", "|val|Pt:U"}));
    EXPECT_EQ(editor.IntOf(count), 3);
    // Into a tree instead: one node each.
    editor.tree.resize(1);
    TAG_LIST_CLASS_CONTEXT(stand_in::kTreeWindow, 0, files, empty, pt, kAllTypes, 0x2, count,
                           100, 0, 1);
    EXPECT_EQ(editor.tree.size(), 4u);  // draw, secret (visible with 0x2), val
    EXPECT_EQ(editor.tree[1].caption, "draw()");
}

TEST_F(SymbolListings, ClassMembersOfADatabase) {
    const std::string base = Database("base.vtg");
    Tag("Base", "class");
    Tag("size", "proc", "Base", 0x1000);
    const std::string db = Database("d.vtg");
    Tag("Derived", "class");
    Tag("size", "proc", "Derived", 0x1000);
    Tag("width", "var", "Derived", 0x1000);
    Tag("U", "union", "Derived", 0x1000 | 0x100000 | 0x80000);
    Tag("val", "var", "Derived:U", 0x1000);
    Tag("outside", "proto", "");
    Tag("size", "proc", "Base", 0x1000);
    ASSERT_EQ(TAG_SET_INHERITANCE(const_cast<char*>("Derived"), const_cast<char*>("Base")), 0);
    const int files = editor.Array({base, db});
    ASSERT_EQ(TheTagDatabases().Open(db.c_str(), true), 0);
    const int count = editor.Int(0);
    char empty[] = "", derived[] = "derived";
    // Without regard to case the class takes its stored spelling.
    EXPECT_EQ(TAG_LIST_CLASS_TAGS(0, 0, files, empty, derived, kAllTypes, 0, count, 100, 0, 0), 1);
    std::vector<std::string> names;
    for (const std::string& m : Matches()) names.push_back(m);
    EXPECT_EQ(names, (std::vector<std::string>{"d.vtg|size|Derived", "d.vtg|width|Derived",
                                               "d.vtg|val|Derived:U"}));
    // With the derived-class bit and an exact name that the class has, the members of that
    // name in classes deriving from it count too.
    TAG_CLEAR_MATCHES();
    char base_name[] = "Base", size[] = "size";
    EXPECT_EQ(TAG_LIST_CLASS_TAGS(0, 0, files, size, base_name, kAllTypes, 0x10000, count, 100, 1,
                                  1),
              1);
    std::vector<std::string> found = Matches();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"d.vtg|size|Base", "d.vtg|size|Derived"}));
    EXPECT_EQ(CurrentDatabaseName(), db);
}

}  // namespace
}  // namespace symstore
