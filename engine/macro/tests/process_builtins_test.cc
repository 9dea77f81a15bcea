// The concurrent process's built-ins and API functions, on a scripted process service.
#include "engine/macro/builtins/system/process_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/macro/builtins/process_services.h"
#include "engine/macro/core/opcode_table.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

// The answers come from fields a test sets before it calls a built-in, and the calls leave traces
// in counters and lists that it reads afterwards. No real process is involved.
class ScriptedProcesses : public ProcessServices {
  public:
    int32_t StartProcess(const lstr* command, PositionRecord* output_position) override {
        started.emplace_back(command->view());
        // Success is the only case that keeps the pointer, and from then on the record belongs to
        // the service. A refused start leaves adopted on the record of an earlier success.
        if (start_result == 0) adopted = output_position;
        return start_result;
    }
    bool Running() override { return running; }
    void Poll() override { ++polls; }
    void SendBreak() override { ++breaks; }
    int32_t OutputColumn(int32_t window_id) override { return window_id == 0 ? 7 : -1; }
    int32_t ShowsProcessBuffer(int32_t window_id) override { return window_id == 0 ? 1 : -1; }

    int32_t start_result = 0;
    bool running = false;
    int polls = 0;
    int breaks = 0;
    std::vector<std::string> started;
    PositionRecord* adopted = nullptr;
};

class ProcessBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        InstallProcessServices(&processes);
        LoadLines(3);
    }
    void TearDown() override {
        // The fake keeps the record it was given but never frees it, so the fixture does.
        if (processes.adopted) FreePositionRecord(processes.adopted);
        // The installed pointer outlives this fixture's member, so it is cleared before processes
        // is destroyed.
        InstallProcessServices(nullptr);
        ViewBuiltins::TearDown();
    }
    int32_t PopInt() {
        int32_t v = 0;
        // The qualifier is needed: this method hides the free function of the same name.
        EXPECT_EQ(engine::PopInt(&vm, &v), 0);
        return v;
    }
    ScriptedProcesses processes;
};

TEST_F(ProcessBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[127].handler, OpQueryConcurrentProcess);
    EXPECT_EQ(kOpcodeTable[233].handler, OpStartConcurrentProcess);
    EXPECT_EQ(kOpcodeTable[359].handler, OpSendProcessBreak);
    EXPECT_EQ(kOpcodeTable[492].handler, OpProcessCellNotAvailable);
    EXPECT_EQ(kOpcodeTable[493].handler, OpProcessCellNotAvailable);
}

TEST_F(ProcessBuiltins, StartTakesACopyOfTheViewOnlyWhenItSucceeds) {
    GoLine(2, 1, 3);
    Push("sh -i");
    ASSERT_EQ(BuiltinStartConcurrentProcess(&vm), 0);
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(processes.started, (std::vector<std::string>{"sh -i"}));
    ASSERT_NE(processes.adopted, nullptr);
    // A different address with the same line and column shows a copy, so moving the view later
    // cannot move the process's output position.
    EXPECT_NE(processes.adopted, view_);
    EXPECT_EQ(processes.adopted->line_offset, view_->line_offset);
    EXPECT_EQ(processes.adopted->column, 3);

    // A refusal comes back both as the return value and as a reported macro error.
    processes.start_result = kErrProcessAlreadyRunning;
    Push("again");
    EXPECT_EQ(BuiltinStartConcurrentProcess(&vm), kErrProcessAlreadyRunning);
    EXPECT_EQ(reports, (std::vector<int32_t>{kErrProcessAlreadyRunning}));
}

TEST_F(ProcessBuiltins, StartWithoutAViewHalts) {
    SetCurrentWindow(nullptr);
    Push("sh");
    EXPECT_EQ(BuiltinStartConcurrentProcess(&vm), kErrNotAllowedOnObject);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrNotAllowedOnObject}));
    EXPECT_TRUE(processes.started.empty());
    SetCurrentWindow(window_);
}

TEST_F(ProcessBuiltins, QueryLetters) {
    processes.running = true;
    struct Case {
        const char* letter;  // null: no argument
        // The 7 is OutputColumn's answer for window 0, while the other rows expect 1. Lower case
        // and blanks around the letter are accepted.
        int32_t value;
    } const cases[] = {{"C", 7}, {"b", 1}, {"P", 1}, {nullptr, 1}, {" r ", 1}};
    for (const Case& c : cases) {
        int32_t argc = 0;
        if (c.letter) {
            Push(c.letter);
            argc = 1;
        }
        ASSERT_EQ(BuiltinQueryConcurrentProcess(&vm, argc), 0);
        EXPECT_EQ(PopInt(), c.value) << (c.letter ? c.letter : "none");
    }
    // Five queries and one poll: asking about the process does not by itself read its output.
    EXPECT_EQ(processes.polls, 1);
    Push("X");
    BuiltinQueryConcurrentProcess(&vm, 1);
    EXPECT_EQ(reports, (std::vector<int32_t>{kErrInvalidArgument}));
}

TEST_F(ProcessBuiltins, ApiFunctionsAskTheService) {
    EXPECT_EQ(ApiConcurProcessRunning(), 0);
    processes.running = true;
    EXPECT_EQ(ApiConcurProcessRunning(), 1);
    EXPECT_EQ(ApiConcurProcessReadRunning(), 1);
    // Three calls gave one poll. Had the plain running query polled each time, its two calls alone
    // would make 2.
    EXPECT_EQ(processes.polls, 1);
    EXPECT_EQ(ApiConcurProcessColumn(0), 7);
    EXPECT_EQ(ApiConcurProcessIsThisBuffer(0), 1);
    // With nothing installed, Processes() still returns an object that can be called: it says
    // nothing is running and refuses to start, so callers need no null check.
    InstallProcessServices(nullptr);
    EXPECT_EQ(ApiConcurProcessRunning(), 0);
    EXPECT_EQ(Processes().StartProcess(nullptr, nullptr), kErrProcessHostNotFound);
    InstallProcessServices(&processes);
}

}  // namespace

}  // namespace engine
