// Built-in 291 from p-code: the key's command found for a window's object (W, 2) or in an event
// table chain (E), called with the leading arguments; nothing found gives the empty string.
#include "engine/macro/builtins/system/key_command_builtin.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/forms/event_routing.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/core/value_cell.h"
#include "tools/nxtw/tests/machine.h"

namespace desktop {

namespace {

// "echo" returns its one argument, so the result shows both that a command ran and what it was
// given. "run" pushes that argument first, then the target, the key and the letter. Of the tables,
// "own-t" binds 65 ('A'), "t2" binds 66 ('B'), and "t1" binds nothing itself but inherits from
// "t2".
constexpr std::string_view kListing = R"(
listing 1
proc echo command params 1
body
    push_var 0
    return
endproc
proc run params 4
body
    push_var 0
    push_var 1
    push_var 2
    push_var 3
    run_key_command 4
    return
endproc
events "own-t" 65 echo
events "t1" parent "t2"
events "t2" 66 echo
global rc
)";

class RunKeyCommand : public ::testing::Test {
  protected:
    Machine m;
    LastIndexState registers;
    ObjectEventLookup before = nullptr;
    WindowRecord* form = nullptr;
    WindowRecord* button = nullptr;

    void SetUp() override {
        m.in.last_index = &registers;
        ASSERT_TRUE(m.Load(kListing));
        // Swapping in null hands back the lookup installed before, which TearDown restores after
        // the routing's own has been used.
        before = InstallObjectEventLookup(nullptr);
        InstallEventRouting();
        form = AllocWindowRecord();
        SetObjectType(form, form->property_words, kTypeForm);
        button = AllocWindowRecord();
        SetObjectType(button, button->property_words, kTypeCommandButton);
        button->parent = form;
        // An only child is its own neighbour on both sides, which closes the sibling ring.
        button->sibling_next = button->sibling_prev = button;
        form->first_child = button;
        // The property holds the table's index in the name table, not its name.
        SetPropertyField(button->property_words, kPropOwnEventTable, uint32_t(Table("own-t")));
    }
    void TearDown() override {
        FreeWindowRecord(button);
        FreeWindowRecord(form);
        InstallObjectEventLookup(before);
    }
    int32_t Table(const char* name) {
        return FindNameBytes(&m.memory.names, name, int32_t(strlen(name)), kNameEventTable);
    }
    // The built-in's value as text.
    std::string Run(int32_t argument, int32_t target, int32_t key, const char* letter) {
        // The result is read from the rc cell as text, so a key without a command can be told
        // apart as an empty string.
        m.Run("run", {argument, target, key, std::string(letter)});
        return m.Text(kRcCell);
    }
};

TEST_F(RunKeyCommand, TheObjectsBindingRunsWithTheLeadingArguments) {
    // The 66 is the argument that "echo" hands back, not a key; the key is 'A', 65 in "own-t".
    EXPECT_EQ(Run(66, button->id, 'A', "W"), "66");
    EXPECT_EQ(Run(66, button->id, 'A', ""), "66");  // W is the default
    EXPECT_EQ(Run(66, button->id, 'A', "2"), "");   // the own table is left out
    EXPECT_EQ(Run(66, button->id, 'Z', "W"), "");   // nothing bound
}

TEST_F(RunKeyCommand, AnEventTableIsSearchedWithTheTablesItInherits) {
    // "t1" has no entry for 'B', so the search goes on to its parent "t2", whose command gets the
    // 7. 'C' is in neither table.
    EXPECT_EQ(Run(7, Table("t1"), 'B', "e"), "7");
    EXPECT_EQ(Run(7, Table("t1"), 'C', "E"), "");
}

TEST_F(RunKeyCommand, BadTargetsAndLettersHalt) {
    // The target 1 is only a marker, replaced in the loop by the index of "echo": a valid name of
    // the wrong kind.
    const struct {
        int32_t target;
        const char* letter;
    } cases[] = {{0, "W"}, {4242, "W"}, {0, "E"}, {1, "E"}, {0, "Q"}};
    for (const auto& c : cases) {
        // A command is no event table.
        const int32_t target =
            c.target == 1 ? FindNameBytes(&m.memory.names, "echo", 4, kNameCommand) : c.target;
        m.Run("run", {1, target, 'A', std::string(c.letter)});
        // A halted macro leaves no useful value, so the machine's last status is checked.
        EXPECT_EQ(m.memory.vm.last_status, kErrInvalidArgument) << c.target << c.letter;
    }
}

}  // namespace

}  // namespace desktop
