#include <string>

#include "common/error_codes.h"
#include "engine/display/coloring/color_search.h"
#include "engine/macro/tests/view_values_fixture.h"
#include "engine/storage/line_reading.h"

namespace engine {

namespace {

using LineFlags = ViewBuiltins;

int32_t PopNumber(ValueMemory* vm) {
    int32_t value = 0;
    EXPECT_EQ(PopInt(vm, &value), 0);
    return value;
}

TEST_F(LineFlags, SetsBitsOfTheValueWhereTheMaskHasThemAndKeepsTheState) {
    LoadLines(3);
    SetFlags(2, 0x10003);  // a color state and a high bit
    GoLine(2);
    ASSERT_EQ(LineFlagsBuiltin(&vm, 0), 0);
    const int32_t old = PopNumber(&vm);
    EXPECT_EQ(old & 0x10003, 0x10003);
    // One argument: the value is its own mask; every other bit stays.
    ASSERT_EQ(PushInt(&vm, 0x400), 0);
    ASSERT_EQ(LineFlagsBuiltin(&vm, 1), 0);
    EXPECT_EQ(PopNumber(&vm), old | 0x400);
    // The state byte never changes, even under a full mask.
    ASSERT_EQ(PushInt(&vm, 0), 0);
    ASSERT_EQ(PushInt(&vm, -1), 0);
    ASSERT_EQ(LineFlagsBuiltin(&vm, 2), 0);
    EXPECT_EQ(PopNumber(&vm), 0x3);
    EXPECT_EQ(QueryLineFlags(TextCache(), Line(2), store_) & 0x7FFFFF, 0x3);
    // The top-of-file line never becomes hidden.
    GoLine(0);
    ASSERT_EQ(PushInt(&vm, 0x1000), 0);
    ASSERT_EQ(LineFlagsBuiltin(&vm, 1), 0);
    EXPECT_EQ(PopNumber(&vm) & 0x1000, 0);
}

TEST_F(LineFlags, WithoutAViewBothBuiltinsHalt) {
    SetCurrentWindow(nullptr);
    EXPECT_EQ(LineFlagsBuiltin(&vm, 0), kErrNotAllowedOnObject);
    ASSERT_EQ(PushInt(&vm, 0x20), 0);
    EXPECT_EQ(ColorSearchBuiltin(&vm, 1), kErrNotAllowedOnObject);
    EXPECT_EQ(halts, (std::vector<int32_t>{kErrNotAllowedOnObject, kErrNotAllowedOnObject}));
    SetCurrentWindow(window_);
}

}  // namespace

}  // namespace engine
