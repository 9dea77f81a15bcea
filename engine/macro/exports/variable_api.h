// The engine functions behind the variable exports of the API library: extension libraries
// read and write macro variables by NXHVAR handle, the index of a value cell. A handle is valid
// when it is above 0, below the pool's next unused index and its cell is not deleted; a checked
// function given a bad handle halts the macro with -3072 "Invalid HVAR argument" and returns the
// value its comment gives. Text results point into the cell itself or into one static buffer
// that the next call overwrites. They work on the engine's value memory.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/macro/core/value_cell.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

extern "C" {

int NXHVARFORMAT(int hvar);           // the stored type word; 0 outside the pool
int NXHVARFREE(int hvar);             // 0 | -3072
int NXHVARALLOC(int hvar);            // a new cell: empty for 0, else a deep copy; or an error
const lstr* NXHVARGETLSTR(int hvar);  // the value's text; the empty lstr after an error
int NXHVARGETI(int hvar);             // the integer; 0 after an error
int NXHVARSETI(int hvar, int value);
int NXHVARSETB(int hvar, const char* bytes, int length);  // -3002 when no block (not reported)
int NXHVARSETZ(int hvar, const char* text);
int NXHVARMAKEEMPTY(int hvar);           // non-zero | -3072
int NXHVARISEMPTY(int hvar);             // 1 when empty; 0 outside the pool
int NXHVARARRAYEL(int hvar, int index);  // element handle, created as needed; 0 after an error
int NXHVARHASHTABEL(int hvar, const char* key, int length);  // length < 0: zero-terminated
int NXHVARARRAYLENGTH(int hvar);  // length; 0 for empty; -3015 reported for other values
int NXHVARNEXTEL(int container, int iterator);  // next element handle, or 0 (iterator empty)
int NXARG(int n);  // n < 1: argument count; above it 0; else argument n's handle

}  // extern "C"

// Handle-based helpers for the editor's own subsystems (same checks, errors halt).
int GetCellIntChecked(ValueMemory* vm, int32_t hvar, int32_t* out);
int GetCellTextChecked(ValueMemory* vm, int32_t hvar, const lstr** out, LstrBuf<16>* buffer);
int SetCellIntChecked(ValueMemory* vm, int32_t hvar, int32_t value);
// NXARG for a given frame.
int32_t ArgOfFrame(ValueMemory* vm, int32_t n, const ArgFrame* frame);

}  // namespace engine
