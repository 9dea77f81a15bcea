#include "engine/macro/value_cell.h"

#include "value_fixture.h"

namespace {

TEST(CellPool, HandsOutFromOneReusesFreedCellsAndGrowsByHalf) {
    ValueMemory vm;
    ASSERT_EQ(InitCellPool(&vm.pool, 200), 0);
    EXPECT_EQ(AllocCell(&vm), 1);
    EXPECT_EQ(AllocCell(&vm), 2);
    ReleaseCellSlot(&vm, 1);
    EXPECT_EQ(AllocCell(&vm), 1);
    for (int i = 3; i < 200; ++i) ASSERT_EQ(AllocCell(&vm), i);
    EXPECT_EQ(vm.pool.capacity, 200);
    EXPECT_EQ(AllocCell(&vm), 200);
    EXPECT_EQ(vm.pool.capacity, 300);
    for (int i = 201; i < 300; ++i) ASSERT_EQ(AllocCell(&vm), i);
    EXPECT_EQ(AllocCell(&vm), 300);
    EXPECT_EQ(vm.pool.capacity, 450);
    DestroyValueMemory(&vm);
}

TEST_F(ValuesTest, RcIsCellOneAndHoldsAnInteger) {
    EXPECT_EQ(Cell(&vm, kRcCell).type, kCellInt);
    EXPECT_EQ(NewCell(), 2);
}

TEST_F(ValuesTest, StringsAreRewrittenInPlaceWhileTheyFit) {
    int32_t cell = Str("0123456789");
    int32_t slot = Cell(&vm, cell).payload;
    const void* block = PayloadBlock(&vm, slot);
    SetText(cell, "abc");
    EXPECT_EQ(Cell(&vm, cell).payload, slot);
    EXPECT_EQ(PayloadBlock(&vm, slot), block);
    EXPECT_EQ(Text(cell), "abc");
    std::string longer(300, 'x');
    SetText(cell, longer);
    EXPECT_EQ(Text(cell), longer);
    EXPECT_EQ(CellString(&vm, cell)->text()[300], '\0');
    // Part of the cell's own text set into the cell.
    ASSERT_EQ(SetCellBytes(&vm, cell, CellString(&vm, cell)->text() + 290, 5), 0);
    EXPECT_EQ(Text(cell), "xxxxx");
}

// A short string's block that its cell gives up (the cell set to a number) serves the next
// short string, even one set into a different cell; the question still comes first.
TEST_F(ValuesTest, ShortStringBlocksGivenUpServeTheNextShortString) {
    int32_t first = Str("abcdefgh");
    const int32_t slot = Cell(&vm, first).payload;
    const void* block = PayloadBlock(&vm, slot);
    SetCellInt(&vm, first, 7);
    int32_t second = Str("ijk");
    EXPECT_EQ(Cell(&vm, second).payload, slot);
    EXPECT_EQ(PayloadBlock(&vm, slot), block);
    EXPECT_EQ(Text(second), "ijk");
    SetCellInt(&vm, second, 1);
    vm.large_string_threshold = 2;
    answer = false;
    EXPECT_EQ(SetCellBytes(&vm, first, "lmn", 3), -3002);
    EXPECT_EQ(questions, (std::vector<int32_t>{3}));
    EXPECT_EQ(Cell(&vm, first).payload, 7);
}

TEST_F(ValuesTest, TheLargeStringQuestionIsAskedOnceAndADeclineKeepsTheValue) {
    int32_t cell = Str("old");
    std::string big(300000, 'b');
    answer = false;
    EXPECT_EQ(SetCellBytes(&vm, cell, big.data(), int32_t(big.size())), -3002);
    EXPECT_EQ(Text(cell), "old");
    EXPECT_EQ(questions, (std::vector<int32_t>{300000}));
    EXPECT_EQ(reports, (std::vector<int32_t>{0}));
    int32_t other = 0;
    EXPECT_EQ(AllocStringCell(&vm, 300000, &other), -3012);
    EXPECT_EQ(other, 0);
    answer = true;
    EXPECT_EQ(SetCellBytes(&vm, cell, big.data(), int32_t(big.size())), 0);
    EXPECT_EQ(SetCellBytes(&vm, Str(""), big.data(), int32_t(big.size()) - 1), 0);
    EXPECT_EQ(questions.size(), 3u);  // the yes lifted the threshold
}

TEST_F(ValuesTest, ResizeKeepsTheLeadingText) {
    int32_t cell = Str("keep this");
    lstr* text = ResizeStringKeep(&vm, cell, 1000);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->view(), "keep this");
    std::memset(text->text() + 9, 'y', 991);
    text->len = 1000;
    EXPECT_EQ(Text(cell).size(), 1000u);
}

TEST_F(ValuesTest, GrowingForAppendsLeavesRoomAndAsksAboutTheLengthOnly) {
    int32_t cell = Str("head");
    const int32_t slot = Cell(&vm, cell).payload;
    // The block is taken with room beyond the threshold, but the text is not past it: no question.
    vm.large_string_threshold = 1500;
    lstr* text = GrowStringKeep(&vm, cell, 1000);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(text->view(), "head");
    EXPECT_EQ(Cell(&vm, cell).payload, slot);
    // Room to spare: growing up to twice the length stays in this block.
    EXPECT_EQ(GrowStringKeep(&vm, cell, 1900), text);
    std::memset(text->text() + 4, 'y', 1896);
    text->len = 1900;
    text->text()[1900] = '\0';
    answer = false;
    EXPECT_EQ(GrowStringKeep(&vm, cell, 100000), nullptr);
    EXPECT_EQ(questions, (std::vector<int32_t>{100000}));
    EXPECT_EQ(Text(cell).size(), 1900u);
    EXPECT_EQ(Text(cell).substr(0, 5), "heady");
}

TEST_F(ValuesTest, ConversionsFollowTheirTable) {
    struct Case {
        const char* text;
        int expected_bool;
    } bools[] = {{"0", 0}, {"00", 1}, {" 0", 1}, {"", 1}, {"x", 1}};
    for (const Case& c : bools) {
        int32_t value = -1;
        ASSERT_EQ(ValueToBool(&vm, Str(c.text), &value), 0);
        EXPECT_EQ(value, c.expected_bool) << '"' << c.text << '"';
    }
    int32_t value = 0;
    EXPECT_EQ(ValueToBool(&vm, NewCell(), &value), -3071);
    EXPECT_EQ(ValueToInt(&vm, Str(" -12 "), &value), 0);
    EXPECT_EQ(value, -12);
    EXPECT_EQ(ValueToInt(&vm, Str("12a"), &value), -3009);
    int32_t pointer = NewCell();
    SetCellVarPointer(&vm, pointer, 5);
    EXPECT_EQ(Text(pointer), "@5");
    EXPECT_EQ(ValueToInt(&vm, pointer, &value), -3009);
    int32_t function = NewCell();
    SetCellFuncPointer(&vm, function, 77);
    EXPECT_EQ(Text(function), "&77");
    EXPECT_EQ(ValueToFuncPointer(&vm, Str("& 77"), &value), 0);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(ValueToFuncPointer(&vm, Str("77"), &value), -3084);
    int32_t reference = NewCell();
    SetCellReference(&vm, reference, Int(9));
    EXPECT_EQ(Text(reference), "9");
    int32_t deleted = NewCell();
    ReleaseCellSlot(&vm, deleted);
    EXPECT_EQ(Text(deleted), "<-3066>");
}

TEST_F(ValuesTest, VariablePointersMustNameLiveCells) {
    int32_t target = Int(1);
    int32_t out = -1;
    EXPECT_EQ(ValueToVarPointer(&vm, Str("@" + std::to_string(target)), &out), 0);
    EXPECT_EQ(out, target);
    EXPECT_EQ(ValueToVarPointer(&vm, Int(0), &out), 0);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(ValueToVarPointer(&vm, Int(3), &out), -3073);
    int32_t text = Str("@" + std::to_string(target));
    FreeCell(&vm, target);
    EXPECT_EQ(ValueToVarPointer(&vm, text, &out), -3073);
    EXPECT_EQ(ValueToVarPointer(&vm, Str("@999999"), &out), -3073);
    EXPECT_EQ(ValueToVarPointer(&vm, Str("5"), &out), -3073);
}

TEST_F(ValuesTest, EqualityComparesTextsAcrossTypes) {
    EXPECT_EQ(ValuesEqual(&vm, Int(42), Str("42")), 1);
    EXPECT_EQ(ValuesEqual(&vm, Int(42), Str("042")), 0);
    int32_t pointer = NewCell();
    SetCellVarPointer(&vm, pointer, 12);
    EXPECT_EQ(ValuesEqual(&vm, pointer, Str("@12")), 1);
    EXPECT_EQ(ValuesEqual(&vm, NewCell(), NewCell()), 1);
    EXPECT_EQ(ValuesEqual(&vm, NewCell(), Str("")), 0);
    int32_t array = NewCell();
    SetCellInt(&vm, GetArrayElement(&vm, array, 2), 1);
    EXPECT_EQ(ValuesEqual(&vm, array, array), 1);
    EXPECT_EQ(ValuesEqual(&vm, array, Str("")), 0);
}

TEST_F(ValuesTest, ConvertingStackCellsInPlace) {
    int32_t number = Int(-7);
    ASSERT_EQ(ConvertCellToString(&vm, number), 0);
    EXPECT_EQ(Cell(&vm, number).type, kCellString);
    EXPECT_EQ(Text(number), "-7");
    int32_t text = Str(" 15");
    ASSERT_EQ(ConvertCellToInt(&vm, text), 0);
    EXPECT_EQ(Cell(&vm, text).type, kCellInt);
    EXPECT_EQ(Cell(&vm, text).payload, 15);
    EXPECT_EQ(ConvertCellToInt(&vm, Str("x")), -3009);
    int32_t reference = NewCell();
    int32_t target = Str("abc");
    SetCellReference(&vm, reference, target);
    ASSERT_EQ(ConvertCellToString(&vm, reference), 0);
    EXPECT_EQ(Cell(&vm, reference).type, kCellString);
    EXPECT_EQ(Text(target), "abc");
    EXPECT_EQ(reports, (std::vector<int32_t>{-3009}));
}

}  // namespace
