/*
 * Drives the selection built-ins through the value stack and checks the selection records they
 * change. Arguments are pushed as strings and the built-in is told how many there are; outcomes
 * are read from the stack, rc, the return value and the list of halts. The long test is one
 * sequence in which handles made early are used again later, so its steps cannot be reordered
 * freely.
 */
#include "engine/macro/builtins/selections/selection_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/selections/selections.h"
#include "engine/macro/core/opcode_table.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

class SelectionBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        // A failed assertion leaves SetUp here, so no lines are loaded without a working selection
        // store.
        ASSERT_EQ(InitSelections(), 0);
        LoadLines(20);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: selections end while the view and its buffer still exist.
        EndSelections();
        ViewBuiltins::TearDown();
    }
    int32_t PopInt() {
        int32_t value = 0;
        EXPECT_EQ(engine::PopInt(&vm, &value), 0);
        return value;
    }
};

TEST_F(SelectionBuiltins, TheCellsRunTheseBuiltIns) {
    const std::pair<int, OpcodeHandler> cells[] = {
        {157, OpAllocSelection}, {158, OpFreeSelection}, {159, OpDeselect},
        {160, OpSelectBlock},    {161, OpSelectChar},    {162, OpSelectLine},
        {174, OpCopySelection},  {175, OpMakeActive},
    };
    for (auto [cell, handler] : cells) EXPECT_EQ(kOpcodeTable[cell].handler, handler) << cell;
}

TEST_F(SelectionBuiltins, AllocateSelectCopyAndFree) {
    Push("B");
    ASSERT_EQ(BuiltinAllocSelection(&vm, 1), 0);
    const int32_t mark = PopInt();
    EXPECT_TRUE(IsSingleMark(SelectionBegin(mark)));
    // An empty type is accepted and gives the same single mark as "B".
    Push("");
    ASSERT_EQ(BuiltinAllocSelection(&vm, 1), 0);
    EXPECT_TRUE(IsSingleMark(SelectionBegin(PopInt())));
    Push("X");
    EXPECT_EQ(BuiltinAllocSelection(&vm, 1), kErrInvalidArgument);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrInvalidArgument}));

    GoLine(4, 0, 2);
    // The handle -1 stands for the active selection, and the option letters are read one by one:
    // "c" and "i" show up as an extending mark without the non-inclusive flag.
    Push("-1");
    Push("ic");
    ASSERT_EQ(BuiltinSelect(&vm, 2, kSelectionChar), 0);
    EXPECT_EQ(Rc(), 0);
    PositionRecord* active = SelectionBegin(ActiveSelection());
    EXPECT_EQ(active->selection_type, kSelectionChar);
    EXPECT_EQ(active->mark_kind & kMarkKinds, kMarkExtending);
    EXPECT_EQ(active->selection_flags & kSelectionNonInclusive, 0);
    // Another type: rc tells.
    BuiltinSelect(&vm, 0, kSelectionLine);
    EXPECT_EQ(Rc(), kErrTextAlreadySelected);
    // A bad option or handle stops the built-in and leaves rc alone.
    Push("");
    Push("Z");
    EXPECT_EQ(BuiltinSelect(&vm, 2, kSelectionChar), kErrInvalidArgument);
    Push("9999");
    EXPECT_EQ(BuiltinSelect(&vm, 1, kSelectionChar), kErrInvalidSelectionHandle);
    EXPECT_EQ(Rc(), kErrTextAlreadySelected);

    // An empty handle pushes the active selection's own handle, while no argument at all makes a
    // copy.
    Push("");
    ASSERT_EQ(BuiltinCopySelection(&vm, 1), 0);
    EXPECT_EQ(PopInt(), ActiveSelection());
    ASSERT_EQ(BuiltinCopySelection(&vm, 0), 0);
    const int32_t copy = PopInt();
    EXPECT_EQ(SelectionBegin(copy)->selection_type, kSelectionChar);
    // The mark has nothing selected, so the error code is pushed in place of a handle, though the
    // built-in itself returns 0.
    Push(std::to_string(mark));
    ASSERT_EQ(BuiltinCopySelection(&vm, 1), 0);
    EXPECT_EQ(PopInt(), kErrInvalidSelectionHandle);

    Push(std::to_string(copy));
    ASSERT_EQ(BuiltinMakeActive(&vm, 1), 0);
    EXPECT_EQ(ActiveSelection(), copy);
    Push(std::to_string(copy));
    ASSERT_EQ(BuiltinFreeSelection(&vm, 1), 0);  // the active one is only deselected
    EXPECT_EQ(SelectionBegin(copy)->selection_type, 0);
    // Activating the first selection again takes that role from the copy, so the next free really
    // gives up the copy's handle.
    Push(std::to_string(active->id));
    ASSERT_EQ(BuiltinMakeActive(&vm, 1), 0);
    ASSERT_EQ(BuiltinDeselect(&vm, 0), 0);
    EXPECT_EQ(active->selection_type, 0);
    Push(std::to_string(copy));
    ASSERT_EQ(BuiltinFreeSelection(&vm, 1), 0);
    EXPECT_FALSE(IsPositionHandleValid(copy));
    Push("abc");
    EXPECT_EQ(BuiltinDeselect(&vm, 1), kErrInvalidNumberArgument);
    SetCurrentWindow(nullptr);
    // The list still holds the halt from the "X" type above, which would spoil the exact
    // comparison.
    halts.clear();
    BuiltinSelect(&vm, 0, kSelectionLine);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrNotAllowedOnObject}));
}

}  // namespace

}  // namespace engine
