// Reading and writing the names table's header and entries.
#include "engine/macro/modules/names_records.h"

#include <cstring>

#include "common/error_codes.h"
#include "common/suballoc.h"

namespace engine {

namespace {

// Converts the names table between memory and fixed-size little-endian records, so the stored form
// depends neither on the host's byte order nor on struct layout. Writing copies the header
// counters and one record per capacity slot. Reading decodes into a separate array, checks it
// against the table's existing name heap, builds a second table around it with a new hash, and
// only then replaces the caller's table. The heap must therefore hold the matching texts before
// the records are read.
uint32_t Load32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Load16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void Store32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Store16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void WriteEntry(const NameEntry& entry, uint8_t* out) {
    // For a library function the state, extra and reserved fields are stored as zero, so their
    // values in memory do not reach the record.
    bool bound = (entry.kind & kNameDllFunction) != 0;
    Store32(out + 0, entry.kind & ~kNameMark);
    Store16(out + 4, entry.name);
    Store16(out + 6, entry.info);
    Store32(out + 8, uint32_t(entry.number1));
    Store32(out + 12, uint32_t(entry.number2));
    Store32(out + 16, entry.data);
    Store16(out + 20, bound ? 0 : entry.state);
    out[22] = bound ? 0 : entry.extra;
    out[23] = bound ? 0 : entry.reserved;
}

NameEntry ReadEntry(const uint8_t* in) {
    NameEntry entry;
    entry.kind = Load32(in + 0);
    entry.name = Load16(in + 4);
    entry.info = Load16(in + 6);
    entry.number1 = int32_t(Load32(in + 8));
    entry.number2 = int32_t(Load32(in + 12));
    entry.data = Load32(in + 16);
    entry.state = Load16(in + 20);
    entry.extra = in[22];
    entry.reserved = in[23];
    // The stored flag describes the memory of the table that was written, so on-demand entries
    // start here as not in memory.
    if (entry.kind & kNameOnDemandKinds) entry.state &= uint16_t(~kEntryInMemory);
    return entry;
}

// An entry is at most one of these.
constexpr uint32_t kPrimaryKinds = kNameProcedure | kNameGlobal | kNameEventTable | kNameCommand |
                                   kNameModule | kNamePicture | kNameForm | kNameDll;

bool HasText(const NameHeap* heap, uint16_t handle) {
    return NameHeapLstr(heap, handle) != nullptr;
}

// Live entries name a heap block (and an info block, and a library function its prototype
// block, when they have one), no two entries share a handle, and the free list runs through free entries only and ends.
bool CheckEntries(const NamesTable* table, const NameEntry* entries, int32_t count,
                  int32_t free_head) {
    const NameHeap* heap = table->heap;
    // One byte per heap handle marks the blocks already owned. claim tests HasText before it
    // indexes this array, so a handle the heap cannot resolve is refused first.
    auto* claimed = static_cast<uint8_t*>(PoolAlloc(heap->count));
    if (claimed == nullptr) return false;
    std::memset(claimed, 0, size_t(heap->count));
    auto claim = [&](uint16_t handle) {
        if (!HasText(heap, handle) || claimed[handle]) return false;
        claimed[handle] = 1;
        return true;
    };
    // Index 0 must stay free because a link of 0 ends the free list.
    bool whole = entries[0].kind == 0;
    for (int32_t i = 1; whole && i < count; ++i) {
        const NameEntry& entry = entries[i];
        if (entry.kind == 0) continue;
        uint32_t primary = entry.kind & kPrimaryKinds;
        // A library function's prototype is a heap block of its own, freed with the entry.
        whole = (primary & (primary - 1)) == 0 && claim(entry.name) &&
                (entry.info == 0 || claim(entry.info)) &&
                (!(entry.kind & kNameDllFunction) || claim(uint16_t(EntryHigh16(entry.data))));
    }
    PoolFree(claimed);
    // The step limit stops a circular list: with count 4 and links 2, 3, 2, 3, the fifth visit has
    // steps equal to 4 and fails.
    for (int32_t link = free_head, steps = 0; whole && link != 0; ++steps) {
        if (steps >= count || link < 1 || link >= count || entries[link].kind != 0) return false;
        link = EntryLink16(entries[link].data);
    }
    return whole;
}

}  // namespace

void WriteNamesTableHeader(const NamesTable* table, uint8_t out[kNamesHeaderBytes]) {
    Store32(out + 0, 0);
    Store16(out + 4, uint16_t(table->capacity));
    Store16(out + 6, uint16_t(table->count));
    Store16(out + 8, uint16_t(table->free_head));
    Store16(out + 10, uint16_t(table->reserved));
}

void WriteNameEntries(const NamesTable* table, uint8_t* out) {
    // The buffer must have room for capacity records, not just count; slots past count are written
    // as default entries.
    for (int32_t i = 0; i < table->capacity; ++i) {
        NameEntry unused;
        WriteEntry(i < table->count ? table->entries[i] : unused, out + i * kNameEntryBytes);
    }
}

int ReadNamesTableRecords(NamesTable* table, const uint8_t* header, int64_t header_length,
                          const uint8_t* entries, int64_t entries_length) {
    if (header_length != kNamesHeaderBytes) return kErrIncorrectVersion;
    // The counters are read back as signed 16-bit values, so a stored count of 40000 becomes
    // -25536 and is refused below.
    int32_t capacity = int16_t(Load16(header + 4));
    int32_t count = int16_t(Load16(header + 6));
    int32_t free_head = int16_t(Load16(header + 8));
    int16_t reserved = int16_t(Load16(header + 10));
    int64_t carried = entries_length / kNameEntryBytes;
    // Only count records need to be present: capacity 100 with count 40 loads from 40 records, and
    // the other slots get default entries.
    if (count < 1 || capacity < count || carried < count) return kErrIncorrectVersion;

    auto* array =
        static_cast<NameEntry*>(PoolAlloc(int64_t(capacity) * int64_t(sizeof(NameEntry))));
    if (array == nullptr) return kErrInterpreterOutOfMemory;
    for (int32_t i = 0; i < capacity; ++i) {
        array[i] = i < count ? ReadEntry(entries + int64_t(i) * kNameEntryBytes) : NameEntry{};
    }
    if (!CheckEntries(table, array, count, free_head)) {
        PoolFree(array);
        return kErrIncorrectVersion;
    }
    // The new table is built aside, so that a failure leaves the old one as it was.
    NamesTable fresh;
    if (InitNamesTable(&fresh, table->heap) != 0) {
        PoolFree(array);
        return kErrInterpreterOutOfMemory;
    }
    // InitNamesTable gave the new table its own entry array, which would leak if it were simply
    // overwritten.
    PoolFree(fresh.entries);
    fresh.entries = array;
    fresh.capacity = capacity;
    fresh.count = count;
    fresh.free_head = free_head;
    fresh.reserved = reserved;
    fresh.services = table->services;
    if (RebuildNameHash(&fresh) != 0) {
        // The new table owns the array by now, so destroying the table takes the place of freeing
        // the array separately.
        DestroyNamesTable(&fresh);
        return kErrInterpreterOutOfMemory;
    }
    // Continuing from the old table's number keeps a generation remembered from just before the
    // load from matching the new table.
    fresh.call_generation = table->call_generation + 1;
    // Nothing after this point can fail. The assignment hands over the new table's pointers, so
    // fresh must not be destroyed afterwards.
    DestroyNamesTable(table);
    *table = fresh;
    return 0;
}

}  // namespace engine
