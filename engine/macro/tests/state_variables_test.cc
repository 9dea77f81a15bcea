// The global variables' image: only what the globals reach is saved, renumbered densely; the
// image restores to the same values and saves again to the same cells.
#include "engine/macro/modules/state_variables.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "engine/editing/settings/default_insert_state.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/default_options_testing.h"
#include "engine/macro/modules/default_options_record.h"
#include "engine/macro/modules/module_format.h"
#include "value_fixture.h"

namespace engine {

namespace {

class StateVariables : public ValuesTest {
  protected:
    // A global slot holding a new cell; the cell.
    int32_t Global(int32_t cell) {
        const int32_t slot = AllocPointerSlot(&vm.globals);
        vm.globals.slots[slot] = cell;
        return cell;
    }
    int32_t GlobalSlotCell(int32_t slot) { return vm.globals.slots[slot]; }
};

TEST_F(StateVariables, OnlyReachableCellsAreSavedAndComeBack) {
    Global(kRcCell);
    NewCell();  // only the stack held it: not saved
    const int32_t text = Global(Str("kept"));
    const int32_t array = Global(NewCell());
    SetCellInt(&vm, GetArrayElement(&vm, array, 0), 5);
    SetCellBytes(&vm, GetArrayElement(&vm, array, 9), "nine", 4);
    const int32_t hash = Global(NewCell());
    SetCellInt(&vm, GetHashElement(&vm, hash, "a", 1), 1);
    SetCellInt(&vm, GetHashElement(&vm, hash, "b", 1), 2);
    const int32_t alias = Global(NewCell());
    SetCellReference(&vm, alias, text);
    const int32_t dangling = Global(NewCell());
    SetCellReference(&vm, dangling, Int(77));  // its target is no global's
    const int32_t free_slot = AllocPointerSlot(&vm.globals);
    FreePointerSlot(&vm.globals, free_slot);

    StateVariableRecords first;
    ASSERT_EQ(BuildStateVariables(&vm, &first), 0);
    ASSERT_EQ(RestoreStateVariables(&vm, first), 0);
    // rc, "kept", the array with its two elements, the hash with two: 1 + 1 + 3 + 3, + 2 refs.
    EXPECT_EQ(vm.pool.next, 1 + 10);
    EXPECT_EQ(vm.pool.free_head, 0);
    EXPECT_EQ(Text(GlobalSlotCell(2)), "kept");
    const int32_t a = GlobalSlotCell(3);
    EXPECT_EQ(ArrayLengthOf(&vm, a), 10);
    EXPECT_EQ(Text(GetArrayElement(&vm, a, 9)), "nine");
    EXPECT_EQ(Text(GetArrayElement(&vm, a, 0)), "5");
    const int32_t h = GlobalSlotCell(4);
    EXPECT_EQ(Text(GetHashElement(&vm, h, "b", 1)), "2");
    EXPECT_EQ(Text(GlobalSlotCell(5)), "kept");
    // A reference whose target was not saved is empty, never cell 0.
    EXPECT_EQ(Cell(&vm, GlobalSlotCell(6)).type, kCellEmpty);
    EXPECT_EQ(AllocPointerSlot(&vm.globals), free_slot);
    FreePointerSlot(&vm.globals, free_slot);

    StateVariableRecords second;
    ASSERT_EQ(BuildStateVariables(&vm, &second), 0);
    EXPECT_EQ(second.table, first.table);
    EXPECT_EQ(second.cells, first.cells);
    EXPECT_EQ(second.data.size(), first.data.size());
}

TEST_F(StateVariables, DamagedImagesAreRefusedAndTheLivePoolStays) {
    Global(kRcCell);
    Global(Str("value"));
    StateVariableRecords good;
    ASSERT_EQ(BuildStateVariables(&vm, &good), 0);
    auto damaged = [&](auto change) {
        StateVariableRecords r = good;
        change(r);
        return r;
    };
    const StateVariableRecords cases[] = {
        damaged([](StateVariableRecords& r) { r.cells.resize(r.cells.size() - 8); }),
        damaged([](StateVariableRecords& r) { PutU32(&r.cells[16 + 4], 1000); }),  // offset
        damaged([](StateVariableRecords& r) { PutU32(&r.table[4], 99); }),         // cell index
        damaged([](StateVariableRecords& r) { PutU32(&r.cells[16], 77); }),        // type
        damaged([](StateVariableRecords& r) { r.memory.pop_back(); }),
    };
    for (const StateVariableRecords& r : cases) {
        EXPECT_EQ(RestoreStateVariables(&vm, r), kErrIncorrectVersion);
        EXPECT_EQ(Text(GlobalSlotCell(2)), "value");
    }
}

TEST(DefaultOptionsRecord, WrittenAndReadBack) {
    ResetDefaultOptions();
    Options().guide_column = 72;
    Options().app_name.assign("Norvex");
    Options().flag_byte = 0x15;
    uint8_t record[kDefaultOptionsRecordBytes];
    WriteDefaultOptionsRecord(record);
    ResetDefaultOptions();
    ASSERT_EQ(ReadDefaultOptionsRecord(record, sizeof record), 0);
    EXPECT_EQ(Options().guide_column, 72);
    EXPECT_EQ(Options().app_name.view(), "Norvex");
    EXPECT_EQ(Options().flag_byte, 0x15);
    EXPECT_EQ(ReadDefaultOptionsRecord(record, sizeof record - 1), kErrIncorrectVersion);

    // The default insert state goes round both ways; a record from before it was kept (0 in
    // its place) starts inserting.
    for (uint8_t state : {0, 1}) {
        DefaultInsertState() = state;
        WriteDefaultOptionsRecord(record);
        ResetDefaultOptions();
        DefaultInsertState() = state != 0 ? 0 : 1;
        ASSERT_EQ(ReadDefaultOptionsRecord(record, sizeof record), 0);
        EXPECT_EQ(DefaultInsertState(), state);
    }
    record[249] = 0;
    DefaultInsertState() = 0;
    ASSERT_EQ(ReadDefaultOptionsRecord(record, sizeof record), 0);
    EXPECT_EQ(DefaultInsertState(), 1);

    PutU32(record + 164, 80);
    EXPECT_EQ(ReadDefaultOptionsRecord(record, sizeof record), kErrIncorrectVersion);
    ResetDefaultOptions();
}

}  // namespace

}  // namespace engine
