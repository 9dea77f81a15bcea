// The slot numbers of the API library's table, looked up by export name, and the answers of the
// slots that have no engine function behind them.
#pragma once

#include <string_view>

using ApiTableEntry = void (*)();

// The slot of the export with this name, or -1.
int ApiSlotOf(std::string_view export_name);

// Fills every slot of `table` (300 entries) with a function that does nothing and answers by the
// export's result type: null for a pointer, -3014 "Illegal opcode" for a number. Slot 205 answers
// 0: its export has no engine operation behind it. Slots no export uses stay null.
void FillUnsupportedApiSlots(ApiTableEntry* table);
