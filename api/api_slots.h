// The export table of the API library as data: each export's name, ordinal, engine table
// slot and argument words. The slot numbers are the interface between the editor's table and
// the forwarders, so they are checked here once, at compile time.
#pragma once

#include <string_view>

#include "api/api_arity.h"
#include "api/api_types.h"

struct ApiExport {
    std::string_view name;
    int ordinal;     // fixed: libraries were once bound to exports by ordinal
    int slot;        // entry of the engine's table the export forwards to
    int words;       // arguments of the export, a window id included
    bool window_id;  // the first argument is a window id made current around the call
    int parameters;  // arguments of the export's C signature
};

inline constexpr ApiExport kApiExports[] = {
#define NX_API(result, name, ordinal, slot, words, ...) \
    {#name, ordinal, slot, words, false, NX_API_COUNT(__VA_ARGS__)},
#define NX_API_W(result, name, ordinal, slot, words, ...) \
    {#name, ordinal, slot, words, true, NX_API_COUNT(__VA_ARGS__) + 1},
#include "api/api_export_list.h"
#undef NX_API
#undef NX_API_W
};

// The two engine entries without an export of their own, used around every window-id export:
// make a window current for the call (window id, address of the saved-view word; 0, -2088 or
// -2082) and make the saved window current again (address of the saved-view word).
inline constexpr int kSelectWindowSlot = 19;
inline constexpr int kRestoreWindowSlot = 20;
using SelectWindowForApiFn = int (*)(int window, int* saved_view);
using RestoreCurrentWindowFn = int (*)(int* saved_view);

// Slots that hold no engine function and have no export.
inline constexpr bool IsUnusedApiSlot(int slot) {
    return (slot >= 31 && slot <= 42) || slot == 180;
}

inline constexpr int kApiExportCount = sizeof(kApiExports) / sizeof(kApiExports[0]);

constexpr const ApiExport* FindApiExport(std::string_view name) {
    for (const ApiExport& e : kApiExports)
        if (e.name == name) return &e;
    return nullptr;
}

namespace api_slots_check {

constexpr bool SlotsAreOwnAndInRange() {
    bool used[kApiTableSlots] = {};
    for (const ApiExport& e : kApiExports) {
        if (e.slot < 0 || e.slot >= kApiTableSlots || used[e.slot]) return false;
        if (e.slot == kSelectWindowSlot || e.slot == kRestoreWindowSlot || IsUnusedApiSlot(e.slot))
            return false;
        used[e.slot] = true;
    }
    return true;
}

// Ordinal 1 is NXAPI_INIT; the exports follow from 2 to 287, 8 having none.
constexpr bool OrdinalsAreUniqueFromTwo() {
    bool used[kApiExportCount + 3] = {};
    for (const ApiExport& e : kApiExports) {
        if (e.ordinal < 2 || e.ordinal >= kApiExportCount + 3 || e.ordinal == 8 || used[e.ordinal])
            return false;
        used[e.ordinal] = true;
    }
    return true;
}

constexpr bool SignaturesMatchWords() {
    for (const ApiExport& e : kApiExports)
        if (e.parameters != e.words) return false;
    return true;
}

constexpr int WindowIdExports() {
    int n = 0;
    for (const ApiExport& e : kApiExports) n += e.window_id ? 1 : 0;
    return n;
}

// Every table slot except the switch pair and the unused ones belongs to exactly one export.
static_assert(kApiExportCount == kApiTableSlots - 2 - 13, "one export per used slot");
static_assert(SlotsAreOwnAndInRange(), "an export's slot is out of range, reserved or shared");
static_assert(OrdinalsAreUniqueFromTwo(), "ordinals run from 2, one per export");
static_assert(SignaturesMatchWords(), "an export's C signature disagrees with its words");
static_assert(WindowIdExports() == 17, "seventeen exports take a window id first");

}  // namespace api_slots_check
