/*
 * Checks how file names are split, ordered and matched, using tables of literal strings, so
 * nothing here reads a disk. Each test walks its own table and puts the row's text into the trace,
 * which lets a failure name its row. The tests share no state and can run in any order.
 */
#include "common/file_names.h"

#include <gtest/gtest.h>

#include <string>

namespace common {

namespace {

// The letter given to StripFileName chooses what is kept: 'P' the name after the last slash, 'n'
// the directory with its slash, 'E' the path less its extension, 'b' the name less its extension.
// A dot that starts the name opens no extension, so .profile has none while .a.b has .b.
TEST(FileNames, PartsOfNames) {
    struct Case {
        std::string_view name;
        // Bytes up to and including the last slash: 9 for /usr/src/main.c, 0 when there is no
        // slash.
        int path_len;
        std::string_view name_part, ext, p, n, e, b;
    } const cases[] = {
        {"/usr/src/main.c", 9, "main.c", ".c", "main.c", "/usr/src/", "/usr/src/main", "main"},
        {"a.tar.gz", 0, "a.tar.gz", ".gz", "a.tar.gz", "", "a.tar", "a.tar"},
        {"dir.d/file", 6, "file", "", "file", "dir.d/", "dir.d/file", "file"},
        {"/home/u/.profile", 8, ".profile", "", ".profile", "/home/u/", "/home/u/.profile",
         ".profile"},
        {".a.b", 0, ".a.b", ".b", ".a.b", "", ".a", ".a"},
        {"x/y.", 2, "y.", ".", "y.", "x/", "x/y", "y"},
        {"dir/", 4, "", "", "", "dir/", "dir/", ""},
        {"back\\slash.txt", 0, "back\\slash.txt", ".txt", "back\\slash.txt", "", "back\\slash",
         "back\\slash"},
        {"c:name.averyveryverylongextension", 0, "c:name.averyveryverylongextension",
         ".averyveryverylongextension", "c:name.averyveryverylongextension", "", "c:name",
         "c:name"},
        {"..", 0, "..", ".", "..", "", ".", "."},
        {"", 0, "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(PathPartLength(c.name), c.path_len);
        EXPECT_EQ(NamePart(c.name), c.name_part);
        EXPECT_EQ(GetExtension(c.name), c.ext);
        EXPECT_EQ(StripFileName(c.name, 'P'), c.p);
        EXPECT_EQ(StripFileName(c.name, 'n'), c.n);
        EXPECT_EQ(StripFileName(c.name, 'E'), c.e);
        EXPECT_EQ(StripFileName(c.name, 'b'), c.b);
        // A letter that selects no part gives the name back unchanged.
        EXPECT_EQ(StripFileName(c.name, 'Q'), c.name);
    }
}

TEST(FileNames, ComparePathsOrdersDirectoriesThenNames) {
    struct Case {
        std::string_view a, b;
        // Compared exactly below, so ComparePaths has to give -1, 0 or 1, not just a value of the
        // right sign.
        int order;
    } const cases[] = {
        {"/a/x", "/a/x", 0},
        {"/a/x", "/A/x", 1},    // equal but for case: ordered by bytes, never the same
        {"/a/x", "/B/x", -1},   // case folded first
        {"/a/z", "/ab/a", -1},  // the shorter directory part is smaller
        {"/a/b/c", "/a/c", 1},  // "a/b/" > "a/"
        {"/z/a", "/a/z", 1},    // directories decide before names
        {"x.c", "X.C", 1},
        {"abc", "ab", 1},
        {"ab", "abd", -1},
        {"dir/file", "file", 1},  // no directory part sorts first
        {"", "", 0},
        {"a\\b", "a/b", -1},  // backslash is an ordinary character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
        EXPECT_EQ(ComparePaths(c.a, c.b), c.order);
        EXPECT_EQ(ComparePaths(c.b, c.a), -c.order);
    }
}

TEST(FileNames, WildcardsAndMatching) {
    EXPECT_EQ(HasWildcards("a*"), 1);
    EXPECT_EQ(HasWildcards("a?b"), 1);
    EXPECT_EQ(HasWildcards("[ab]"), 0);
    EXPECT_EQ(HasWildcards(""), 0);
    struct Case {
        // A closing .* also accepts a name without a dot, so notes.* takes notes but not notesx.
        // Brackets and backslashes stand for themselves. The last row has many stars and no b to
        // find: a matcher that tried every split would take very long.
        std::string_view pattern, name;
        bool match;
    } const cases[] = {
        {"*", "anything", true},
        {"*", "", true},
        {"*.c", "main.c", true},
        {"*.c", "main.C", false},
        {"*.c", "main.cc", false},
        {"m?in.*", "main.c", true},
        {"*.*", "Makefile", true},
        {"notes.*", "notes", true},
        {"notes.*", "notes.txt", true},
        {"notes.*", "notesx", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"[ab]", "[ab]", true},
        {"[ab]", "a", false},
        {"a\\*", "a\\xyz", true},
        {"??", "a", false},
        {"*a*a*a*a*a*b", std::string_view("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + std::string(c.name));
        EXPECT_EQ(MatchFileName(c.pattern, c.name), c.match);
    }
}

}  // namespace

}  // namespace common
