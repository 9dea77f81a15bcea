// Each export's slot of the engine's API table and the type its forwarder calls the slot as (a
// window-id export's operation takes the arguments after the window id), so that an engine
// function whose signature differs from its export's does not compile into the table.
// NX_PUT(table, NAME, function) stores a function into the slot of export NAME.
#pragma once

#include <cstdint>

#include "api/api_call_argument.h"
#include "engine/macro/exports/api_table_slots.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

namespace api_signature {
using NxPmWindow = uint32_t;
#define NX_API(result, name, ordinal, slot, words, ...) \
    using name = result (*)(__VA_ARGS__);               \
    inline constexpr int name##_slot = slot;
#define NX_API_W NX_API
#include "api/api_export_list.h"
#undef NX_API
#undef NX_API_W
}  // namespace api_signature

#define NX_PUT(table, name, function)     \
    (table)[api_signature::name##_slot] = \
        reinterpret_cast<ApiTableEntry>(static_cast<api_signature::name>(function))

}  // namespace engine
