#include "ext/symstore/database/table_records.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <vector>

#include "common/error_codes.h"
#include "ext/symstore/blocks/block_kind.h"
#include "ext/symstore/database/btree_index.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

constexpr int32_t kMaxHints = 19;
// The blocks one insert can take: its record's block and, for each index, a B-tree split up to
// a new root and the position sets of its key, with room to spare.
constexpr int32_t kInsertBlockReserve = 64;
constexpr int32_t kClusterHints = 12;
// An update stays in place when the record shrinks by at most this much.
constexpr int32_t kInPlaceShrink = 64;

int32_t NextLink(const uint8_t* record) { return GetI32(record); }
int32_t PreviousLink(const uint8_t* record) { return GetI32(record + 4); }

void SetTableField(TableObject& table, int32_t offset, int32_t value) {
    PutI32(table.Data() + offset, value);
}

// Sets one link (next at 0, previous at 4) of the stored record at `position`.
int SetStoredLink(Database db, TableObject& table, int32_t position, int32_t link,
                  int32_t value) {
    if (position <= 0) return kOk;
    RecordBuffer stored;
    int rc = LoadRecordView(db, table.Layout(), position, stored);
    if (rc < 0) return rc;
    PutI32(stored.Data() + link, value);
    stored.MarkObjectDirty();
    db.cache->RecordImages().SetLink(position, link, value);
    return kOk;
}

// A fixed slot of a kind 2 block that the free list leads to must be one.
bool IsFreeSlot(Database db, int32_t slot, int32_t length) {
    int32_t size = db.header->BlockSize();
    int32_t block = BlockPositionOf(slot, size);
    if (block < size || block >= db.header->FileEnd()) return false;
    int32_t offset = slot - block - kKindWordSize;
    if (offset < 0 || offset % length != 0 || slot - block + length > size) return false;
    uint8_t* bytes = db.cache->FetchCacheBlock(block, true);
    return bytes && KindOfBlock(bytes) == BlockKind::kTableStorage &&
           OwnPositionOfBlock(bytes) == block;
}

// Places a record of a table without variable fields in a free slot, or a new kind 2 block
// cut into slots whose spares go on the free list.
int PlaceFixedRecord(Database db, TableObject& table, const RecordBuffer& record,
                     int32_t* position) {
    int32_t length = record.RecordLength();
    int32_t head = table.FreeSlotHead();
    int32_t slot;
    if (head > 0) {
        if (!IsFreeSlot(db, head, length)) return kErrDbInvalidSeekPosition;
        uint8_t* block = db.cache->FetchCacheBlock(BlockPositionOf(head, db.header->BlockSize()), true);
        if (!block) return kErrInsufficientMemory;
        uint8_t* bytes = block + (head % db.header->BlockSize());
        SetTableField(table, table_image::kFreeSlots, GetI32(bytes));
        MarkBlockDirty(block);
        std::memcpy(bytes, record.ConstData(), static_cast<size_t>(length));
        slot = head;
    } else {
        AllocatedBlock made;
        int rc = AllocateBlock(*db.header, *db.cache, BlockKind::kTableStorage, &made);
        if (rc < 0) return rc;
        int32_t slots = made.image_size / length;
        if (slots < 1) return kErrDbRecordTooLarge;
        int32_t free_head = table.FreeSlotHead();
        for (int32_t i = 1; i < slots; ++i) {
            PutI32(made.image + i * length, free_head);
            free_head = made.position + i * length;
        }
        SetTableField(table, table_image::kFreeSlots, free_head);
        std::memcpy(made.image, record.ConstData(), static_cast<size_t>(length));
        slot = made.position;
    }
    *position = slot;
    return kOk;
}

// Frees the storage of a record that is in no chain and no index yet.
void FreeUnlinkedRecord(Database db, TableObject& table, int32_t position) {
    db.cache->RecordImages().Forget(position);
    if (table.Layout().VariableCount() > 0) {
        DeleteStoredItem(*db.header, *db.cache, position, &table);
        return;
    }
    RecordBuffer stored;
    if (LoadRecordView(db, table.Layout(), position, stored) < 0) return;
    PutI32(stored.Data(), table.FreeSlotHead());
    stored.MarkObjectDirty();
    SetTableField(table, table_image::kFreeSlots, position);
}

// -3900 when a unique index holds the record's key at another position than `except`.
int CheckUniqueKeys(Database db, TableObject& table, const RecordBuffer& record,
                    int32_t except) {
    for (int32_t i = 0; i < table.IndexCount(); ++i) {
        IndexDefinition& index = table.Index(i);
        if (index.Flags() & index_flags::kDuplicates) continue;
        IndexAccess* access = index.GetIndexAccess(db, table);
        if (!access) continue;
        if (access->Search(db, record, -1, 0) == kOk && access->CurrentPosition() != except)
            return kErrDbKeyExists;
    }
    return kOk;
}

}  // namespace

int32_t InsertBlockReserve(Database db) {
    const PendingAllowance& held = db.cache->PendingPositionAllowance();
    const int64_t block_size = db.header->BlockSize();
    return int32_t(kInsertBlockReserve + held.lists +
                   (2 * held.used + block_size - 1) / block_size);
}

int ReadRecordAt(Database db, TableObject& table, int32_t position, RecordBuffer& record) {
    if (position < 1) return kErrDbRecordNotFound;
    RecordBuffer view;
    const uint8_t* image = nullptr;
    int32_t length = 0;
    // A record read is kept: lookups read the records of the names asked for most again and
    // again, and a copy serves them without their block (the oldest copies make room).
    int rc = StoredRecordImage(db, table.Layout(), position, view, &image, &length, true);
    if (rc < 0) return rc;
    rc = record.BindRecordBuffer(&table.Layout());
    if (rc < 0) return rc;
    table.SetCurrentPosition(position);
    return record.SetImageBytes(image, length);
}

int InsertTableRecord(Database db, TableObject& table, RecordBuffer& record) {
    if (!BlocksAvailable(*db.header, *db.cache, InsertBlockReserve(db))) return kErrDbBlockFull;
    std::vector<int32_t> hints = {table.FirstRecord(), table.LastRecord()};
    // The last record's link to the new one is set after the index searches: the table slot
    // of its copy, which that sets too, is fetched meanwhile.
    db.cache->RecordImages().PrefetchSlot(table.LastRecord());
    int rc = record.CheckRequiredFields();
    if (rc < 0) return rc;
    // Indexes whose cursor already stands where the record's key goes: searching for the key
    // with the record's new position lands on the same entry (no entry refers to a position
    // that is not stored yet), and storing the record changes no index, so the insert below
    // uses that cursor instead of searching again.
    // A table holds at most kMaxIndexes indexes (a definition with more is refused).
    std::bitset<table_image::kMaxIndexes> searched;
    int32_t indexes = std::min(table.IndexCount(), table_image::kMaxIndexes);
    for (int32_t i = 0; i < indexes; ++i) {
        IndexDefinition& index = table.Index(i);
        IndexAccess* access = index.GetIndexAccess(db, table);
        if (!access) continue;
        if (!(index.Flags() & index_flags::kDuplicates)) {
            rc = access->Search(db, record, -1, 0);
            if (rc == kOk) return kErrDbKeyExists;
            searched[i] = rc >= -1 || rc == kErrDbRecordNotFound;
        }
        if ((index.Flags() & index_flags::kClustering) &&
            static_cast<int32_t>(hints.size()) < kMaxHints) {
            if (!searched[i]) {
                rc = access->Search(db, record, -1, 0);
                searched[i] = rc >= -1 || rc == kErrDbRecordNotFound;
            }
            int32_t near[kClusterHints];
            int n = access->NeighbourPositions(db, near, kClusterHints);
            hints.insert(hints.end(), near, near + n);
        }
    }
    int32_t old_last = table.LastRecord();
    PutI32(record.Data(), kNoPosition);
    PutI32(record.Data() + 4, old_last > 0 ? old_last : kNoPosition);
    int32_t position = 0;
    if (table.Layout().VariableCount() == 0) {
        rc = PlaceFixedRecord(db, table, record, &position);
    } else {
        for (int32_t& hint : hints)
            if (hint < 0) hint = 0;
        std::erase(hints, 0);
        hints.push_back(0);
        StoredItem stored;
        rc = StoreItem(*db.header, *db.cache, record.ConstData(), record.RecordLength(), &table,
                       hints.data(), &stored);
        position = stored.position;
    }
    if (rc < 0) return rc;
    if (old_last < 1) {
        SetTableField(table, table_image::kFirstRecord, position);
    } else {
        rc = SetStoredLink(db, table, old_last, 0, position);
        if (rc < 0) {
            FreeUnlinkedRecord(db, table, position);  // not counted, not chained: storage only
            return rc;
        }
    }
    SetTableField(table, table_image::kRecordCount, table.RecordCount() + 1);
    SetTableField(table, table_image::kLastRecord, position);
    table.SetCurrentPosition(position);
    int answer = kOk;
    // The leading bytes of the record that comparisons of the indexes it is now a key record
    // of read (-1: none): searches soon compare keys with it, so the record is kept as stored,
    // whole or (when too long for a whole copy) those bytes.
    int32_t key_bytes = -1;
    for (int32_t i = 0; i < table.IndexCount(); ++i) {
        IndexAccess* access = table.Index(i).GetIndexAccess(db, table);
        if (!access) {
            DeleteRecordAt(db, table, position);
            return kErrDbUpdateIndex;
        }
        if (i >= indexes || !searched[i]) {
            rc = access->Search(db, record, position, 0);
            if (rc < -1 && rc != kErrDbRecordNotFound) {
                DeleteRecordAt(db, table, position);
                return rc;
            }
        }
        if (access->CursorStandsOn(position)) {
            answer = kErrDbKeyExists;
            continue;
        }
        rc = access->InsertEntry(db, record, position);
        if (rc < 0) {
            DeleteRecordAt(db, table, position);
            return rc;
        }
        IndexDefinition& index = table.Index(i);
        if (access->InsertMadeKeyRecord())
            key_bytes = std::max(key_bytes, record.KeyBytesEnd(index.Keys(), record.ConstData(),
                                                               record.RecordLength()));
        if (index.KindCode() == static_cast<int32_t>(IndexKind::kBTreeHash) &&
            table.RecordCount() >= index.SizeValue()) {
            // Grown to its size: the index becomes a stored B-tree. A failed conversion keeps
            // the hash index and reports the error; the record stays.
            rc = ConvertToBTree(db, table, index);
            table.MarkObjectDirty();
            if (rc < 0) return rc;
            index.DropIndexAccess();
            if (!index.GetIndexAccess(db, table)) return kErrDbUpdateIndex;
        }
    }
    if (key_bytes >= 0) {
        // Whole when it fits: a lookup of the key reads that record first.
        const int32_t length = record.RecordLength();
        db.cache->RecordImages().PutLeading(
            position, record.ConstData(), length,
            length <= RecordImageCache::kImageBytes ? length : key_bytes);
    }
    table.MarkObjectDirty();
    return answer;
}

int DeleteRecordAt(Database db, TableObject& table, int32_t position) {
    db.cache->RecordImages().Forget(position);
    RecordBuffer stored;
    int rc = LoadRecordView(db, table.Layout(), position, stored);
    if (rc < 0) return rc;
    uint8_t* block = stored.Block();
    KeepBlock(block);
    stored.MarkObjectDirty();
    table.MarkObjectDirty();
    int answer = kOk;
    for (int32_t i = 0; i < table.IndexCount(); ++i) {
        IndexAccess* access = table.Index(i).GetIndexAccess(db, table);
        if (!access) {
            answer = kErrDbUpdateIndex;
            continue;
        }
        rc = LoadRecordView(db, table.Layout(), position, stored);
        if (rc < 0) {
            answer = rc;
            continue;
        }
        access->Search(db, stored, position, 1);
        if (access->CurrentPosition() != position) {
            answer = kErrDbRecordNotFound;
            continue;
        }
        rc = access->RemoveCurrent(db, table);
        if (rc < 0) answer = rc;
    }
    int32_t next = NextLink(stored.ConstData());
    int32_t previous = PreviousLink(stored.ConstData());
    if (table.FirstRecord() == position) SetTableField(table, table_image::kFirstRecord, next);
    if (table.LastRecord() == position) SetTableField(table, table_image::kLastRecord, previous);
    if ((rc = SetStoredLink(db, table, next, 4, previous)) < 0) answer = rc;
    if ((rc = SetStoredLink(db, table, previous, 0, next)) < 0) answer = rc;
    ReleaseKeep(block);
    if (table.Layout().VariableCount() > 0) {
        stored.AttachImage(nullptr, 0);
        if ((rc = DeleteStoredItem(*db.header, *db.cache, position, &table)) < 0) answer = rc;
    } else {
        PutI32(stored.Data() + 4, kNoPosition);
        PutI32(stored.Data(), table.FreeSlotHead());
        SetTableField(table, table_image::kFreeSlots, position);
    }
    SetTableField(table, table_image::kRecordCount, table.RecordCount() - 1);
    table.SetCurrentPosition(next);
    return answer;
}

int UpdateRecordAt(Database db, TableObject& table, int32_t position, RecordBuffer& record,
                   bool check_keys) {
    RecordBuffer stored;
    int rc = LoadRecordView(db, table.Layout(), position, stored);
    if (rc < 0) return rc;
    int32_t old_length = stored.RecordLength();
    int32_t new_length = record.RecordLength();
    bool fits = new_length <= old_length && old_length - new_length <= kInPlaceShrink;
    if (fits && check_keys) {
        for (int32_t i = 0; i < table.IndexCount() && fits; ++i)
            fits = record.KeysDiffer(table.Index(i).Keys(), stored.ConstData()) == 0;
    }
    if (fits) {
        db.cache->RecordImages().Forget(position);
        int32_t next = NextLink(stored.ConstData());
        int32_t previous = PreviousLink(stored.ConstData());
        std::memcpy(stored.Data(), record.ConstData(), static_cast<size_t>(new_length));
        PutI32(stored.Data(), next);
        PutI32(stored.Data() + 4, previous);
        stored.MarkObjectDirty();
        return kOk;
    }
    // Unique keys first, so that a clash never costs the old record.
    rc = CheckUniqueKeys(db, table, record, position);
    if (rc < 0) return rc;
    std::vector<uint8_t> old(stored.ConstData(), stored.ConstData() + old_length);
    stored.AttachImage(nullptr, 0);
    rc = DeleteRecordAt(db, table, position);
    if (rc < 0) return rc;
    rc = InsertTableRecord(db, table, record);
    if (rc < 0 && rc != kErrDbKeyExists) {
        RecordBuffer restore;
        if (restore.BindRecordBuffer(&table.Layout()) == kOk &&
            restore.SetImageBytes(old.data(), old_length) == kOk)
            InsertTableRecord(db, table, restore);
    }
    return rc;
}

}  // namespace symstore
