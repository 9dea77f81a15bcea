// Fuzzes the readers of the names heap's and the names table's state-file records, then works
// the table that was read: lookups, a prefix walk, an insertion, a deletion and a compaction
// must all keep it whole.
//
// Input: four 16-bit little-endian lengths (heap control, heap area, heap slots, table header),
// then those records in that order; the rest is the entry record.
#include "engine/macro/modules/names_records.h"

#include <cstring>

#include "fuzz/replay.h"

namespace engine {

namespace {

uint16_t Length16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    size_t lengths[4];
    for (int i = 0; i < 4; ++i) lengths[i] = Length16(data + 2 * i);
    const uint8_t* at = data + 8;
    size_t left = size - 8;
    const uint8_t* records[4];
    for (int i = 0; i < 4; ++i) {
        if (lengths[i] > left) return 0;
        records[i] = at;
        at += lengths[i];
        left -= lengths[i];
    }
    NameHeap heap;
    if (CreateNameHeap(&heap, 64, 4) != 0) return 0;
    NamesTable table;
    if (InitNamesTable(&table, &heap) != 0) {
        DestroyNameHeap(&heap);
        return 0;
    }
    if (ReadNameHeapRecords(&heap, records[0], int64_t(lengths[0]), records[1], int64_t(lengths[1]),
                            records[2], int64_t(lengths[2])) == 0 &&
        ReadNamesTableRecords(&table, records[3], int64_t(lengths[3]), at, int64_t(left)) == 0) {
        for (int32_t i = 0; (i = FindNextNameMatch(&table, nullptr, i, 0x7FFFFFFF)) != 0;) {
            std::string_view name = EntryName(&table, table.entries[i]);
            char copy[kNameTextMax];
            size_t n = name.size() < sizeof copy ? name.size() : sizeof copy;
            std::memcpy(copy, name.data(), n);
            FindNameBytes(&table, copy, int32_t(n), 0xFFFFFFFFu);
            char text[2 * kNameTextMax + 1];
            GetNameText(&table, i, text, int32_t(sizeof text));
        }
        InsertNameChecked(&table, "fuzz_cmd", kNameCommand, "info", 4, 0);
        if (table.count > 2 && (IsValidNameIndex(&table, 2) & (kNameCommand | kNameProcedure))) {
            DeleteNameEntry(&table, 2, true);
        }
        CompactNameHeap(&heap);
    }
    DestroyNamesTable(&table);
    DestroyNameHeap(&heap);
    return 0;
}

}  // namespace engine
