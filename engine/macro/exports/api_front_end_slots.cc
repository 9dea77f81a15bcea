/*
 * Keeps one filler pointer: SetFrontEndApiSlots swaps it, and PutFrontEndApiSlots calls it on a
 * table unless it is null.
 */
#include "engine/macro/exports/api_front_end_slots.h"

#include <utility>

namespace engine {

namespace {

ApiSlotFiller g_front_end_filler = nullptr;

}  // namespace

ApiSlotFiller SetFrontEndApiSlots(ApiSlotFiller filler) {
    return std::exchange(g_front_end_filler, filler);
}

void PutFrontEndApiSlots(ApiTableEntry* table) {
    if (g_front_end_filler) g_front_end_filler(table);
}

}  // namespace engine
