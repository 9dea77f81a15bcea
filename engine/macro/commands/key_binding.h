// Key-binding resolution: which command, procedure or module-local procedure an input event is
// bound to, through a window's event tables, the buffer's mode table and "default-keys".
//
// A binding (the value of an event-table slot) is 0 (unbound), a names index below 0x10000 of
// a procedure, a command or an event table, or module << 16 | symbol of a module-local
// procedure. An event table as binding makes the key a prefix key: the keys typed so far are
// shown on the message line (blank-separated names, at most 30 characters), the next key is
// read and looked up in that table, for as many levels as the tables hold. In probe mode (the
// form controls asking whether a key has a handler) a prefix key answers -1 at once.
//
// A resolved names index is staged for the key dispatch: the staged copy of the last-index
// registers takes it as C and L, the live C and L as the previous values, the table that held
// the binding as K. The dispatch makes the staged copy live when the command starts.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

inline constexpr int32_t kKeySequenceMax = 30;
inline constexpr int32_t kMouseMoveEvent = 65898;

// The binding of the event in the table when it is an event table and binds the slot, else in
// "default-keys"; 0 when a table cannot be paged in. Always 0 as result.
int32_t GetEventBinding(Interpreter& in, int32_t code, int32_t* binding, int32_t table);
int32_t FindEventBinding(Interpreter& in, int32_t code, int32_t table);

// Stages names index `index` (from table `table`, 0: K untouched) for the key dispatch; returns
// the index.
int32_t StageLastCommand(Interpreter& in, int32_t index, int32_t table);

// Result codes: 0 (the binding is set: a value, -1 in probe mode, or 0 for nothing bound), 1 (a
// K register or module-local value that names no table or module), -3020 (break while waiting
// for the next key of a sequence) or a paging error.
int32_t ResolveKeyBinding(Interpreter& in, int32_t code, int32_t* binding, bool continue_sequence,
                          int32_t base_table, int32_t priority_table);
// The table alone (0 with the binding untouched when it is no event table).
int32_t ResolveKeyInTable(Interpreter& in, int32_t code, int32_t* binding, int32_t table);
// The mode table over the base table (the mode table's slots first); continues a sequence when
// the dispatch set the prefix-continue flag.
int32_t ResolveKeyInModeTable(Interpreter& in, int32_t code, int32_t* binding, int32_t base_table,
                              int32_t mode_table);

}  // namespace engine
