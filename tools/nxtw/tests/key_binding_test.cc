// Key-binding resolution: mode tables over "default-keys", prefix keys with the typed keys on
// the message line, probe mode and the staged last-index registers.
#include "engine/macro/commands/key_binding.h"
#include "engine/macro/testing/key_binding_testing.h"

#include <gtest/gtest.h>

#include <deque>

#include "common/error_codes.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/testing/null_command_environment.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr std::string_view kTables = R"(
listing 1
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
events "default-keys" 97 cmd_a 98 cmd_a 128 cmd_b 24 "pfx:one"
events "pfx:one" 24 "pfx:two" 99 cmd_b
events "pfx:two" 100 cmd_a
events "mode" 98 cmd_b
)";

// Keys typed while a prefix waits, and the message line seen at each wait.
struct KeyEnvironment : NullCommandEnvironment {
    std::deque<int32_t> keys;
    std::vector<std::string> shown;
    int32_t ReadNextKey() override {
        shown.emplace_back(MessageLine().current.view());
        if (keys.empty()) return -1;
        const int32_t k = keys.front();
        keys.pop_front();
        return k;
    }
};

// Long key names, to see the 30-character limit.
struct NamingHost : ScriptedMacroHost {
    std::string EventName(int32_t code, char style) override {
        return "Key" + std::to_string(code) + "-with-a-long-name";
    }
};

class KeyBinding : public ::testing::Test {
  protected:
    void SetUp() override {
        m_.in.host = &host_;
        m_.in.commands = &env_;
        m_.in.break_checking = false;
        m_.in.last_index = &registers_;
        ASSERT_TRUE(m_.Load(kTables));
        defaults_ = Table("default-keys");
        mode_ = Table("mode");
        cmd_a_ = FindCommandToRun(m_.in, "cmd_a", kNameCommand, false);
        cmd_b_ = FindCommandToRun(m_.in, "cmd_b", kNameCommand, false);
        ClearMessageLine();
    }
    int32_t Table(const char* name) {
        return FindNameBytes(&m_.memory.names, name, int32_t(strlen(name)), kNameEventTable);
    }

    NamingHost host_;
    KeyEnvironment env_;
    LastIndexState registers_;
    Machine m_;
    int32_t defaults_ = 0, mode_ = 0, cmd_a_ = 0, cmd_b_ = 0;
};

TEST_F(KeyBinding, ModeTablesHideTheDefaultsSlotBySlot) {
    int32_t binding = 0;
    EXPECT_EQ(ResolveKeyInModeTable(m_.in, 98, &binding, defaults_, mode_), 0);
    EXPECT_EQ(binding, cmd_b_);
    EXPECT_EQ(ResolveKeyInModeTable(m_.in, 97, &binding, defaults_, mode_), 0);
    EXPECT_EQ(binding, cmd_a_);
    // A character above 128 is looked up in slot 128.
    EXPECT_EQ(ResolveKeyInModeTable(m_.in, 200, &binding, defaults_, mode_), 0);
    EXPECT_EQ(binding, cmd_b_);
    EXPECT_EQ(ResolveKeyInModeTable(m_.in, 101, &binding, defaults_, mode_), 0);
    EXPECT_EQ(binding, 0);
    // The plain lookups fall back to "default-keys".
    EXPECT_EQ(FindEventBinding(m_.in, 97, mode_), cmd_a_);
    EXPECT_EQ(IsEventBoundTo(m_.in, 98, "cmd-b", mode_), 1);
    EXPECT_EQ(IsEventBoundTo(m_.in, 98, "cmd-a", mode_), 0);
    // The command found is staged with the table that held it.
    EXPECT_EQ(registers_.staged.command, cmd_b_);
    EXPECT_EQ(registers_.staged.table, defaults_);
}

TEST_F(KeyBinding, PrefixKeysShowTheKeysTypedSoFar) {
    env_.keys = {0, kMouseMoveEvent, 24, kMouseMoveEvent, 100};
    int32_t binding = 0;
    EXPECT_EQ(ResolveKeyInTable(m_.in, 24, &binding, defaults_), 0);
    EXPECT_EQ(binding, cmd_a_);
    ASSERT_GE(env_.shown.size(), 5u);
    EXPECT_EQ(env_.shown.front(), "Key24-with-a-long-name");
    // Two prefix keys show both names, cut at 30 characters.
    EXPECT_EQ(env_.shown.back(), "Key24-with-a-long-name Key24-w");
    EXPECT_EQ(MessageLine().current.len, 0);  // cleared once the command is found
    EXPECT_EQ(registers_.staged.table, Table("pfx:two"));

    // An unbound key ends the sequence with nothing bound; the keys stay shown.
    env_.keys = {101};
    EXPECT_EQ(ResolveKeyInTable(m_.in, 24, &binding, defaults_), 0);
    EXPECT_EQ(binding, 0);
    EXPECT_EQ(registers_.key_sequence, "Key24-with-a-long-name");  // what 'P' of 116 shows
    // No key comes (a break): -3020 and the message line is cleared.
    env_.keys = {};
    EXPECT_EQ(ResolveKeyInTable(m_.in, 24, &binding, defaults_), kErrBreakKeyPressed);
    EXPECT_EQ(MessageLine().current.len, 0);
}

TEST_F(KeyBinding, ProbeModeAnswersMinusOneForAPrefixKey) {
    registers_.probe_mode = true;
    env_.keys = {99};
    int32_t binding = 0;
    EXPECT_EQ(ResolveKeyInTable(m_.in, 24, &binding, defaults_), 0);
    EXPECT_EQ(binding, -1);
    EXPECT_TRUE(env_.shown.empty());  // no key read
    EXPECT_EQ(env_.keys.size(), 1u);
    EXPECT_EQ(MessageLine().current.len, 0);
}

TEST_F(KeyBinding, ContinuingASequenceUsesTheKRegister) {
    registers_.live.table = Table("pfx:one");
    registers_.prefix_continue = true;
    int32_t binding = 0;
    EXPECT_EQ(ResolveKeyInModeTable(m_.in, 99, &binding, defaults_, mode_), 0);
    EXPECT_EQ(binding, cmd_b_);
    registers_.live.table = cmd_a_;  // no event table
    EXPECT_EQ(ResolveKeyInModeTable(m_.in, 99, &binding, defaults_, mode_), 1);
}

}  // namespace
