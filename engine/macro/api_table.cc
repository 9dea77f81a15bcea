/*
 * Fills the table of function addresses that macro libraries call, and keeps track of the
 * interpreter such a call belongs to. BuildApiTable first gives the slots their default answers,
 * then puts the engine's own functions over the slots it finds by name. ApiInterpreterScope sets
 * g_api_interpreter for as long as it lives; the two registration wrappers read it, because their
 * signatures carry no interpreter.
 */
#include "engine/macro/api_table.h"

#include <string_view>

#include "common/error_codes.h"
#include "common/suballoc.h"
#include "engine/macro/dll_registry.h"
#include "engine/macro/names_api.h"
#include "engine/macro/names_builtins.h"
#include "engine/macro/variable_api.h"

namespace {

// The interpreter between a library's load or call and its return; null otherwise.
Interpreter* g_api_interpreter = nullptr;

// Outside an ApiInterpreterScope, or with a null prototype, nothing is registered and the library
// gets an error.
int ApiDllExport(const char* prototype, const char* info, int number) {
    if (!g_api_interpreter || !prototype) return kErrInvalidArgument;
    return NXDLLEXPORT(*g_api_interpreter, prototype, info, number);
}

int ApiLibExport(const char* prototype, const char* info, int number, void* address) {
    if (!g_api_interpreter || !prototype) return kErrInvalidArgument;
    return NXLIBEXPORT(*g_api_interpreter, prototype, info, number, address);
}

void* ApiAlloc(int64_t size) {
    return NXALLOC(size);
}
void ApiFree(void* block) {
    NXFREE(block);
}
void* ApiRealloc(void* block, int64_t size) {
    return NXREALLOC(block, size);
}

struct EngineFunction {
    std::string_view name;
    ApiTableEntry address;
};

// Drops the function's type so that different signatures fit one table; a caller must cast the
// address back to the real signature before the call.
template <typename F>
EngineFunction Fn(std::string_view name, F* function) {
    return {name, reinterpret_cast<ApiTableEntry>(function)};
}

}  // namespace

ApiInterpreterScope::ApiInterpreterScope(Interpreter& in) : previous_(g_api_interpreter) {
    g_api_interpreter = &in;
}

// Putting back the earlier interpreter, not null, lets scopes nest: when an inner call ends, the
// outer one still finds its own.
ApiInterpreterScope::~ApiInterpreterScope() {
    g_api_interpreter = previous_;
}

void BuildApiTable(ApiTableEntry* table) {
    // Has to come before the loop, as it would overwrite the engine addresses afterwards.
    FillUnsupportedApiSlots(table);
    const EngineFunction functions[] = {
        Fn("NXDLLEXPORT", &ApiDllExport),
        Fn("NXLIBEXPORT", &ApiLibExport),
        Fn("NXALLOC", &ApiAlloc),
        Fn("NXFREE", &ApiFree),
        Fn("NXREALLOC", &ApiRealloc),
        Fn("NXHVARGETLSTR", &NXHVARGETLSTR),
        Fn("NXHVARGETI", &NXHVARGETI),
        Fn("NXHVARSETI", &NXHVARSETI),
        Fn("NXHVARSETB", &NXHVARSETB),
        Fn("NXHVARSETZ", &NXHVARSETZ),
        Fn("NXGETVAR", &NXGETVAR),
        Fn("NXARG", &NXARG),
        Fn("NXHVARARRAYEL", &NXHVARARRAYEL),
        Fn("NXHVARHASHTABEL", &NXHVARHASHTABEL),
        Fn("NXHVARALLOC", &NXHVARALLOC),
        Fn("NXHVARFREE", &NXHVARFREE),
        Fn("NXHVARARRAYLENGTH", &NXHVARARRAYLENGTH),
        Fn("NXHVARNEXTEL", &NXHVARNEXTEL),
        Fn("NXHVARMAKEEMPTY", &NXHVARMAKEEMPTY),
        Fn("NXHVARISEMPTY", &NXHVARISEMPTY),
        Fn("NXHVARFORMAT", &NXHVARFORMAT),
        Fn("NXFINDINDEX", &NXFINDINDEX),
        Fn("NXNAMEMATCH", &NXNAMEMATCH),
        Fn("NXNAMENAME", &NXNAMENAME),
        Fn("NXNAMETYPE", &NXNAMETYPE),
        Fn("NXNAMEINFO", &NXNAMEINFO),
        Fn("NXNAMEINSERT", &NXNAMEINSERT),
        Fn("NXNAMEREPLACE", &NXNAMEREPLACE),
        Fn("NXNAMEDELETE", &NXNAMEDELETE),
        Fn("NXNAMESETINFO", &NXNAMESETINFO),
        Fn("NXGETENV", &NXGETENV),
        Fn("NXSETENV", &NXSETENV),
    };
    for (const EngineFunction& f : functions) {
        const int slot = ApiSlotOf(f.name);
        // A negative slot would write in front of the table, so such a name is skipped.
        if (slot >= 0) table[slot] = f.address;
    }
}
