// The event-table rows of an object (27 and 76): a names index of an event table, its negative
// standing for it too, or 0; anything else is refused and the old value stays.
#include "desktop/objects/properties/event_table_properties.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/property_fixture.h"

namespace desktop {

namespace {

class EventTableProperties : public PropertyTest {
  protected:
    void SetUp() override {
        PropertyTest::SetUp();
        InstallEventTablePropertyHandlers();
        table_ = AddName("keys_table", kNameEventTable);
        picture_ = AddName("arrow.bmp", kNamePicture);
        ASSERT_GT(table_, 0);
        ASSERT_GT(picture_, 0);
    }
    int32_t AddName(const char* name, uint32_t kind) {
        NameEntry entry;
        entry.kind = kind;
        return AddNameEntryBytes(&names, name, int32_t(std::strlen(name)), entry, nullptr, -1);
    }
    uint32_t Stored(int32_t property) {
        return GetPropertyField(window_->property_words, property);
    }
    int32_t table_ = 0;
    int32_t picture_ = 0;
};

TEST_F(EventTableProperties, AnEventTableItsNegativeOrNoneIsStoredAndAnythingElseRefused) {
    for (const int32_t property : {kPropOwnEventTable, kPropSecondEventTable}) {
        SCOPED_TRACE(property);
        struct Case {
            int32_t value;
            int32_t status;
            uint32_t stored;
        };
        const Case cases[] = {
            {table_, 0, uint32_t(table_)},
            {0, 0, 0},
            {-table_, 0, uint32_t(table_)},
            {picture_, kErrInvalidArgument, uint32_t(table_)},  // not an event table
            {9999, kErrInvalidArgument, uint32_t(table_)},      // no such entry
            {-picture_, kErrInvalidArgument, uint32_t(table_)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.value);
            EXPECT_EQ(Set(property, c.value), c.status);
            EXPECT_EQ(reported, c.status);
            EXPECT_EQ(Stored(property), c.stored);
        }
    }
}

}  // namespace

}  // namespace desktop
