// Command texts run with option letters, the retrieve list they are kept in, and stepping
// through it onto the command line.
#include "engine/macro/commands/command_execution.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/commands/command_retrieve_list.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/testing/command_retrieve_list_testing.h"
#include "engine/macro/testing/null_command_environment.h"
#include "engine/macro/testing/null_command_line_control.h"
#include "engine/macro/testing/scripted_macro_host.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

// The lines of a list just recorded into, oldest first, read by stepping a copy: the first
// step after a recording goes to the oldest line, and the steps go round back to it.
std::vector<std::string> Lines(const CommandRetrieveList& list) {
    CommandRetrieveList copy = list;
    std::vector<std::string> lines;
    const std::string* oldest = copy.Next();
    for (const std::string* line = oldest; line != nullptr;) {
        lines.push_back(*line);
        line = copy.Next();
        if (line == oldest) break;
    }
    return lines;
}

TEST(CommandRetrieveList, KeepsTheLatest300AndARepeatedTextOnce) {
    CommandRetrieveList list;
    for (int i = 1; i <= 301; ++i) {
        list.Record("cmd " + std::to_string(i));
        list.Record("cmd " + std::to_string(i));
    }
    list.Record("");
    const std::vector<std::string> lines = Lines(list);
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_EQ(lines.front(), "cmd 2");
    EXPECT_EQ(lines.back(), "cmd 301");
    list.Record("cmd 300");  // not the same as the last one: kept again
    EXPECT_EQ(Lines(list).back(), "cmd 300");
}

TEST(CommandRetrieveList, StepsWrapAtBothEnds) {
    CommandRetrieveList list;
    EXPECT_EQ(list.Previous(), nullptr);
    EXPECT_EQ(list.Next(), nullptr);
    for (const char* c : {"a", "b", "c"}) list.Record(c);
    EXPECT_EQ(*list.Previous(), "c");  // first step: the latest
    EXPECT_EQ(*list.Previous(), "b");
    EXPECT_EQ(*list.Previous(), "a");
    EXPECT_EQ(*list.Previous(), "c");  // past the oldest: the newest
    EXPECT_EQ(*list.Next(), "a");
    list.Record("d");
    EXPECT_EQ(*list.Next(), "a");  // right after an execution: the oldest
    list.Record("e");
    EXPECT_EQ(*list.Previous(), "e");  // a recording ends the stepping: the first step stays
    EXPECT_EQ(*list.Previous(), "d");  // and counts as one, so the next goes older
}

class ScriptedCommandLine : public NullCommandLineControl {
  public:
    std::string Text() override { return text; }
    void SetText(std::string_view t, int32_t, int32_t) override { text = std::string(t); }
    std::string text;
};

class RecordingEnvironment : public NullCommandEnvironment {
  public:
    bool IsMacroRecording() override { return recording; }
    void RecordExecutedCommandLine(std::string_view command) override {
        if (recording) recorded.emplace_back(command);
    }
    bool CurrentIsCommandLine() override { return on_command_line; }
    void RefreshScreen(int32_t) override { ++refreshes; }
    bool recording = false;
    bool on_command_line = true;
    int refreshes = 0;
    std::vector<std::string> recorded;
};

class CommandExecution : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        ASSERT_EQ(CreateNameHeap(&heap, 4000, 200), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
        in.commands = &environment;
        previous_control = InstallCommandLineControl(&command_line);
        ResetRetrieveList();
    }
    void TearDown() override {
        ResetRetrieveList();
        InstallCommandLineControl(previous_control);
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        ViewBuiltins::TearDown();
    }
    // The text of a blank command: it runs (and sets rc to 0) without looking anything up.
    static std::string Blank(int n) { return std::string(size_t(n), ' '); }

    NameHeap heap;
    NamesTable names;
    ScriptedMacroHost host;
    Interpreter in{&host, &vm, &names, EngineEnvironment()};
    RecordingEnvironment environment;
    ScriptedCommandLine command_line;
    CommandLineControl* previous_control = nullptr;
};

TEST_F(CommandExecution, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[141].handler, OpExecuteCommand);
    EXPECT_EQ(kOpcodeTable[373].handler, OpRetrievePrevious);
    EXPECT_EQ(kOpcodeTable[374].handler, OpRetrieveNext);
}

TEST_F(CommandExecution, RecordedRunsAreKeptAndEmptyTheCommandLine) {
    command_line.text = "typed";
    EXPECT_EQ(ExecuteCommandWithOptions(in, Blank(1), "r").status, 0);
    EXPECT_EQ(ExecuteCommandWithOptions(in, Blank(1), "R").status, 0);
    EXPECT_EQ(ExecuteCommandWithOptions(in, Blank(2), nullptr).status, 0);  // no R: not kept
    ASSERT_EQ(Lines(TheRetrieveList()).size(), 1u);
    EXPECT_EQ(command_line.text, "");
    const CommandOutcome outcome = ExecuteCommandWithOptions(in, Blank(3), "rz");
    EXPECT_TRUE(outcome.answers_text);
    EXPECT_EQ(outcome.text, "0");
    EXPECT_EQ(Lines(TheRetrieveList()).size(), 2u);
}

TEST_F(CommandExecution, BadLettersAndBadWindowsRunNothing) {
    EXPECT_EQ(ExecuteCommandWithOptions(in, Blank(1), "RQ").status, kErrInvalidArgument);
    EXPECT_EQ(reports, (std::vector<int32_t>{kErrInvalidArgument}));
    EXPECT_EQ(Lines(TheRetrieveList()).size(), 0u);
    {
        ApiInterpreterScope scope(in);
        EXPECT_EQ(NXEXECUTE(987654, " ", "R"), kErrInvalidObjectHandle);
        EXPECT_EQ(Lines(TheRetrieveList()).size(), 0u);
        EXPECT_EQ(NXEXECUTE(0, " ", "R"), 0);
        EXPECT_EQ(Lines(TheRetrieveList()).size(), 1u);
    }
    EXPECT_EQ(NXEXECUTE(0, " ", "R"), kErrNotAllowedOnObject);  // no library call running
}

TEST_F(CommandExecution, MacroRecordingAndRefreshFollowTheLetters) {
    environment.recording = true;
    ExecuteCommandWithOptions(in, Blank(1), "m");
    ExecuteCommandWithOptions(in, Blank(2), "D");
    EXPECT_EQ(environment.recorded, (std::vector<std::string>{" "}));
    EXPECT_EQ(environment.refreshes, 1);
}

TEST_F(CommandExecution, NoTextRunsTheCommandLine) {
    command_line.text = Blank(4);
    EXPECT_EQ(ExecuteCommandWithOptions(in, std::nullopt, "R").status, 0);
    ASSERT_EQ(Lines(TheRetrieveList()).size(), 1u);
    EXPECT_EQ(Lines(TheRetrieveList())[0], Blank(4));
}

}  // namespace

}  // namespace engine
