// The answers of the API table's slots that have no engine function behind them.
#pragma once

#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

using ApiTableEntry = void (*)();

// The one export the engine has no operation for: NXGUIQMSH_MOUSEWHEEL (slot 205). No library
// calls it; its slot still holds a callable entry, which does nothing and answers 0. Every
// other export's slot is filled with its engine operation (BuildApiTable and the fillers of the
// layers above the engine).
inline constexpr std::string_view kExportsWithoutOperation[] = {"NXGUIQMSH_MOUSEWHEEL"};
bool IsExportWithoutOperation(std::string_view name);

// Fills every slot of `table` (300 entries) before the operations go in: the exports without
// an operation get their answer; every other export's slot a stand-in that does nothing and
// answers by the export's result type (null for a pointer, -3014 "Illegal opcode" for a
// number), so a program built without one of the layers above the engine fails cleanly
// instead of calling null. The window selection around window-id exports refuses any window
// but the current one (0). Slots no export uses stay null.
void FillUnsupportedApiSlots(ApiTableEntry* table);

}  // namespace engine
