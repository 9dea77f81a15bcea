#include "engine/macro/exports/api_table_slots.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <vector>

#include "api/api_slots.h"
#include "common/error_codes.h"

namespace engine {

namespace {

// An export whose operation was not put in: a number result is the illegal-operation code, a
// pointer result null, so a library that checks results sees a failure and nothing crashes.
template <typename Result>
Result Unsupported() {
    if constexpr (std::is_void_v<Result>) {
        return;
    } else if constexpr (std::is_pointer_v<Result>) {
        return nullptr;
    } else {
        return Result(kErrIllegalOpcode);
    }
}

int AnswerZero() {
    return 0;
}

// No window layer is wired into the table: a window other than the current one cannot be
// selected, and with nothing selected there is nothing to restore.
int SelectWindowUnavailable(int, int*) {
    return kErrIllegalOpcode;
}
int RestoreNothing(int*) {
    return 0;
}

void FillStandIns(ApiTableEntry* table) {
    for (int i = 0; i < kApiTableSlots; ++i) table[i] = nullptr;
#define NX_API(result, name, ordinal, slot, words, ...) \
    table[slot] = reinterpret_cast<ApiTableEntry>(&Unsupported<result>);
#define NX_API_W NX_API
#include "api/api_export_list.h"
#undef NX_API
#undef NX_API_W
}

}  // namespace

bool IsExportWithoutOperation(std::string_view name) {
    return std::find(std::begin(kExportsWithoutOperation), std::end(kExportsWithoutOperation),
                     name) != std::end(kExportsWithoutOperation);
}

void FillUnsupportedApiSlots(ApiTableEntry* table) {
    FillStandIns(table);
    for (const ApiExport& e : kApiExports) {
        if (IsExportWithoutOperation(e.name))
            table[e.slot] = reinterpret_cast<ApiTableEntry>(&AnswerZero);
    }
    table[kSelectWindowSlot] = reinterpret_cast<ApiTableEntry>(&SelectWindowUnavailable);
    table[kRestoreWindowSlot] = reinterpret_cast<ApiTableEntry>(&RestoreNothing);
}

std::vector<std::string_view> UnfilledApiExports(const ApiTableEntry* table) {
    ApiTableEntry stand_ins[kApiTableSlots];
    FillStandIns(stand_ins);
    std::vector<std::string_view> unfilled;
    for (const ApiExport& e : kApiExports) {
        if (!IsExportWithoutOperation(e.name) && table[e.slot] == stand_ins[e.slot])
            unfilled.push_back(e.name);
    }
    return unfilled;
}

int ApiExportSlot(std::string_view name) {
    for (const ApiExport& e : kApiExports)
        if (e.name == name) return e.slot;
    return -1;
}

}  // namespace engine
