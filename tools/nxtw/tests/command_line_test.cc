// The command-line interpreter: how a line becomes a command and its argument, the split of a
// library command's argument text, and where programs and macro files are looked for.
#include "engine/macro/commands/command_line.h"
#include "engine/macro/testing/command_line_testing.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/exports/macro_call_exports.h"
#include "engine/macro/modules/dll_registry.h"
#include "engine/macro/modules/state_or_pcode_file.h"
#include "engine/macro/testing/null_command_environment.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Commands that record the name they were called by and their argument.
constexpr std::string_view kCommands = R"(
listing 1
global got
proc record params 2
body
    push_var 0
    push_str ":"
    concat
    push_var 1
    concat
    store got
    return_void
endproc
proc zero params 1 optional 1 command
default 1
    push_str "<none>"
body
    push_str "zero"
    push_var 0
    call 2 record
    push_short 0
    return
endproc
proc edit params 1 optional 1 command
default 1
    push_str "<none>"
body
    push_str "edit"
    push_var 0
    call 2 record
    push_short 0
    return
endproc
proc say_text command
body
    push_str "not a number"
    return
endproc
)";

struct RecordingEnvironment : NullCommandEnvironment {
    std::vector<ProgramStart> started;
    int32_t bound = 0;
    std::vector<int32_t> selected;
    int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                             int32_t* object) override {
        *binding = bound;
        *object = window + 100;
        return 0;
    }
    int32_t SelectWindow(int32_t window) override {
        selected.push_back(window);
        return 0;
    }
    int32_t exit_code = 0;  // what the programs started answer
    int32_t RunCommandInSession(const ProgramStart& start) override {
        started.push_back(start);
        return exit_code;
    }
};

class CommandLine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_.Load(kCommands));
        // Commands of other names, defined by the same procedures.
        Alias("0", "zero");
        Alias("/", "edit");
        Alias("change-drive", "edit");
        Alias("two words", "edit");
        ASSERT_EQ(InitEnvironment(&env_, nullptr), 0);
        m_.in.env = &env_;
        m_.in.commands = &commands_;
    }
    void TearDown() override { DestroyEnvironment(&env_); }

    void Alias(const std::string& alias, const std::string& target) {
        const int32_t index = FindCommandToRun(m_.in, target, kNameCommand, false);
        ASSERT_GT(index, 0);
        NameEntry templ = *GetNameEntry(&m_.memory.names, index);
        ASSERT_GT(AddNameEntryBytes(&m_.memory.names, alias.data(), int32_t(alias.size()), templ,
                                    nullptr, -1),
                  0);
    }

    Machine m_;
    EnvTable env_;
    RecordingEnvironment commands_;
};

TEST_F(CommandLine, LinesBecomeCommandsAndArguments) {
    const struct {
        std::string line;
        std::string got;
    } cases[] = {
        {"5", "zero:5"},                              // a number alone runs command "0"
        {"  12 edit a b", "edit:a b"},                // a number before a command is dropped
        {"/abc/", "edit:/abc/"},                      // punctuation: one-character command
        {"c:", "edit:c:"},                            // a drive letter
        {"d: more  ", "edit:d: more"},                // a drive letter and more, trimmed
        {"\"two words\" x", "edit: x"},               // a quoted name keeps the blank after it
        {"edit", "edit:<none>"},                      // no argument: none passed
        {"edit   spaced  out ", "edit:spaced  out "},  // blanks after the name dropped
    };
    for (const auto& c : cases) {
        m_.memory.vm.last_status = 0;
        EXPECT_EQ(ExecuteCommandLine(m_.in, c.line, kExecLookupCommand), 0) << c.line;
        EXPECT_EQ(m_.Global("got"), c.got) << c.line;
    }
    // A command that leaves a text in rc answers 0; an empty line sets rc to 0.
    EXPECT_EQ(ExecuteCommandLine(m_.in, "say_text", kExecLookupCommand), 0);
    EXPECT_EQ(m_.Text(kRcCell), "not a number");
    EXPECT_EQ(ExecuteCommandLine(m_.in, "   ", kExecLookupCommand), 0);
    EXPECT_EQ(m_.Rc(), 0);
    // The command found is recorded as the last command.
    const int32_t edit = FindCommandToRun(m_.in, "edit", kNameCommand, false);
    ExecuteCommandLine(m_.in, "edit x", kExecLookupCommand);
    EXPECT_EQ(m_.in.last_index->live.command, edit);
}

TEST_F(CommandLine, EventCommandsRunInTheObjectThatHoldsTheBinding) {
    EXPECT_EQ(CallEventCommand(m_.in, 7, 65, false, 0, nullptr), 0);
    EXPECT_TRUE(commands_.selected.empty());  // nothing bound, nothing called
    commands_.bound = FindCommandToRun(m_.in, "edit", kNameCommand, false);
    const CallArgument argument{kArgZText, 0, "from key"};
    m_.in.last_index->live.command = 3;
    EXPECT_EQ(CallEventCommand(m_.in, 7, 65, false, 1, &argument), 0);
    EXPECT_EQ(m_.Global("got"), "edit:from key");
    EXPECT_EQ(commands_.selected, std::vector<int32_t>{107});
    EXPECT_EQ(m_.in.last_index->live.command, 3);
}

TEST_F(CommandLine, LibrariesCallMacrosByIndex) {
    const int32_t edit = FindCommandToRun(m_.in, "edit", kNameCommand, false);
    ApiInterpreterScope scope(m_.in);
    const NXCALLARG text{kArgZText, 0, "from library"};
    EXPECT_EQ(NXCALLINDEX(0, edit, 1, &text), 0);
    EXPECT_EQ(m_.Global("got"), "edit:from library");
    const NXCALLARG unknown_kind{9, 55, nullptr};
    EXPECT_EQ(NXCALLINDEX(0, edit, 1, &unknown_kind), 0);
    EXPECT_EQ(m_.Global("got"), "edit:0");
    // A window id that names no window calls nothing.
    commands_.selected.clear();
    EXPECT_EQ(NXCALLINDEX(4711, edit, 1, &text), 0);
    EXPECT_TRUE(commands_.selected.empty());
}

std::vector<std::string> g_split_words;
int SplitTarget(const char* a, const char* b, const char* c) {
    g_split_words = {a, b, c};
    return 0;
}
int SplitNumbers(int a, int b) {
    return a * 100 + b;
}

TEST_F(CommandLine, LibraryCommandsGetTheirWordsSplit) {
    ASSERT_EQ(NXLIBEXPORT(m_.in, "_command int split3(NXPSZ a, NXPSZ b, NXPSZ c)", nullptr, 0,
                          reinterpret_cast<void*>(&SplitTarget)),
              0);
    ASSERT_EQ(NXLIBEXPORT(m_.in, "_command int numbers(int a, int b)", nullptr, 0,
                          reinterpret_cast<void*>(&SplitNumbers)),
              0);
    EXPECT_EQ(ExecuteCommandLine(m_.in, "split3 a b c d", kExecLookupCommand), 0);
    EXPECT_EQ(g_split_words, (std::vector<std::string>{"a", "b", "c d"}));
    EXPECT_EQ(ExecuteCommandLine(m_.in, "split3 a", kExecLookupCommand), 0);
    EXPECT_EQ(g_split_words, (std::vector<std::string>{"a", "", ""}));
    // Missing number words are 0.
    EXPECT_EQ(ExecuteCommandLine(m_.in, "numbers 7", kExecLookupCommand), 700);
    EXPECT_EQ(ExecuteCommandLine(m_.in, "numbers", kExecLookupCommand), 0);
}

TEST_F(CommandLine, ProgramsAreNeverTakenFromTheCurrentDirectory) {
    TempDir cwd("nxcwd"), bin("nxbin");
    const auto make_program = [](const std::string& path) {
        std::ofstream(path) << "#!/bin/sh\n";
        chmod(path.c_str(), 0755);
    };
    make_program(cwd.File("tool"));
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(cwd.path().c_str()), 0);
    SetEnvValue(&env_, "PATH", ".::relative");
    SetEnvValue(&env_, "VURIZORAVA", "");
    const int32_t planted = ExecuteCommandLine(m_.in, "tool x", kExecLookupCommand);
    // A name with '/' is taken where it points.
    const int32_t pointed = ExecuteCommandLine(m_.in, "./tool y", kExecLookupCommand);
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(planted, kErrUnknownCommand);
    ASSERT_EQ(pointed, 0);
    ASSERT_EQ(commands_.started.size(), 1u);
    EXPECT_EQ(commands_.started[0].arguments, "y");

    make_program(bin.File("tool"));
    SetEnvValue(&env_, "PATH", (".:" + bin.path()).c_str());
    EXPECT_EQ(ExecuteCommandLine(m_.in, "tool a b", kExecLookupCommand), 0);
    ASSERT_EQ(commands_.started.size(), 2u);
    EXPECT_EQ(commands_.started[1].program, bin.File("tool"));
    EXPECT_EQ(commands_.started[1].arguments, "a b");
    EXPECT_FALSE(commands_.started[1].split);

    // The execute API's option letters, and built-in 126 with its "PEQWAN" letters.
    EXPECT_EQ(ExecuteCommandString(m_.in, "tool", "Z"), kErrInvalidArgument);
    EXPECT_EQ(ExecuteCommandString(m_.in, "tool c", "AQ"), 0);
    ASSERT_EQ(commands_.started.size(), 3u);
    EXPECT_TRUE(commands_.started[2].asynchronous);
    EXPECT_TRUE(commands_.started[2].invisible);
    ASSERT_TRUE(m_.Load(R"(
listing 1
proc shell params 2
body
    push_var 0
    push_var 1
    command_126 2
    push_short 0
    return
endproc
)",
                        "shell"));
    m_.Run("shell", {std::string("tool d"), std::string("N")});
    EXPECT_EQ(m_.Rc(), 0);
    ASSERT_EQ(commands_.started.size(), 4u);
    EXPECT_TRUE(commands_.started[3].keep_redirection);
    EXPECT_EQ(commands_.started[3].arguments, "d");
}

// A line that starts with '/' is a command of that one character while one exists, else the
// program named by its full path; the program's exit code is its answer, never shown as an
// error, while a start that fails is.
TEST_F(CommandLine, AFullPathNamesAProgramUnlessACommandIsNamedSlash) {
    TempDir bin("nxabs");
    const std::string tool = bin.File("tool");
    std::ofstream(tool) << "#!/bin/sh\n";
    chmod(tool.c_str(), 0755);
    const std::string line = tool + " a b";
    EXPECT_EQ(ExecuteCommandLine(m_.in, line, kExecLookupCommand), 0);
    EXPECT_EQ(m_.Global("got"), "edit:" + line);
    EXPECT_TRUE(commands_.started.empty());

    const int32_t slash = FindCommandToRun(m_.in, "/", kNameCommand, false);
    ASSERT_GT(slash, 0);
    ASSERT_EQ(DeleteNameEntry(&m_.memory.names, slash, true), slash);
    commands_.exit_code = 3;
    int32_t pending = 0;
    const lstr* shown = nullptr;
    ClearMessageLine();
    TakeMessageLineRedraw(&pending, &shown);
    const int32_t flags = kExecLookupCommand | kExecReport;
    EXPECT_EQ(ExecuteCommandLine(m_.in, line, flags), 3);
    ASSERT_EQ(commands_.started.size(), 1u);
    EXPECT_EQ(commands_.started[0].program, tool);
    EXPECT_EQ(commands_.started[0].arguments, "a b");
    EXPECT_FALSE(TakeMessageLineRedraw(&pending, &shown)) << "an exit code is no message";

    commands_.exit_code = kErrFileNotFound;  // the start failed
    EXPECT_EQ(ExecuteCommandLine(m_.in, line, flags), kErrFileNotFound);
    ASSERT_TRUE(TakeMessageLineRedraw(&pending, &shown));
    LstrWork expected;
    GetMessageText(kErrFileNotFound, &expected);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->view(), expected.view());
}

TEST_F(CommandLine, MacroFilesRunAsCommandsAndAreUnloadedAfterwards) {
    TempDir macros("nxmac");
    Assembly a;
    AssemblyError e;
    ASSERT_TRUE(AssembleListing(R"(
listing 1
global mac_arg = ""
entry defmain main
proc main params 1
body
    push_var 0
    store mac_arg
    push_short 7
    return
endproc
)",
                                &a, &e))
        << e.message;
    std::ofstream(macros.File("mac.ex"), std::ios::binary)
        .write(reinterpret_cast<const char*>(a.file.data()), std::streamsize(a.file.size()));
    SetEnvValue(&env_, "VURIZORAVA", ("relative:" + macros.path()).c_str());
    // The result is the rc the macro left: defmain returned 7.
    EXPECT_EQ(ExecuteCommandLine(m_.in, "mac hello world", kExecLookupCommand), 7);
    EXPECT_EQ(m_.Global("mac_arg"), "hello world");
    EXPECT_EQ(FindModuleIndex(m_.in, "mac.ex"), kErrFileNotFound);
    EXPECT_EQ(m_.in.level_count, 0);
    // Programs only: the macro file is not taken.
    EXPECT_EQ(ExecuteCommandLine(m_.in, "mac x", kExecLookupCommand | kExecProgramsOnly),
              kErrUnknownCommand);
    // A macro file whose module is loaded already is refused, not linked a second time.
    LoadedStartFile loaded;
    const std::string path = macros.File("mac.ex");
    ASSERT_EQ(LoadStateOrPcodeFile(m_.in, path.c_str(), false, true, &loaded), 0);
    EXPECT_EQ(LoadStateOrPcodeFile(m_.in, path.c_str(), false, true, &loaded),
              kErrModuleAlreadyLoaded);
    EXPECT_EQ(ExecuteCommandLine(m_.in, "mac again", kExecLookupCommand), kErrModuleAlreadyLoaded);
}

// A macro written by hand keeps its source beside its module: the name finds the source first,
// and the module compiled from it is what runs (the source is no module to load).
TEST_F(CommandLine, AMacroFoundByItsSourceRunsItsCompiledModule) {
    TempDir macros("nxsrc");
    constexpr char kSource[] = R"(listing 1
global mac_arg = ""
entry defmain main
proc main params 1
body
    push_var 0
    store mac_arg
    push_short 5
    return
endproc
)";
    Assembly a;
    AssemblyError e;
    ASSERT_TRUE(AssembleListing(kSource, &a, &e)) << e.message;
    const std::string source = macros.File("mine.e"), module = macros.File("mine.ex");
    std::ofstream(source, std::ios::binary) << kSource;
    std::ofstream(module, std::ios::binary)
        .write(reinterpret_cast<const char*>(a.file.data()), std::streamsize(a.file.size()));
    // The module is newer than its source: nothing to compile.
    const struct timespec older[2] = {{1000000, 0}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, source.c_str(), older, 0), 0);
    SetEnvValue(&env_, "VURIZORAVA", macros.path().c_str());
    EXPECT_EQ(ExecuteCommandLine(m_.in, "mine by hand", kExecLookupCommand), 5);
    EXPECT_EQ(m_.Global("mac_arg"), "by hand");
    EXPECT_EQ(FindModuleIndex(m_.in, "mine.ex"), kErrFileNotFound);
    EXPECT_EQ(m_.in.level_count, 0);
}

TEST_F(CommandLine, WaitedProgramsRunThroughNrvwait) {
    TempDir bin("nxbin"), spaced("nx dir");
    std::ofstream(spaced.File("my tool")) << "#!/bin/sh\n";
    chmod(spaced.File("my tool").c_str(), 0755);
    SetEnvValue(&env_, "PATH", "/usr/bin:/bin");
    SetEnvValue(&env_, "NORVEXBIN", bin.path().c_str());
    const std::string line = "\"" + spaced.File("my tool") + "\" arg";
    EXPECT_EQ(ExecuteCommandLine(m_.in, line, kExecLookupCommand | kExecWait),
              kErrWaitProgramNotFound);
    std::ofstream(bin.File("nrvwait")) << "#!/bin/sh\n";
    chmod(bin.File("nrvwait").c_str(), 0755);
    EXPECT_EQ(ExecuteCommandLine(m_.in, line, kExecLookupCommand | kExecWait), 0);
    ASSERT_EQ(commands_.started.size(), 1u);
    EXPECT_EQ(commands_.started[0].program, bin.File("nrvwait"));
    // The handed-over program has a blank: it is quoted.
    // (The argument keeps the blank that followed the closing quote.)
    EXPECT_EQ(commands_.started[0].arguments, "\"" + spaced.File("my tool") + "\"  arg");
    EXPECT_TRUE(commands_.started[0].split);
}

}  // namespace
