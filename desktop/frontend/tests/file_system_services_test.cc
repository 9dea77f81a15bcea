// File-system services: command names, first words, relative paths, directory operations,
// the directory walk and the buffered output file.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/dir_search.h"
#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/file_io.h"
#include "desktop/frontend/files/buffered_file.h"
#include "common/directory_walk.h"
#include "desktop/frontend/files/find_files.h"
#include "desktop/frontend/files/path_pieces.h"
#include "desktop/frontend/processes/program_search.h"

namespace desktop {

namespace {

// Exercises the file services against real files and folders, with the text helpers tested on
// plain strings. The services take lstr buffers, so Text copies a string into a work buffer whose
// pointer is then passed on; several calls write their answer into such a buffer. Tests that touch
// the disk derive from TempFolders, which gives each one its own folder and restores the working
// directory afterwards. The program search test also changes environment variables and puts PATH
// back itself.
LstrWork Text(std::string_view s) {
    LstrWork w;
    w.assign(s);
    return w;
}

class TempFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = ::testing::TempDir() + "nx_fs_XXXXXX";
        // mkdtemp overwrites the X characters in place, so the folder's real name is known only
        // after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        saved_cwd_ = here;
    }
    void TearDown() override {
        // The working directory belongs to the whole process and a test may have moved into the
        // folder, so it is restored before the folder is deleted.
        ASSERT_EQ(chdir(saved_cwd_.c_str()), 0);
        std::string command = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(system(command.c_str()), 0);
    }
    // Creates or empties a file below dir_; a subfolder in the name must already exist. The
    // temporary stream closes at the end of the statement, so the text is on disk when Touch
    // returns.
    void Touch(const std::string& name, std::string_view text = "") {
        std::ofstream(dir_ + "/" + name) << text;
    }
    std::string dir_;
    std::string saved_cwd_;
};

// Kind 1 is an internal command, even with a switch or slash attached as in "dir/w"; kind 2 holds
// a character the shell must interpret; kind 0 is a program. Double quotes take the meaning from
// such characters, so a quoted "a;b" is kind 0.
TEST(IsShellCommand, InternalCommandsRedirectionAndPrograms) {
    struct Case {
        std::string_view name;
        int kind;
    } const cases[] = {
        {"dir/w", 1}, {"cd/", 1},       {"cd\\", 1},      {"x:", 1},     {"break", 1},
        {"DIR", 1},   {"export", 1},    {"ls", 0},        {"cat", 0},    {"/bin/ls", 0},
        {"a;b", 2},   {"ls > out", 2},  {"echo $HOME", 2}, {"a`b`", 2},  {"ls *.c", 2},
        {"f(x)", 2},  {"a&", 2},        {"~/x", 2},       {"a\nb", 2},   {"\"a;b\"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        LstrWork name = Text(c.name);
        EXPECT_EQ(IsShellCommand(name.get()), c.kind);
    }
}

// The call changes both buffers: the word goes out without its quotes, and the line keeps only the
// rest, trimmed at both ends. An unclosed quote takes everything to the end, and an empty pair of
// quotes yields an empty word but is still consumed.
TEST(TakeFirstWord, QuotedAndBlankDelimitedWords) {
    struct Case {
        std::string_view line, word, rest;
    } const cases[] = {
        {"  sh -c x  ", "sh", "-c x"},
        {"\"my prog\"  arg one", "my prog", "arg one"},
        {"\"unclosed word", "unclosed word", ""},
        {"\"\" after", "", "after"},
        {"", "", ""},
        {"single", "single", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.line));
        LstrWork line = Text(c.line);
        LstrWork word;
        TakeFirstWord(line.get(), word.get(), word.capacity());
        EXPECT_EQ(word.view(), c.word);
        EXPECT_EQ(line.view(), c.rest);
    }
}

TEST(QuoteForShell, DoubleQuotedPiecesMeanNothingToTheShell) {
    EXPECT_EQ(QuoteForShell("cat \"a;$(x)\" > out"), "cat 'a;$(x)' > out");
    // A single quote cannot stand inside single quotes, so the piece is closed, an escaped quote
    // is added, and the piece is opened again.
    EXPECT_EQ(QuoteForShell("echo \"it's\""), "echo 'it'\\''s'");
    EXPECT_FALSE(NeedsShell("cat \"a;touch pwned\""));
    EXPECT_TRUE(NeedsShell("cat a;touch pwned"));
}

// The current directory counts as a prefix only up to a whole path component: the sibling named
// dir_ plus "x" shares the leading characters but stays absolute. Surrounding quotes are dropped
// from the result.
TEST_F(TempFolders, RelativePathInsideTheCurrentDirectory) {
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    struct Case {
        std::string path, relative;
    } const cases[] = {
        {dir_ + "/sub/f.c", "sub/f.c"},
        {"\"" + dir_ + "/f c\"", "f c"},
        {"/elsewhere/f.c", "/elsewhere/f.c"},
        {"bare.c", "bare.c"},
        {"//server/share/f", "//server/share/f"},
        {dir_ + "x/f.c", dir_ + "x/f.c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LstrWork path = Text(c.path);
        LstrWork out;
        RelativePathLstr(out.get(), path.get());
        EXPECT_EQ(out.view(), c.relative);
    }
}

// The steps depend on each other: sub must exist for the second make to fail, and must be gone for
// the second remove to fail. Its name carries quotes, which FileSystemOp has to accept.
TEST_F(TempFolders, DirectoryOperationsReportTheirErrors) {
    LstrWork sub = Text("\"" + dir_ + "/sub\"");
    EXPECT_EQ(FileSystemOp(kFsMakeDirectory, sub.get()), 0);
    EXPECT_EQ(FileSystemOp(kFsMakeDirectory, sub.get()), kErrAccessDenied);
    LstrWork missing = Text(dir_ + "/missing/deeper");
    EXPECT_EQ(FileSystemOp(kFsMakeDirectory, missing.get()), kErrFileNotFound);
    EXPECT_EQ(FileSystemOp(kFsChangeDirectory, missing.get()), kErrFileNotFound);
    EXPECT_EQ(FileSystemOp(kFsDeleteFile, missing.get()), kErrFileNotFound);
    LstrWork absent_file = Text(dir_ + "/absent");
    EXPECT_EQ(FileSystemOp(kFsDeleteFile, absent_file.get()), kErrFileNotFound);
    EXPECT_EQ(FileSystemOp(kFsRemoveDirectory, sub.get()), 0);
    EXPECT_EQ(FileSystemOp(kFsRemoveDirectory, sub.get()), kErrFileNotFound);
    Touch("file");
    LstrWork file = Text(dir_ + "/file");
    // Changing into something that exists but is a file gives a different error from changing into
    // a missing path.
    EXPECT_EQ(FileSystemOp(kFsChangeDirectory, file.get()), kErrPathNotFound);
}

// The name buffer is both the pattern and the answer, so each search starts from a fresh one, and
// the handle is reset to kNewDirSearchSlot each time.
TEST_F(TempFolders, FindFirstGivesTheFullName) {
    Touch("a.c");
    Touch("b.c");
    ASSERT_EQ(mkdir((dir_ + "/d.c").c_str(), 0700), 0);
    int handle = kNewDirSearchSlot;
    LstrWork name = Text(dir_ + "/*.c");
    ASSERT_EQ(FindFirstFileLstr(&handle, name.get(), 0), 0);
    CloseDirSearch(handle);
    EXPECT_EQ(name.view(), dir_ + "/a.c");
    LstrWork dirs = Text(dir_ + "/*.c");
    handle = kNewDirSearchSlot;
    ASSERT_EQ(FindFirstFileLstr(&handle, dirs.get(), kAttrDirectory), 0);
    // With kAttrDirectory the folder is returned although a.c and b.c match the pattern too, and
    // its name ends in a slash.
    EXPECT_EQ(dirs.view(), dir_ + "/d.c/");
    CloseDirSearch(handle);
    LstrWork none = Text(dir_ + "/*.none");
    handle = kNewDirSearchSlot;
    EXPECT_EQ(FindFirstFileLstr(&handle, none.get(), 0), kErrNoMoreFiles);
}

TEST_F(TempFolders, WalkListsALinkLoopOnce) {
    ASSERT_EQ(mkdir((dir_ + "/a").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir_ + "/a/b").c_str(), 0700), 0);
    Touch("a/one.txt");
    Touch("a/b/two.txt");
    // Both links lead back to a: "up" resolves from a/b to its parent, and "self" to the folder
    // that holds it. Following either one blindly would list one.txt again and never end.
    ASSERT_EQ(symlink("..", (dir_ + "/a/b/up").c_str()), 0);
    ASSERT_EQ(symlink(".", (dir_ + "/a/self").c_str()), 0);
    std::vector<std::string> lines;
    std::vector<std::string> entered;
    LstrWork directory = Text(dir_ + "/a");
    LstrWork pattern = Text("*.txt");
    const int rc = WalkDirectory(
        directory.get(), pattern.get(), kWalkRecursive | kWalkWithDirectory,
        [&](const lstr* line, const FileInfoRecord&) { lines.emplace_back(line->view()); }, 0,
        [&](const lstr* dir) { entered.emplace_back(dir->view()); });
    EXPECT_EQ(rc, 0);
    // A folder's own files come before those of its subfolders.
    EXPECT_EQ(lines, (std::vector<std::string>{dir_ + "/a/one.txt", dir_ + "/a/b/two.txt"}));
    EXPECT_EQ(entered, (std::vector<std::string>{dir_ + "/a/", dir_ + "/a/b/"}));
    LstrWork nothing = Text("*.none");
    EXPECT_EQ(WalkDirectory(directory.get(), nothing.get(), kWalkRecursive, nullptr, 0),
              kErrFileNotFound);
}

TEST_F(TempFolders, WalkRefusesAPathThatDoesNotFit) {
    std::string deep = dir_;
    // Each round adds 201 characters, a slash and a 200-character name. From a 17-character dir_,
    // six rounds reach 1223. Every level is made in turn because mkdir creates only the last
    // component.
    while (deep.size() < 1100) {
        deep += "/" + std::string(200, 'd');
        ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
    }
    LstrWork directory = Text(dir_);
    LstrWork pattern = Text("*");
    EXPECT_EQ(WalkDirectory(directory.get(), pattern.get(), kWalkRecursive, nullptr, kAttrDirectory),
              kErrInvalidArgumentValue);
}

// Three files called tool compete: the one in first is not executable, the one in second is, and
// the one in the current directory is executable but must be ignored unless the name says
// "./tool".
TEST_F(TempFolders, ProgramSearchAlongTheListsButNeverTheCurrentDirectory) {
    for (std::string sub : {"/first", "/second", "/here"}) ASSERT_EQ(mkdir((dir_ + sub).c_str(), 0700), 0);
    Touch("second/tool", "#!/bin/sh\n");
    Touch("here/tool", "#!/bin/sh\n");
    Touch("first/tool", "not executable");
    Touch("first/macro.e", "source");
    ASSERT_EQ(chmod((dir_ + "/second/tool").c_str(), 0700), 0);
    ASSERT_EQ(chmod((dir_ + "/here/tool").c_str(), 0700), 0);
    ASSERT_EQ(chdir((dir_ + "/here").c_str()), 0);
    setenv("VURIZORAVA", (dir_ + "/first").c_str(), 1);
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    const std::string saved_path = getenv("PATH");
    setenv("PATH", (dir_ + "/first:" + dir_ + "/second").c_str(), 1);
    LstrWork out;
    int macro_flag = 0;
    int shell_flag = 0;
    LstrWork tool = Text("tool");
    EXPECT_EQ(SearchProgramPath(out.get(), tool.get(), false, out.capacity(), &macro_flag,
                                &shell_flag, true),
              0);
    EXPECT_EQ(out.view(), dir_ + "/second/tool");
    LstrWork local = Text("./tool");
    EXPECT_EQ(SearchProgramPath(out.get(), local.get(), false, out.capacity(), &macro_flag,
                                &shell_flag, false),
              0);
    // The flag is input as well as output: set to 1, it lets "macro" match macro.e; with 0 the
    // same name is not found.
    macro_flag = 1;
    LstrWork macro = Text("macro");
    EXPECT_EQ(SearchProgramPath(out.get(), macro.get(), false, out.capacity(), &macro_flag,
                                &shell_flag, false),
              0);
    EXPECT_EQ(macro_flag, 1);
    EXPECT_EQ(out.view(), dir_ + "/first/macro.e");
    macro_flag = 0;
    EXPECT_EQ(SearchProgramPath(out.get(), macro.get(), false, out.capacity(), &macro_flag,
                                &shell_flag, false),
              kErrFileNotFound);
    LstrWork internal = Text("dir/w");
    EXPECT_EQ(SearchProgramPath(out.get(), internal.get(), true, out.capacity(), &macro_flag,
                                &shell_flag, false),
              0);
    EXPECT_EQ(shell_flag, 1);
    // An internal command has no file, so the text comes back as given and the shell flag tells
    // the caller how to run it.
    EXPECT_EQ(out.view(), "dir/w");
    // The checks since the variables were set are EXPECTs, so a failed one still reaches this
    // cleanup.
    setenv("PATH", saved_path.c_str(), 1);
    unsetenv("VURIZORAVA");
}

TEST(ListingLine, LongFormOfADirectory) {
    FileInfoRecord entry{};
    entry.attributes = kAttrDirectory;
    // The order is minute, hour, day, month, year after a first value that is not displayed: 5, 0,
    // 3, 7, 2024 prints as 7-03-2024 12:05a, hour 0 being shown as 12.
    entry.written = {0, 5, 0, 3, 7, 2024};
    std::strcpy(entry.name, "src");
    LstrWork dir;
    LstrWork line;
    FormatListingLine(entry, dir.get(), kWalkLongForm, line.get(), line.capacity());
    EXPECT_EQ(line.view(), "   <DIR>      7-03-2024  12:05a ---D-  src");
    // Assigning replaces the directory bit, so the size now appears where <DIR> stood.
    entry.attributes = kAttrReadOnly;
    entry.size = 1234;
    entry.written = {0, 30, 13, 25, 12, 2023};
    FormatListingLine(entry, dir.get(), kWalkLeadingBlank, line.get(), line.capacity());
    EXPECT_EQ(line.view(), " src");
    FormatListingLine(entry, dir.get(), kWalkLongForm, line.get(), line.capacity());
    EXPECT_EQ(line.view(), "       1234  12-25-2023   1:30p R----  src");
}

// With a limit of 8, the pieces of 2, 5 and 1 bytes fill it exactly, the 16-byte piece is twice as
// large, and the last 2 bytes are a short tail.
TEST_F(TempFolders, BufferedFileKeepsOrderAcrossFlushes) {
    LstrWork name = Text(dir_ + "/out.txt");
    BufferedFile file;
    ASSERT_GT(BufferedFileOpen(name.get(), 1, &file, 8), 0);
    std::string expected;
    for (std::string_view piece : {"ab", "cdefg", "h", "0123456789abcdef", "xy"}) {
        ASSERT_EQ(BufferedFileWrite(&file, piece.data(), int32_t(piece.size())), 0);
        expected += piece;
    }
    // The file is read back only after the close, which has to write out whatever is still
    // buffered.
    EXPECT_EQ(BufferedFileClose(&file), 0);
    std::ifstream in(dir_ + "/out.txt");
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, expected);
}

}  // namespace

}  // namespace desktop
