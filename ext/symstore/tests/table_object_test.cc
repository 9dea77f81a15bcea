// Table definitions: adding fields and indexes with their limits and name rules, the fixed
// layout, index keys, damaged stored definitions, and a table's own block lists used by the
// allocator.
#include "ext/symstore/database/table_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/le_bytes.h"
#include "test_database.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

// Variable-length fields take no room in the fixed part, and names are compared without regard to
// case, both when a field is added and when it is looked up.
TEST(TableObject, FieldsGetFixedOffsetsAndUniqueNames) {
    TableObject table;
    ASSERT_EQ(table.InitTableObject("tags", 0), 0);
    ASSERT_EQ(table.AddFieldDefinition("name", FieldType::kString, 100, 0), 0);
    ASSERT_EQ(table.AddFieldDefinition("line", FieldType::kInt, 1, 0), 0);
    ASSERT_EQ(table.AddFieldDefinition("kind", FieldType::kUShort, 1, 0), 0);
    ASSERT_EQ(table.AddFieldDefinition("when", FieldType::kDate, 1, 0x11), 0);
    ASSERT_EQ(table.AddFieldDefinition("note", FieldType::kInt, 1, field_flags::kOptional), 0);
    // Both refused additions must leave the table untouched; the field count of 5 and the size at
    // the end of the test would show a half-added field.
    EXPECT_EQ(table.AddFieldDefinition("NAME", FieldType::kInt, 1, 0), kErrDbFieldExists);
    EXPECT_EQ(table.AddFieldDefinition("", FieldType::kInt, 1, 0), kErrDbFieldUnnamed);
    EXPECT_EQ(table.FieldCount(), 5);
    // Field 0 is the string and is passed over, so line starts at 0, kind follows its 4 bytes at
    // 4, and when follows 2 more at 6. The date takes 8, which ends the fixed part at 14.
    EXPECT_EQ(table.Field(1).FixedOffset(), 0);
    EXPECT_EQ(table.Field(2).FixedOffset(), 4);
    EXPECT_EQ(table.Field(3).FixedOffset(), 6);
    EXPECT_EQ(table.FixedPartSize(), 14);
    EXPECT_EQ(table.Layout().VariableCount(), 2);  // name, and the optional int
    EXPECT_EQ(table.FindFieldByName("Line"), 1);
    EXPECT_EQ(table.FindFieldByName("none"), kErrDbFieldNotFound);
    // A 96-byte head and 48 bytes for each field: 96 + 240 = 336.
    EXPECT_EQ(table.Size(), 96 + 5 * 48);
}

TEST(TableObject, FieldAndIndexLimits) {
    TableObject table;
    ASSERT_EQ(table.InitTableObject("wide", 0), 0);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(table.AddFieldDefinition("f" + std::to_string(i), FieldType::kInt, 1, 0), 0);
    EXPECT_EQ(table.AddFieldDefinition("one-more", FieldType::kInt, 1, 0), kErrDbTooManyFields);
    // All 256 indexes use the same key field, so it is the number of indexes that reaches its
    // limit here, not the fields.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(table.AddIndexDefinition("i" + std::to_string(i), IndexKind::kBTree, 0, 0,
                                           {"f0"}),
                  0);
    EXPECT_EQ(table.AddIndexDefinition("extra", IndexKind::kBTree, 0, 0, {"f1"}),
              kErrDbTooManyIndexes);
    // The table is already full, yet the answer is about the name: "I0" clashes with "i0", so the
    // name check comes before the limit check.
    EXPECT_EQ(table.AddIndexDefinition("I0", IndexKind::kBTree, 0, 0, {"f1"}), kErrDbIndexExists);
}

TEST(TableObject, IndexKeysAreMarkedAndChecked) {
    TableObject table;
    ASSERT_EQ(table.InitTableObject("t", 0), 0);
    ASSERT_EQ(table.AddFieldDefinition("a", FieldType::kString, 50, field_flags::kExact), 0);
    ASSERT_EQ(table.AddFieldDefinition("b", FieldType::kInt, 1, 0), 0);
    ASSERT_EQ(table.AddFieldDefinition("c", FieldType::kString, 50, field_flags::kCaseTieBreak), 0);
    ASSERT_EQ(table.AddFieldDefinition("pic", FieldType::kImage, 0, field_flags::kOptional), 0);
    // Keys are taken in order: b is accepted and marked before pic, an image field, is refused.
    // The index itself is not added, but the mark on b is not taken back.
    EXPECT_EQ(table.AddIndexDefinition("bad", IndexKind::kBTree, index_flags::kMarkFlag2, 0,
                                       {"b", "pic"}),
              kErrDbFieldNotSearchable);
    EXPECT_TRUE(table.Field(1).Flags() & field_flags::kIndexFlag2);  // the earlier key stays marked
    EXPECT_EQ(table.IndexCount(), 0);
    ASSERT_EQ(table.AddIndexDefinition("abc", IndexKind::kBTree, index_flags::kDuplicates, 64,
                                       {"a", "b", "c"}),
              0);
    IndexDefinition& index = table.Index(0);
    EXPECT_EQ(index.KeyCount(), 3);
    // The key mode comes from the flags of the field: kExact on a gives 1 and kCaseTieBreak on c
    // gives -1.
    EXPECT_EQ(index.KeyModeAt(0), 1);
    EXPECT_EQ(index.KeyModeAt(2), -1);
    EXPECT_EQ(index.SizeValue(), 64);
    EXPECT_EQ(index.KeyFieldAt(2), 2);
}

TEST(TableObject, KeyWordsAndPrefixDecision) {
    // This definition stands alone with no table behind it, so AddIndexKey cannot check field
    // numbers, only the limit of 8 keys. The keys are numbered 0 to 7, which is why setting key 8
    // finds nothing.
    IndexDefinition index("k", IndexKind::kHashTable, 0, 61);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(index.AddIndexKey(i, 0), 0);
    EXPECT_EQ(index.AddIndexKey(9, 0), kErrDbTooManyKeys);
    EXPECT_EQ(index.SetIndexKey(8, 0, 0), kErrDbKeyNotFound);

    TableObject table;
    ASSERT_EQ(table.InitTableObject("t", 0), 0);
    ASSERT_EQ(table.AddFieldDefinition("n", FieldType::kInt, 1, 0), 0);
    ASSERT_EQ(table.AddFieldDefinition("s", FieldType::kString, 4, 0), 0);
    ASSERT_EQ(table.AddIndexDefinition("byn", IndexKind::kBTree, 0, 0, {"n"}), 0);
    ASSERT_EQ(table.AddIndexDefinition("bys", IndexKind::kBTree, 0, 0, {"s"}), 0);
    // An integer key is settled by its prefix. A string key is not, even when the field is
    // declared only 4 long.
    EXPECT_TRUE(table.Index(0).PrefixDecides());
    EXPECT_FALSE(table.Index(1).PrefixDecides());
}

TEST(TableObject, DamagedStoredDefinitionsAreRefused) {
    TableObject source;
    ASSERT_EQ(source.InitTableObject("t", 0), 0);
    ASSERT_EQ(source.AddFieldDefinition("a", FieldType::kInt, 1, 0), 0);
    std::vector<uint8_t> image(source.ConstData(), source.ConstData() + source.Size());
    struct Case {
        const char* what;
        // Where the damage goes in the stored image. The width, 1, 2 or 4 bytes, selects the write
        // below, and the value is cut to that width.
        int32_t offset;
        int32_t width;
        int32_t value;
        int expected;
    };
    // The image is 96 + 48 = 144 bytes. A field count of 2 would need 192, and one index would
    // start right at the end, so both are refused. A first record of -1 means none, which makes -2
    // the nearest bad value.
    const Case cases[] = {
        {"intact", 20, 4, 0, 0},
        {"more fields than bytes", 8, 2, 2, kErrDbTableInvalid},
        {"an index past the bytes", 10, 2, 1, kErrDbTableInvalid},
        {"negative record count", 20, 4, -1, kErrDbTableInvalid},
        {"first record below -1", 24, 4, -2, kErrDbInvalidSeekPosition},
        {"field of no type", 96 + 8, 1, 40, kErrDbFieldInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy, so one case's change cannot decide the answer of the
        // next.
        std::vector<uint8_t> copy = image;
        if (c.width == 1) copy[static_cast<size_t>(c.offset)] = static_cast<uint8_t>(c.value);
        if (c.width == 2) PutU16(copy.data() + c.offset, static_cast<uint16_t>(c.value));
        if (c.width == 4) PutI32(copy.data() + c.offset, c.value);
        TableObject table;
        table.AttachImage(copy.data(), static_cast<int32_t>(copy.size()));
        EXPECT_EQ(table.ValidateTable(), c.expected);
    }
}

TEST(TableObject, OwnBlockListsTakeTheTablesRecords) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    TableObject table;
    ASSERT_EQ(table.InitTableObject("own", table_image::kOwnBlockLists), 0);
    // -1 marks an empty block list. Both heads are set by hand so that the store below starts with
    // no blocks of the table's own.
    PutI32(table.Data() + table_image::kRoomHead, -1);
    PutI32(table.Data() + table_image::kFullHead, -1);
    std::vector<uint8_t> bytes(100, 'r');
    StoredItem stored;
    ASSERT_EQ(StoreItem(db.Header(), db.Cache(), bytes.data(), 100, &table, nullptr, &stored), 0);
    // The list points 4 bytes into the block that holds the item. A position of 1100, for example,
    // lies in the 512-byte block at 1024, so the head would be 1028.
    EXPECT_EQ(table.RoomListHead(), stored.position - stored.position % 512 + 4);
    // The database-wide list stays empty: the new block went to the table's list alone.
    EXPECT_EQ(db.Header().RoomHead(), -1);
}

}  // namespace
}  // namespace symstore
