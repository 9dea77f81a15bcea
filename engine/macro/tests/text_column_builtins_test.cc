// Column conversion and tab expansion built-ins on a view with tab stops every 8 columns.
#include "engine/macro/builtins/editing/text_column_builtins.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

// The first line drives most tests: 'a' in column 1, a tab covering columns 2 to 8, 'b' in column
// 9 and 'c' in column 10.
class TextColumnBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        Load("a\tbc\nplain\n");
    }
    int32_t PopNumber() {
        int32_t v = 0;
        EXPECT_EQ(engine::PopInt(&vm, &v), 0);
        return v;
    }
    // Pushes in list order, so the last argument ends on top. The count passed to the built-in
    // afterwards has to match the number pushed.
    void PushAll(const std::vector<std::string>& args) {
        for (const std::string& a : args) Push(a);
    }
};

TEST_F(TextColumnBuiltins, TheCellsRunTheseBuiltIns) {
    EXPECT_EQ(kOpcodeTable[485].handler, OpTranslateColumn);
    EXPECT_EQ(kOpcodeTable[124].handler, OpTranslateTextColumn);
    EXPECT_EQ(kOpcodeTable[486].handler, OpLineColumns);
    EXPECT_EQ(kOpcodeTable[125].handler, OpExpandTabs);
}

TEST_F(TextColumnBuiltins, ConvertColumnsOnTheLineAndOnText) {
    struct Case {
        std::vector<std::string> args;
        int32_t expected;
    } line_cases[] = {
        {{}, 10},             // default: the line's display length
        {{"3", "I"}, 9},      // "b" starts after the tab's expansion
        {{"5", "p"}, 2},      // inside the tab: the tab's position
        {{"5", "T"}, -2},     // inside a tab: minus the tab's position
    };
    for (const Case& c : line_cases) {
        PushAll(c.args);
        // The empty list pushes nothing and passes a count of 0, which selects the defaults.
        ASSERT_EQ(BuiltinTranslateColumn(&vm, int32_t(c.args.size())), 0);
        EXPECT_EQ(PopNumber(), c.expected) << c.args.size();
    }
    // The same conversion on a text argument: the tab fills columns 1 to 8, so 'z', the second
    // character, is in column 9. With the text alone the result is its display length, also 9.
    PushAll({"\tz", "2", "I"});
    ASSERT_EQ(BuiltinTranslateTextColumn(&vm, 3), 0);
    EXPECT_EQ(PopNumber(), 9);
    PushAll({"\tz"});
    ASSERT_EQ(BuiltinTranslateTextColumn(&vm, 1), 0);
    EXPECT_EQ(PopNumber(), 9);
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(halts.empty());
}

TEST_F(TextColumnBuiltins, ExpandTabsOfTheLineAndOfText) {
    ASSERT_EQ(BuiltinLineColumns(&vm, 0), 0);
    EXPECT_EQ(Pop(), "a       bc");
    // Start 2 and length 4 cover columns 2 to 5, which all lie within the tab.
    PushAll({"2", "4"});
    ASSERT_EQ(BuiltinLineColumns(&vm, 2), 0);
    EXPECT_EQ(Pop(), "    ");
    // Columns 8 to 12: the tab's last blank, then 'b', 'c' and two columns of padding.
    PushAll({"8", "5"});
    ASSERT_EQ(BuiltinLineColumns(&vm, 2), 0);
    EXPECT_EQ(Pop(), " bc  ");  // columns past the line are blanks
    PushAll({"x\ty"});
    ASSERT_EQ(BuiltinExpandTabs(&vm, 1), 0);
    EXPECT_EQ(Pop(), "x       y");
    // A start without a length runs to the end of the text: six blanks for columns 3 to 8, then
    // 'y' from column 9.
    PushAll({"x\ty", "3"});
    ASSERT_EQ(BuiltinExpandTabs(&vm, 2), 0);
    EXPECT_EQ(Pop(), "      y");
    PushAll({"x\ty", "0"});  // start column 0 is accepted for text
    ASSERT_EQ(BuiltinExpandTabs(&vm, 2), 0);
    Pop();
    EXPECT_TRUE(reports.empty());
}

TEST_F(TextColumnBuiltins, BadArgumentsAreInvalid) {
    // Start column 0 is refused on the line, although the text variant accepts it.
    PushAll({"0"});
    BuiltinLineColumns(&vm, 1);
    EXPECT_EQ(Pop(), "");
    PushAll({"x", "-1"});
    BuiltinExpandTabs(&vm, 2);
    EXPECT_EQ(Pop(), "");
    PushAll({"3", "Q"});
    BuiltinTranslateColumn(&vm, 2);
    // The refused conversion still leaves a number, which has to come off for the depth check
    // below to hold.
    PopNumber();
    PushAll({"1", "-1", "X"});
    BuiltinLineColumns(&vm, 3);
    EXPECT_EQ(Pop(), "");
    EXPECT_EQ(reports, std::vector<int32_t>(4, kErrInvalidArgument));
    EXPECT_EQ(StackDepth(&vm), 0);
}

TEST_F(TextColumnBuiltins, WithoutABufferTheMacroHalts) {
    WindowRecord* saved = CurrentWindow();
    SetCurrentWindow(nullptr);
    PushAll({"3", "I"});
    BuiltinTranslateColumn(&vm, 2);
    PushAll({"text"});
    BuiltinExpandTabs(&vm, 1);
    SetCurrentWindow(saved);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrNotAllowedOnObject, kErrNotAllowedOnObject}));
    // A halted built-in has taken its arguments and left no result, so there is nothing to pop
    // here, unlike after an invalid argument.
    EXPECT_EQ(StackDepth(&vm), 0);
}

}  // namespace

namespace {

TEST_F(TextColumnBuiltins, TheApiConvertsOnAWindowsLine) {
    EXPECT_EQ(NXTEXTCOLC(0, 3, 'I'), 9);
    EXPECT_EQ(NXTEXTCOLC(0, 0, 'L'), 10);
    EXPECT_EQ(NXTEXTCOLC(987654, 3, 'I'), kErrInvalidObjectHandle);
    // Handle 0 converts on the line the cursor is on, so moving to "plain" changes the display
    // length from 10 to 5.
    GoLine(2);
    EXPECT_EQ(NXTEXTCOLC(0, 0, 'L'), 5);
}

}  // namespace

}  // namespace engine
