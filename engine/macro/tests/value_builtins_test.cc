/*
 * Exercises the built-ins that work on values: copying, assignment, pointers, subscripts,
 * arguments, call targets and array operations. Each test pushes its operands in order, calls the
 * built-in directly and then inspects the cell on top of the stack. Variables are cells reached
 * through pushed references, so the recurring question is whether a result is an independent value
 * or still leads to the variable's own cell. Comparing cell numbers after Deref answers that,
 * where comparing texts could not.
 */
#include "engine/macro/builtins/values/value_builtins.h"

#include "engine/macro/testing/containers_testing.h"
#include "engine/macro/testing/eval_stack_testing.h"
#include "value_fixture.h"

namespace engine {

namespace {

class ValueBuiltins : public ValuesTest {
  protected:
    // The cell the top entry stands for.
    int32_t TopCell() { return Deref(&vm, StackTopCell(&vm)); }
};

TEST_F(ValueBuiltins, DuplicatingAReferenceToAnArrayGivesAnIndependentCopy) {
    int32_t variable = NewCell();
    // Asking for an element turns the fresh cell into an array, so no separate step creates one.
    SetText(GetArrayElement(&vm, variable, 0), "kept");
    PushReference(&vm, variable);
    ASSERT_EQ(BuiltinDuplicate(&vm, 0), 0);
    int32_t copy = StackTopCell(&vm);
    EXPECT_EQ(Cell(&vm, copy).type, kCellArray);
    SetText(GetArrayElement(&vm, copy, 0), "changed");
    EXPECT_EQ(Text(GetArrayElement(&vm, variable, 0)), "kept");
    PushInt(&vm, 5);
    ASSERT_EQ(BuiltinDuplicate(&vm, 2), 0);  // the entry one below the top
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).type, kCellArray);
}

TEST_F(ValueBuiltins, AssignmentWritesThroughTheTargetReference) {
    int32_t variable = Str("old");
    PushReference(&vm, variable);
    PushZString(&vm, "new");
    // The last argument says whether the assigned value stays on the stack: with 1 one entry is
    // left to pop, with 0 the depth goes back to 0.
    ASSERT_EQ(BuiltinAssign(&vm, 1), 0);
    EXPECT_EQ(Text(variable), "new");
    EXPECT_EQ(StackDepth(&vm), 1);
    EXPECT_EQ(PopText(), "new");
    PushReference(&vm, variable);
    PushInt(&vm, 3);
    ASSERT_EQ(BuiltinAssign(&vm, 0), 0);
    EXPECT_EQ(StackDepth(&vm), 0);
    EXPECT_EQ(Cell(&vm, variable).payload, 3);
}

TEST_F(ValueBuiltins, PointersAndEmptiness) {
    int32_t variable = Int(8);
    PushReference(&vm, variable);
    ASSERT_EQ(BuiltinAddressOf(&vm), 0);
    EXPECT_EQ(Text(StackTopCell(&vm)), "@" + std::to_string(variable));
    // Undoes the step before: the "@" pointer on top becomes a reference to the same cell again.
    ASSERT_EQ(BuiltinDereference(&vm, 0), 0);
    EXPECT_EQ(TopCell(), variable);
    PopCell(&vm);
    // 0 is the null pointer, and following it halts the macro with -3073.
    PushInt(&vm, 0);
    EXPECT_EQ(BuiltinDereference(&vm, 0), -3073);
    EXPECT_EQ(halts, (std::vector<int32_t>{-3073}));

    PushEmpty(&vm);
    BuiltinIsEmpty(&vm);
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).payload, 1);
    BuiltinMakeEmpty(&vm, variable);
    EXPECT_EQ(Cell(&vm, variable).type, kCellEmpty);
    PushReference(&vm, variable);
    // The type reported is that of the variable behind the reference, not of the reference itself.
    BuiltinTypeOf(&vm);
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).payload, kCellEmpty);
}

TEST_F(ValueBuiltins, LogicalNotLeavesTheVariableAlone) {
    int32_t variable = Int(0);
    PushReference(&vm, variable);
    ASSERT_EQ(BuiltinLogicalNot(&vm), 0);
    // The result is a new integer on the stack. Writing it through the reference would turn the
    // variable's 0 into 1.
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).type, kCellInt);
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).payload, 1);
    EXPECT_EQ(Cell(&vm, variable).payload, 0);
    PushZString(&vm, "0");
    ASSERT_EQ(BuiltinLogicalNot(&vm), 0);
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).payload, 1);
}

TEST_F(ValueBuiltins, SubscriptingThroughTheStack) {
    int32_t variable = NewCell();
    PushInt(&vm, 2);
    // With a container cell given, only the subscript is taken from the stack. The result is a
    // reference, so setting the text below writes into the array.
    ASSERT_EQ(BuiltinArrayElementRef(&vm, variable), 0);
    int32_t element = TopCell();
    SetText(element, "two");
    PopCell(&vm);
    PushReference(&vm, variable);  // 0xFFFF: the container comes from the stack
    PushInt(&vm, 2);
    ASSERT_EQ(BuiltinArrayElementRef(&vm, 0), 0);
    // The same cell number as before, so both ways of naming the container reach the same element.
    EXPECT_EQ(TopCell(), element);
    PopCell(&vm);
    PushInt(&vm, 1);  // a stack copy cannot be subscripted
    PushInt(&vm, 0);
    EXPECT_EQ(BuiltinArrayElementRef(&vm, 0), -3095);

    int32_t table = NewCell();
    PushZString(&vm, "key");
    ASSERT_EQ(BuiltinHashElementRef(&vm, table), 0);
    SetCellInt(&vm, TopCell(), 7);
    PopCell(&vm);
    PushReference(&vm, table);
    PushZString(&vm, "key");
    ASSERT_EQ(BuiltinElementPointer(&vm), 0);
    int32_t pointer = 0;
    ASSERT_EQ(ValueToVarPointer(&vm, StackTopCell(&vm), &pointer), 0);
    EXPECT_EQ(Cell(&vm, pointer).payload, 7);
    PopCell(&vm);
    PushReference(&vm, table);
    PushZString(&vm, "absent");
    ASSERT_EQ(BuiltinElementPointer(&vm), 0);
    // An absent key gives a plain integer instead of a pointer to an element.
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).type, kCellInt);
}

TEST_F(ValueBuiltins, ArgumentsAndLocalReferences) {
    int32_t variable = Int(4);
    // The depth is taken before the arguments are pushed, so the frame's base lies just below the
    // first of its two arguments.
    ArgFrame frame{StackDepth(&vm), 2};
    PushZString(&vm, "first");
    PushReference(&vm, variable);
    vm.frame = &frame;
    // Without an index on the stack the built-in gives the argument count.
    ASSERT_EQ(BuiltinArgument(&vm, 0), 0);
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).payload, 2);
    // Valid indexes are 1 and 2; those just outside still succeed, so a macro can ask for an
    // argument it was not given.
    for (int n : {0, 3}) {
        PushInt(&vm, n);
        ASSERT_EQ(BuiltinArgument(&vm, 1), 0);
        EXPECT_EQ(Text(StackTopCell(&vm)), "") << n;
    }
    PushInt(&vm, 2);
    ASSERT_EQ(BuiltinArgument(&vm, 1), 0);
    EXPECT_EQ(TopCell(), variable);
    int32_t local = NewCell();
    // The reference fetched as argument 2 is still on top, and binding makes the local cell lead
    // to the caller's variable.
    ASSERT_EQ(BuiltinBindLocal(&vm, local), 0);
    EXPECT_EQ(Deref(&vm, local), variable);
    // The frame is local to this test, so the vm must not keep its address once the test ends.
    vm.frame = nullptr;
}

TEST_F(ValueBuiltins, CallTargetsAndIntegerElements) {
    bool is_index = false;
    int32_t value = 0;
    PushInt(&vm, 12);
    // An integer is taken as an index and a function pointer as a direct target; the flag tells
    // the caller how to read the value.
    ASSERT_EQ(PopCallTarget(&vm, &is_index, &value, false), 0);
    EXPECT_TRUE(is_index);
    EXPECT_EQ(value, 12);
    PushFuncPointer(&vm, 40);
    ASSERT_EQ(PopCallTarget(&vm, &is_index, &value, false), 0);
    EXPECT_FALSE(is_index);
    EXPECT_EQ(value, 40);
    PushZString(&vm, "");
    // The last argument decides how this text is treated: with true it is accepted and gives 0,
    // with false the same text halts with -3084.
    ASSERT_EQ(PopCallTarget(&vm, &is_index, &value, true), 0);
    EXPECT_EQ(value, 0);
    PushZString(&vm, "");
    EXPECT_EQ(PopCallTarget(&vm, &is_index, &value, false), -3084);

    int32_t array = NewCell();
    SetText(GetArrayElement(&vm, array, 0), "7");
    EXPECT_EQ(ArrayIntElement(&vm, array, 0, -1, &value), 0);
    EXPECT_EQ(value, 7);
    // A missing element, or a cell that was never made an array, yields the default passed in. A
    // cell holding another type returns 1 and halts with -3015.
    EXPECT_EQ(ArrayIntElement(&vm, array, 5, -1, &value), 0);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(ArrayIntElement(&vm, NewCell(), 0, 3, &value), 0);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(ArrayIntElement(&vm, Int(1), 0, 3, &value), 1);
    EXPECT_EQ(halts, (std::vector<int32_t>{-3084, -3015}));
}

TEST_F(ValueBuiltins, LengthDeleteSortAndIterate) {
    int32_t array = NewCell();
    for (int i = 0; i < 4; ++i) SetText(GetArrayElement(&vm, array, i), std::string(1, "dbca"[i]));
    PushReference(&vm, array);
    ASSERT_EQ(BuiltinLength(&vm), 0);
    EXPECT_EQ(Cell(&vm, StackTopCell(&vm)).payload, 4);
    PopCell(&vm);

    PushReference(&vm, array);
    PushZString(&vm, "d");
    PushInt(&vm, 1);
    PushInt(&vm, 2);
    ASSERT_EQ(BuiltinSort(&vm, 4), 0);  // elements 1 and 2 descending: d c b a
    // Deleting element 0 moves the later ones down by one, so c, b, a end up at 0 to 2.
    PushReference(&vm, array);
    PushInt(&vm, 0);
    ASSERT_EQ(BuiltinDeleteElements(&vm, 2), 0);
    EXPECT_EQ(Text(GetArrayElement(&vm, array, 0)), "c");
    EXPECT_EQ(Text(GetArrayElement(&vm, array, 1)), "b");
    EXPECT_EQ(Text(GetArrayElement(&vm, array, 2)), "a");

    // This cell carries the position from one call to the next, while the array reference has to
    // be pushed again each round. An empty cell on top marks the end.
    int32_t iterator = NewCell();
    std::string seen;
    for (;;) {
        PushReference(&vm, array);
        ASSERT_EQ(BuiltinNextElement(&vm, iterator), 0);
        int32_t entry = StackTopCell(&vm);
        if (Cell(&vm, entry).type == kCellEmpty) break;
        seen += Text(entry);
        PopCell(&vm);
    }
    EXPECT_EQ(seen, "cba");

    // An integer is not a container, so subscripting it and asking for its length both fail with
    // -3015.
    PushInt(&vm, 3);
    PushInt(&vm, 0);
    EXPECT_EQ(BuiltinElementRef(&vm), -3015);
    PushInt(&vm, 3);
    EXPECT_EQ(BuiltinLength(&vm), -3015);
}

}  // namespace

}  // namespace engine
