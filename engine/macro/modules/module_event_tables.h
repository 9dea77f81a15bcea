// Event tables carried by a compiled module file: each is a type-24 record (the 4-byte
// name-pool offset of the table's name) followed by a type-22 record, the run-length packed
// 2304-byte table. In the file, names stand in for names indexes:
//
//   word 0 (parent)  0 leave the parent as it is, 0xFFFF no parent, else the name-pool offset
//                    of the parent table's name (created empty when missing)
//   slot n           0 leave the slot as it is, 0xFFFF unbind, else the name-pool offset of a
//                    name: one containing ':' names an event table (created empty when
//                    missing), any other a procedure or command (added as a command without
//                    definition when missing)
//
// The tables are merged into the names table after the module is linked: a table that exists
// already keeps every slot the file leaves alone and becomes memory-only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/macro/core/names_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Merges every event table of the module file. 0, -3000 for a damaged record (a table without
// its name record, a packed table that does not unpack to exactly 2304 bytes, a name outside
// the pool), -3002 when a table or name cannot be made, or a paging error.
int32_t MergeModuleEventTables(NamesTable* names, const uint8_t* file, size_t size,
                               const uint8_t* name_pool, int32_t name_pool_size);

}  // namespace engine
