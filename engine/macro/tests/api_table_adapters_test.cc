// The adapters in the API table, called through the table as the API library calls them: 64-bit
// offsets refused rather than cut, flag words passed bit for bit, event slots, and the exports
// that need the interpreter of a library call.
#include "engine/macro/exports/api_table_adapters.h"

#include <cstring>

#include "common/error_codes.h"
#include "engine/editing/cursor/line_marks.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/testing/scripted_macro_host.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

// The slots of the exports under test (api/api_export_list.h).
constexpr int kQueryPointSlot = 56;
constexpr int kQueryOffsetSlot = 57;
constexpr int kQueryLineFlagsSlot = 58;
constexpr int kSetLineFlagsSlot = 59;
constexpr int kQueryRealOffsetSlot = 97;
constexpr int kSetEventTableSlotSlot = 156;
constexpr int kEventToSlotSlot = 221;
constexpr int kSlotToEventSlot = 222;
constexpr int kEventTableSlotSlot = 223;

class ApiTableAdapters : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        BuildApiTable(table);
    }
    template <typename F>
    F Entry(int slot) {
        return reinterpret_cast<F>(table[slot]);
    }

    ApiTableEntry table[300] = {};
};

TEST_F(ApiTableAdapters, OffsetsReachTheCallerOnlyWhenTheyFitIn32Bits) {
    Load("abc\ndef\n");
    GoLine(2, 0, 1);
    auto query_offset = Entry<int (*)(int)>(kQueryOffsetSlot);
    auto query_real_offset = Entry<int (*)(int)>(kQueryRealOffsetSlot);
    auto query_point = Entry<int (*)(int, int*, int*, char)>(kQueryPointSlot);
    EXPECT_EQ(query_offset(0), 5);
    EXPECT_EQ(query_real_offset(0), 5);
    int offset = -1;
    int down = -1;
    EXPECT_EQ(query_point(0, &offset, &down, 'P'), 0);
    EXPECT_EQ(offset, 4);
    EXPECT_EQ(down, 0);
    // Errors pass through unchanged; an id naming no window leaves the point as it was.
    EXPECT_EQ(query_offset(99), kErrInvalidObjectHandle);
    offset = 7;
    EXPECT_EQ(query_point(99, &offset, &down, 'P'), 0);
    EXPECT_EQ(offset, 7);

    // The same view as if its line lay around 2^31 bytes into a large file: the last offset
    // that fits, then the first that does not.
    const int64_t base = view_->block_base;
    for (int64_t target : {int64_t(INT32_MAX), int64_t(INT32_MAX) + 1}) {
        view_->block_base = base + target - 5;
        EXPECT_EQ(NXQOFFSET(0), target);
        EXPECT_EQ(query_offset(0), target == INT32_MAX ? INT32_MAX : kErrNumericOverflow);
    }
    // A point past 2^31 is refused too, and the caller's offset becomes 0, not a cut value.
    view_->block_base = base + (int64_t(1) << 32);
    offset = 7;
    EXPECT_EQ(query_point(0, &offset, &down, 'P'), kErrNumericOverflow);
    EXPECT_EQ(offset, 0);
    view_->block_base = base;
}

TEST_F(ApiTableAdapters, LineFlagsRoundTripBitForBit) {
    Load("one\ntwo\n");
    GoLine(2);
    auto query = Entry<int (*)(int)>(kQueryLineFlagsSlot);
    auto set = Entry<int (*)(int, int, int)>(kSetLineFlagsSlot);
    const int before = query(0);
    ASSERT_GE(before, 0);
    // The top settable bit and a mask with every bit set (negative as an int) survive the int
    // words: the bits go on, then the full mask clears every one but the color state.
    EXPECT_EQ(set(0, 0x400200, 0), 0);
    EXPECT_EQ(query(0) & 0x400200, 0x400200);
    EXPECT_EQ(set(0, 0, int(0xFFFFFFFFu)), 0);
    EXPECT_EQ(query(0), before & 0xFF);
    EXPECT_EQ(query(99), kErrInvalidObjectHandle);
}

TEST_F(ApiTableAdapters, EventsAndSlotsRoundTrip) {
    auto to_slot = Entry<int (*)(int, int)>(kEventToSlotSlot);
    auto to_event = Entry<int (*)(int, int)>(kSlotToEventSlot);
    for (int code : {0, int('a'), 127, kFirstExtendedCode, kFirstExtendedCode + 0x1BD}) {
        const int slot = to_slot(code, 0);
        EXPECT_EQ(slot, EventCodeToSlot(code)) << code;
        EXPECT_EQ(to_event(slot, 12345), code) << code;  // the last word is not used
    }
    EXPECT_EQ(to_slot(0x300, 0), kAnyCharacterSlot);
}

class ApiTableEventTables : public ApiTableAdapters {
  protected:
    void SetUp() override {
        ApiTableAdapters::SetUp();
        ASSERT_EQ(CreateNameHeap(&heap, 4000, 200), 0);
        ASSERT_EQ(InitNamesTable(&names, &heap), 0);
    }
    void TearDown() override {
        DestroyNamesTable(&names);
        DestroyNameHeap(&heap);
        ApiTableAdapters::TearDown();
    }

    NameHeap heap;
    NamesTable names;
    ScriptedMacroHost host;
    Interpreter in{&host, &vm, &names, EngineEnvironment()};
};

TEST_F(ApiTableEventTables, TableSlotsNeedTheInterpreterOfALibraryCall) {
    auto set = Entry<int (*)(int, int, int, int)>(kSetEventTableSlotSlot);
    auto get = Entry<int (*)(int, int, int, int, int)>(kEventTableSlotSlot);
    const int32_t table = FindOrCreateEventTable(&names, "keys", 4);
    const int32_t other = FindOrCreateEventTable(&names, "more", 4);
    ASSERT_GT(table, 0);
    ASSERT_GT(other, 0);
    EXPECT_EQ(set(table, 'a', other, 0), kErrInvalidArgument);
    EXPECT_EQ(get(0, table, 'a', 0, 0), kErrInvalidArgument);
    {
        ApiInterpreterScope scope(in);
        EXPECT_EQ(set(table, 'a', other, 0), 0);
        EXPECT_EQ(get(0, table, 'a', 0, 0), other);
        EXPECT_EQ(get(0, table, 'a', 1, 0), table);
        EXPECT_EQ(set(table, kEventSlotCount, other, 0), kErrInvalidArgument);
    }
    EXPECT_EQ(get(0, table, 'a', 0, 0), kErrInvalidArgument);
}

}  // namespace

}  // namespace engine
