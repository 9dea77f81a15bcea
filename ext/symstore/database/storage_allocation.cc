/*
 * Hands out file blocks and places items in them, keeping the free-block list, the catalog chain
 * and the record block lists linked inside cached blocks. StoreItem searches the with-room lists,
 * inserts, and lets RefileDataBlock move a block that has filled up; DeleteStoredItem works the
 * other way and passes an emptied block through ReleaseDataBlock to FreeBlock. Catalog and record
 * links hold image positions, four bytes past the block start, while the free list holds block
 * positions, so the two must not be mixed.
 */
#include "ext/symstore/database/storage_allocation.h"

#include <bit>

#include "common/error_codes.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

// Block 0 holds the header, so the smallest position accepted is one block size. With 4096-byte
// blocks in a 12288-byte file, 4096 and 8192 pass, while 0, 5000 and 12288 fail.
bool IsBlockInFile(const HeaderBlock& header, int32_t block_position) {
    int32_t size = header.BlockSize();
    return block_position >= size && block_position < header.FileEnd() &&
           block_position % size == 0;
}

// No copy of a record (record_image_cache.h) may outlive the block that held it. Node and
// whole-block position sets hold no records; a record data block's records sit at its image
// position plus a slot number below its slot entries; any other kind forgets every copy.
void ForgetRecordCopies(DatabaseCache& cache, const uint8_t* block, int32_t block_position) {
    RecordImageCache& copies = cache.RecordImages();
    switch (KindOfBlock(block)) {
    case BlockKind::kBTreeNode:
    case BlockKind::kPositionSet:
    case BlockKind::kFree:
        return;
    case BlockKind::kRecordData: {
        const int32_t first = block_position + kKindWordSize;
        const int32_t slots = GetU16(block + kKindWordSize + data_block::kSlotEntries);
        for (int32_t slot = 0; slot < slots; ++slot) copies.Forget(first + slot);
        return;
    }
    default:
        copies.Clear();
    }
}

// Walks along a list stop after this many blocks: more would mean a cycle.
int32_t WalkBudget(const HeaderBlock& header) { return header.FileEnd() / header.BlockSize(); }

// One list head: the shared with-room or full list in the header, or one of a table's.
struct ListHead {
    HeaderBlock* header;
    TableBlockLists* table;  // null: the shared lists
    bool full;

    int32_t Get() const {
        if (table) return full ? table->FullListHead() : table->RoomListHead();
        return full ? header->FullHead() : header->RoomHead();
    }
    void Set(int32_t position) const {
        if (table) {
            full ? table->SetFullListHead(position) : table->SetRoomListHead(position);
            table->MarkListsDirty();
        } else {
            full ? header->SetFullHead(position) : header->SetRoomHead(position);
            header->MarkObjectDirty();
        }
    }
};

// Calls `visit` for every list head: the shared pair, then each loaded table's pair.
template <typename Visit>
void ForEachListHead(HeaderBlock& header, Visit visit) {
    visit(ListHead{&header, nullptr, false});
    visit(ListHead{&header, nullptr, true});
    TableDirectory* tables = header.Tables();
    if (!tables) return;
    for (int32_t i = 0, n = tables->LoadedTableSlots(); i < n; ++i) {
        if (TableBlockLists* table = tables->LoadedTable(i)) {
            visit(ListHead{&header, table, false});
            visit(ListHead{&header, table, true});
        }
    }
}

// Links the block's neighbours past it: next's previous = its previous, previous's next = its
// next.
int UnlinkFromNeighbours(HeaderBlock& header, DatabaseCache& cache, const DataBlock& block) {
    // Leaves the list heads and the block's own links alone: callers first move a head that names
    // this block, and PushOnList rewrites the links afterwards. Removing B from A, B, C makes A
    // the previous of C and C the next of A; at an end of the list the link is -1 and that side is
    // skipped.
    int32_t next = block.Next();
    int32_t previous = block.Previous();
    DataBlock neighbour;
    if (next > 0) {
        int rc = LoadListBlock(header, cache, neighbour, next, BlockKind::kRecordData);
        if (rc < 0) return rc;
        neighbour.SetPrevious(previous);
        neighbour.MarkObjectDirty();
    }
    if (previous > 0) {
        int rc = LoadListBlock(header, cache, neighbour, previous, BlockKind::kRecordData);
        if (rc < 0) return rc;
        neighbour.SetNext(next);
        neighbour.MarkObjectDirty();
    }
    return kOk;
}

// Puts the block at `position` at the front of the list of `head`.
int PushOnList(HeaderBlock& header, DatabaseCache& cache, DataBlock& block, int32_t position,
               const ListHead& head) {
    // The block must already be off its old list: were it still the head here, old_head would
    // equal position and the block would be linked to itself.
    int32_t old_head = head.Get();
    head.Set(position);
    block.SetNext(old_head);
    block.SetPrevious(kNoPosition);
    block.MarkObjectDirty();
    if (old_head > 0) {
        DataBlock neighbour;
        int rc = LoadListBlock(header, cache, neighbour, old_head, BlockKind::kRecordData);
        if (rc < 0) return rc;
        neighbour.SetPrevious(position);
        neighbour.MarkObjectDirty();
    }
    return kOk;
}

// Free space of an empty record data block: its image less the header and one slot entry.
int32_t EmptyRecordBlockSpace(int32_t block_size) {
    return block_size - kKindWordSize - data_block::kSlotTable - 2;
}

// Number of hints before the terminating 0, at most 8.
int32_t CountHints(const int32_t* hints) {
    // The count is tested before the element is read, so an array of eight hints needs no closing
    // 0.
    int32_t n = 0;
    if (hints)
        while (n < 8 && hints[n] != 0) ++n;
    return n;
}

}  // namespace

int LoadListBlock(HeaderBlock& header, DatabaseCache& cache, DataBlock& block, int32_t position,
                  BlockKind kind) {
    int32_t size = header.BlockSize();
    // The first catalog image follows the 512-byte header inside block 0, so its size is checked
    // here instead of a kind word: with 4096-byte blocks it must be 3584 bytes.
    if (position == header::kSize && kind == BlockKind::kCatalog) {
        if (size - header::kSize < header::kMinFirstCatalog) return kErrDbInvalidSeekPosition;
        int rc = block.LoadRawBlockObject(cache, position);
        if (rc < 0) return rc;
        return block.ImageSize() == size - header::kSize ? kOk : kErrDbBlockInvalid;
    }
    int32_t block_position = position - kKindWordSize;
    // Links name images, not blocks: with 4096-byte blocks 8196 is accepted and 8192 refused. The
    // test comes before loading so that a bad link is not passed to the cache.
    if (position % size != kKindWordSize || !IsBlockInFile(header, block_position))
        return kErrDbInvalidSeekPosition;
    int rc = block.LoadRawBlockObject(cache, position);
    if (rc < 0) return rc;
    const uint8_t* bytes = block.Block();
    if (KindOfBlock(bytes) != kind || OwnPositionOfBlock(bytes) != block_position ||
        block.ImageSize() != size - kKindWordSize)
        return kErrDbBlockInvalid;
    return kOk;
}

int AllocateBlock(HeaderBlock& header, DatabaseCache& cache, BlockKind kind, AllocatedBlock* out) {
    int32_t size = header.BlockSize();
    int32_t free_head = header.FreeHead();
    int32_t block_position;
    uint8_t* block;
    if (free_head > 0) {
        // The free block and its next link are both checked before the header changes, so an error
        // in this branch leaves the free list as it was.
        if (!IsBlockInFile(header, free_head)) return kErrDbInvalidSeekPosition;
        block = cache.FetchCacheBlock(free_head, true);
        if (!block) return kErrInsufficientMemory;
        if (KindOfBlock(block) != BlockKind::kFree || OwnPositionOfBlock(block) != free_head)
            return kErrDbBlockInvalid;
        int32_t next_free = GetI32(block + kKindWordSize);
        if (next_free != kNoPosition && !IsBlockInFile(header, next_free))
            return kErrDbInvalidSeekPosition;
        header.SetFreeHead(next_free);
        block_position = free_head;
    } else {
        // The new block's position must fit the kind word; refusing here keeps a file past
        // that size from ever being written with positions that overflow into the kind bits.
        block_position = header.FileEnd();
        if (block_position > kBlockPositionLimit - size) return kErrDbBlockFull;
        block = cache.FetchCacheBlock(block_position, false);
        if (!block) return kErrInsufficientMemory;
        header.SetFileEnd(block_position + size);
    }
    header.MarkObjectDirty();
    MarkBlockDirty(block);
    // Only the kind word is written. A reused block still has old bytes beyond it, so the callers
    // here lay out the image with InitDataBlockImage before they load it.
    PutU32(block, KindWord(kind, block_position));
    out->position = block_position + kKindWordSize;
    out->image = block + kKindWordSize;
    out->image_size = size - kKindWordSize;
    return kOk;
}

bool BlocksAvailable(HeaderBlock& header, DatabaseCache& cache, int32_t count) {
    const int32_t size = header.BlockSize();
    // Growth and free blocks are added up, as AllocateBlock can draw on both. With room to grow by
    // 2 and a count of 5, the walk must find 3 free blocks; the step limit ends it even if the
    // list loops.
    int32_t found = (kBlockPositionLimit - header.FileEnd()) / size;
    for (int32_t free = header.FreeHead(), steps = 0;
         found < count && free > 0 && IsBlockInFile(header, free) && steps < count; ++steps) {
        const uint8_t* block = cache.FetchCacheBlock(free, true);
        if (!block || KindOfBlock(block) != BlockKind::kFree) break;
        ++found;
        free = GetI32(block + kKindWordSize);
    }
    return found >= count;
}

int FreeBlock(HeaderBlock& header, DatabaseCache& cache, int32_t position) {
    int32_t block_position = BlockPositionOf(position, header.BlockSize());
    if (!IsBlockInFile(header, block_position)) return kErrDbInvalidSeekPosition;
    uint8_t* block = cache.FetchCacheBlock(block_position, true);
    if (!block) {
        // Without the block its kind and slot count cannot be read, so it is unknown which copies
        // belong to it and all are dropped.
        cache.RecordImages().Clear();
        return kErrInsufficientMemory;
    }
    // Must come before the kind word is overwritten, because the copies are found through the
    // block's present kind and slot count.
    ForgetRecordCopies(cache, block, block_position);
    ReleaseKeep(block);
    MarkBlockDirty(block);
    PutU32(block, KindWord(BlockKind::kFree, block_position));
    // Freeing block 12288 while the head is 8192 stores 8192 in bytes 4-7 and makes 12288 the
    // head. The old head is saved in the block first, or the rest of the list would be lost.
    PutI32(block + kKindWordSize, header.FreeHead());
    header.SetFreeHead(block_position);
    header.MarkObjectDirty();
    return kOk;
}

int StoreCatalogItem(HeaderBlock& header, DatabaseCache& cache, const uint8_t* image,
                     int32_t n, StoredItem* out) {
    if (!image) return kErrDbInternal;
    DataBlock block;
    int32_t position = header.CatalogHead();
    bool found = false;
    for (int32_t steps = 0; position > 0; ++steps) {
        if (steps > WalkBudget(header)) return kErrDbBlockInvalid;
        int rc = LoadListBlock(header, cache, block, position, BlockKind::kCatalog);
        if (rc < 0) return rc;
        if (block.FreeSpace() >= n) {
            found = true;
            break;
        }
        position = block.Next();
    }
    if (!found) {
        AllocatedBlock made;
        int rc = AllocateBlock(header, cache, BlockKind::kCatalog, &made);
        if (rc < 0) return rc;
        PutI32(made.image + data_block::kNext, header.CatalogHead());
        PutI32(made.image + data_block::kPrevious, kNoPosition);
        block.InitDataBlockImage(made.image, made.image_size);
        position = made.position;
        rc = block.LoadRawBlockObject(cache, position);
        if (rc < 0) return rc;
        // The head moves only after the new block has loaded, so a failed load does not leave the
        // catalog pointing at it.
        header.SetCatalogHead(position);
        header.MarkObjectDirty();
    }
    if (block.FreeSpace() < n) return kErrDbNotFinished;
    block.MarkObjectDirty();
    int32_t slot = 0;
    int rc = block.InsertItem(&slot, image, n);
    if (rc < 0) return rc;
    out->address = block.ItemPointer(slot);
    if (!out->address) return kErrDbInternal;
    out->position = position + block.SlotEntry(slot);
    return kOk;
}

int NewRecordDataBlock(HeaderBlock& header, DatabaseCache& cache, DataBlock& block,
                       TableBlockLists* table) {
    AllocatedBlock made;
    int rc = AllocateBlock(header, cache, BlockKind::kRecordData, &made);
    if (rc < 0) return rc;
    block.InitDataBlockImage(made.image, made.image_size);
    rc = block.LoadRawBlockObject(cache, made.position);
    if (rc < 0) return rc;
    // A table that keeps no lists of its own gets its new blocks on the shared list, so its
    // pointer is not passed on.
    bool own = table && table->KeepsOwnLists();
    rc = PushOnList(header, cache, block, made.position,
                    ListHead{&header, own ? table : nullptr, false});
    return rc < 0 ? rc : made.position;
}

int StoreItem(HeaderBlock& header, DatabaseCache& cache, const uint8_t* bytes, int32_t n,
              TableBlockLists* table, const int32_t* hints, StoredItem* out) {
    if (!bytes) return kErrDbInternal;
    int32_t size = header.BlockSize();
    // Refused before the search, which would otherwise add an empty block for it.
    if (n > EmptyRecordBlockSpace(size)) return kErrDbNotFinished;
    int32_t hint_count = CountHints(hints);
    int32_t blocks = header.FileEnd() / size;
    // This is log2 of the block count rounded down: 100 blocks have bit width 7, giving 6. When
    // hints are given, a block that merely has room is taken only after this many blocks were
    // passed over; otherwise a new block is added.
    int32_t visit_limit = blocks > 1 ? std::bit_width(static_cast<uint32_t>(blocks)) - 1 : 0;

    DataBlock block;
    int32_t best = kNoPosition;
    int32_t best_score = 0;
    int32_t visited = 0;
    bool done = false;
    // Runs on the table's list and then perhaps on the shared one. The best block, the visit count
    // and done carry over between the calls, while the step budget starts anew.
    auto search = [&](int32_t position) -> int {
        for (int32_t steps = 0; position > 0 && !done; ++steps) {
            if (steps > WalkBudget(header)) return kErrDbBlockInvalid;
            int rc = LoadListBlock(header, cache, block, position, BlockKind::kRecordData);
            if (rc < 0) return rc;
            int32_t free = block.FreeSpace();
            if (free >= n) {
                if (hint_count == 0) {
                    best = position;
                    best_score = 1;
                    done = true;
                    break;
                }
                int32_t score = 1;
                for (int32_t i = 0; i < hint_count; ++i) {
                    // 64-bit arithmetic keeps a very negative hint from overflowing the
                    // subtraction. For an image at 8196 and 4096-byte blocks, a hint of 8200 is at
                    // distance 4 and scores, while 12292 is at distance 4096 and does not.
                    int64_t distance = int64_t{hints[i]} - position;
                    if (distance >= 0 && distance < size) ++score;
                }
                if (free >= block.ImageSize() / 2) ++score;
                if (score > best_score) {
                    best = position;
                    best_score = score;
                }
                if (score >= hint_count) {
                    done = true;
                    break;
                }
            }
            position = block.Next();
            ++visited;
        }
        return kOk;
    };
    if (table && table->RoomListHead() > 0) {
        int rc = search(table->RoomListHead());
        if (rc < 0) return rc;
    }
    if (!done && best_score <= 1 && !(table && table->KeepsOwnLists())) {
        int rc = search(header.RoomHead());
        if (rc < 0) return rc;
    }

    bool take_best = best_score >= 2 ||
                     (best_score == 1 && (hint_count == 0 || visited >= visit_limit));
    int32_t position;
    if (take_best) {
        position = best;
        // The search may have gone on past the best block, so `block` can hold a different one by
        // now and is loaded again.
        int rc = LoadListBlock(header, cache, block, position, BlockKind::kRecordData);
        if (rc < 0) return rc;
    } else {
        position = NewRecordDataBlock(header, cache, block, table);
        if (position < 0) return position;
    }
    int32_t free_before = block.FreeSpace();
    if (free_before < n) return kErrDbNotFinished;
    block.MarkObjectDirty();
    int32_t slot = 0;
    int rc = block.InsertItem(&slot, bytes, n);
    if (rc < 0) return rc;
    out->position = position + slot;
    out->address = block.ItemPointer(slot);
    if (!out->address) return kErrDbInternal;
    // A first filter only, since RefileDataBlock decides by image size: with 4096-byte blocks this
    // calls it below 128 bytes, but the block counts as full below 4092 / 32 = 127.
    if (free_before - n < size / 32) return RefileDataBlock(header, cache, block, position, table);
    return kOk;
}

int DeleteStoredItem(HeaderBlock& header, DatabaseCache& cache, int32_t position,
                     TableBlockLists* table) {
    int32_t size = header.BlockSize();
    if (position < size || position > header.FileEnd()) return kErrDbInvalidSeekPosition;
    cache.RecordImages().Forget(position);
    // Splits the slot-form position: with 4096-byte blocks, 8199 lies in the block at 8192, whose
    // image starts at 8196, and names slot 7 - 4 = 3.
    int32_t image_position = BlockPositionOf(position, size) + kKindWordSize;
    DataBlock block;
    int rc = LoadListBlock(header, cache, block, image_position, BlockKind::kRecordData);
    if (rc == kErrDbBlockInvalid) return kErrDbInvalidSeekPosition;
    if (rc < 0) return rc;
    block.MarkObjectDirty();
    rc = block.DeleteItem(position % size - kKindWordSize);
    if (rc < 0) return rc;
    // With 4096-byte blocks, one with 512 bytes or less free stays where it is. Full means below
    // 1/32, so the gap up to 1/8 keeps a block near the limit from moving back and forth between
    // lists.
    if (block.FreeSpace() <= size / 8) return kOk;
    if (block.ItemCount() == 0) return ReleaseDataBlock(header, cache, block, image_position);
    return RefileDataBlock(header, cache, block, image_position, table);
}

int RefileDataBlock(HeaderBlock& header, DatabaseCache& cache, DataBlock& block,
                    int32_t position, TableBlockLists* table) {
    bool full = block.FreeSpace() < block.ImageSize() / 32;
    bool settled = false;
    bool was_head = false;
    TableBlockLists* owner = nullptr;
    // A block that heads the right list needs no work. One that heads the wrong list is replaced
    // there by its next block, and the list's table is remembered so that the block goes to the
    // same owner's other list. A block inside a list matches no head; it is unlinked and pushed to
    // the front, even if it was on the right list already.
    ForEachListHead(header, [&](const ListHead& head) {
        if (settled || was_head || head.Get() != position) return;
        if (head.full == full) {
            settled = true;
            return;
        }
        head.Set(block.Next());
        owner = head.table;
        was_head = true;
    });
    if (settled) return kOk;
    int rc = UnlinkFromNeighbours(header, cache, block);
    if (rc < 0) return rc;
    TableBlockLists* destination = owner;
    // With no owning table found among the heads, the caller's table decides; if that is null or
    // keeps no lists of its own, the block goes to a shared list.
    if (!destination && table && table->KeepsOwnLists()) destination = table;
    return PushOnList(header, cache, block, position, ListHead{&header, destination, full});
}

int ReleaseDataBlock(HeaderBlock& header, DatabaseCache& cache, DataBlock& block,
                     int32_t position) {
    // Heads and neighbours are moved past the block before it is freed, because afterwards it
    // carries kind 0 and a list walk that reached it would fail with kErrDbBlockInvalid.
    ForEachListHead(header, [&](const ListHead& head) {
        if (head.Get() == position) head.Set(block.Next());
    });
    int rc = UnlinkFromNeighbours(header, cache, block);
    if (rc < 0) return rc;
    return FreeBlock(header, cache, position);
}

}  // namespace symstore
