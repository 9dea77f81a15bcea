/*
 * Runs the built-ins that move around a text view, number and colour its lines, shuffle the stack
 * and set the message line. Most tests push arguments as text, call the built-in directly and pop
 * its result, while the first one checks that the opcode table leads to the same built-ins'
 * handlers. Failures arrive by different routes, as a return status, a recorded halt or a value in
 * rc, and each test looks at the one that applies. A result left on the stack would be popped by
 * the next check, so the order of pushes and pops matters.
 */
#include "engine/macro/builtins/editing/view_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/editing/cursor/line_marks.h"
#include "engine/editing/messages/message_line.h"
#include "engine/macro/builtins/values/small_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_edit.h"
#include "platform/os/os_process.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

TEST_F(ViewBuiltins, TheCellsRunTheseBuiltIns) {
    // Macros reach a handler by its number alone, so a table entry that shifts by one place would
    // run the wrong built-in. The failing number is printed.
    const std::pair<int, OpcodeHandler> cells[] = {
        {50, OpCopyTopUnderTwo},     {114, OpSwapTopTwo},       {177, OpTopOfBuffer},
        {178, OpBottomOfBuffer},     {185, OpPageDown},         {186, OpPageUp},
        {238, OpQueryPoint},         {239, OpGotoPoint},        {289, OpDebugPrint},
        {387, OpProcessId},          {484, OpDoubleByteActive}, {510, OpLeadByte},
        {128, OpSetMessageLine},     {211, OpSetStickyMessageLine},
        {130, OpClearMessageLine},   {129, OpMessageText},      {135, OpCurrentWindowId},
        {539, OpNumberAllOldLines},  {540, OpGotoOldLine},      {541, OpSetTextColor},
        {542, OpTextColorAtCursor}, {543, OpAllocColor},        {544, OpFreeColor},
        {553, OpQueryRealOffset},    {554, OpGotoRealOffset},
    };
    for (auto [cell, handler] : cells) EXPECT_EQ(kOpcodeTable[cell].handler, handler) << cell;
}

TEST_F(ViewBuiltins, PointsAsTextAndBack) {
    Load(std::string(99, 'x') + "\nlast\n" + "more\n");
    BufferEdit edit(buffer_);
    LinePosition p = Line(2);
    ASSERT_EQ(hinsertlineb(edit.edit(), &p, nullptr, 0, false, nullptr), 0);
    ASSERT_EQ(hinsertlineb(edit.edit(), &p, nullptr, 0, false, nullptr), 0);
    GoLine(4, 3);
    ASSERT_EQ(BuiltinQueryPoint(&vm, 0), 0);
    EXPECT_EQ(Pop(), "100 2");
    // The cursor is now on the first inserted line, column 2. The offset and line number are those
    // of the next counted line, 100 and 2; "S" adds the column and gives 102. Spaces before the
    // letter are skipped.
    GoLine(2, 3, 2);
    Push("p");
    ASSERT_EQ(BuiltinQueryPoint(&vm, 1), 0);
    EXPECT_EQ(Pop(), "100");
    Push("  l");
    ASSERT_EQ(BuiltinQueryPoint(&vm, 1), 0);
    EXPECT_EQ(Pop(), "2");
    Push("S");
    ASSERT_EQ(BuiltinQueryPoint(&vm, 1), 0);
    EXPECT_EQ(Pop(), "102");
    Push("x");
    // An unknown letter both returns the error and halts with it.
    EXPECT_EQ(BuiltinQueryPoint(&vm, 1), kErrInvalidArgument);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument}));

    GoLine(1);
    Push("100 2");
    ASSERT_EQ(BuiltinGotoPoint(&vm, 1), 0);
    EXPECT_EQ(ViewLine(), 4);
    EXPECT_EQ(Rc(), 0);
    // Offset 101 is one byte into the line that starts at 100, so the column becomes 1. The line
    // number passed with it is not corrected against the buffer.
    Push("101");
    Push("7");
    ASSERT_EQ(BuiltinGotoPoint(&vm, 2), 0);
    EXPECT_EQ(view_->column, 1);
    EXPECT_EQ(view_->line_number, 7);  // the given line number is stored
    // A well-formed point outside the buffer shows up in rc, while text that is not a number is
    // refused through the return status.
    Push("9999");
    BuiltinGotoPoint(&vm, 1);
    EXPECT_EQ(Rc(), kErrInvalidPoint);
    Push("1x");
    EXPECT_EQ(BuiltinGotoPoint(&vm, 1), kErrInvalidNumberArgument);
}

TEST_F(ViewBuiltins, RealOffsetsTopBottomAndPages) {
    LoadLines(60);
    SetFlags(2, kLineImaginary);  // "line 2\n": 7 bytes
    GoLine(3, 0, 1);
    ASSERT_EQ(BuiltinQueryRealOffset(&vm), 0);
    EXPECT_EQ(Pop(), "8");
    Push("15");
    ASSERT_EQ(BuiltinGotoRealOffset(&vm), 0);
    // This built-in pushes its status, unlike BuiltinGotoPoint, whose outcome is read from rc, so
    // the caller has to pop it.
    EXPECT_EQ(Pop(), "0");
    EXPECT_EQ(ViewLine(), 4);  // real 14 starts line 4
    EXPECT_EQ(view_->column, 1);
    ASSERT_EQ(BuiltinBottomOfBuffer(&vm), 0);
    EXPECT_EQ(ViewLine(), 60);
    ASSERT_EQ(BuiltinTopOfBuffer(&vm), 0);
    EXPECT_EQ(ViewLine(), 1);
    ASSERT_EQ(BuiltinPage(&vm, true), 0);
    EXPECT_EQ(ViewLine(), 20);
    EXPECT_EQ(Rc(), 0);
    ASSERT_EQ(BuiltinPage(&vm, false), 0);
    EXPECT_EQ(ViewLine(), 1);
    GoLine(58);
    BuiltinPage(&vm, true);
    EXPECT_EQ(Rc(), kErrBottomOfFile);
    // No view: every one halts with -2073.
    SetCurrentWindow(nullptr);
    halts.clear();
    BuiltinTopOfBuffer(&vm);
    BuiltinPage(&vm, false);
    BuiltinQueryRealOffset(&vm);
    BuiltinTextColorAtCursor(&vm);
    EXPECT_EQ(halts, std::vector<int32_t>(4, kErrNotAllowedOnObject));
}

TEST_F(ViewBuiltins, OldLinesAndColors) {
    LoadLines(20);
    ASSERT_EQ(BuiltinNumberAllOldLines(&vm), 0);
    GoLine(1);
    // Two arguments: the second is the number.
    Push("3");
    Push("12");
    ASSERT_EQ(BuiltinGotoOldLine(&vm, 2), 0);
    EXPECT_EQ(ViewLine(), 12);
    // With three arguments the number is still the second one pushed, 6. The arguments around it
    // are taken off the stack as well.
    Push("5");
    Push("6");
    Push("7");
    ASSERT_EQ(BuiltinGotoOldLine(&vm, 3), 0);
    EXPECT_EQ(ViewLine(), 6);
    EXPECT_EQ(StackDepth(&vm), 0);

    GoLine(1, 0, 2);
    // The colour is pushed first and is the value read back at the cursor. A negative second
    // argument is refused.
    Push("9");
    Push("3");
    ASSERT_EQ(BuiltinSetTextColor(&vm), 0);
    ASSERT_EQ(BuiltinTextColorAtCursor(&vm), 0);
    EXPECT_EQ(Pop(), "9");
    Push("9");
    Push("-1");
    EXPECT_EQ(BuiltinSetTextColor(&vm), kErrInvalidArgument);
    ASSERT_EQ(BuiltinAllocColor(&vm), 0);
    EXPECT_EQ(Pop(), "1");
    Push("1");
    ASSERT_EQ(BuiltinFreeColor(&vm), 0);
    EXPECT_EQ(ui_.log.back(), "free colour 1");
}

TEST_F(ViewBuiltins, SmallBuiltInsShuffleTheStackAndTalkToTheHost) {
    Push("a");
    Push("b");
    // The stack "a b" becomes "b a b", so the pops give b, a, b.
    ASSERT_EQ(BuiltinCopyTopUnderTwo(&vm), 0);
    EXPECT_EQ(Pop(), "b");
    EXPECT_EQ(Pop(), "a");
    EXPECT_EQ(Pop(), "b");
    Push("a");
    Push("b");
    ASSERT_EQ(BuiltinSwapTopTwo(&vm), 0);
    EXPECT_EQ(Pop(), "a");
    EXPECT_EQ(Pop(), "b");
    ASSERT_EQ(BuiltinProcessId(&vm), 0);
    EXPECT_EQ(Pop(), std::to_string(OsProcessId()));
    Push("trace me");
    ASSERT_EQ(BuiltinDebugPrint(&vm), 0);
    EXPECT_EQ(ui_.log.back(), "debug 'trace me'");
    ASSERT_EQ(BuiltinDoubleByteActive(&vm), 0);
    EXPECT_EQ(Pop(), "0");
    Push("x");
    ASSERT_EQ(BuiltinLeadByte(&vm), 0);
    EXPECT_EQ(Pop(), "0");
    // The argument must be a single byte; two are refused, not cut to the first.
    Push("xy");
    EXPECT_EQ(BuiltinLeadByte(&vm), kErrInvalidArgument);
}

// The message line as macros see it: set, set to stay over the next key, read back with the
// sticky flag in rc, a status's own text, cleared; and the current window's id.
TEST_F(ViewBuiltins, MessageLineBuiltInsSetReadAndClearIt) {
    Push("Saved a.txt");
    ASSERT_EQ(BuiltinSetMessageLine(&vm, 1, false), 0);
    EXPECT_EQ(MessageLine().current.get()->view(), "Saved a.txt");
    EXPECT_EQ(MessageLine().sticky, 0);
    Push("Stays");
    ASSERT_EQ(BuiltinSetMessageLine(&vm, 1, true), 0);
    EXPECT_EQ(MessageLine().current.get()->view(), "Stays");
    EXPECT_EQ(MessageLine().sticky, 1);
    ui_.message_line_host_text = "Stays";
    ASSERT_EQ(BuiltinMessageText(&vm, 0), 0);
    EXPECT_EQ(Pop(), "Stays");
    EXPECT_EQ(macros_.rc, 1);
    // Pushed as an integer, since Push would make a string of it. With an argument the built-in
    // gives the text of that status instead of the line's.
    ASSERT_EQ(PushInt(&vm, kErrInvalidArgument), 0);
    ASSERT_EQ(BuiltinMessageText(&vm, 1), 0);
    EXPECT_EQ(Pop(), "Invalid argument");
    ASSERT_EQ(BuiltinClearMessageLine(&vm), 0);
    EXPECT_TRUE(MessageLine().current.get()->view().empty());
    ASSERT_EQ(BuiltinSetMessageLine(&vm, 0, false), 0);  // no text: an empty line
    EXPECT_TRUE(MessageLine().current.get()->view().empty());
    ASSERT_EQ(BuiltinCurrentWindowId(&vm), 0);
    EXPECT_EQ(Pop(), std::to_string(window_->id));
}

}  // namespace

}  // namespace engine
