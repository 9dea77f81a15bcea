/*
 * Walks the records of a module file and merges each event table into the names table. A name
 * record sets an offset that the next table record uses up; the packed table is then unpacked into
 * a local buffer, and TableMerger turns its name-pool offsets into names indexes and writes them
 * into the live table. The name pool must outlive the merger, which keeps only a pointer to it.
 */
#include "engine/macro/modules/module_event_tables.h"

#include <string_view>

#include "common/error_codes.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/modules/module_format.h"
#include "engine/macro/modules/run_length.h"

namespace engine {

namespace {

constexpr int32_t kBad = kErrIncorrectVersion;
constexpr uint16_t kLeave = 0;
constexpr uint16_t kClear = 0xFFFF;

class TableMerger {
  public:
    TableMerger(NamesTable* names, const uint8_t* pool, int32_t pool_size)
        : names_(names), pool_(pool), pool_size_(pool_size) {}

    // Merges one unpacked table named by the pool string at `name_offset`.
    int32_t Merge(int32_t name_offset, const uint8_t* packed_table) {
        std::string_view name;
        if (!Name(name_offset, &name)) return kBad;
        const int32_t table = FindOrCreateEventTable(names_, name.data(), int32_t(name.size()));
        if (table < 0) return table;
        int32_t parent = -1;  // -1: leave as it is
        const uint16_t parent_word = GetU16(packed_table);
        // The parent variable has three meanings: -1 skips the write below, 0 clears the parent, a
        // positive value is the parent table's index.
        if (parent_word == kClear) {
            parent = 0;
        } else if (parent_word != kLeave) {
            if (!Name(parent_word, &name)) return kBad;
            parent = FindOrCreateEventTable(names_, name.data(), int32_t(name.size()));
            if (parent < 0) return parent;
        }
        int32_t status = 0;
        uint8_t* data = EventTableData(names_, table, &status);
        if (!data) return status == kErrInvalidArgument ? kBad : kErrInterpreterOutOfMemory;
        // Resolving may add names (and move the entry array), never the table's own data.
        uint32_t previous_word = kLeave;
        uint32_t previous_result = 0;
        // Runs of equal words are resolved once: for 40, 40, 0, 40 the first looks up the name at
        // offset 40, the second and fourth reuse its result, and the third leaves its slot
        // untouched without ending the run.
        for (int32_t slot = 0; slot < kEventSlotCount; ++slot) {
            const uint32_t word = GetU32(packed_table + kEventSlotBase + 4 * slot);
            if (word == kLeave) continue;
            uint32_t result = 0;
            if (word == previous_word) {
                result = previous_result;
            } else if (word != kClear) {
                const int32_t target = Target(word);
                if (target < 0) return target;
                result = uint32_t(target);
            }
            PutEventSlot(data, slot, result);
            previous_word = word;
            previous_result = result;
        }
        // Written after the slots, so a slot that cannot be resolved leaves the old parent in
        // place.
        if (parent >= 0) PutU16(data, uint16_t(parent));
        // Without this, eviction could drop the block and a later page-in would bring back the
        // unmerged table.
        MakeNameDataResident(names_, table);
        return 0;
    }

  private:
    bool Name(uint32_t offset, std::string_view* out) const {
        // Compared unsigned before the cast, so a large offset cannot turn negative. The view
        // points into the pool.
        return offset < uint32_t(pool_size_) &&
               ReadPoolString(pool_, pool_size_, int32_t(offset), out) && !out->empty() &&
               out->size() <= size_t(kNameTextMax);
    }

    // The names index a slot word names; a negative error.
    int32_t Target(uint32_t offset) {
        std::string_view name;
        if (offset > 0xFFFF || !Name(offset, &name)) return kBad;
        if (name.find(':') != std::string_view::npos) {
            return FindOrCreateEventTable(names_, name.data(), int32_t(name.size()));
        }
        const int32_t found =
            FindNameBytes(names_, name.data(), int32_t(name.size()), kNameProcedure | kNameCommand);
        // Index 0 is no valid target, because a zero slot word in memory means unbound.
        if (found > 0) return found;
        NameEntry templ;
        templ.kind = kNameCommand;
        const int32_t added =
            AddNameEntryBytes(names_, name.data(), int32_t(name.size()), templ, nullptr, -1);
        return added > 0 ? added : kErrInterpreterOutOfMemory;
    }

    NamesTable* names_;
    const uint8_t* pool_;
    int32_t pool_size_;
};

}  // namespace

int32_t MergeModuleEventTables(NamesTable* names, const uint8_t* file, size_t size,
                               const uint8_t* name_pool, int32_t name_pool_size) {
    TableMerger merger(names, name_pool, name_pool_size);
    // Kept 64 bits wide, so that -1 stays distinct from any 32-bit offset in the record.
    int64_t name_offset = -1;  // from the last type-24 record, used by the next table
    uint8_t table[kEventTableBytes];
    return ForEachModuleRecord(file, size, [&](uint8_t type, const uint8_t* body, uint32_t length) {
        if (type == kRecordEventTableName) {
            if (length != 4) return kBad;
            name_offset = GetU32(body);
        } else if (type == kRecordEventTable) {
            if (name_offset < 0 || name_offset > 0xFFFF) return kBad;
            if (RleDecode(table, kEventTableBytes, body, length) != kEventTableBytes) return kBad;
            if (const int32_t status = merger.Merge(int32_t(name_offset), table)) return status;
            // Used up, so a second table without its own name record is refused.
            name_offset = -1;
        }
        return 0;
    });
}

}  // namespace engine
