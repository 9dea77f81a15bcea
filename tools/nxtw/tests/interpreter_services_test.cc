// The interpreter as the editing engine's key dispatch sees it: the binding of a key through
// the current buffer's mode table over "default-keys", command flags, event names, and the
// keyboard-macro record-source flag taken over at every command start.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter_services.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr std::string_view kTables = R"(
proc cmd_a command
body
    push_short 0
    return
endproc
proc cmd_b command
body
    push_short 0
    return
endproc
proc plain
body
    push_short 0
    return
endproc
events "default-keys" 97 cmd_a 98 cmd_a
events "mode" 98 cmd_b
)";

struct NamingHost : ScriptedMacroHost {
    std::string EventName(int32_t code, char style) override {
        return std::string(1, style) + "key" + std::to_string(code);
    }
};

class InterpreterServicesDispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        m_.in.host = &host_;
        m_.in.last_index = &registers_;
        ASSERT_TRUE(m_.Load(kTables));
        cmd_a_ = Find("cmd-a", kNameCommand);
        cmd_b_ = Find("cmd-b", kNameCommand);
        plain_ = Find("plain", kNameCallable);
        mode_ = Find("mode", kNameEventTable);
        ASSERT_GT(cmd_a_, 0);
        ASSERT_GT(mode_, 0);
        RecordSource() = RecordSourceFlag{};
    }
    void TearDown() override {
        RecordSource() = RecordSourceFlag{};
        if (window_ == nullptr) return;
        SetCurrentWindow(nullptr);
        RemoveWindowCurrentView(window_);
        FreeWindowRecord(window_);
        FreeBufferRecord(buffer_);
    }
    int32_t Find(const char* name, uint32_t kinds) {
        return FindNameBytes(&m_.memory.names, name, int32_t(std::strlen(name)), kinds);
    }
    // A current editor window showing a buffer whose mode table is `table`.
    void ShowBufferWithModeTable(int32_t table) {
        buffer_ = CreateBufferRecord();
        ASSERT_NE(buffer_, nullptr);
        buffer_->mode_event_table = table;
        window_ = AllocWindowRecord();
        window_->object_type = kTypeForm;
        PositionRecord* view = AllocPositionRecord();
        view->buffer = buffer_;
        LinkPosition(view);
        LinkViewIntoWindow(window_, view);
        SetCurrentWindow(window_);
    }

    NamingHost host_;
    LastIndexState registers_;
    Machine m_;
    InterpreterServices services_{&m_.in};
    BufferRecord* buffer_ = nullptr;
    WindowRecord* window_ = nullptr;
    int32_t cmd_a_ = 0, cmd_b_ = 0, plain_ = 0, mode_ = 0;
};

TEST_F(InterpreterServicesDispatch, KeysResolveThroughTheModeTableOverTheDefaults) {
    struct Case {
        bool mode_table;
        int32_t event;
        int32_t expected;  // 0: nothing bound, the key types its character
    };
    ShowBufferWithModeTable(0);
    for (const Case& c : {Case{false, 97, 1}, Case{false, 98, 1}, Case{false, 101, 0},
                          Case{true, 97, 1}, Case{true, 98, 2}, Case{true, 101, 0}}) {
        buffer_->mode_event_table = c.mode_table ? mode_ : 0;
        int32_t command = -7;
        EXPECT_EQ(services_.FindEventHandler(c.event, 1, &command), 0);
        const int32_t want = c.expected == 0 ? 0 : c.expected == 1 ? cmd_a_ : cmd_b_;
        EXPECT_EQ(command, want) << "event " << c.event << " mode table " << c.mode_table;
    }
    // The command found is staged for the dispatch with the table that held it.
    int32_t command = 0;
    services_.FindEventHandler(98, 1, &command);
    EXPECT_EQ(registers_.staged.command, cmd_b_);
    EXPECT_EQ(registers_.staged.table, mode_);
    // A sequence continued by a call-key goes on in the prefix table of register K, once.
    buffer_->mode_event_table = 0;
    registers_.live.table = mode_;
    registers_.prefix_continue = true;
    services_.FindEventHandler(98, 1, &command);
    EXPECT_EQ(command, cmd_b_);
    EXPECT_FALSE(registers_.prefix_continue);
    services_.FindEventHandler(98, 1, &command);
    EXPECT_EQ(command, cmd_a_);
}

TEST_F(InterpreterServicesDispatch, WithoutAWindowTheDefaultsAnswer) {
    int32_t command = 0;
    EXPECT_EQ(services_.FindEventHandler(98, 1, &command), 0);
    EXPECT_EQ(command, cmd_a_);
}

TEST_F(InterpreterServicesDispatch, FlagsAndNamesComeFromTheInterpreter) {
    ASSERT_EQ(SetNameInfo(&m_.memory.names, cmd_a_, "edit, 0x10080, x", 16), 0);
    EXPECT_EQ(services_.CommandFlags(cmd_a_), 0x10080u);
    EXPECT_EQ(services_.CommandFlags(cmd_a_), uint32_t(GetCommandFlags(m_.in, cmd_a_)));
    EXPECT_EQ(services_.CommandFlags(cmd_b_), 0u);  // no information text
    LstrWork text;
    services_.EventName(97, &text);
    EXPECT_EQ(text.view(), "Skey97");  // the style name2event reads back
}

TEST_F(InterpreterServicesDispatch, EveryCommandStartTakesTheRecordSourceFlag) {
    struct Start {
        const char* how;
        int32_t index;
        bool command;
    };
    auto nested = [&](int32_t index) { services_.CallMacroNested(index, nullptr, 0); };
    auto by_index = [&](int32_t index) {
        CallIndexNested(m_.in, index, 0, nullptr, false, false);
    };
    for (const Start& s : {Start{"nested", cmd_a_, true}, Start{"by index", cmd_b_, true},
                           Start{"procedure", plain_, false}}) {
        RecordSource() = RecordSourceFlag{1, 0};
        if (std::string_view(s.how) == "nested") {
            nested(s.index);
        } else {
            by_index(s.index);
        }
        EXPECT_EQ(RecordSource().in_force, s.command ? 1 : 0) << s.how;
        EXPECT_EQ(RecordSource().last_set, s.command ? 0 : 1) << s.how;
    }
    // A command line runs its command once: the flag is taken once, not cleared by a second
    // take.
    RecordSource() = RecordSourceFlag{1, 0};
    const int32_t found = FindCommandToRun(m_.in, "cmd_a", kNameCommand, true);
    CallIndexNested(m_.in, found, 0, nullptr, false, false);
    EXPECT_EQ(RecordSource().in_force, 1);
}

}  // namespace
