// Looking an event up through an event table and the tables it inherits from.
//
// A table inherits from the table named by the first word of its data; the chain is followed
// from the given table through at most kEventTableChainMax tables (the first one included) and
// stops at a link that is 0 or names no event table, so a loop of links ends too.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;
struct NamesTable;

inline constexpr int32_t kEventTableChainMax = 20;

// A names index (1 to 0xFFFF) of an event table.
bool IsEventTableIndex(NamesTable* names, int32_t index);

// Each table of the chain in turn (ResolveKeyInTable: prefix keys are followed and the binding
// is staged): 0 with *binding set when one binds the event; a negative error at once; 1 when
// none binds it (also when `table` is no event table).
int32_t ResolveKeyInTableChain(Interpreter& in, int32_t code, int32_t* binding, int32_t table);

}  // namespace engine
