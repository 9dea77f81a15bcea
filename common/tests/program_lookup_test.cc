/*
 * Checks how a program name is turned into a file path, a shell command or a macro file, and which
 * shell is used. The fixture builds directories holding files that differ in mode bits and kind,
 * makes one of them the current directory, and joins the other two into a search list. Tests hand
 * that list over through an environment variable or directly. ScopedEnv restores the environment
 * afterwards, since it is shared by the whole process.
 */
#include "common/program_lookup.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "file_test_dir.h"

namespace common {

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the text getenv points to may change or vanish once the
        // variable is set again.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, which is not the same as being set
        // to an empty string, so it is removed again.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Just the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

class ProgramLookup : public FileTestDir {
  protected:
    void SetUp() override {
        FileTestDir::SetUp();
        for (const char* d : {"bin1", "bin2", "work"}) {
            ASSERT_EQ(mkdir(Path(d).c_str(), 0755), 0);
        }
        WriteFile("bin1/plain", "not a program", 0644);  // no execute bit: not a program
        WriteFile("bin2/plain", "#!/bin/sh\n", 0755);
        WriteFile("bin2/tool", "#!/bin/sh\n", 0755);
        ASSERT_EQ(mkdir(Path("bin1/dirprog").c_str(), 0755), 0);  // a directory is no program
        WriteFile("bin2/dirprog", "#!/bin/sh\n", 0755);
        WriteFile("bin1/book.inf", "help", 0644);
        WriteFile("bin2/tools.e", "macro source", 0644);
        // The program lies in the second directory of the list and a macro file of the same name
        // in the first, so a lookup of "both" shows whether directory order outranks the kind of
        // file.
        WriteFile("bin2/both", "#!/bin/sh\n", 0755);
        WriteFile("bin1/both.e", "macro", 0644);
        // Planted in the current directory, where a bare name must never find them.
        WriteFile("work/tool", "#!/bin/sh\n", 0755);
        WriteFile("work/planted", "#!/bin/sh\n", 0755);
        WriteFile("work/planted.e", "macro", 0644);
        ASSERT_EQ(chdir(Path("work").c_str()), 0);
        // The blank after the colon and the slash at the end must not reach the result: the tests
        // expect plain Path("bin2/tool").
        path_list_ = Path("bin1") + ": " + Path("bin2/");
    }

    // Folds the return code and the path into one string, so a failure reads "rc -2". The list
    // argument names an environment variable unless the mode has kLookupListIsDirectories; null
    // stands for PATH.
    std::string Find(const std::string& name, int32_t mode, const char* list = "NXTESTPATH") {
        char out[512];
        int rc = FindProgramFile(out, sizeof out, name, list, mode);
        return rc == 0 ? std::string(out) : "rc " + std::to_string(rc);
    }

    std::string path_list_;
};

TEST_F(ProgramLookup, FindsExecutablesAlongTheListButNotInTheCurrentDirectory) {
    ScopedEnv path("NXTESTPATH", path_list_.c_str());
    EXPECT_EQ(Find("tool", kLookupExecutable), Path("bin2/tool"));
    EXPECT_EQ(Find("plain", kLookupExecutable), Path("bin2/plain"));
    EXPECT_EQ(Find("dirprog", kLookupProgram), Path("bin2/dirprog"));
    EXPECT_EQ(Find("planted", kLookupExecutable), "rc -2");
    EXPECT_EQ(Find("./planted", kLookupExecutable), "./planted");
    // A name with a slash is not searched for along the list, and its absence gives -18 where a
    // bare name gives -2.
    EXPECT_EQ(Find("./missing", kLookupExecutable), "rc -18");
    EXPECT_EQ(Find("bin1/../../bin2/tool", kLookupExecutable), "rc -18");  // a path stays a path
    // The file has no execute bit, so it is found when any existing file will do but not as an
    // executable.
    EXPECT_EQ(Find("book.inf", kLookupExecutable), "rc -2");
    EXPECT_EQ(Find("book.inf", kLookupExisting), Path("bin1/book.inf"));
    EXPECT_EQ(Find("", kLookupExecutable), "rc -2");
}

TEST_F(ProgramLookup, TheListCanBeGivenOrComeFromPath) {
    // An empty entry is not the current directory.
    std::string with_empty = "::" + Path("bin1");
    EXPECT_EQ(Find("planted", kLookupExecutable | kLookupListIsDirectories, with_empty.c_str()),
              "rc -2");
    EXPECT_EQ(Find("tool", kLookupExecutable | kLookupListIsDirectories, path_list_.c_str()),
              Path("bin2/tool"));
    {
        ScopedEnv path("PATH", Path("bin2").c_str());
        EXPECT_EQ(Find("tool", kLookupExecutable, nullptr), Path("bin2/tool"));
    }
    ScopedEnv unset("NXTESTPATH", nullptr);
    EXPECT_EQ(Find("tool", kLookupExecutable), "rc -2");
    char small[8];
    // Even without its directory, "bin2/tool" needs 10 bytes with the terminator, so 8 cannot hold
    // the path.
    EXPECT_EQ(FindProgramFile(small, sizeof small, "tool", path_list_.c_str(),
                              kLookupExecutable | kLookupListIsDirectories),
              -52);
}

TEST_F(ProgramLookup, ShellCommandsAndMacroFiles) {
    ScopedEnv path("NXTESTPATH", path_list_.c_str());
    char out[512];
    // macro works both ways: 1 on entry allows macro files, and on return it tells whether one was
    // found. That is why it is set anew before the calls below.
    int macro = 0, shell = 0;
    ASSERT_EQ(ResolveProgram(out, "cd", "NXTESTPATH", kLookupProgram, sizeof out, &macro, &shell),
              0);
    EXPECT_STREQ(out, "cd");
    EXPECT_EQ(shell, 1);
    EXPECT_EQ(macro, 0);
    // Only mode 1 looks for built-ins.
    EXPECT_EQ(
        ResolveProgram(out, "cd", "NXTESTPATH", kLookupExecutable, sizeof out, &macro, &shell), -2);
    // shell still held 1 from the call before, so a failed lookup clears it too.
    EXPECT_EQ(shell, 0);

    macro = 1;
    ASSERT_EQ(
        ResolveProgram(out, "tools", "NXTESTPATH", kLookupProgram, sizeof out, &macro, &shell), 0);
    EXPECT_EQ(std::string(out), Path("bin2/tools.e"));
    EXPECT_EQ(macro, 1);
    EXPECT_EQ(shell, 0);
    macro = 0;
    EXPECT_EQ(
        ResolveProgram(out, "tools", "NXTESTPATH", kLookupProgram, sizeof out, &macro, &shell), -2);
    // The list is walked in order: the first directory with the program or a macro file wins.
    macro = 1;
    ASSERT_EQ(ResolveProgram(out, "both", "NXTESTPATH", kLookupProgram, sizeof out, &macro, &shell),
              0);
    EXPECT_EQ(std::string(out), Path("bin1/both.e"));
    EXPECT_EQ(macro, 1);
    // Macro files in the current directory are no more found than programs.
    macro = 1;
    EXPECT_EQ(
        ResolveProgram(out, "planted", "NXTESTPATH", kLookupProgram, sizeof out, &macro, &shell),
        -2);
    EXPECT_EQ(macro, 0);
    macro = 1;
    ASSERT_EQ(ResolveProgram(out, "./planted.e", "NXTESTPATH", kLookupProgram, sizeof out, &macro,
                             &shell),
              0);
    EXPECT_EQ(macro, 1);
}

TEST(IsShellCommand, BuiltinsAssignmentsAndRedirections) {
    // The first word must match a built-in exactly, so "CD" and "cdx" fail while "cd /tmp" passes.
    // A "=" makes an assignment only if no slash comes before it, as "dir/x=y" shows.
    struct Case {
        std::string_view name;
        int shell;
    } const cases[] = {
        {"cd", 1},       {"export", 1},  {"set", 1},  {".", 1},    {"source", 1},
        {"ls > out", 1}, {"a|b", 1},     {"x<y", 1},  {"A=1", 1},  {"A=1 make", 1},
        {"cd /tmp", 1},  {"CD", 0},      {"make", 0}, {"ls", 0},   {"./cd", 0},
        {"/bin/cd", 0},  {"dir/x=y", 0}, {"", 0},     {"echo", 0}, {"cdx", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name));
        EXPECT_EQ(IsShellCommand(c.name), c.shell);
    }
}

TEST(GetShellName, TheUsersShellElseBinSh) {
    char out[64];
    {
        ScopedEnv shell("SHELL", "/usr/bin/zsh");
        ASSERT_EQ(GetShellName(out, sizeof out), 0);
        EXPECT_STREQ(out, "/usr/bin/zsh");
        // "/usr/bin/zsh" needs 13 bytes with its terminator.
        char tiny[5];
        EXPECT_EQ(GetShellName(tiny, sizeof tiny), -52);
    }
    // The cast is needed because a braced list of a bare nullptr and a string literal has no
    // common type to deduce.
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv shell("SHELL", value);
        ASSERT_EQ(GetShellName(out, sizeof out), 0);
        EXPECT_STREQ(out, "/bin/sh");
    }
}

}  // namespace

}  // namespace common
