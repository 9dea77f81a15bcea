#include "engine/macro/core/value_cell.h"
#include "engine/macro/testing/value_cell_testing.h"

#include <cstring>

#include "engine/macro/testing/eval_stack_testing.h"
#include "value_fixture.h"

namespace engine {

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
    // Cells handed out and not yet written own nothing, whatever memory the pool grew into.
    for (int i = 1; i <= 300; ++i) ASSERT_FALSE(OwnsPayload(vm.pool.cells[i].type)) << i;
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

// An assigned string shares its source's block; whichever holder is written next gets a block
// of its own, and the other keeps its text. Each writer of a block's bytes is tried on both
// sides, and every holder outlives the others' release.
TEST_F(ValuesTest, SharedStringsKeepTheirTextWhicheverHolderIsWritten) {
    const std::string original = "shared text";
    struct Writer {
        const char* name;
        void (*write)(ValueMemory* vm, int32_t cell);
        const char* result;
    };
    const Writer writers[] = {
        {"set bytes", [](ValueMemory* vm, int32_t cell) { SetCellBytes(vm, cell, "new", 3); },
         "new"},
        {"prepare",
         [](ValueMemory* vm, int32_t cell) {
             lstr* text = PrepareStringCell(vm, cell, 4);
             std::memcpy(text->text(), "prep", 5);
             text->len = 4;
         },
         "prep"},
        {"resize",
         [](ValueMemory* vm, int32_t cell) {
             lstr* text = ResizeStringKeep(vm, cell, 6);
             text->text()[0] = 'S';
             text->len = 6;
             text->text()[6] = '\0';
         },
         "Shared"},
        {"grow",
         [](ValueMemory* vm, int32_t cell) {
             lstr* text = GrowStringKeep(vm, cell, 12);
             text->text()[11] = '!';
             text->text()[12] = '\0';
             text->len = 12;
         },
         "shared text!"},
    };
    for (const Writer& w : writers) {
        for (const bool write_source : {false, true}) {
            const std::string name = std::string(w.name) + (write_source ? " source" : " copy");
            const int32_t source = Str(original);
            // Room to write in place, so that only sharing can keep a holder's text.
            ASSERT_NE(GrowStringKeep(&vm, source, 40), nullptr);
            const int32_t copy = NewCell();
            ASSERT_EQ(AssignValue(&vm, copy, source), 0);
            const int32_t held = NewCell();
            ASSERT_EQ(CopyValueDeep(&vm, held, source), 0);
            EXPECT_EQ(Cell(&vm, copy).payload, Cell(&vm, source).payload) << name;
            EXPECT_TRUE(IsStringShared(&vm, source)) << name;
            const int32_t written = write_source ? source : copy;
            const int32_t other = write_source ? copy : source;
            w.write(&vm, written);
            EXPECT_EQ(Text(written), w.result) << name;
            EXPECT_EQ(Text(other), original) << name;
            EXPECT_EQ(Text(held), original) << name;
            // Released in turn: the last holder still reads its text (and the sanitizers see
            // every block freed once).
            FreeCell(&vm, other);
            EXPECT_EQ(Text(held), original) << name;
            EXPECT_FALSE(IsStringShared(&vm, held)) << name;
            FreeCell(&vm, held);
            FreeCell(&vm, written);
        }
    }
}

// A string element assigned to the container that holds it: the share is taken before the
// container goes.
TEST_F(ValuesTest, AStringElementAssignedOverItsContainerSurvives) {
    const int32_t array = NewCell();
    const int32_t element = GetArrayElement(&vm, array, 1);
    SetText(element, "element text");
    ASSERT_EQ(AssignValue(&vm, array, element), 0);
    EXPECT_EQ(Text(array), "element text");
    EXPECT_FALSE(IsStringShared(&vm, array));
}

// Pushed string constants share one block per constant; a pushed copy that is changed leaves
// the constant's text alone, and a later generation with other text under the same key pushes
// the new text. A kept constant is pushed by its key alone, in its own generation only.
TEST_F(ValuesTest, PushedConstantsShareTheirTextUntilTheImageChanges) {
    char image[] = "constant";
    const std::string_view text(image, 8);
    const void* key = image;
    const void* other_key = image + 4;
    EXPECT_EQ(PushKeptConstant(&vm, key, 1), kNotKept);
    ASSERT_EQ(PushConstantText(&vm, key, text, 1), 0);
    ASSERT_EQ(PushKeptConstant(&vm, key, 1), 0);
    const int32_t first = vm.stack.slots[1];
    const int32_t second = vm.stack.slots[2];
    EXPECT_EQ(Cell(&vm, first).payload, Cell(&vm, second).payload);
    lstr* grown = GrowStringKeep(&vm, second, 16);
    ASSERT_NE(grown, nullptr);
    std::memcpy(grown->text() + 8, " changed", 9);
    grown->len = 16;
    EXPECT_EQ(Text(second), "constant changed");
    ASSERT_EQ(PushKeptConstant(&vm, key, 1), 0);
    EXPECT_EQ(Text(vm.stack.slots[3]), "constant");
    EXPECT_EQ(StackDepth(&vm), 3);
    EXPECT_EQ(PushKeptConstant(&vm, other_key, 1), kNotKept);
    EXPECT_EQ(PushKeptConstant(&vm, key, 2), kNotKept);
    EXPECT_EQ(StackDepth(&vm), 3);
    std::memcpy(image, "CONSTANT", 8);
    ASSERT_EQ(PushConstantText(&vm, key, text, 2), 0);
    EXPECT_EQ(Text(vm.stack.slots[4]), "CONSTANT");
    EXPECT_EQ(Text(vm.stack.slots[1]), "constant");
    // Long constants are copies: they never stay behind in the table.
    const std::string long_text(ConstantTexts::kMostKeptBytes + 1, 'x');
    ASSERT_EQ(PushConstantText(&vm, long_text.data(), long_text, 2), 0);
    EXPECT_FALSE(IsStringShared(&vm, vm.stack.slots[5]));
    EXPECT_EQ(Text(vm.stack.slots[5]), long_text);
    EXPECT_EQ(PushKeptConstant(&vm, long_text.data(), 2), kNotKept);
}

}  // namespace

}  // namespace engine
