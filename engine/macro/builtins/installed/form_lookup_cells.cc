/*
 * Stores one function pointer per FormLookupBuiltin value and runs the one selected, with the enum
 * value itself as the array index.
 */
#include "engine/macro/builtins/installed/form_lookup_cells.h"

#include <array>
#include <cstddef>

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

std::array<FormLookupBody, size_t(FormLookupBuiltin::kCount)> g_bodies{};

}  // namespace

// The index is not checked: cell must be below kCount, which is the array's size and not a slot.
FormLookupBody SetFormLookupBuiltin(FormLookupBuiltin cell, FormLookupBody body) {
    FormLookupBody& slot = g_bodies[size_t(cell)];
    const FormLookupBody old = slot;
    slot = body;
    return old;
}

void RunFormLookupBuiltin(Interpreter& in, FormLookupBuiltin cell) {
    RunInstalledBuiltin(in, g_bodies[size_t(cell)]);
}

}  // namespace engine
