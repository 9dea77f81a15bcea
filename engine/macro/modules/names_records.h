// The names table's state-file records: its header and its entry array. (The names heap
// writes its own three records, names_heap.h.) Written and read field by field, little-endian.
//
// Names-table header (12 bytes):
//
//   offset  size  meaning
//   0       4     entry array address: written 0, ignored on reading
//   4       2     capacity: entries allocated (signed, 1..32767)
//   6       2     count: entries used, entry 0 included (signed, 1..capacity)
//   8       2     free head: first free entry, 0 when none (signed)
//   10      2     reserved: kept unchanged
//
// Names entry (24 bytes each, capacity of them; entry 0 is all zero):
//
//   offset  size  meaning
//   0       4     kind: NameKind bits (the purge mark bit 31 is never written)
//   4       2     name: names-heap handle of the name
//   6       2     info: names-heap handle of the info text, 0 when none
//   8       4     number 1 (signed)
//   12      4     number 2 (signed)
//   16      4     data word (meaning by kind, names_table.h); for on-demand kinds the reader
//                 sets it from the file's record order
//   20      2     state: EntryState bits, or a p-code procedure's argument mask
//   22      1     extra: a p-code procedure's minimum argument count
//   23      1     reserved
//
// A DLL function's bound entry point and a DLL's library handle are never written (bytes 20-23
// of a DLL function are written 0); after reading, functions bind again on their first call.
#pragma once

#include <cstdint>

#include "engine/macro/core/names_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kNamesHeaderBytes = 12;
inline constexpr int32_t kNameEntryBytes = 24;

void WriteNamesTableHeader(const NamesTable* table, uint8_t out[kNamesHeaderBytes]);
// Writes capacity * 24 bytes.
void WriteNameEntries(const NamesTable* table, uint8_t* out);

// Replaces the table's entries by the records (the entry record's length is rounded down to a
// multiple of 24) and rebuilds the hash index by inserting every valid entry in index order.
// The table's heap must already hold the heap that was written with these records. No entry
// comes back with its data in memory. A damaged record gives -3000 "Incorrect version", a
// failed allocation -3002 "Interpreter out of memory"; the table is unchanged on either.
int ReadNamesTableRecords(NamesTable* table, const uint8_t* header, int64_t header_length,
                          const uint8_t* entries, int64_t entries_length);

}  // namespace engine
