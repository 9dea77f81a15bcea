// Storage allocation: whole blocks from the free list or the file end (within 28-bit
// positions), catalog items, record items placed by list order and hints, the with-room and
// full lists, release of emptied blocks, damaged lists, and a round trip through the file.
#include "ext/symstore/database/storage_allocation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/le_bytes.h"
#include "test_database.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {
namespace {

const uint8_t kCopy[] = {9, 9, 9, 9};

std::vector<uint8_t> Item(int32_t n, uint8_t fill) {
    return std::vector<uint8_t>(static_cast<size_t>(n), fill);
}

int32_t Store(TestDatabase& db, int32_t n, uint8_t fill, TableBlockLists* table = nullptr,
              const int32_t* hints = nullptr) {
    std::vector<uint8_t> bytes = Item(n, fill);
    StoredItem stored;
    int rc = StoreItem(db.Header(), db.Cache(), bytes.data(), n, table, hints, &stored);
    EXPECT_EQ(rc, 0);
    return rc < 0 ? rc : stored.position;
}

// The image positions of a list, following next.
std::vector<int32_t> ListOf(TestDatabase& db, int32_t head) {
    std::vector<int32_t> list;
    DataBlock block;
    for (int32_t at = head; at > 0 && list.size() < 100; at = block.Next()) {
        list.push_back(at);
        EXPECT_EQ(LoadListBlock(db.Header(), db.Cache(), block, at, BlockKind::kRecordData), 0);
    }
    return list;
}

struct OwnLists : TableBlockLists {
    bool own = true;
    int32_t room = -1;
    int32_t full = -1;
    int dirtied = 0;
    bool KeepsOwnLists() const override { return own; }
    int32_t RoomListHead() const override { return room; }
    void SetRoomListHead(int32_t p) override { room = p; }
    int32_t FullListHead() const override { return full; }
    void SetFullListHead(int32_t p) override { full = p; }
    void MarkListsDirty() override { ++dirtied; }
};

TEST(StorageAllocation, FreedBlockIsReusedWithoutGrowingTheFile) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    AllocatedBlock block;
    ASSERT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kBTreeNode, &block), 0);
    EXPECT_EQ(block.position, 516);
    EXPECT_EQ(block.image_size, 508);
    EXPECT_EQ(db.Header().FileEnd(), 1024);
    EXPECT_EQ(GetU32(block.image - 4), (4u << 28) | 512u);
    std::memset(block.image, 0x5A, 508);

    ASSERT_EQ(FreeBlock(db.Header(), db.Cache(), block.position), 0);
    EXPECT_EQ(db.Header().FreeHead(), 512);
    EXPECT_EQ(GetU32(block.image - 4), 512u);            // kind 0, own position
    EXPECT_EQ(GetI32(block.image), -1);                  // next free
    EXPECT_EQ(block.image[4], 0x5A);                     // the rest stays
    AllocatedBlock again;
    ASSERT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kRecordData, &again), 0);
    EXPECT_EQ(again.position, 516);
    EXPECT_EQ(db.Header().FileEnd(), 1024);
    EXPECT_EQ(db.Header().FreeHead(), -1);
    EXPECT_EQ(FreeBlock(db.Header(), db.Cache(), 4), kErrDbInvalidSeekPosition);  // block 0
}

// Copies of records (kept for key comparisons) go with the block that held the records, and
// only those: a block freed elsewhere leaves every other copy in place.
TEST(StorageAllocation, FreeingABlockForgetsOnlyTheCopiesOfItsRecords) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    int32_t first = Store(db, 300, 1);
    int32_t last_slot = Store(db, 8, 3);
    int32_t second = Store(db, 300, 2);  // too big to share the first one's block
    ASSERT_EQ(BlockPositionOf(first, 512), BlockPositionOf(last_slot, 512));
    ASSERT_NE(BlockPositionOf(first, 512), BlockPositionOf(second, 512));
    AllocatedBlock node;
    ASSERT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kBTreeNode, &node), 0);
    RecordImageCache& copies = db.Cache().RecordImages();
    for (int32_t position : {first, second, last_slot}) copies.Put(position, kCopy, 4);

    ASSERT_EQ(FreeBlock(db.Header(), db.Cache(), node.position), 0);
    EXPECT_NE(copies.Find(first), nullptr);
    ASSERT_EQ(FreeBlock(db.Header(), db.Cache(), first), 0);
    EXPECT_EQ(copies.Find(first), nullptr);
    EXPECT_EQ(copies.Find(last_slot), nullptr);
    EXPECT_NE(copies.Find(second), nullptr);
}

TEST(StorageAllocation, BlockPositionsStayWithin28Bits) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    db.Header().SetFileEnd(kBlockPositionLimit - 512);
    EXPECT_TRUE(BlocksAvailable(db.Header(), db.Cache(), 1));
    EXPECT_FALSE(BlocksAvailable(db.Header(), db.Cache(), 2));
    AllocatedBlock last;
    ASSERT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kRecordData, &last), 0);
    EXPECT_EQ(last.position, kBlockPositionLimit - 512 + 4);
    EXPECT_EQ(GetU32(last.image - 4) >> 28, 3u);
    // The file is full: the text of -3911 says a database holds at most 256 MB.
    EXPECT_FALSE(BlocksAvailable(db.Header(), db.Cache(), 1));
    AllocatedBlock refused;
    EXPECT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kRecordData, &refused),
              kErrDbBlockFull);
    EXPECT_EQ(db.Header().FileEnd(), kBlockPositionLimit);
    // A freed block counts, and is the one handed out next.
    ASSERT_EQ(FreeBlock(db.Header(), db.Cache(), last.position), 0);
    EXPECT_TRUE(BlocksAvailable(db.Header(), db.Cache(), 1));
    EXPECT_FALSE(BlocksAvailable(db.Header(), db.Cache(), 2));
    ASSERT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kRecordData, &refused), 0);
    EXPECT_EQ(refused.position, last.position);
    db.Header().SetFileEnd(512);  // nothing of this reaches the file
}

TEST(StorageAllocation, DamagedFreeListIsRefused) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    AllocatedBlock block;
    ASSERT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kRecordData, &block), 0);
    AllocatedBlock out;
    db.Header().SetFreeHead(512);  // a block that is not free
    EXPECT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kRecordData, &out),
              kErrDbBlockInvalid);
    db.Header().SetFreeHead(4096);  // outside the file
    EXPECT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kRecordData, &out),
              kErrDbInvalidSeekPosition);
    ASSERT_EQ(FreeBlock(db.Header(), db.Cache(), 512), 0);
    PutI32(block.image, 700);  // next free not a block position
    EXPECT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kRecordData, &out),
              kErrDbInvalidSeekPosition);
    EXPECT_EQ(db.Header().FreeHead(), 512);
}

TEST(StorageAllocation, CatalogItemsGoBehindTheHeaderOrIntoAKindOneBlock) {
    {
        TestDatabase db(768);
        ASSERT_EQ(db.InitResult(), 0);
        std::vector<uint8_t> definition = Item(40, 'd');
        StoredItem stored;
        ASSERT_EQ(StoreCatalogItem(db.Header(), db.Cache(), definition.data(), 40, &stored), 0);
        EXPECT_EQ(stored.position, 512 + 256 - 40);
        EXPECT_EQ(stored.address, db.Header().Data() + 768 - 40);
        EXPECT_EQ(db.Header().FileEnd(), 768);
        // Too large for the first catalog block: a kind 1 block goes in front of the chain.
        std::vector<uint8_t> big = Item(400, 'b');
        ASSERT_EQ(StoreCatalogItem(db.Header(), db.Cache(), big.data(), 400, &stored), 0);
        EXPECT_EQ(stored.position, 768 + 4 + 764 - 400);
        EXPECT_EQ(db.Header().CatalogHead(), 772);
        std::vector<uint8_t> huge = Item(768 - 21, 'h');
        EXPECT_EQ(StoreCatalogItem(db.Header(), db.Cache(), huge.data(), 768 - 21, &stored),
                  kErrDbNotFinished);
    }
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    EXPECT_EQ(db.Header().CatalogHead(), -1);
    std::vector<uint8_t> definition = Item(40, 'd');
    StoredItem stored;
    ASSERT_EQ(StoreCatalogItem(db.Header(), db.Cache(), definition.data(), 40, &stored), 0);
    EXPECT_EQ(db.Header().CatalogHead(), 516);
    EXPECT_EQ(stored.position, 516 + 508 - 40);
    EXPECT_EQ(std::memcmp(stored.address, definition.data(), 40), 0);
}

TEST(StorageAllocation, EmptyBlockHoldsBMinus22Bytes) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    DataBlock block;
    ASSERT_GT(NewRecordDataBlock(db.Header(), db.Cache(), block, nullptr), 0);
    EXPECT_EQ(block.FreeSpace(), 512 - 22);
    std::vector<uint8_t> too_big = Item(512 - 21, 'x');
    StoredItem stored;
    EXPECT_EQ(StoreItem(db.Header(), db.Cache(), too_big.data(), 512 - 21, nullptr, nullptr,
                        &stored),
              kErrDbNotFinished);
    EXPECT_EQ(db.Header().FileEnd(), 1024);  // the refused item took no block
    EXPECT_EQ(Store(db, 512 - 22, 'y'), 516 + 0);
}

TEST(StorageAllocation, WithoutHintsTheFirstBlockThatFitsWins) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    OwnLists table;
    int32_t first = Store(db, 300, 'a', &table);   // block A
    int32_t second = Store(db, 300, 'b', &table);  // A has no room: block B in front
    ASSERT_NE(first / 512, second / 512);
    EXPECT_EQ(ListOf(db, table.room), (std::vector<int32_t>{second - 0, first - 0}));
    // B (the head) has 168 free, A 168 free; B comes first in the list.
    EXPECT_EQ(Store(db, 100, 'c', &table) / 512, second / 512);
    EXPECT_EQ(db.Header().RoomHead(), -1);  // the table keeps its own lists
}

TEST(StorageAllocation, HintsPickTheBlockThatHoldsThem) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    int32_t a = Store(db, 200, 'a');
    int32_t b = Store(db, 400, 'b');  // a new block B goes in front
    int32_t c = Store(db, 400, 'c');  // and C
    ASSERT_EQ(ListOf(db, db.Header().RoomHead()).size(), 3u);
    (void)b;
    (void)c;
    // Both hints lie in A, the last block of the list; the blocks before it merely fit.
    int32_t hints[] = {a, a + 1, 0};
    EXPECT_EQ(Store(db, 50, 'h', nullptr, hints) / 512, a / 512);
}

TEST(StorageAllocation, FullBlocksMoveToTheFullListAndComeBackAfterDeletes) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    int32_t first = Store(db, 200, 'a');
    int32_t image = first - first % 512 + 4;
    int32_t second = Store(db, 280, 'b');  // leaves 508-16-4-200-280 = 8 < 15: full
    ASSERT_EQ(second / 512, first / 512);
    EXPECT_EQ(db.Header().RoomHead(), -1);
    EXPECT_EQ(db.Header().FullHead(), image);
    ASSERT_EQ(DeleteStoredItem(db.Header(), db.Cache(), second, nullptr), 0);
    EXPECT_EQ(db.Header().FullHead(), -1);
    EXPECT_EQ(db.Header().RoomHead(), image);
    // The last delete empties the block: it leaves every list for the free list.
    ASSERT_EQ(DeleteStoredItem(db.Header(), db.Cache(), first, nullptr), 0);
    EXPECT_EQ(db.Header().RoomHead(), -1);
    EXPECT_EQ(db.Header().FreeHead(), image - 4);
    EXPECT_EQ(DeleteStoredItem(db.Header(), db.Cache(), first, nullptr),
              kErrDbInvalidSeekPosition);  // a free block is not a record data block
}

TEST(StorageAllocation, ReleasingAMiddleBlockRelinksItsNeighbours) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    int32_t a = Store(db, 300, 'a');
    int32_t b = Store(db, 300, 'b');
    int32_t c = Store(db, 300, 'c');
    auto image = [](int32_t p) { return p - p % 512 + 4; };
    ASSERT_EQ(ListOf(db, db.Header().RoomHead()),
              (std::vector<int32_t>{image(c), image(b), image(a)}));
    ASSERT_EQ(DeleteStoredItem(db.Header(), db.Cache(), b, nullptr), 0);
    EXPECT_EQ(ListOf(db, db.Header().RoomHead()), (std::vector<int32_t>{image(c), image(a)}));
    DataBlock last;
    ASSERT_EQ(LoadListBlock(db.Header(), db.Cache(), last, image(a), BlockKind::kRecordData), 0);
    EXPECT_EQ(last.Previous(), image(c));
}

TEST(StorageAllocation, CyclicListEndsWithAnError) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    int32_t a = Store(db, 480, 'a');
    DataBlock block;
    int32_t image = a - a % 512 + 4;
    ASSERT_EQ(LoadListBlock(db.Header(), db.Cache(), block, image, BlockKind::kRecordData), 0);
    // The block is nearly full but keep it on the with-room list, pointing at itself.
    db.Header().SetFullHead(-1);
    db.Header().SetRoomHead(image);
    block.SetNext(image);
    std::vector<uint8_t> bytes = Item(100, 'x');
    StoredItem stored;
    EXPECT_EQ(StoreItem(db.Header(), db.Cache(), bytes.data(), 100, nullptr, nullptr, &stored),
              kErrDbBlockInvalid);
    // A list that leads to a block of another kind is refused as well.
    AllocatedBlock node;
    ASSERT_EQ(AllocateBlock(db.Header(), db.Cache(), BlockKind::kBTreeNode, &node), 0);
    block.SetNext(node.position);
    EXPECT_EQ(StoreItem(db.Header(), db.Cache(), bytes.data(), 100, nullptr, nullptr, &stored),
              kErrDbBlockInvalid);
}

TEST(StorageAllocation, ItemsSurviveAFlushAndAFreshCache) {
    TestDatabase db(512);
    ASSERT_EQ(db.InitResult(), 0);
    std::vector<int32_t> positions;
    for (int i = 0; i < 20; ++i) positions.push_back(Store(db, 50 + i, static_cast<uint8_t>(i)));
    db.Header().MarkObjectDirty();
    ASSERT_EQ(db.Cache().FlushCache(true, false), 0);
    int32_t file_end = db.Header().FileEnd();
    EXPECT_EQ(db.FileBytes().size(), static_cast<size_t>(file_end));

    NodePool pool;
    DatabaseCache cache(pool);
    ASSERT_EQ(cache.InitCache(nullptr, db.Handle(), 512, 8 * 512), 0);
    HeaderBlock header;
    ASSERT_EQ(header.LoadRawBlockObject(cache, 0), 0);
    EXPECT_EQ(header.FileEnd(), file_end);
    for (int i = 0; i < 20; ++i) {
        int32_t p = positions[static_cast<size_t>(i)];
        DataBlock block;
        ASSERT_EQ(LoadListBlock(header, cache, block, p - p % 512 + 4, BlockKind::kRecordData),
                  0);
        EXPECT_EQ(block.ItemLength(p % 512 - 4) >= 50 + i, true);
        EXPECT_EQ(block.ItemPointer(p % 512 - 4)[0], i);
    }
    header.AttachImage(nullptr, 0);
    cache.CloseCache(false);
}

}  // namespace
}  // namespace symstore
