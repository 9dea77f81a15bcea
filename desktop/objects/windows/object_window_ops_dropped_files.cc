/*
 * Takes dropped names from two sources, an array handed to the API and the main frame's vector,
 * copies them into one file-wide drop state and runs the drop macro over it. While the macro runs,
 * NextDroppedFile reads from that state and moves its index on. InstallDroppedFiles connects both
 * sources.
 */
#include "desktop/objects/windows/object_window_ops_dropped_files.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "common/lstr.h"
#include "desktop/frontend/input/drop_files.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter_services.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/exports/api_table.h"
#include "platform/os/os_path.h"

namespace desktop {

namespace {

constexpr const char* kDropMacro = "-on-drop-files";

struct DropState {
    bool handing = false;
    std::vector<std::string> names;
    size_t next = 0;
};

DropState g_drop;
DropMacroRunner g_runner = nullptr;

void RunThroughInterpreter() {
    if (Interpreter* in = InstalledInterpreter()) {
        CallNameInWindow(*in, kDesktopRecordId, kDropMacro, true, 0, nullptr);
    }
}

// Hands the names over for the time of the macro; the state before is back afterwards.
void RunDropMacro(std::vector<std::string> names) {
    // The swap gives a drop that comes in while a macro runs its own list at once; when its macro
    // ends, the outer list returns with its index where it stood.
    DropState saved = std::exchange(g_drop, DropState{true, std::move(names), 0});
    if (g_runner != nullptr) {
        g_runner();
    } else {
        RunThroughInterpreter();
    }
    g_drop = std::move(saved);
}

void PutDropFilesSlot(ApiTableEntry* table) {
    NX_PUT(table, NXDROPFILES, &NXDROPFILES);
}

}  // namespace

int NXDROPFILES(void* list) {
    if (list == nullptr) return 0;
    char** names = static_cast<char**>(list);
    std::vector<std::string> copied;
    for (char** name = names; *name != nullptr; ++name) copied.emplace_back(*name);
    // The macro works on the copies; the caller's names and then the array holding them are freed
    // only once it has returned.
    RunDropMacro(std::move(copied));
    for (char** name = names; *name != nullptr; ++name) std::free(*name);
    std::free(names);
    return 0;
}

void HandDroppedFiles(const DropVector* vector) {
    if (vector == nullptr) return;
    std::vector<std::string> names;
    for (uint16_t i = 0; i < vector->count; ++i) names.emplace_back(vector->names[i]);
    RunDropMacro(std::move(names));
}

std::string NextDroppedFile() {
    if (!g_drop.handing) return {};
    // The index moves on before the read test, so a skipped name is not tried again: of a, b and c
    // with b unreadable, the calls give a, c and then an empty name.
    while (g_drop.next < g_drop.names.size()) {
        const std::string& name = g_drop.names[g_drop.next++];
        if (OsMayRead(name.c_str())) return name;
    }
    return {};
}

DropMacroRunner SetDropMacroRunner(DropMacroRunner runner) {
    return std::exchange(g_runner, runner);
}

void InstallDroppedFiles() {
    AddApiSlotFiller(PutDropFilesSlot);
    SetDroppedFilesHandler(&HandDroppedFiles);
}

}  // namespace desktop
