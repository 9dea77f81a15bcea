/*
 * Checks the macro evaluation stack: pushes and pops, the conversions done while popping, growth,
 * overflow and trimming. A stack slot holds the index of a cell in the vm's pool, and popping
 * lowers the position but leaves the cell in its slot for the next push. Failures come back as
 * negative statuses; some also go to the fixture's reports and others to its halts, and the tests
 * check which list gets them.
 */
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/testing/eval_stack_testing.h"

#include "value_fixture.h"

namespace engine {

namespace {

TEST_F(ValuesTest, StackCellsComeAHundredAtATimeAndAreReused) {
    int32_t before = vm.pool.next;
    ASSERT_EQ(PushInt(&vm, 1), 0);
    EXPECT_EQ(vm.pool.next, before + 100);
    for (int i = 2; i <= 100; ++i) ASSERT_EQ(PushInt(&vm, i), 0);
    EXPECT_EQ(vm.pool.next, before + 100);
    ASSERT_EQ(PushInt(&vm, 101), 0);
    EXPECT_EQ(vm.pool.next, before + 200);
    int32_t value = 0;
    ASSERT_EQ(PopInt(&vm, &value), 0);
    EXPECT_EQ(value, 101);
    // The pop left its cell in the slot, so the string takes over the cell that held 101 and the
    // pool does not move.
    ASSERT_EQ(PushZString(&vm, "again"), 0);
    EXPECT_EQ(vm.pool.next, before + 200);
    EXPECT_EQ(StackDepth(&vm), 101);
}

TEST_F(ValuesTest, PopIntNumberReadsNumberTextsWhosePlainIntegerReadingWouldFail) {
    struct Case {
        const char* text;
        int status;  // PopIntNumber
        int32_t value;
        int plain_status;  // PopInt
    };
    // 15E0 and 1.5E1 give 15, yet 1.0 and 1E1 are refused although they too are whole numbers, so
    // being whole is not enough.
    const Case cases[] = {
        {" -15 ", 0, -15, 0},  {"15E0", 0, 15, -3009}, {"1.5E1", 0, 15, -3009},
        {"1.0", -3009, 0, -3009}, {"1E1", -3009, 0, -3009}, {"abc", -3009, 0, -3009},
    };
    for (const Case& c : cases) {
        int32_t value = 0;
        ASSERT_EQ(PushZString(&vm, c.text), 0);
        EXPECT_EQ(PopIntNumber(&vm, &value), c.status) << c.text;
        if (c.status == 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
        ASSERT_EQ(PushZString(&vm, c.text), 0);
        EXPECT_EQ(PopInt(&vm, &value), c.plain_status) << c.text;
    }
    int32_t value = 0;
    ASSERT_EQ(PushInt(&vm, 42), 0);
    EXPECT_EQ(PopIntNumber(&vm, &value), 0);
    EXPECT_EQ(value, 42);
}

TEST_F(ValuesTest, TheStackHolds7999ValuesAndThePushNeedingSlot8000Overflows) {
    for (int i = 1; i <= 7999; ++i) ASSERT_EQ(PushInt(&vm, i), 0) << i;
    EXPECT_TRUE(reports.empty());
    // The caller gets -8 while the report carries -3013; the failed push leaves the depth and the
    // top value as they were.
    EXPECT_EQ(PushInt(&vm, 8000), -8);
    EXPECT_EQ(reports, (std::vector<int32_t>{-3013}));
    EXPECT_EQ(StackDepth(&vm), 7999);
    int32_t value = 0;
    ASSERT_EQ(PopInt(&vm, &value), 0);
    EXPECT_EQ(value, 7999);
}

TEST_F(ValuesTest, TrimmingFreesOnlyTheSpareCellsAboveTheLiveTop) {
    for (int i = 1; i <= 150; ++i) ASSERT_EQ(PushInt(&vm, i), 0);
    int32_t value = 0;
    // 150 pushes less 140 pops leave 10 values in slots 1 to 10; the slots above keep their cells
    // until the trim.
    for (int i = 0; i < 140; ++i) ASSERT_EQ(PopInt(&vm, &value), 0);
    int32_t top = StackTopCell(&vm);
    TrimEvalStack(&vm);
    EXPECT_EQ(vm.stack.count, 11);  // slots 0..10
    EXPECT_EQ(StackTopCell(&vm), top);
    EXPECT_EQ(Cell(&vm, top).type, kCellInt);
    ASSERT_EQ(PopInt(&vm, &value), 0);
    EXPECT_EQ(value, 10);
    ASSERT_EQ(PushInt(&vm, 77), 0);  // the freed top slot is reused
    ASSERT_EQ(PushInt(&vm, 78), 0);  // and the stack grows again past it
    ASSERT_EQ(PopInt(&vm, &value), 0);
    EXPECT_EQ(value, 78);
}

TEST_F(ValuesTest, PoppingConvertsAndReportsBadValues) {
    int32_t value = 0;
    PushZString(&vm, " -12 ");
    EXPECT_EQ(PopInt(&vm, &value), 0);
    EXPECT_EQ(value, -12);
    PushZString(&vm, "12x");
    EXPECT_EQ(PopInt(&vm, &value), -3009);
    PushEmpty(&vm);
    EXPECT_EQ(PopInt(&vm, &value), -3071);
    EXPECT_EQ(reports, (std::vector<int32_t>{-3009, -3071}));

    PushInt(&vm, 42);
    const lstr* text = nullptr;
    ASSERT_EQ(PopString(&vm, &text), 0);
    EXPECT_EQ(text->view(), "42");
    // The number was turned into text in the popped cell itself, which now lies one slot above the
    // position.
    EXPECT_EQ(Cell(&vm, vm.stack.slots[vm.stack.position + 1]).type, kCellString);

    PushEmpty(&vm);
    EXPECT_EQ(PopString(&vm, &text), -3071);
    EXPECT_EQ(halts, (std::vector<int32_t>{-3071}));
    PushEmpty(&vm);
    ASSERT_EQ(PopOptionalString(&vm, &text), 0);
    EXPECT_EQ(text, nullptr);

    int32_t variable = Str("via reference");
    // Popping a string follows the reference to the variable's text, while PopCellIndex below
    // returns the variable's own index.
    PushReference(&vm, variable);
    ASSERT_EQ(PopString(&vm, &text), 0);
    EXPECT_EQ(text->view(), "via reference");
    EXPECT_EQ(Cell(&vm, variable).type, kCellString);
    PushReference(&vm, variable);
    EXPECT_EQ(PopCellIndex(&vm), variable);
}

TEST_F(ValuesTest, MovingACellOntoTheStackFreesIt) {
    int32_t cell = Str("moved");
    ASSERT_EQ(PushCellMove(&vm, cell), 0);
    EXPECT_EQ(Cell(&vm, cell).type, kCellDeleted);
    const lstr* text = nullptr;
    ASSERT_EQ(PopString(&vm, &text), 0);
    EXPECT_EQ(text->view(), "moved");
}

TEST_F(ValuesTest, OptionLetters) {
    const char* alphabet = "BEMRS";
    struct Case {
        const char* text;
        int status;
        char letter;
    } cases[] = {{" m ", 0, 'M'}, {"x", -3015, '?'}, {"", 0, '?'}, {"\tsx", 0, 'S'}};
    // Blanks and tabs in front are skipped, the letter is raised to upper case, and what follows
    // it is ignored: a tab and sx give S. Empty text succeeds and leaves the caller's letter
    // alone, so the ? stays.
    for (const Case& c : cases) {
        int32_t variable = Str(c.text);
        PushReference(&vm, variable);
        char letter = '?';
        EXPECT_EQ(PopOptionLetter(&vm, &letter, alphabet), c.status) << c.text;
        EXPECT_EQ(letter, c.letter) << c.text;
        EXPECT_EQ(Text(variable), c.text);  // the variable keeps its text
    }
    LstrBuf<8> text;
    text.assign("ab");
    // A letter's place in the alphabet is its bit: A gives 1 and B gives 2, together 3. A blank
    // between letters is an error here.
    EXPECT_EQ(OptionLettersToBits(text, "ABC"), 3);
    text.assign("a b");
    EXPECT_EQ(OptionLettersToBits(text, "ABC"), -3030);
    text.assign("");
    EXPECT_EQ(OptionLettersToBits(text, "ABC"), 0);
    PushZString(&vm, "cz");
    int32_t bits = 0;
    EXPECT_EQ(PopOptionBits(&vm, &bits, "ABC"), -3015);
    EXPECT_EQ(reports, (std::vector<int32_t>{-3015}));
}

TEST_F(ValuesTest, RcTakesStatusesAndErrorsAreReported) {
    EXPECT_EQ(SetRcOrReport(&vm, 5), 5);
    EXPECT_EQ(Cell(&vm, kRcCell).payload, 5);
    EXPECT_EQ(vm.last_status, 5);
    // A negative status is reported and returned but not stored, so RC still holds the 5 from
    // before.
    EXPECT_EQ(SetRcOrReport(&vm, -3022), -3022);
    EXPECT_EQ(reports, (std::vector<int32_t>{-3022}));
    EXPECT_EQ(Cell(&vm, kRcCell).payload, 5);
}

}  // namespace

}  // namespace engine
