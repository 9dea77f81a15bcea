// Slotted data blocks: item placement and padding, slot reuse and trimming, holes and
// compaction on delete, validation of damaged images, slotted loads, and a randomized check
// against a plain map of items.
#include "ext/symstore/blocks/data_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/database/position_set.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/le_bytes.h"
#include "test_database.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

using namespace data_block;

std::vector<uint8_t> Bytes(int32_t n, uint8_t fill) {
    return std::vector<uint8_t>(static_cast<size_t>(n), fill);
}

// The helper returns a value, so it can only use EXPECT, because gtest's ASSERT macros need a void
// function. A refused insert is therefore reported while the calling test runs on.
int32_t Insert(DataBlock& block, int32_t n, uint8_t fill) {
    std::vector<uint8_t> bytes = Bytes(n, fill);
    int32_t slot = -1;
    EXPECT_EQ(block.InsertItem(&slot, bytes.data(), n), 0);
    return slot;
}

// An item of odd length takes one more byte, so item areas start and end on even offsets. The pad
// byte is written as zero and counts towards the length that the block reports.
TEST(DataBlock, OddItemTakesAnEvenAreaWithAZeroPad) {
    DataBlock block(100);
    ASSERT_EQ(block.Validate(), 0);
    // The 18 bytes are the 16-byte header and the 2-byte slot entry that the next insert will
    // need, so free space is what an item itself may take: 82 bytes here.
    EXPECT_EQ(block.FreeSpace(), 100 - 18);
    // Dirty bytes at the end of the block make the later check of byte 99 mean something: it can
    // only read zero if the insert wrote the pad.
    std::memset(block.Data() + 90, 0xEE, 10);
    int32_t slot = Insert(block, 5, 0x41);
    EXPECT_EQ(slot, 0);
    // Items are placed from the end of the block downwards. Five bytes round up to six, and 100 -
    // 6 = 94, so the item fills 94 to 98 and the pad is byte 99.
    EXPECT_EQ(block.LowestItem(), 94);
    // The block does not keep the length the caller gave. Whoever needs the exact five bytes has
    // to know that number from elsewhere.
    EXPECT_EQ(block.ItemLength(0), 6);
    EXPECT_EQ(block.Data()[99], 0);
    EXPECT_EQ(block.Data()[98], 0x41);
    EXPECT_EQ(block.ItemPointer(0), block.Data() + 94);
}

TEST(DataBlock, FreeSlotIsReusedAndTrailingFreeSlotsAreDropped) {
    DataBlock block(200);
    Insert(block, 10, 'a');
    Insert(block, 10, 'x');
    Insert(block, 10, 'b');
    // Every slot in use: the next insert needs one more entry.
    EXPECT_EQ(block.FreeSpace(), block.LowestItem() - (16 + 2 * 4));
    // Slot numbers are how items are found, so deleting the middle one must not renumber the last.
    // Its entry stays in the table as a free one, and the count of entries remains 3.
    ASSERT_EQ(block.DeleteItem(1), 0);
    EXPECT_EQ(block.SlotEntries(), 3);
    // With a free entry in the table the next insert needs no new one, so only the three present
    // entries are taken off, not four.
    EXPECT_EQ(block.FreeSpace(), block.LowestItem() - (16 + 2 * 3));
    EXPECT_EQ(Insert(block, 4, 'y'), 1);  // [a, y, b]
    ASSERT_EQ(block.DeleteItem(1), 0);    // [a, 0, b]
    // Dropping the last entry also drops the free ones that now end the table. Slot 2 goes, slot 1
    // was already free, and the table shrinks from three entries to one.
    ASSERT_EQ(block.DeleteItem(2), 0);    // [a]
    EXPECT_EQ(block.SlotEntries(), 1);
    EXPECT_EQ(block.ItemCount(), 1);
    // Slot 1 now lies behind the end of the table, and -1 lies before its start. Both get the same
    // error and leave the remaining item as it was.
    EXPECT_EQ(block.DeleteItem(1), kErrDbDeleteItem);
    EXPECT_EQ(block.DeleteItem(-1), kErrDbDeleteItem);
    EXPECT_EQ(*block.ItemPointer(0), 'a');
    // A block built without a size fails with a different error from a bad slot number, so callers
    // can tell the two apart.
    DataBlock empty;
    EXPECT_EQ(empty.DeleteItem(0), kErrDbInternal);
}

TEST(DataBlock, ShortItemHighAboveOthersLeavesAHoleLongerOneCompacts) {
    // Both rounds have the same 600 bytes below the deleted item, so its length alone decides the
    // outcome. At 100 bytes the lower items stay where they are, at 200 they are moved up.
    for (int32_t length : {100, 200}) {
        SCOPED_TRACE(length);
        DataBlock block(2000);
        int32_t top = Insert(block, length, 'T');  // highest item
        int32_t mid = Insert(block, 300, 'M');
        Insert(block, 300, 'L');  // 600 bytes below the top item
        int32_t lowest = block.LowestItem();
        ASSERT_EQ(block.DeleteItem(top), 0);
        if (length == 100) {
            EXPECT_EQ(block.LowestItem(), lowest);
            // An item's length is not stored but follows from where the next higher area begins.
            // Once the top item is gone, the middle one reaches to the end of the block and
            // reports 400 bytes.
            EXPECT_EQ(block.ItemLength(mid), 300 + 100);  // the hole belongs to the item below
            // The bytes of the hole are cleared, so nothing of the deleted item stays in the
            // image.
            for (int i = 2000 - 100; i < 2000; ++i) ASSERT_EQ(block.Data()[i], 0);
        } else {
            // The 600 bytes move up by the 200 that were freed, so the lowest offset goes from
            // 1200 to 1400.
            EXPECT_EQ(block.LowestItem(), lowest + 200);
            EXPECT_EQ(block.ItemLength(mid), 300);
            // The slot number handed out before the move must still find the item, which means
            // that compaction has to correct the slot entries along with the bytes.
            EXPECT_EQ(block.ItemPointer(mid)[0], 'M');
            EXPECT_EQ(block.ItemPointer(mid) + 300, block.Data() + 2000);
        }
        EXPECT_EQ(block.Validate(), 0);
    }
}

TEST(DataBlock, DamagedImagesAreRefused) {
    struct Case {
        const char* what;
        int32_t offset;
        int32_t value;  // 16-bit field, or 32-bit for next/previous
        int expected;
    };
    // The values sit close to the limits of an empty 100-byte block. For example, 43 slot entries
    // end at 16 + 2 * 43 = 102, past the lowest item at 100, while 42 would end exactly there.
    const Case cases[] = {
        {"image size beyond the bytes", kImageSize, 101, kErrDbBlockInvalid},
        {"image size below the header", kImageSize, 8, kErrDbBlockInvalid},
        {"more items than slots", kItemCount, 1, kErrDbBlockInvalid},
        {"lowest item past the end", kLowestItem, 102, kErrDbBlockInvalid},
        {"slot table over the items", kSlotEntries, 43, kErrDbBlockInvalid},
        {"next below -1", kNext, -2, kErrDbInvalidSeekPosition},
        {"previous below -1", kPrevious, -5, kErrDbInvalidSeekPosition},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh block, so the expected error can only come from the one
        // damaged field.
        DataBlock block(100);
        if (c.offset == kNext || c.offset == kPrevious)
            PutI32(block.Data() + c.offset, c.value);
        else
            PutU16(block.Data() + c.offset, static_cast<uint16_t>(c.value));
        EXPECT_EQ(block.Validate(), c.expected);
    }
    // A slot entry outside the item area is not used, whatever the header says.
    DataBlock block(100);
    Insert(block, 10, 'a');
    // Offset 100 is the end of this block, so no item can begin there. Lookups answer with null
    // and length 0, while a delete reports the damage as an error.
    PutU16(block.Data() + kSlotTable, 100);
    EXPECT_EQ(block.ItemPointer(0), nullptr);
    EXPECT_EQ(block.ItemLength(0), 0);
    EXPECT_EQ(block.DeleteItem(0), kErrDbBlockInvalid);
}

TEST(DataBlock, SlottedLoadsCheckTheSlot) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    DataBlock block;
    int32_t image = NewRecordDataBlock(db.Header(), db.Cache(), block, nullptr);
    ASSERT_GT(image, 0);
    // The eight bytes behind the header are room for two positions of four bytes, which agrees
    // with the capacity of 2 set below.
    uint8_t set_image[position_set::kHeaderSize + 8] = {};
    PutI32(set_image + position_set::kNext, -1);
    PutI32(set_image + position_set::kPrevious, -1);
    PutU16(set_image + position_set::kCapacity, 2);
    int32_t slot = -1;
    ASSERT_EQ(block.InsertItem(&slot, set_image, sizeof set_image), 0);
    PositionSetBlock set;
    // A slotted object is addressed by the position of its block image plus its slot number.
    // Adding the number of slot entries thus names the first slot that does not exist.
    EXPECT_EQ(set.LoadBlockObject(db.Cache(), image + slot), 0);
    // The loaded set points into the cached block and holds no copy, so the capacity changed
    // through the block further down is what the next load sees.
    EXPECT_EQ(set.Data(), block.ItemPointer(slot));
    EXPECT_EQ(set.LoadBlockObject(db.Cache(), image + block.SlotEntries()),
              kErrDbInvalidSeekPosition);
    EXPECT_EQ(set.LoadBlockObject(db.Cache(), -4), kErrDbInvalidSeekPosition);
    // A capacity larger than the item would read past it.
    PutU16(block.ItemPointer(slot) + position_set::kCapacity, 200);
    EXPECT_EQ(set.LoadBlockObject(db.Cache(), image + slot), kErrDbBlockInvalid);
}

TEST(DataBlock, RandomInsertsAndDeletesAgreeWithAMapOfItems) {
    // A fixed seed makes a failing run repeat with the same steps.
    std::mt19937 random(46);
    for (int round = 0; round < 20; ++round) {
        DataBlock block(4092);
        std::map<int32_t, std::string> model;  // slot -> bytes
        for (int step = 0; step < 400; ++step) {
            // Two of three steps insert, so the block fills up within a round and the refusal of
            // further items is exercised as well. An empty model always inserts, as there is
            // nothing to delete.
            bool insert = model.empty() || random() % 3 != 0;
            if (insert) {
                int32_t n = 1 + static_cast<int32_t>(random() % 300);
                std::string bytes(static_cast<size_t>(n), '\0');
                for (char& c : bytes) c = static_cast<char>('a' + random() % 26);
                // Free space has to be read before the insert, which changes it.
                int32_t free = block.FreeSpace();
                int32_t slot = -1;
                int rc = block.InsertItem(&slot, reinterpret_cast<const uint8_t*>(bytes.data()),
                                          n);
                // The item needs its padded length: 299 bytes need 300, so with 299 free it must
                // be refused. The slot entry is not added here because FreeSpace has already taken
                // it off.
                if (n + (n & 1) > free) {
                    ASSERT_EQ(rc, kErrDbBlockFull);
                    continue;
                }
                ASSERT_EQ(rc, 0);
                // A slot that still holds an item must never be handed out again.
                ASSERT_FALSE(model.count(slot));
                model[slot] = bytes;
            } else {
                auto it = model.begin();
                std::advance(it, random() % model.size());
                ASSERT_EQ(block.DeleteItem(it->first), 0);
                model.erase(it);
            }
            ASSERT_EQ(block.Validate(), 0);
            ASSERT_EQ(block.ItemCount(), static_cast<int32_t>(model.size()));
            // Every item is compared after each change, not just the one touched, because a delete
            // may move the bytes of others.
            for (const auto& [slot, bytes] : model) {
                ASSERT_TRUE(block.IsValidSlot(slot));
                // Padding and holes left by deletes can make the reported length larger than the
                // stored text, but never smaller.
                ASSERT_GE(block.ItemLength(slot), static_cast<int32_t>(bytes.size()));
                ASSERT_EQ(std::memcmp(block.ItemPointer(slot), bytes.data(), bytes.size()), 0);
            }
        }
    }
}

}  // namespace
}  // namespace symstore
