// The module cache: the data of on-demand names entries (modules, event tables, pictures,
// forms) paged in from the open state file when first needed and dropped again, least recently
// used first, when the bytes they count for would exceed a limit.
//
// An on-demand entry is in one of three conditions:
//   on disk      state bit 1 clear; the data word is the file offset of its data
//   paged in     bit 1 set, bit 8 clear: counted against the limit, may be evicted
//   memory-only  bits 1 and 8 set: created or changed in memory (or read with paging off);
//                never evicted, not counted; reaches the disk when the state file is written
// A module kept resident (state bit 0x10) is, like memory-only data, never evicted nor counted.
//
// The ring holds the names indexes of data in memory in order of use (front: most recent).
// The counted total is the sum of number 2 (the data size) over ring members whose state has
// neither 8 nor 0x10; it is summed when needed rather than kept, so code that makes an entry
// memory-only by setting the bit cannot leave a stale total behind. Eviction walks from the
// least recently used end, skips memory-only and resident data and modules that are running or
// on the call stack, and stops as soon as the total is at or below the limit; when nothing else
// can go the total stays above it.
//
// Limit: below 0 no limit; 0 paging is off (everything is read at start and is memory-only).
//
// Entries whose data is in memory keep the file offset in their data word (0 for memory-only
// data): the block itself is the entry's native pointer. User-interface thread only.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

#include "engine/macro/core/names_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

inline constexpr int64_t kDefaultCacheLimit = 204800;

struct ModuleCache {
    std::list<int32_t> ring;  // front: most recently used
    std::unordered_map<int32_t, std::list<int32_t>::iterator> where;
    int64_t limit = kDefaultCacheLimit;
    int paging_fd = -1;       // the state file open for paging, -1 when none
    std::string state_path;   // absolute path of the state file last read or written
    bool state_read = false;  // a state file was read: its tables may not be replaced again
};

// Makes the entry's data resident and most recently used: 0 or an error (the running macro is
// then stopped with the error shown, when a macro runs). Without a cache behind the table,
// data not in memory gives -33 "Error reading file".
int32_t LoadNameData(NamesTable* names, int32_t index);
// The entry's data becomes memory-only: kept, not counted, its file offset forgotten.
void MakeNameDataResident(NamesTable* names, int32_t index);

// Installs the paging hooks of the names table (page-in and drop) for this interpreter.
void InstallCacheServices(Interpreter& in);

// Enters data now in memory (state bit 1 set, native the block) at the head of the ring.
void RegisterCacheBlock(Interpreter& in, int32_t index);
// Evicts, least recently used first, until `incoming` more bytes fit under the limit.
void ReserveCacheSpace(Interpreter& in, int64_t incoming);
// Sets a new limit and evicts down to it (unless the old or the new limit is 0).
void SetCacheLimit(Interpreter& in, int64_t limit);
// The bytes counted against the limit.
int64_t CountedCacheBytes(Interpreter& in);
// Closes the paging file.
void ClosePagingFile(ModuleCache& cache);
// Forgets every ring member (the names table is being replaced).
void ClearCacheRing(ModuleCache& cache);

// Reads the entry's data from the paging file into a new block (decoding packed kinds); the
// block or null with *status set (-33 for a failed or short read or damaged data, -3002 when
// no memory). Used by paging and by the state-file writer's copy of data left on disk.
void* ReadEntryDataFromFile(int fd, const NameEntry& entry, int32_t* status);

}  // namespace engine
