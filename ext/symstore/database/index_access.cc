/*
 * Reads stored records by file position for the index code, and builds shared index operations out
 * of the cursor calls that each kind implements. BuildFromTable follows the table's record chain
 * into InsertEntry, while ClearIndex and the same-key steps drive First, Next, Prev and
 * RemoveCurrent. The key-ordered operations refuse here, so a kind without key order need not
 * define them.
 */
#include "ext/symstore/database/index_access.h"

#include "common/error_codes.h"
#include "ext/symstore/database/table_object.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

int LoadRecordView(Database db, const RecordLayout& layout, int32_t position,
                   RecordBuffer& record) {
    if (position <= 0 || position >= db.header->FileEnd()) return kErrDbInvalidSeekPosition;
    return record.LoadStoredRecord(layout, *db.cache, position);
}

int StoredRecordImage(Database db, const RecordLayout& layout, int32_t position,
                      RecordBuffer& view, const uint8_t** image, int32_t* length, bool keep) {
    RecordImageCache& copies = db.cache->RecordImages();
    // A kept copy answers before the position is checked or a block is asked for.
    if ((*image = copies.Find(position, length))) return kOk;
    if (position <= 0 || position >= db.header->FileEnd()) return kErrDbInvalidSeekPosition;
    // Read in place, without a pin: the image is used before the cache is asked again.
    int rc = view.ViewStoredRecord(layout, *db.cache, position);
    if (rc < 0) return rc;
    *image = view.ConstData();
    if (length) *length = view.RecordLength();
    // While the block cache has room, every block read stays there and a copy only saves
    // finding the record in it: kept always. Once it is full, offered (Offer).
    const NodePool& pool = db.cache->Pool();
    if (keep && pool.NodeCount() < pool.MaxNodes())
        copies.Put(position, view.ConstData(), view.RecordLength());
    else if (keep)
        copies.Offer(position, view.ConstData(), view.RecordLength());
    return kOk;
}

// A failure does not stop the loop, so the remaining indexes still write their positions. An index
// without a loaded access object is passed over.
int WriteTablePendingPositions(Database db, TableObject& table) {
    int result = kOk;
    for (int32_t k = 0; k < table.IndexCount(); ++k) {
        IndexAccess* access = table.Index(k).LoadedIndexAccess();
        int rc = access ? access->WritePendingPositions(db) : kOk;
        if (rc < 0 && result == kOk) result = rc;
    }
    return result;
}

// Adds to whatever the index already holds. A failed insert does not stop the build, and the last
// such error is returned; a record that cannot be read ends it at once.
int IndexAccess::BuildFromTable(Database db, TableObject& table) {
    int result = kOk;
    RecordBuffer record;
    int32_t at = table.FirstRecord();
    // A chain longer than the table's count would be a cycle in a damaged file.
    for (int32_t steps = 0; at > 0; ++steps) {
        if (steps > table.RecordCount()) return kErrDbTableInvalid;
        int rc = LoadRecordView(db, table.Layout(), at, record);
        if (rc < 0) return rc;
        rc = InsertEntry(db, record, at);
        if (rc < 0) result = rc;
        // The first four bytes of a stored record give the position of the next; 0 or less ends
        // the chain.
        at = GetI32(record.ConstData());
    }
    return result;
}

int IndexAccess::ClearIndex(Database db, TableObject& table) {
    if (First(db) != kOk) return kOk;
    int result = kOk;
    int last;
    do {
        int32_t noted = CurrentPosition();
        last = RemoveCurrent(db, table);
        if (last < 0) {
            result = last;
            break;
        }
        // Where a removal leaves the cursor depends on the kind, so unless it still reports the
        // same position the loop starts again from the first entry. A failing First ends the loop
        // without becoming the result.
        if (CurrentPosition() != noted) last = First(db);
    } while (last == kOk && !IsEmpty());
    return result;
}

// One step decides, so entries of equal keys must lie side by side. When the keys differ the
// answer is not found, but the cursor has already moved to the neighbour.
int IndexAccess::SameKeyStep(Database db, TableObject& table, bool forward) {
    int32_t current = CurrentPosition();
    if (current <= 0) return kErrDbRecordNotFound;
    RecordBuffer here;
    int rc = LoadRecordView(db, table.Layout(), current, here);
    if (rc < 0) return rc;
    rc = forward ? Next(db) : Prev(db);
    if (rc < 0) return rc;
    RecordBuffer view;
    const uint8_t* there = nullptr;
    // The image is compared at once, before another block is asked for, so viewing it in place is
    // enough.
    rc = StoredRecordImage(db, table.Layout(), CurrentPosition(), view, &there);
    if (rc < 0) return rc;
    return here.KeysDiffer(Definition().Keys(), there) != 0 ? kErrDbRecordNotFound : kOk;
}

int IndexAccess::NextSameKey(Database db, TableObject& table) {
    return SameKeyStep(db, table, true);
}

int IndexAccess::PrevSameKey(Database db, TableObject& table) {
    return SameKeyStep(db, table, false);
}

int IndexAccess::PrevKey(Database) { return kErrDbNotAllowedHere; }
int IndexAccess::NextKey(Database) { return kErrDbNotAllowedHere; }
int IndexAccess::SeekGreaterEqual(Database, TableObject&, const RecordBuffer&) {
    return kErrDbNotAllowedHere;
}
int IndexAccess::SeekLessEqual(Database, TableObject&, const RecordBuffer&) {
    return kErrDbNotAllowedHere;
}
int IndexAccess::SeekGreater(Database, TableObject&, const RecordBuffer&) {
    return kErrDbNotAllowedHere;
}
int IndexAccess::SeekLess(Database, TableObject&, const RecordBuffer&) {
    return kErrDbNotAllowedHere;
}

}  // namespace symstore
