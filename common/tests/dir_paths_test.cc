/*
 * Checks how paths are made absolute and how the current directory is read and changed. The
 * MakeAbsolutePathIn tests give an absolute base directory, so their results come from folding the
 * text and the named directories need not exist. The fixture test moves the process into its own
 * directory first, because MakeAbsolutePath and a relative base both start from there. Success is
 * 0 and failures are negative codes.
 */
#include "common/dir_paths.h"

#include <limits.h>

#include <cstring>
#include <string>

#include "file_test_dir.h"

namespace common {

namespace {

using DirPaths = FileTestDir;

// Steps fold from left to right: "x" in "/home/./u/../v" loses "." and "u/.." and gives
// "/home/v/x". A ".." at the root stays at the root. A closing "/" in the path is kept, as in
// "/a/b/", but a closing ".." leaves none. Enclosing quotes are removed, while backslashes and
// colons are ordinary name characters.
TEST(MakeAbsolutePathIn, NormalisesAgainstTheGivenDirectory) {
    struct Case {
        std::string_view path, directory, result;
    } const cases[] = {
        {"/a/./b/../c.txt", "/x", "/a/c.txt"},
        {"/a/../", "/x", "/"},
        {"/a/..", "/x", "/"},
        {"/a/b/..", "/x", "/a"},
        {"/../../a", "/x", "/a"},
        {"//a///b//", "/x", "/a/b/"},
        {"c.txt", "/home/u", "/home/u/c.txt"},
        {"../c.txt", "/home/u/", "/home/c.txt"},
        {"./", "/home/u", "/home/u/"},
        {".", "/home/u", "/home/u"},
        {"", "/home/u", "/home/u"},
        {"sub/", "/", "/sub/"},
        {"..", "/", "/"},
        {"x", "/home/./u/../v", "/home/v/x"},
        {"\"/q/ r\"", "/x", "/q/ r"},
        {"\"rel\"", "/x", "/x/rel"},
        {"a\\b/c:d", "/x", "/x/a\\b/c:d"},
        {"...", "/x", "/x/..."},
        {"../..", "/a/b/c", "/a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in " + std::string(c.directory));
        char out[64];
        ASSERT_EQ(MakeAbsolutePathIn(out, sizeof out, c.path, c.directory), 0);
        EXPECT_EQ(std::string(out), c.result);
    }
}

TEST(MakeAbsolutePathIn, AResultThatDoesNotFitIsAnError) {
    char out[8];
    // Seven characters and the terminator fill the 8 bytes exactly; one character more gives -52
    // and an empty string.
    EXPECT_EQ(MakeAbsolutePathIn(out, sizeof out, "/abcdef", "/"), 0);
    EXPECT_STREQ(out, "/abcdef");
    EXPECT_EQ(MakeAbsolutePathIn(out, sizeof out, "/abcdefg", "/"), -52);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(MakeAbsolutePathIn(out, sizeof out, "/abcdef/", "/"), -52);
    EXPECT_EQ(MakeAbsolutePathIn(out, sizeof out, "x", "/abcdefgh/.."), 0);
    EXPECT_STREQ(out, "/x");  // long steps that fold away do not count
    // With a size of 0 there is no room even for the terminator.
    EXPECT_EQ(MakeAbsolutePathIn(out, 0, "/a", "/"), -52);
}

TEST_F(DirPaths, RelativePathsStartAtTheCurrentDirectory) {
    ASSERT_EQ(ChangeDirectory(dir_.c_str()), 0);
    char cwd[PATH_MAX];
    ASSERT_EQ(QueryCurrentDir(cwd, sizeof cwd, 0), 0);
    EXPECT_EQ(std::string(cwd), std::filesystem::current_path().string());
    char other_drive[PATH_MAX];
    // Drive number 3 gives the same directory as 0.
    ASSERT_EQ(QueryCurrentDir(other_drive, sizeof other_drive, 3), 0);
    EXPECT_STREQ(other_drive, cwd);
    char tiny[4];
    EXPECT_EQ(QueryCurrentDir(tiny, sizeof tiny, 0), -52);

    char out[PATH_MAX];
    ASSERT_EQ(MakeAbsolutePath(out, sizeof out, "sub/../f.c"), 0);
    EXPECT_EQ(std::string(out), std::string(cwd) + "/f.c");
    // A relative base is itself resolved against the current directory, though "sub" is not
    // created here.
    ASSERT_EQ(MakeAbsolutePathIn(out, sizeof out, "f.c", "sub"), 0);
    EXPECT_EQ(std::string(out), std::string(cwd) + "/sub/f.c");
    EXPECT_EQ(std::filesystem::current_path().string(), cwd);  // never changed

    EXPECT_EQ(ChangeDirectory(Path("missing").c_str()), -2);
    WriteFile("file", "");
    // A name that exists but is a file gives -3, unlike the -2 for a missing one.
    EXPECT_EQ(ChangeDirectory(Path("file").c_str()), -3);
}

}  // namespace

}  // namespace common
