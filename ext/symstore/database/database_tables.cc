/*
 * Carries out table, record and index operations on an open database file, handing storage to the
 * catalog, cache, record and index layers. Tables form a doubly linked chain in the file, with its
 * two ends held by the database and a directory entry for each table. Reads go through ReadAt,
 * which moves the table's current position, and updates and deletes then act on that position. An
 * index access keeps its own position, so an index move is followed by a record read that brings
 * the table to the same place. Changes are refused on a read-only database before anything is
 * touched.
 */
#include "ext/symstore/database/database_tables.h"

#include "common/error_codes.h"
#include "ext/symstore/database/btree_node.h"
#include "ext/symstore/database/storage_allocation.h"
#include "ext/symstore/database/table_records.h"
#include "ext/symstore/le_bytes.h"

using namespace ::common;
using namespace ::platform;

namespace symstore {

namespace {

// Writes only the bytes; the caller must also call MarkObjectDirty, once after a group of words is
// enough.
void SetTableWord(TableObject& table, int32_t offset, int32_t value) {
    PutI32(table.Data() + offset, value);
}

// Reads the record at `position`, which becomes the table's current position even when there
// is no record there.
int ReadAt(DatabaseFile& db, TableObject& table, int32_t position, RecordBuffer& record) {
    table.SetCurrentPosition(position);
    return ReadRecordAt(DatabaseOf(db), table, position, record);
}

// The next (link 0) or previous (link 4) record of the one at the table's current position.
int ReadLinked(DatabaseFile& db, TableObject* table, RecordBuffer& record, int32_t link) {
    if (!table) return kErrDbInvalidTable;
    int32_t current = table->CurrentPosition();
    // With no current record, a step forward starts at the first record and a step back at the
    // last. A walk that runs off an end leaves a position of 0 or below, so the next step begins
    // again from that side.
    if (current <= 0)
        return ReadAt(db, *table, link == 0 ? table->FirstRecord() : table->LastRecord(), record);
    RecordBuffer here;
    // The links are read through a separate view, so a failed load leaves both the caller's record
    // and the table's current position as they were.
    int rc = LoadRecordView(DatabaseOf(db), table->Layout(), current, here);
    if (rc < 0) return rc;
    return ReadAt(db, *table, GetI32(here.ConstData() + link), record);
}

// The room an insert keeps back grows with the positions the indexes hold in memory. When the
// file near its size limit no longer has that room, those positions go into their chains
// first (written, they need nothing more), so that an insert is refused only for want of its
// own room while a flush still finds all it needs.
int WriteHeldPositionsNearTheLimit(DatabaseFile& db) {
    // With no held positions there is nothing to write, so the room in the file is not even worked
    // out.
    if (db.Cache().PendingPositionAllowance().lists == 0 ||
        BlocksAvailable(db, db.Cache(), InsertBlockReserve(DatabaseOf(db))))
        return kOk;
    return db.WriteIndexPendingPositions();
}

int CheckIndex(TableObject* table, IndexDefinition* index) {
    if (!table) return kErrDbInvalidTable;
    if (!index) return kErrDbInvalidIndex;
    // The match is by address: a copy of an index definition is refused even when its contents are
    // the same.
    for (int32_t i = 0; i < table->IndexCount(); ++i)
        if (&table->Index(i) == index) return kOk;
    return kErrDbIndexNotOfTable;
}

// The record at the index's current position.
int ReadIndexCurrent(DatabaseFile& db, TableObject& table, IndexAccess& access,
                     RecordBuffer& record) {
    // Tested before ReadAt, so an index without a position does not disturb the table's current
    // position.
    int32_t position = access.CurrentPosition();
    if (position <= 0) return kErrDbInvalidSeekPosition;
    return ReadAt(db, table, position, record);
}

}  // namespace

// The order matters: the definition is stored first to learn its position, then linked into the
// chain, then its indexes are built, and the directory entry comes last because OpenTable finds
// the table through it.
int CreateTable(DatabaseFile& db, TableObject& definition) {
    if (db.IsReadOnly()) return kErrDbReadOnly;
    Database d = DatabaseOf(db);
    if (db.FindTable(d, definition.Name()) >= 0) return kErrDbTableExists;
    StoredItem stored;
    int rc = StoreCatalogItem(db, db.Cache(), definition.ConstData(), definition.Size(), &stored);
    if (rc < 0) return rc;
    // The words below are written to the table loaded from its stored position, not to the
    // caller's definition.
    TableObject table;
    rc = table.LoadBlockObject(db.Cache(), stored.position);
    if (rc < 0) return rc;
    // The new table goes to the end of the chain. With tables at 100 and 200 and the new one at
    // 300, its previous link becomes 200, the next link of 200 becomes 300, and the last table
    // becomes 300. In an empty chain it becomes the first table as well.
    int32_t last = db.LastTable();
    SetTableWord(table, table_image::kNext, kNoPosition);
    SetTableWord(table, table_image::kPrevious, last > 0 ? last : kNoPosition);
    // The caller's definition may hold any values here, so these words are reset for the table to
    // start with no records and no reusable slots.
    SetTableWord(table, table_image::kFreeSlots, kNoPosition);
    SetTableWord(table, table_image::kRecordCount, 0);
    SetTableWord(table, table_image::kFirstRecord, kNoPosition);
    SetTableWord(table, table_image::kLastRecord, kNoPosition);
    table.SetCurrentPosition(kNoPosition);
    table.MarkObjectDirty();
    if (last > 0) {
        TableObject previous;
        rc = previous.LoadBlockObject(db.Cache(), last);
        if (rc < 0) return rc;
        SetTableWord(previous, table_image::kNext, stored.position);
        previous.MarkObjectDirty();
    } else {
        db.SetFirstTable(stored.position);
    }
    db.SetLastTable(stored.position);
    db.MarkObjectDirty();
    for (int32_t i = 0; i < table.IndexCount(); ++i) {
        IndexDefinition& index = table.Index(i);
        // Only a plain B-tree gets its structure now; the two hash kinds are accepted with nothing
        // built here, and any other code ends the call with an error.
        switch (static_cast<IndexKind>(index.KindCode())) {
        case IndexKind::kBTree:
            rc = CreateBTree(d, index);
            if (rc < 0) return rc;
            break;
        case IndexKind::kHashTable:
        case IndexKind::kBTreeHash:
            break;
        default:
            return kErrDbNotFinished;
        }
    }
    rc = db.AddTableEntry(table, stored.position);
    if (rc < 0) return rc;
    return OpenTable(db, definition.Name()) ? kOk : kErrDbOpenTable;
}

// Finds the directory's table object and loads its definition block again on each call. An unknown
// name, a failed write and a failed load all give null, so the caller cannot tell them apart.
TableObject* OpenTable(DatabaseFile& db, std::string_view name) {
    int i = db.FindTable(DatabaseOf(db), name);
    if (i < 0) return nullptr;
    TableObject* table = db.TableAt(i);
    // Held index positions are written before the definition is loaded again; a read-only database
    // skips this write.
    if (!table || (!db.IsReadOnly() && WriteTablePendingPositions(DatabaseOf(db), *table) < 0) ||
        table->LoadBlockObject(db.Cache(), db.DirectoryEntry(i)) < 0)
        return nullptr;
    // DropTable calls ReleaseKeep on this same block when the table goes.
    KeepBlock(table->Block());
    return table;
}

// Takes the table apart from the inside out: index contents, then records from last to first, then
// the chain links, and finally the directory entry, whose number is needed until the end. A name
// that is not found returns the negative code of FindTable.
int DropTable(DatabaseFile& db, std::string_view name) {
    if (db.IsReadOnly()) return kErrDbReadOnly;
    Database d = DatabaseOf(db);
    int i = db.FindTable(d, name);
    if (i < 0) return i;
    TableObject* table = OpenTable(db, name);
    if (!table) return kErrDbOpenTable;
    for (int32_t k = 0; k < table->IndexCount(); ++k) {
        // Clearing needs a working access to the index, which is let go only once its contents are
        // gone.
        IndexAccess* access = table->Index(k).GetIndexAccess(d, *table);
        if (!access) return kErrDbUpdateIndex;
        int rc = access->ClearIndex(d, *table);
        if (rc < 0) return rc;
        table->Index(k).DropIndexAccess();
    }
    RecordBuffer record;
    // Bounds the walk, so that a chain of previous links that loops ends in kErrDbTableInvalid
    // instead of running forever. With 2 recorded, the budget starts at 3 and a fifth turn fails.
    int32_t budget = table->RecordCount() + 1;
    for (int32_t at = table->LastRecord(); at > 0; --budget) {
        if (budget < 0) return kErrDbTableInvalid;
        int rc = LoadRecordView(d, table->Layout(), at, record);
        if (rc < 0) return rc;
        // Saved first, because the record may no longer exist after the steps below.
        int32_t previous = GetI32(record.ConstData() + 4);
        // Records with variable fields are stored items of their own and are deleted as such;
        // fixed ones are slots that go onto the table's free list.
        if (table->Layout().VariableCount() > 0) {
            // The view is detached first, so it does not point into the item while that is being
            // deleted.
            record.AttachImage(nullptr, 0);
            if ((rc = DeleteStoredItem(db, db.Cache(), at, table)) < 0) return rc;
        } else {
            db.Cache().RecordImages().Forget(at);
            // Pushes the slot onto the free list through its first word. If the list starts at 500
            // and this record is at 800, the word at 800 becomes 500 and the list then starts at
            // 800.
            PutI32(record.Data(), table->FreeSlotHead());
            record.MarkObjectDirty();
            SetTableWord(*table, table_image::kFreeSlots, at);
        }
        at = previous;
    }
    SetTableWord(*table, table_image::kRecordCount, 0);
    SetTableWord(*table, table_image::kFirstRecord, kNoPosition);
    SetTableWord(*table, table_image::kLastRecord, kNoPosition);
    table->SetCurrentPosition(kNoPosition);
    // Out of the table chain.
    int32_t position = db.DirectoryEntry(i);
    // Position and links are taken before ReleaseKeep, since the block need not stay in the cache
    // after it.
    int32_t next = GetI32(table->ConstData() + table_image::kNext);
    int32_t previous = GetI32(table->ConstData() + table_image::kPrevious);
    table->MarkObjectDirty();
    ReleaseKeep(table->Block());
    TableObject neighbour;
    // Joins the two neighbours. When 200 is dropped from 100, 200, 300, the next link of 100
    // becomes 300 and the previous link of 300 becomes 100.
    if (previous > 0 && neighbour.LoadBlockObject(db.Cache(), previous) == kOk) {
        SetTableWord(neighbour, table_image::kNext, next);
        neighbour.MarkObjectDirty();
    }
    if (next > 0 && neighbour.LoadBlockObject(db.Cache(), next) == kOk) {
        SetTableWord(neighbour, table_image::kPrevious, previous);
        neighbour.MarkObjectDirty();
    }
    neighbour.AttachImage(nullptr, 0);
    // A table at an end of the chain hands that end to its neighbour; a sole table hands on its
    // empty links at both ends.
    if (db.FirstTable() == position) db.SetFirstTable(next);
    if (db.LastTable() == position) db.SetLastTable(previous);
    db.MarkObjectDirty();
    return db.RemoveTableEntry(i);
}

int InsertRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record) {
    if (db.IsReadOnly()) return kErrDbReadOnly;
    if (!table) return kErrDbInvalidTable;
    // Done before the insert changes anything, so a failure here leaves the records as they were.
    const int rc = WriteHeldPositionsNearTheLimit(db);
    if (rc < 0) return rc;
    table->NoteRecordChange();
    return InsertTableRecord(DatabaseOf(db), *table, record);
}

// The record changed is the one last reached by a read or an index move, since both set the
// table's current position. The same room check as for an insert runs first.
int UpdateCurrentRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record,
                        bool check_keys) {
    if (db.IsReadOnly()) return kErrDbReadOnly;
    if (!table) return kErrDbInvalidTable;
    const int rc = WriteHeldPositionsNearTheLimit(db);
    if (rc < 0) return rc;
    table->NoteRecordChange();
    return UpdateRecordAt(DatabaseOf(db), *table, table->CurrentPosition(), record, check_keys);
}

int DeleteCurrentRecord(DatabaseFile& db, TableObject* table) {
    if (db.IsReadOnly()) return kErrDbReadOnly;
    if (!table) return kErrDbInvalidTable;
    // Refused before NoteRecordChange, so a call without a current record does not count as a
    // change.
    if (table->CurrentPosition() <= 0) return kErrDbInvalidSeekPosition;
    table->NoteRecordChange();
    return DeleteRecordAt(DatabaseOf(db), *table, table->CurrentPosition());
}

// In an empty table the missing position still becomes the current one, so a following
// ReadNextTableRecord starts from the first record again.
int ReadFirstTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record) {
    if (!table) return kErrDbInvalidTable;
    return ReadAt(db, *table, table->FirstRecord(), record);
}

int ReadLastTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record) {
    if (!table) return kErrDbInvalidTable;
    return ReadAt(db, *table, table->LastRecord(), record);
}

int ReadNextTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record) {
    return ReadLinked(db, table, record, 0);
}

int ReadPrevTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record) {
    return ReadLinked(db, table, record, 4);
}

int ReadCurrentTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record) {
    if (!table) return kErrDbInvalidTable;
    return ReadAt(db, *table, table->CurrentPosition(), record);
}

int IndexNavigate(DatabaseFile& db, TableObject* table, IndexDefinition* index, IndexMove move,
                  const RecordBuffer* key, RecordBuffer& record) {
    int rc = CheckIndex(table, index);
    if (rc < 0) return rc;
    Database d = DatabaseOf(db);
    IndexAccess* access = index->GetIndexAccess(d, *table);
    if (!access) return kErrDbOpenIndex;
    // Relies on the order of IndexMove: every move from kSeekGreaterEqual on needs a key. A new
    // move without a key must be placed before it.
    bool keyed = move >= IndexMove::kSeekGreaterEqual;
    if (keyed && !key) return kErrDbInternal;
    switch (move) {
    case IndexMove::kFirst: rc = access->First(d); break;
    case IndexMove::kLast: rc = access->Last(d); break;
    case IndexMove::kPrev: rc = access->Prev(d); break;
    case IndexMove::kNext: rc = access->Next(d); break;
    case IndexMove::kNextEqual: rc = access->NextSameKey(d, *table); break;
    case IndexMove::kPrevEqual: rc = access->PrevSameKey(d, *table); break;
    case IndexMove::kPrevKey: rc = access->PrevKey(d); break;
    case IndexMove::kNextKey: rc = access->NextKey(d); break;
    case IndexMove::kSeekGreaterEqual: rc = access->SeekGreaterEqual(d, *table, *key); break;
    case IndexMove::kSeekLessEqual: rc = access->SeekLessEqual(d, *table, *key); break;
    case IndexMove::kSeekGreater: rc = access->SeekGreater(d, *table, *key); break;
    case IndexMove::kSeekLess: rc = access->SeekLess(d, *table, *key); break;
    }
    // Only codes below -1 are errors here. A result of -1 goes on to ReadIndexCurrent, where the
    // position left by the move decides between a record and kErrDbInvalidSeekPosition.
    if (rc < -1) return rc;
    return ReadIndexCurrent(db, *table, *access, record);
}

int IndexCurrentRecord(DatabaseFile& db, TableObject* table, IndexDefinition* index,
                       RecordBuffer& record) {
    int rc = CheckIndex(table, index);
    if (rc < 0) return rc;
    IndexAccess* access = index->GetIndexAccess(DatabaseOf(db), *table);
    if (!access) return kErrDbOpenIndex;
    // An index with no position is reported as a record not found, not as the invalid seek
    // position that ReadIndexCurrent would give.
    if (access->CurrentPosition() <= 0) return kErrDbRecordNotFound;
    return ReadIndexCurrent(db, *table, *access, record);
}

int IndexFindRecord(DatabaseFile& db, TableObject* table, IndexDefinition* index,
                    const RecordBuffer& key, RecordBuffer& record) {
    int rc = CheckIndex(table, index);
    if (rc < 0) return rc;
    Database d = DatabaseOf(db);
    IndexAccess* access = index->GetIndexAccess(d, *table);
    if (!access) return kErrDbOpenIndex;
    rc = access->Search(d, key, 0, 0);
    // Only 0 is a match. Both -1 and positive results mean the key is absent, and -1 must be
    // tested before the general error check below.
    if (rc == -1 || rc > 0) return kErrDbRecordNotFound;
    if (rc < 0) return rc;
    return ReadIndexCurrent(db, *table, *access, record);
}

int FindIndexKey(DatabaseFile& db, TableObject* table, IndexDefinition* index,
                 const RecordBuffer& key) {
    int rc = CheckIndex(table, index);
    if (rc < 0) return rc;
    Database d = DatabaseOf(db);
    IndexAccess* access = index->GetIndexAccess(d, *table);
    if (!access) return kErrDbOpenIndex;
    // Returns the search result untouched and reads no record, so the table's current position is
    // not moved here.
    return access->Search(d, key, -1, 0);
}

// Positions and error codes share the return value, so callers must check for a negative result. A
// null index asks for the table's own position.
int32_t IndexCurrentPosition(DatabaseFile& db, TableObject* table, IndexDefinition* index) {
    if (!table) return kErrDbInvalidTable;
    if (!index) return table->CurrentPosition();
    int rc = CheckIndex(table, index);
    if (rc < 0) return rc;
    IndexAccess* access = index->GetIndexAccess(DatabaseOf(db), *table);
    if (!access) return kErrDbOpenIndex;
    return access->CurrentPosition();
}

}  // namespace symstore
