// The global variables in the state file: a compacted image of the cell pool holding only the
// cells reachable from the global-cell table, renumbered densely from 1, with every string,
// array and hash table flattened into one data area. Four records, in this order:
//
// Record 6, the value-memory block: seventeen 32-bit words.
//
//   word  field
//   0     cell array address (written 0, ignored)
//   1     reserved, 0
//   2     pool capacity
//   3     free-list head (written 0: the image has no free cells)
//   4     n: the number of saved cells plus 1 (cell 0)
//   5-10  addresses and reserved words of the global-cell table (written 0, ignored)
//   11    global-cell table capacity
//   12    count of global-cell slots in use, slot 0 included
//   13    growth percent
//   14    maximum (0: none)
//   15    free-slot head as (offset of slot 0 - offset of the head slot): 0 or -4k for slot k
//   16    reserved, 0
//
// Record 7: one i32 per global slot (count of them): a slot holding a cell holds the cell's new
// index (> 0); a free slot holds its link as 0 (end) or -4k (slot k). Slot 0 holds 0.
//
// Record 8: n cells of 8 bytes {i32 type, i32 payload}; cell 0 as zeros. Strings, arrays and
// hash tables: the payload is the byte offset of the cell's entry in record 9. References and
// variable pointers: the new index of their target; one whose target is not saved is written
// as the empty value (type 8), and a reader meeting target 0 makes it empty too. Integers,
// function pointers and empty cells keep their payload.
//
// Record 9, one entry per string, array and hash table, in the order of the new indexes:
//   string      i32 length, the bytes
//   array       i32 m (last index + 1), m i32 new cell indexes (0: no element)
//   hash table  i32 bucket count b, b i32 offsets (from the start of record 9) of the first node
//               record of each bucket (0: empty), then per bucket, in chain order, node records
//               {i32 new cell index, i32 key length or, for the last node of its chain,
//               -length - 1, the key bytes}
//
// Reading trusts nothing: every index, offset and length is checked before the pool is
// replaced; a damaged image gives -3000 and leaves the live pool as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

inline constexpr int32_t kValueMemoryRecordBytes = 68;

struct StateVariableRecords {
    std::vector<uint8_t> memory;  // record 6
    std::vector<uint8_t> table;   // record 7
    std::vector<uint8_t> cells;   // record 8
    std::vector<uint8_t> data;    // record 9
};

// Builds the four records from the live pool, which is not changed. 0 or -8.
int32_t BuildStateVariables(ValueMemory* vm, StateVariableRecords* out);

// Replaces the pool and the global-cell table by the image. Evaluation-stack slots get fresh
// cells. 0, -3000 for a damaged image, -8 when memory runs out (the pool is then replaced by
// what could be restored).
int32_t RestoreStateVariables(ValueMemory* vm, const StateVariableRecords& records);

}  // namespace engine
