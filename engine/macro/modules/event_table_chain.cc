/*
 * Finds what a key is bound to by trying ResolveKeyInTable on a table and then on its ancestors,
 * until one yields a non-zero binding.
 */
#include "engine/macro/modules/event_table_chain.h"

#include "engine/macro/commands/key_binding.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/modules/event_table.h"

namespace engine {

bool IsEventTableIndex(NamesTable* names, int32_t index) {
    return index > 0 && index <= 0xFFFF && (IsValidNameIndex(names, index) & kNameEventTable);
}

int32_t ResolveKeyInTableChain(Interpreter& in, int32_t code, int32_t* binding, int32_t table) {
    *binding = 0;
    for (int32_t n = 0; n < kEventTableChainMax && IsEventTableIndex(in.names, table); ++n) {
        const int32_t status = ResolveKeyInTable(in, code, binding, table);
        if (status < 0) return status;
        // A value that names no table or module (status 1) leaves the event unbound here.
        if (status == 0 && *binding != 0) return 0;
        *binding = 0;
        // With `set` false this reads the parent; a parent that is no event table comes back as 0,
        // which ends the loop.
        table = GetSetEventTableParent(in.names, table, 0, false);
    }
    return 1;
}

}  // namespace engine
