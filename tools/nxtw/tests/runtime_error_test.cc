// What reported errors do: ordinary statuses set rc, interpreter errors halt with a trace, the
// hook and the error box; the trace file's layout and where it is written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/core/interpreter_services.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

class RunTimeErrors : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        const char* old = std::getenv("TMPDIR");
        old_tmpdir_ = old ? old : "";
        had_tmpdir_ = old != nullptr;
        setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (had_tmpdir_)
            setenv("TMPDIR", old_tmpdir_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::string UserDir() const { return dir_.File("norvex-" + std::to_string(getuid())); }
    std::string TracePath() const { return UserDir() + "/nxstack"; }
    std::string ReadTrace() const {
        std::ifstream f(TracePath());
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    TempDir dir_{"nxtw-errors-"};  // the trace goes here, TMPDIR pointing at it
    std::string old_tmpdir_;
    bool had_tmpdir_ = false;
};

constexpr const char* kFailing = R"(
proc main
    push_short 1
    push_str "two"
    call 2 my_proc
back:
    return
endproc
proc my_proc params 2
    illegal_73
failed:
    push_short 0
    return
endproc
)";

TEST_F(RunTimeErrors, TraceFileFollowsItsLayout) {
    Machine m;
    ASSERT_TRUE(m.Load(kFailing));
    EXPECT_EQ(m.Run("main"), kErrIllegalOpcode);
    const std::string expected =
        " Reze-R STACK TRACE ******************************\n"
        " Edit module and type \"st -f <offset>\" to get the\n"
        " run-time error position\n"
        "\n"
        " error code=-3014\n"
        " Illegal opcode\n"
        "\n"
        "m " +
        std::to_string(m.Label("my_proc.failed")) +
        " my_proc(1,two)\n"
        "m " +
        std::to_string(m.Label("main.back")) + " main()\n";
    EXPECT_EQ(ReadTrace(), expected);
    struct stat st;
    ASSERT_EQ(stat(TracePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Without the hook the trace is echoed to the debug window too, and the box names the place.
    EXPECT_FALSE(m.host.debug_lines.empty());
    ASSERT_EQ(m.host.boxes.size(), 1u);
    EXPECT_EQ(m.host.boxes[0].text,
              "Illegal opcode\n\nfile=m offset=" + std::to_string(m.Label("my_proc.failed")));
}

TEST_F(RunTimeErrors, LongArgumentListsGoOnePerLine) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
proc main
    push_short 7
    push_str "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
    call 2 my_proc
    return
endproc
proc my_proc params 2
    illegal_73
failed:
    return
endproc
)"));
    m.Run("main");
    const std::string trace = ReadTrace();
    const std::string entry =
        "\nm " + std::to_string(m.Label("my_proc.failed")) + " my_proc(7\n   2:   0123456789";
    EXPECT_NE(trace.find(entry), std::string::npos) << trace;
}

TEST_F(RunTimeErrors, ArrayArgumentsListTheirFirst30Elements) {
    std::string listing = "proc main locals 1\n";
    for (int i = 0; i < 50; ++i) {
        listing += " push_short " + std::to_string(i) + "\n array_ref 16\n push_short " +
                   std::to_string(100 + i) + "\n assign 0\n";
    }
    listing += " push_var 16\n call 1 my_proc\n return\nendproc\n";
    listing += "proc my_proc params 1\n illegal_73\nfailed:\n return\nendproc\n";
    Machine m;
    ASSERT_TRUE(m.Load(listing));
    m.Run("main");
    const std::string trace = ReadTrace();
    const std::string entry = "\nm " + std::to_string(m.Label("my_proc.failed")) + " my_proc(\n";
    ASSERT_NE(trace.find(entry), std::string::npos) << trace;
    EXPECT_NE(trace.find("\n   1:   [0]=100\n"), std::string::npos);
    EXPECT_NE(trace.find("\n   1:   [29]=129\n"), std::string::npos);
    EXPECT_EQ(trace.find("[30]"), std::string::npos);
}

TEST_F(RunTimeErrors, NoTraceThroughALinkOrAForeignDirectory) {
    const std::string user_dir = UserDir();
    ASSERT_EQ(mkdir(user_dir.c_str(), 0755), 0);  // open to others: refused
    Machine m;
    ASSERT_TRUE(m.Load(kFailing));
    EXPECT_EQ(m.Run("main"), kErrIllegalOpcode);  // the error handling goes on without a file
    EXPECT_FALSE(std::filesystem::exists(TracePath()));
    ASSERT_EQ(chmod(user_dir.c_str(), 0700), 0);
    const std::string target = dir_.File("elsewhere");
    ASSERT_EQ(symlink(target.c_str(), TracePath().c_str()), 0);
    m.Run("main");
    EXPECT_FALSE(std::filesystem::exists(target));  // the link was replaced, never followed
    EXPECT_NE(ReadTrace().find("error code=-3014"), std::string::npos);
}

TEST_F(RunTimeErrors, HookGetsCodeAndFileAndIsNotReentered) {
    Machine m;
    ASSERT_TRUE(m.Load(std::string(kFailing) + R"(
global hook_code
global hook_file
proc _on_norvc_error params 2
    push_var 0
    store hook_code
    push_var 1
    store hook_file
    illegal_73
    return
endproc
)"));
    EXPECT_EQ(m.Run("main"), kErrIllegalOpcode);
    EXPECT_EQ(m.Global("hook_code"), "-3014");
    EXPECT_EQ(m.Global("hook_file"), TracePath());
    // The hook's own error is handled without the hook: a trace with echo and its box; then the
    // first error's box.
    EXPECT_EQ(m.host.boxes.size(), 2u);
    EXPECT_FALSE(m.host.debug_lines.empty());
    EXPECT_FALSE(m.in.errors.hook_active);
    EXPECT_TRUE(m.in.break_checking);
    EXPECT_EQ(m.in.level_count, 0);
}

TEST_F(RunTimeErrors, OrdinaryStatusSetsRcAndGoesOn) {
    Machine m;
    ASSERT_TRUE(m.Load("proc main\n push_short 4\n return\nendproc"));
    EXPECT_EQ(m.in.ReportMacroError(kErrStringNotFound), kErrStringNotFound);
    EXPECT_EQ(m.Rc(), kErrStringNotFound);
    EXPECT_EQ(MessageLine().pending_status, kErrStringNotFound);  // shown by the next refresh
    EXPECT_TRUE(m.host.boxes.empty());
    // Forced, the same status halts and shows the box.
    m.in.HaltMacroWithError(kErrStringNotFound);
    ASSERT_EQ(m.host.boxes.size(), 1u);
    EXPECT_EQ(m.host.boxes[0].text, "String not found");
    EXPECT_EQ(m.host.keyboard_macro_stops, 1);
}

// The editing engine reaches the interpreter through its services: variables by name, rc and
// the error path.
TEST(InterpreterServicesTest, EditingSeesVariablesRcAndTheErrorPath) {
    Machine m;
    ASSERT_TRUE(
        m.Load("global def_flags\nproc set\n push_short 6\n store def_flags\n push_short 0\n "
               "return\nendproc"));
    m.Run("set");
    InterpreterServices services(&m.in);
    const int32_t index = services.FindGlobalVariable("def-flags");
    ASSERT_GT(index, 0);
    EXPECT_EQ(services.GetVariableInt(index), 6);
    services.SetVariableInt(index, 9);
    LstrWork text;
    services.GetVariableText(index, &text);
    EXPECT_EQ(text.view(), "9");
    EXPECT_EQ(services.FindGlobalVariable("no-such"), 0);
    EXPECT_EQ(services.SetMacroRc(-5), -5);
    EXPECT_EQ(m.Rc(), -5);
    EXPECT_FALSE(services.ErrorHandlerActive());
    EXPECT_EQ(services.DefaultModeEventTable(), 0);
    EXPECT_EQ(services.HandleRunTimeError(kErrIllegalOpcode), kErrIllegalOpcode);
}

// A control reference asks the object model for the control (name and selector byte): its id
// is pushed; a control that does not exist halts with -3045 naming it; an error halts with it.
TEST_F(RunTimeErrors, ControlReferencesAskForTheControl) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
proc main
    push_control "okbutton\x02"
    return
endproc
)"));
    m.host.control_answer = 7;
    EXPECT_EQ(m.Run("main"), 7);
    EXPECT_EQ(m.host.control_queries, (std::vector<std::string>{std::string("okbutton\x02")}));
    struct Case {
        int32_t answer;
        int32_t halt;
        std::string box;
    };
    for (const Case& c : {Case{0, kErrControlDoesNotExist,
                               "Control okbutton referenced but does "
                               "not exist"},
                          Case{kErrInterpreterOutOfMemory, kErrInterpreterOutOfMemory,
                               "Interpreter out of memory"}}) {
        m.host.boxes.clear();
        m.host.control_answer = c.answer;
        m.Run("main");
        EXPECT_EQ(m.memory.vm.last_status, c.halt);
        ASSERT_EQ(m.host.boxes.size(), 1u);
        EXPECT_EQ(m.host.boxes[0].text.substr(0, c.box.size()), c.box);
    }
}

}  // namespace
