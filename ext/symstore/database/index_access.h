// IndexAccess: what every kind of index offers the table's record operations and the
// navigation: a cursor over the index's entries (one per record, ordered by key where the kind
// is ordered) with search, steps, insert and remove. Answers: 0 for success, -3901 when the
// cursor has nowhere to go, other negative codes for errors.
//
// The operations, in the numbering the design gives them:
//   1 Attach  2 (nothing)  3 CurrentPosition  4 IsEmpty  5 NeighbourPositions
//   6 BuildFromTable  7 ClearIndex  8 InsertEntry  9 RemoveCurrent  10 Search
//   11 First  12 Last  13 Prev  14 Next  15 NextSameKey  16 PrevSameKey
//   17 PrevKey  18 NextKey  19 SeekGreaterEqual  20 SeekLessEqual  21 SeekGreater  22 SeekLess
// This base gives 6, 7, 15 and 16 for every kind, and -3920 for the key-ordered 17-22.
#pragma once

#include <cstdint>

#include "ext/symstore/blocks/block_cache.h"
#include "ext/symstore/database/database_header.h"
#include "ext/symstore/database/index_definition.h"
#include "ext/symstore/database/record_buffer.h"

namespace symstore {

class TableObject;

// The open database an operation works on.
struct Database {
    HeaderBlock* header;
    DatabaseCache* cache;
};

// Binds `record` to the table's layout as a view of the stored record at `position`.
int LoadRecordView(Database db, const RecordLayout& layout, int32_t position,
                   RecordBuffer& record);
// The bytes of the stored record at `position` (*length of them when given): its kept copy
// (record_image_cache.h), else the record viewed in `view` for reading only
// (RecordBuffer::ViewStoredRecord), which is then kept when `keep` is set: always while the
// block cache has room, else offered to the copies (RecordImageCache::Offer: once they are
// full, only some are kept). Valid until the
// database's cache is asked for another block, and while the database changes nothing.
int StoredRecordImage(Database db, const RecordLayout& layout, int32_t position,
                      RecordBuffer& view, const uint8_t** image, int32_t* length = nullptr,
                      bool keep = true);

// What the indexes of `table` hold back in memory goes into the file's cache (see
// IndexAccess::WritePendingPositions): before a flush or close, and before the table's
// definition is loaded again (which makes its index objects anew). First error or 0.
int WriteTablePendingPositions(Database db, TableObject& table);

class IndexAccess {
public:
    explicit IndexAccess(IndexDefinition& definition) : definition_(&definition) {}
    virtual ~IndexAccess() = default;

    virtual void Attach(IndexDefinition& definition) { definition_ = &definition; }
    // The record the cursor stands on (<= 0 when none). Not const: a kind may work out on first
    // use where a step left the cursor (a B-tree reads the set of the key it stepped onto).
    virtual int32_t CurrentPosition() = 0;
    virtual bool IsEmpty() const = 0;
    virtual int NeighbourPositions(Database db, int32_t* out, int32_t max) = 0;
    virtual int BuildFromTable(Database db, TableObject& table);
    virtual int ClearIndex(Database db, TableObject& table);
    virtual int InsertEntry(Database db, const RecordBuffer& key, int32_t position) = 0;
    // Whether the last InsertEntry made its record the key record of a new key, one that
    // searches of this index compare keys with by reading the record (not decided by prefixes).
    virtual bool InsertMadeKeyRecord() const { return false; }
    virtual int RemoveCurrent(Database db, TableObject& table) = 0;
    // exact 0: the first record of the key; exact 1 with position > 0: that record.
    virtual int Search(Database db, const RecordBuffer& key, int32_t position, int exact) = 0;
    virtual int First(Database db) = 0;
    virtual int Last(Database db) = 0;
    virtual int Prev(Database db) = 0;
    virtual int Next(Database db) = 0;
    virtual int NextSameKey(Database db, TableObject& table);
    virtual int PrevSameKey(Database db, TableObject& table);
    virtual int PrevKey(Database db);
    virtual int NextKey(Database db);
    virtual int SeekGreaterEqual(Database db, TableObject& table, const RecordBuffer& key);
    virtual int SeekLessEqual(Database db, TableObject& table, const RecordBuffer& key);
    virtual int SeekGreater(Database db, TableObject& table, const RecordBuffer& key);
    virtual int SeekLess(Database db, TableObject& table, const RecordBuffer& key);
    // Whether the cursor stands on the record at `position`; asked after the search that
    // precedes an insert, with the new record's position.
    virtual bool CursorStandsOn(int32_t position) { return CurrentPosition() == position; }
    // Writes into the file what the index holds back in memory (a B-tree: positions added to
    // keys with many records); a flush or close of the database does this first.
    virtual int WritePendingPositions(Database) { return 0; }

    IndexDefinition& Definition() const { return *definition_; }

private:
    int SameKeyStep(Database db, TableObject& table, bool forward);

    IndexDefinition* definition_;
};

}  // namespace symstore
