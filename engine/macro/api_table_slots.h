// The answers of the API table's slots that have no engine function behind them.
#pragma once

using ApiTableEntry = void (*)();

// Fills every slot of `table` (300 entries) with a function that does nothing and answers by the
// export's result type: null for a pointer, -3014 "Illegal opcode" for a number. Slot 205 answers
// 0: its export has no engine operation behind it. The window selection around window-id exports
// refuses any window but the current one (0). Slots no export uses stay null.
void FillUnsupportedApiSlots(ApiTableEntry* table);
