// The last-index registers: which calls record the last command, what built-ins 116 and 117
// read and set, and the exports.
#include "engine/macro/commands/last_index_registers.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/testing/null_macro_host.h"
#include "value_fixture.h"

namespace engine {

namespace {

class LastIndexTest : public ValuesTest {
  protected:
    void SetUp() override {
        ValuesTest::SetUp();
        ASSERT_EQ(CreateNameHeap(&heap, 20000, 1000), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
        const MacroHooks recording = vm.hooks;
        ASSERT_EQ(in.Init(), 0);
        vm.hooks = recording;  // reports and halts of the value layer are recorded
        in.last_index = &state;
        command = Add("cmd", kNameCommand);
        other_command = Add("other", kNameCommand);
        procedure = Add("proc", kNameProcedure);
        table = Add("keys", kNameEventTable);
    }
    void TearDown() override {
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        ValuesTest::TearDown();
    }
    int32_t Add(const std::string& name, uint32_t kind) {
        NameEntry templ;
        templ.kind = kind;
        const int32_t index =
            AddNameEntryBytes(&names, name.data(), int32_t(name.size()), templ, nullptr, -1);
        EXPECT_GT(index, 0);
        return index;
    }

    // Runs built-in 116 (or 117) with the arguments pushed first; the pushed result as shown.
    std::string Builtin(bool previous, const std::vector<std::string>& args) {
        for (const std::string& a : args) Push(a);
        const uint8_t count = uint8_t(args.size());
        in.frame->ip = &count;
        previous ? OpPreviousIndex(in) : OpLastIndex(in);
        return vm.stack.position > 0 ? Shown(PopCell(&vm)) : "<nothing>";
    }

    NameHeap heap;
    NamesTable names;
    NullMacroHost host;
    Interpreter in{&host, &vm, &names};
    LastIndexState state;
    int32_t command = 0, other_command = 0, procedure = 0, table = 0;
};

// Calls of commands by names index shift C into previous C and take the pending words; calls
// of procedures, and calls from p-code without the record flag, leave the registers alone.
TEST_F(LastIndexTest, CommandCallsRecordTheLastCommand) {
    state.live.pending_w = 4;
    state.live.pending_record_source = 1;
    // The commands have no module: the calls fail after recording.
    EXPECT_EQ(in.CallIndexFromPcode(command, true, 0), kErrInvalidArgument);
    EXPECT_EQ(state.live.command, command);
    EXPECT_EQ(state.live.w, 4);
    EXPECT_EQ(state.live.pending_w, 0);
    EXPECT_EQ(state.live.record_source, 1);
    EXPECT_EQ(state.live.pending_record_source, 0);

    EXPECT_EQ(in.CallIndexFromPcode(other_command, false, 0), kErrInvalidArgument);
    EXPECT_EQ(in.CallIndexFromPcode(procedure, true, 0), kErrInvalidArgument);
    EXPECT_EQ(in.CallIndexFromPcode(table, true, 0), kErrInvalidArgument);
    EXPECT_EQ(state.live.command, command);

    EXPECT_EQ(in.CallCommandIndex(0, other_command), kErrProcedureNotFound);
    EXPECT_EQ(state.live.command, other_command);
    EXPECT_EQ(state.live.previous_command, command);
    EXPECT_EQ(state.live.w, 0);
    EXPECT_EQ(in.CallIndexFromPcode(command, true, 0), kErrInvalidArgument);
    EXPECT_EQ(state.live.command, command);
    EXPECT_EQ(state.live.previous_command, other_command);
}

TEST_F(LastIndexTest, BuiltinsReadAndSetTheRegisterTheLetterNames) {
    state.live = {.table = 0, .command = 11, .previous_command = 12, .key_command = 13,
                  .previous_key_command = 14, .w = 5};
    state.key_sequence = "Ctrl+K Ctrl+B";
    const std::string t = "#" + std::to_string(table);
    struct Case {
        bool previous;
        std::vector<std::string> args;
        std::string result;
    };
    const std::vector<Case> cases = {
        {false, {}, "#13"},                 // D: L
        {true, {}, "#14"},                  // D: previous L
        {false, {"", "c"}, "#11"},          // an empty value only reads
        {true, {"", "C"}, "#12"},
        {false, {"", " w "}, "#5"},
        {false, {"#21"}, "#21"},            // sets L
        {true, {"22", "L"}, "#22"},         // sets previous L from its text
        {false, {"", "L"}, "#21"},
        {true, {"#23", "C"}, "#23"},
        {false, {"", "C"}, "#11"},
        {false, {t, "K"}, t},               // an event table
        {true, {"", "K"}, t},               // the same K for both
        {false, {"#0", "K"}, "#0"},
        {true, {"#9", "W"}, "#9"},          // W and its pending copy
        {false, {"99", "P"}, "Ctrl+K Ctrl+B"},  // the value is dropped
        {false, {"", "P"}, "Ctrl+K Ctrl+B"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Builtin(c.previous, c.args), c.result)
            << (c.previous ? "117" : "116") << " " << ::testing::PrintToString(c.args);
    }
    EXPECT_EQ(state.live.pending_w, 9);
    EXPECT_EQ(vm.stack.position, 0);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(halts.empty());
}

TEST_F(LastIndexTest, BuiltinsRefuseWhatIsNoRegister) {
    // K takes only 0 or an event table: the macro halts, K is unchanged.
    Builtin(false, {"#" + std::to_string(command), "K"});
    EXPECT_EQ(halts, std::vector<int32_t>{kErrInvalidNameIndex});
    EXPECT_EQ(state.live.table, 0);
    // A letter outside the set is reported; a value that is no number is reported.
    Builtin(false, {"#1", "Q"});
    Builtin(false, {"abc", "C"});
    EXPECT_EQ(reports, (std::vector<int32_t>{kErrInvalidArgument, kErrInvalidNumberArgument}));
    EXPECT_EQ(state.live.command, 0);
}

TEST_F(LastIndexTest, ExportsReadAndSetTheEnginesRegisters) {
    LastIndexState& engine = EngineLastIndex();
    const LastIndexState kept = engine;
    EXPECT_EQ(NXSETLASTINDEX('C', 31), 31);
    EXPECT_EQ(NXSETLASTINDEX('K', 32), 32);
    EXPECT_EQ(NXSETLASTINDEX('L', 33), 33);
    EXPECT_EQ(NXSETLASTINDEX('W', 4), 4);
    EXPECT_EQ(NXSETLASTINDEX('E', 1), 'E' - 'C');
    EXPECT_EQ(NXQLASTINDEX('C'), 31);
    EXPECT_EQ(NXQLASTINDEX('K'), 32);
    EXPECT_EQ(NXQLASTINDEX('L'), 33);
    EXPECT_EQ(NXQLASTINDEX('W'), 4);
    EXPECT_EQ(engine.live.pending_w, 4);
    EXPECT_EQ(NXQLASTINDEX('D'), -1);
    RecordLastCommand(engine.live, 40);
    EXPECT_EQ(NXQPREVINDEX('C'), 31);
    EXPECT_EQ(NXQPREVINDEX('L'), 0);
    EXPECT_EQ(NXQPREVINDEX('K'), -1);
    EXPECT_EQ(NXSETPREVINDEX('C', 12), 12);
    EXPECT_EQ(NXSETPREVINDEX('L', 13), 13);
    EXPECT_EQ(NXSETPREVINDEX('K', 14), 'K');
    EXPECT_EQ(NXQPREVINDEX('C'), 12);
    EXPECT_EQ(NXQPREVINDEX('L'), 13);
    engine = kept;
}

}  // namespace

}  // namespace engine
