// Symbol checks on in-memory lists and real tag databases: access levels and context flags,
// class names split and joined, class derivation across tag files (also through cycles and
// diamonds, which must answer at once and leave the current database as it was), and the
// typedef, define-chain, template and package checks.
#include "ext/symstore/symbols/symbol_checks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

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

class SymbolChecks : public TagLibraryTest {
  protected:
    // Takes the parents as one string separated by semicolons, such as "Other;Middle", and stores
    // them in the current database.
    void Parents(const char* klass, const char* parents) {
        EXPECT_EQ(TAG_SET_INHERITANCE(const_cast<char*>(klass), const_cast<char*>(parents)), 0);
    }
    // The same number goes into all three line arguments, so a test can place a tag before or
    // after the line it later asks about. The expected result is positive, unlike the 0 that means
    // success in Parents.
    void ContextTag(const char* name, const char* type, const char* klass = "", int flags = 0,
                    const char* signature = "", int line = 1) {
        EXPECT_GT(TAG_INSERT_CONTEXT(0, const_cast<char*>(name), const_cast<char*>(type),
                                     const_cast<char*>("a.c"), line, 0, line, 0, line, 10,
                                     const_cast<char*>(klass), flags,
                                     const_cast<char*>(signature)),
                  0);
    }
};

TEST(SymbolCheckRules, AccessLevelsAndContextFlags) {
    // A tag with neither 0x4 nor 0x8 set passes whatever the context bits are.
    for (uint32_t cf : {0u, 0xFFFFFFFFu, 0x2u}) EXPECT_TRUE(CheckAccessLevel(cf, 0)) << cf;
    EXPECT_TRUE(CheckAccessLevel(0x4, 0x4));
    EXPECT_FALSE(CheckAccessLevel(0x2, 0x4));
    EXPECT_TRUE(CheckAccessLevel(0x2, 0x8));
    EXPECT_TRUE(CheckAccessLevel(0x8, 0xC));
    // The tag bits 0x4 and 0x8 are read together as one level. 0xC needs context bit 0x8, and
    // holding the bits for the two single levels (0x4 for 0x4, 0x2 for 0x8, together 0x6) does not
    // open it.
    EXPECT_FALSE(CheckAccessLevel(0x6, 0xC));
    struct Case {
        uint32_t cf, tf;
        const char* type;
        bool passes;
    };
    // Context bits mostly narrow what passes, but 0x20000 widens it by admitting tags flagged
    // 0x100000. Some bits are opposites: with tag flag 0x2, 0x40 lets a proc through while 0x80
    // turns a var away. Others touch certain types: 0x10 stops a proc without 0x400 yet leaves a
    // var alone.
    const Case cases[] = {
        {0, 0x100000, "var", false},   {0x20000, 0x100000, "var", true},
        {0, 0, "include", false},      {0, 0, "friend", false},
        {0, 0, "proc", true},          {0x10, 0, "proc", false},
        {0x10, 0x400, "proc", true},   {0x10, 0, "var", true},
        {0x40, 0x2, "proc", true},     {0x40, 0x20, "var", true},
        {0x40, 0, "var", false},       {0x80, 0x2, "var", false},
        {0x100, 0x80000, "proto", true}, {0x100, 0, "proto", false},
        {0x200, 0, "define", true},    {0x200, 0, "var", false},
        {0x400, 0, "struct", true},    {0x800, 0, "package", true},
        {0x800, 0, "class", false},    {0x2000, 0x200, "proc", true},
        {0x2000, 0, "proc", false},    {0x8000, 0, "proc", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckContextFlags(c.cf, c.tf, c.type), c.passes)
            << std::hex << c.cf << " " << c.tf << " " << c.type;
}

TEST(SymbolCheckRules, SplitAndJoinClassNames) {
    struct Case {
        const char* name;
        const char* inner;
        const char* outer;
    };
    // The last colon splits first, so "A:B:C" gives "C" in "A:B" and "pkg/Outer:Inner" splits
    // after Outer. Without a colon the first slash splits, so "a/b/c" gives "b/c" in "a". A
    // leading colon has no outer part before it and leaves ":x" whole.
    const Case cases[] = {
        {"pkg/Outer:Inner", "Inner", "pkg/Outer"}, {"Outer:Inner", "Inner", "Outer"},
        {"a.b/C", "C", "a.b"},                     {"a/b/c", "b/c", "a"},
        {"Plain", "Plain", ""},                    {"", "", ""},
        {":x", ":x", ""},                          {"A:B:C", "C", "A:B"},
    };
    for (const Case& c : cases) {
        // The "?" shows that both outputs are written, even when the result is empty.
        std::string inner = "?", outer = "?";
        SplitClassName(c.name, &inner, &outer);
        EXPECT_EQ(inner, c.inner) << c.name;
        EXPECT_EQ(outer, c.outer) << c.name;
    }
    EXPECT_EQ(JoinClassName("C", "", true), "C");
    EXPECT_EQ(JoinClassName("C", "pkg", true), "pkg/C");
    EXPECT_EQ(JoinClassName("C", "pkg", false), "pkg:C");
    // An outer name that already holds a slash is joined with a colon, even though the flag asks
    // for a slash.
    EXPECT_EQ(JoinClassName("C", "pkg/O", true), "pkg/O:C");
}

TEST_F(SymbolChecks, JoinFindsTheClassInListsOrTagFiles) {
    const std::string db = Database("j.vtg");
    Tag("geo", "package");
    Tag("Shape", "class", "geo");
    // Tree has no tag of its own, so nothing marks it as a package and Node is joined to it with a
    // colon.
    Tag("Node", "class", "Tree");
    Tag("helper", "proc", "Tree");
    Tag("Global", "struct");
    const int files = editor.Array({db});
    char shape[] = "Shape", geo[] = "geo", node[] = "Node", tree[] = "Tree", helper[] = "helper",
         empty[] = "";
    EXPECT_STREQ(TAG_JOIN_CLASS_NAME(shape, geo, files, 1), "geo/Shape");
    EXPECT_STREQ(TAG_JOIN_CLASS_NAME(node, tree, files, 1), "Tree:Node");
    // helper does belong to Tree, but it is a proc, and a name that is not a class gives an empty
    // string.
    EXPECT_STREQ(TAG_JOIN_CLASS_NAME(helper, tree, files, 1), "");
    EXPECT_STREQ(TAG_JOIN_CLASS_NAME(shape, empty, files, 1), "");  // Shape is not global
    char global[] = "Global";
    EXPECT_STREQ(TAG_JOIN_CLASS_NAME(global, empty, files, 1), "Global");
    // The lists answer first: a local class joins with ":", a context class with what its
    // outer name is in the context.
    TAG_INSERT_LOCAL(const_cast<char*>("Inner"), const_cast<char*>("class"), nullptr, 1,
                     const_cast<char*>("Local"), 0, nullptr);
    char inner[] = "Inner", local[] = "Local";
    EXPECT_STREQ(TAG_JOIN_CLASS_NAME(inner, local, files, 1), "Local:Inner");
    ContextTag("mod", "package");
    ContextTag("Thing", "class", "mod");
    char thing[] = "Thing", mod[] = "mod";
    EXPECT_STREQ(TAG_JOIN_CLASS_NAME(thing, mod, files, 1), "mod/Thing");
}

TEST_F(SymbolChecks, ParentClassesAcrossTagFiles) {
    const std::string base_db = Database("base.vtg");
    Tag("Base", "class");
    Tag("Middle", "class");
    Parents("Middle", "Base");
    const std::string app_db = Database("app.vtg");
    Tag("Leaf", "class");
    // Other has no tag in either file, so the search has to carry on past it to Middle, whose own
    // parent is stored in the other database.
    Parents("Leaf", "Other;Middle");
    const int files = editor.Array({base_db, app_db});
    char base[] = "Base", leaf[] = "Leaf", nothing[] = "Nothing";
    EXPECT_EQ(TAG_IS_PARENT_CLASS(base, leaf, files, 0, 0), 1);  // through base.vtg
    EXPECT_EQ(CurrentDatabaseName(), app_db);  // the database current before the call
    EXPECT_EQ(TAG_IS_PARENT_CLASS(nothing, leaf, files, 0, 0), 0);
    EXPECT_EQ(CurrentDatabaseName(), app_db);
    char lower_base[] = "base";
    // The fourth argument makes case matter: "base" misses Base with 1 and finds it with 0.
    EXPECT_EQ(TAG_IS_PARENT_CLASS(lower_base, leaf, files, 1, 0), 0);
    EXPECT_EQ(TAG_IS_PARENT_CLASS(lower_base, leaf, files, 0, 0), 1);
}

// A class that is its own grandparent, and a deep ladder of diamonds: each class is followed
// once, so both answer at once (without that the diamonds take 2^32 steps).
TEST_F(SymbolChecks, CyclesAndDiamondsAnswerAtOnce) {
    const std::string db = Database("cycle.vtg");
    Tag("A", "class");
    Tag("B", "class");
    Parents("A", "B");
    Parents("B", "A");
    // X<i> and Y<i> both derive from X<i+1> and Y<i+1>: 2^32 paths down to the depth limit.
    for (int level = 0; level < 40; ++level) {
        // X39 and Y39 name X40 and Y40, which get no tags, so the ladder ends in classes that
        // cannot be found.
        const std::string next = std::to_string(level + 1);
        const std::string parents = "X" + next + ";Y" + next;
        for (const char* side : {"X", "Y"}) {
            const std::string name = side + std::to_string(level);
            Tag(name.c_str(), "class");
            Parents(name.c_str(), parents.c_str());
        }
    }
    const int files = editor.Array({db});
    // Taken after the ladder is built, so the limit below covers the queries and not the inserts.
    const auto start = std::chrono::steady_clock::now();
    char a[] = "A", b[] = "B", z[] = "Z", d0[] = "X0", d10[] = "Y10";
    // Z is nobody's parent, so the search cannot stop early at a hit and must exhaust the cycle.
    EXPECT_EQ(TAG_IS_PARENT_CLASS(z, a, files, 1, 0), 0);
    EXPECT_EQ(TAG_IS_PARENT_CLASS(a, a, files, 1, 0), 1);  // its own grandparent
    EXPECT_EQ(TAG_IS_PARENT_CLASS(b, a, files, 1, 0), 1);
    // The costly case: a miss has to visit the whole ladder, where a hit such as Y10 could end
    // sooner.
    EXPECT_EQ(TAG_IS_PARENT_CLASS(z, d0, files, 1, 0), 0);
    EXPECT_EQ(TAG_IS_PARENT_CLASS(d10, d0, files, 1, 0), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_EQ(CurrentDatabaseName(), db);
}

TEST_F(SymbolChecks, TypedefDefineTemplateAndPackage) {
    const std::string db = Database("c.vtg");
    Tag("size_t", "typedef");
    Tag("mixed", "typedef");
    // A second tag of another type under the same name is enough for the typedef check to answer
    // 0.
    Tag("mixed", "var");
    Tag("ALIAS", "define", "", 0, "TARGET");
    Tag("TARGET", "define", "", 0, "final_name");
    Tag("LOOP", "define", "", 0, "LOOP");
    // The literal is split because a hex escape takes every hex digit after it: joined up, the c
    // of class would be read into the escape as \x01c.
    Tag("Vec", "class", "", 0x800, "\x01" "class T");
    Tag("java.util", "package");
    const int files = editor.Array({db});
    char size_t_name[] = "size_t", mixed[] = "mixed", none[] = "none";
    EXPECT_EQ(TAG_CHECK_FOR_TYPEDEF(size_t_name, files, 1), 1);
    EXPECT_EQ(TAG_CHECK_FOR_TYPEDEF(mixed, files, 1), 0);
    EXPECT_EQ(TAG_CHECK_FOR_TYPEDEF(none, files, 1), 0);
    ContextTag("size_t", "var");
    EXPECT_EQ(TAG_CHECK_FOR_TYPEDEF(size_t_name, files, 1), 0);  // the context answers first

    const int alt = editor.Text("");
    char alias[] = "ALIAS", loop[] = "LOOP";
    // Follows ALIAS to TARGET to final_name, which is no define, so the chain ends there with
    // success.
    EXPECT_EQ(TAG_CHECK_FOR_DEFINE(alias, 0, files, alt), 1);
    EXPECT_EQ(editor.TextOf(alt), "final_name");
    EXPECT_EQ(TAG_CHECK_FOR_DEFINE(loop, 0, files, alt), 0);  // names itself: ends at once
    EXPECT_EQ(editor.TextOf(alt), "LOOP");
    EXPECT_EQ(TAG_CHECK_FOR_DEFINE(none, 0, files, alt), 0);
    // A name that is not found is written back itself, replacing the LOOP left by the previous
    // call.
    EXPECT_EQ(editor.TextOf(alt), "none");
    // A context define before the line wins over the tag files.
    ContextTag("ALIAS", "define", "", 0, "local_value", 5);
    EXPECT_EQ(TAG_CHECK_FOR_DEFINE(alias, 9, files, alt), 1);
    EXPECT_EQ(editor.TextOf(alt), "local_value");
    // Before the line nothing in the context counts: the tag files answer.
    EXPECT_EQ(TAG_CHECK_FOR_DEFINE(alias, 3, files, alt), 1);
    EXPECT_EQ(editor.TextOf(alt), "final_name");

    const int sig = editor.Text("");
    char vec[] = "Vec", empty[] = "";
    EXPECT_EQ(TAG_CHECK_FOR_TEMPLATE(vec, empty, 1, files, sig), 1);
    EXPECT_EQ(editor.TextOf(sig), "class T");
    EXPECT_EQ(TAG_CHECK_FOR_TEMPLATE(size_t_name, empty, 1, files, sig), 0);
    // A failed check empties the output, so "class T" from the call before does not linger.
    EXPECT_EQ(editor.TextOf(sig), "");

    char java[] = "java", java_util[] = "java.util";
    EXPECT_EQ(TAG_CHECK_FOR_PACKAGE(java_util, files, 1, 1), 1);
    EXPECT_EQ(TAG_CHECK_FOR_PACKAGE(java, files, 1, 1), 0);
    // With the third argument 0 the start of a package name is enough, so "java" matches through
    // java.util.
    EXPECT_EQ(TAG_CHECK_FOR_PACKAGE(java, files, 0, 1), 1);
}

TEST_F(SymbolChecks, TagFileWalkSkipsWhatDoesNotOpen) {
    const std::string good = Database("good.vtg");
    // Nothing is open when the walk starts, so the current database checked at the end is one the
    // walk opened itself.
    TheTagDatabases().CloseAll();
    // The second good file stands after the empty element to tell ending from skipping: if the
    // walk merely skipped the empty text, it would return this file too.
    const int files = editor.Array({dir.File("missing.vtg"), good, "", good});
    TagFileWalk walk(files);
    ASSERT_NE(walk.Next(), nullptr);
    EXPECT_EQ(walk.FileName(), good);
    EXPECT_EQ(walk.Next(), nullptr);  // the element without a text ends the walk
    EXPECT_EQ(CurrentDatabaseName(), good);
}

}  // namespace
}  // namespace symstore
