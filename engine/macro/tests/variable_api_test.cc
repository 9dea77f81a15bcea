/*
 * Drives the variable calls that take plain integer handles and checks what they return and which
 * codes they halt with. The calls work on the one value memory behind EngineValues(), so the
 * fixture must initialise it before each test and destroy it afterwards. Values are made, filled
 * and read back through the same calls; a test reaches into the memory itself only to look at
 * array slots or to build an argument frame.
 */
#include "engine/macro/exports/variable_api.h"

#include <gtest/gtest.h>

#include "engine/macro/core/containers.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/testing/eval_stack_testing.h"

namespace engine {

namespace {

class VariableApi : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(InitValueMemory(EngineValues(), kStackMaximum), 0);
        EngineValues()->hooks.context = this;
        EngineValues()->hooks.halt = [](void* c, int32_t code) {
            static_cast<VariableApi*>(c)->halts.push_back(code);
        };
    }
    void TearDown() override { DestroyValueMemory(EngineValues()); }
    std::vector<int32_t> halts;
};

TEST_F(VariableApi, AllocGivesEmptyCellsOrIndependentCopies) {
    int empty = NXHVARALLOC(0);
    ASSERT_GT(empty, 0);
    EXPECT_EQ(NXHVARISEMPTY(empty), 1);
    int array = NXHVARALLOC(0);
    ASSERT_EQ(NXHVARSETZ(NXHVARARRAYEL(array, 0), "first"), 0);
    // A nonzero argument names the cell to copy. Elements are copied too: writing 9 into element 0
    // of the copy leaves "first" in the source.
    int copy = NXHVARALLOC(array);
    ASSERT_GT(copy, 0);
    EXPECT_EQ(NXHVARFORMAT(copy), kCellArray);
    ASSERT_EQ(NXHVARSETI(NXHVARARRAYEL(copy, 0), 9), 0);
    EXPECT_EQ(NXHVARGETLSTR(NXHVARARRAYEL(array, 0))->view(), "first");
    EXPECT_EQ(NXHVARARRAYLENGTH(copy), 1);
    EXPECT_EQ(NXHVARFREE(copy), 0);
    // A freed handle can still be asked for its format.
    EXPECT_EQ(NXHVARFORMAT(copy), kCellDeleted);
}

TEST_F(VariableApi, NumbersAreReadAsTextInTheStaticBuffer) {
    int a = NXHVARALLOC(0);
    int b = NXHVARALLOC(0);
    NXHVARSETI(a, -5);
    NXHVARSETI(b, 123);
    // The pointer stays in use after the next call, so a caller that needs both texts has to copy
    // the first one.
    const lstr* text = NXHVARGETLSTR(a);
    EXPECT_EQ(text->view(), "-5");
    NXHVARGETLSTR(b);
    EXPECT_EQ(text->view(), "123");  // the same buffer, overwritten
    NXHVARSETB(a, "77", 2);
    EXPECT_EQ(NXHVARGETI(a), 77);
    EXPECT_EQ(NXHVARMAKEEMPTY(a), 1);
    // An emptied variable still gives a valid text of length 0, not null. One halt, -3071, is
    // recorded over the whole test.
    EXPECT_EQ(NXHVARGETLSTR(a)->len, 0);
    EXPECT_EQ(halts, (std::vector<int32_t>{-3071}));
}

TEST_F(VariableApi, HashElementsAreCreatedOnceByZeroTerminatedKey) {
    int table = NXHVARALLOC(0);
    // Length -1 takes the key up to its zero byte. Length 3 takes "abc" out of "abcdef", so all
    // three calls name the same element.
    int element = NXHVARHASHTABEL(table, "abc", -1);
    ASSERT_GT(element, 0);
    EXPECT_EQ(NXHVARHASHTABEL(table, "abc", -1), element);
    EXPECT_EQ(NXHVARHASHTABEL(table, "abcdef", 3), element);
}

TEST_F(VariableApi, NextElementWalksTheElementsThatExist) {
    int array = NXHVARALLOC(0);
    NXHVARSETZ(NXHVARARRAYEL(array, 0), "zero");
    NXHVARSETZ(NXHVARARRAYEL(array, 3), "three");
    // Elements 1 and 2 do not exist.
    EXPECT_EQ(ArrayOf(EngineValues(), array)->slots[1], 0);
    // The iterator is an ordinary variable that starts empty and then holds the index of the
    // element last given: 0, then 3. The end of the walk returns 0 and empties it again, so index
    // 0 and "not started" stay distinct.
    int iterator = NXHVARALLOC(0);
    int first = NXHVARNEXTEL(array, iterator);
    EXPECT_EQ(NXHVARGETLSTR(first)->view(), "zero");
    EXPECT_EQ(NXHVARGETI(iterator), 0);
    int second = NXHVARNEXTEL(array, iterator);
    EXPECT_EQ(NXHVARGETLSTR(second)->view(), "three");
    EXPECT_EQ(NXHVARGETI(iterator), 3);
    EXPECT_EQ(NXHVARNEXTEL(array, iterator), 0);
    EXPECT_EQ(NXHVARISEMPTY(iterator), 1);
}

// The calls run while the table is being initialised. Its seven rows and the text read after it
// make the eight halts; the format and emptiness queries come after that check.
TEST_F(VariableApi, BadHandlesHalt) {
    struct Case {
        const char* what;
        int result;
        int expected;
    } cases[] = {
        {"free", NXHVARFREE(0), -3072},        {"geti", NXHVARGETI(0), 0},
        {"seti", NXHVARSETI(99999, 1), -3072}, {"setz", NXHVARSETZ(-1, "x"), -3072},
        {"empty", NXHVARMAKEEMPTY(0), -3072},  {"array", NXHVARARRAYEL(0, 1), 0},
        {"alloc", NXHVARALLOC(99999), -3072},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(NXHVARGETLSTR(0)->len, 0);
    EXPECT_EQ(halts, std::vector<int32_t>(8, -3072));
    EXPECT_EQ(NXHVARFORMAT(99999), 0);  // unchecked, but never outside the pool
    EXPECT_EQ(NXHVARISEMPTY(-4), 0);
}

TEST_F(VariableApi, ArgumentsComeFromTheCurrentFrame) {
    ValueMemory* vm = EngineValues();
    int variable = NXHVARALLOC(0);
    PushInt(vm, 0);  // below the frame
    // The base is taken after the 0 is pushed and before the arguments, so argument 1 is the 10.
    // Index 0 gives the count, a reference gives the variable it names, and an index above the
    // count gives 0.
    ArgFrame frame{StackDepth(vm), 2};
    PushInt(vm, 10);
    PushReference(vm, variable);
    vm->frame = &frame;
    EXPECT_EQ(NXARG(0), 2);
    EXPECT_EQ(NXHVARGETI(NXARG(1)), 10);
    EXPECT_EQ(NXARG(2), variable);
    EXPECT_EQ(NXARG(3), 0);
    // The frame is a local, so the memory must not keep pointing at it after the test.
    vm->frame = nullptr;
    EXPECT_EQ(NXARG(0), 0);
}

}  // namespace

}  // namespace engine
