// The two user values: each keeps its own copy of any macro value, a new value frees the copy it
// replaces, and the copies go with the object.
#include "desktop/objects/properties/user_value_properties.h"

#include <gtest/gtest.h>

#include <string>

#include "common/property_numbers.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/tests/property_fixture.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

class UserValueProperties : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        InstallUserValueProperties();
    }
    void TearDown() override {
        FreeObjectUserValues(&vm, window_);
        PropertyTest::TearDown();
    }
    // Sets the row from a cell of its own, which is changed and freed afterwards, as the
    // dispatcher frees its temporary cell.
    int SetFrom(int property, const std::string& text) {
        const int32_t cell = AllocCell(&vm);
        EXPECT_EQ(SetCellBytes(&vm, cell, text.data(), int32_t(text.size())), 0);
        Target();
        g_property_access.value_cell = cell;
        const int status = RunSetter(property);
        EXPECT_EQ(SetCellBytes(&vm, cell, "changed", 7), 0);
        FreeCell(&vm, cell);
        return status;
    }
    int SetFrom(int property, int32_t value) {
        const int32_t cell = AllocCell(&vm);
        SetCellInt(&vm, cell, value);
        Target();
        g_property_access.value_cell = cell;
        const int status = RunSetter(property);
        FreeCell(&vm, cell);
        return status;
    }
};

TEST_F(UserValueProperties, EachRowKeepsItsOwnCopy) {
    EXPECT_EQ(Get(kPropUserValue1), "") << "never set";
    EXPECT_EQ(Get(kPropUserValue2), "");
    ASSERT_EQ(SetFrom(kPropUserValue1, std::string("first value")), 0);
    ASSERT_EQ(SetFrom(kPropUserValue2, 42), 0);
    EXPECT_EQ(Get(kPropUserValue1), "first value");
    EXPECT_EQ(Get(kPropUserValue2), "42");
    EXPECT_EQ(Get(kPropUserValue1), "first value") << "reading leaves the value in place";
}

TEST_F(UserValueProperties, ReplacingAndDestroyingFreeTheCopies) {
    ASSERT_EQ(SetFrom(kPropUserValue1, std::string("one")), 0);
    const int32_t first = window_->value_cells[0];
    ASSERT_TRUE(IsLiveCell(&vm, first));
    ASSERT_EQ(SetFrom(kPropUserValue1, std::string("two")), 0);
    EXPECT_FALSE(IsLiveCell(&vm, first)) << "the replaced copy is freed";
    ASSERT_EQ(SetFrom(kPropUserValue2, 7), 0);
    const int32_t held[] = {window_->value_cells[0], window_->value_cells[1]};
    FreeObjectUserValues(&vm, window_);
    for (const int32_t cell : held) EXPECT_FALSE(IsLiveCell(&vm, cell));
    EXPECT_EQ(Get(kPropUserValue1), "");
    EXPECT_EQ(Get(kPropUserValue2), "");
}

}  // namespace

}  // namespace desktop
