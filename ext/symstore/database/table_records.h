// The record operations of a table: read, insert, update and delete, keeping every index in
// step, placing records (slotted data blocks for tables with variable fields, fixed slots of
// kind 2 blocks with a free list otherwise) and keeping the record chain in insertion order.
//
// Failures leave the table as it was: an insert checks unique keys before it stores anything,
// and a failed insert frees only what it took; an update that cannot stay in place checks the
// unique keys first and, should the new record fail to go in, puts the old one back.
#pragma once

#include <cstdint>

#include "ext/symstore/database/index_access.h"
#include "ext/symstore/database/record_buffer.h"
#include "ext/symstore/database/table_object.h"

namespace symstore {

// What an insert must find free before it changes anything, in blocks: those it can take
// itself, and those that writing out the positions the indexes hold back can take (a block
// for each list, and about twice their bytes), so that a database near its size limit refuses
// the insert whole and still flushes.
int32_t InsertBlockReserve(Database db);
// The stored record at `position` copied into `record`; -3901 for a position below 1.
int ReadRecordAt(Database db, TableObject& table, int32_t position, RecordBuffer& record);
// 0, -3900 for a key a unique index holds, -3914 for an empty required field, or an error.
int InsertTableRecord(Database db, TableObject& table, RecordBuffer& record);
int UpdateRecordAt(Database db, TableObject& table, int32_t position, RecordBuffer& record,
                   bool check_keys);
int DeleteRecordAt(Database db, TableObject& table, int32_t position);

}  // namespace symstore
