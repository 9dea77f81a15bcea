// The functions of database_tables.h that only tests call: kept out of that header, so that
// it declares only what the library uses. They are defined beside the others.
#pragma once

#include <string_view>

#include "ext/symstore/database/database_tables.h"

namespace symstore {

// Removes every record, every index's storage (position sets included), the table's place in
// the table chain and its directory entry. The definition's catalog item stays where it is, so
// that the byte positions of the other definitions stay valid.
int DropTable(DatabaseFile& db, std::string_view name);

// Reads the record at the index's current position; -3901 when it stands on none.
int IndexCurrentRecord(DatabaseFile& db, TableObject* table, IndexDefinition* index,
                       RecordBuffer& record);

// A table's records in storage order: the first, then the next or previous of the current one.
int ReadFirstTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record);
int ReadNextTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record);
int ReadPrevTableRecord(DatabaseFile& db, TableObject* table, RecordBuffer& record);

}  // namespace symstore
