// Tables and records through an open database file: creating and opening tables, inserting,
// updating and deleting records, reading in record order, scanning, and moving through an
// index. Every change on a read-only database is refused (-3942); a null table gives -3937.
#pragma once

#include <cstdint>
#include <string_view>

#include "ext/symstore/database/database_file.h"
#include "ext/symstore/database/index_access.h"
#include "ext/symstore/database/record_buffer.h"
#include "ext/symstore/database/table_object.h"

namespace symstore {

inline Database DatabaseOf(DatabaseFile& db) { return Database{&db, &db.Cache()}; }

// Stores the definition in the catalog, links it into the table chain and the directory,
// empties its record fields and gives each B-tree index its root. -3929 for a taken name,
// -3908 for an index kind that cannot be built, -3918 when it cannot be opened after.
int CreateTable(DatabaseFile& db, TableObject& definition);
// The table, its definition block kept in the cache from then on; null when there is none.
TableObject* OpenTable(DatabaseFile& db, std::string_view name);

int InsertRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record);
int UpdateCurrentRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record,
                        bool check_keys);
int DeleteCurrentRecord(DatabaseFile& db, TableObject* table);

// The record walks of a table the library uses (the first, next and previous walks are in
// testing/database_tables_testing.h).
int ReadLastTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record);
int ReadCurrentTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record);

// Index moves, in the order of the access interface.
enum class IndexMove {
    kFirst, kLast, kPrev, kNext, kNextEqual, kPrevEqual, kPrevKey, kNextKey,
    kSeekGreaterEqual, kSeekLessEqual, kSeekGreater, kSeekLess,
};
// Checks (null table -3937, null index -3938, index of another table -3943, no access
// -3919), moves, and reads the record at the new place (-3939 when there is none).
int IndexNavigate(DatabaseFile& db, TableObject* table, IndexDefinition* index, IndexMove move,
                  const RecordBuffer* key, RecordBuffer& record);
int IndexFindRecord(DatabaseFile& db, TableObject* table, IndexDefinition* index,
                    const RecordBuffer& key, RecordBuffer& record);
int FindIndexKey(DatabaseFile& db, TableObject* table, IndexDefinition* index,
                 const RecordBuffer& key);
int32_t IndexCurrentPosition(DatabaseFile& db, TableObject* table, IndexDefinition* index);

}  // namespace symstore
