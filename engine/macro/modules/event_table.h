// Event tables: names entries of kind event table whose data maps each event slot to the
// command, procedure or prefix-key table that handles it. A table may inherit from a parent.
//
// EventTable, the 2304-byte data of an event-table entry (little-endian):
//
//   offset     size  field
//   0          2     names index of the parent table (signed; 0 = none)
//   2          2     reserved, 0
//   4 + 4 × n  4     slot n, n = 0 .. 574
//
// A slot holds 0 (unbound), the names index of a command or procedure, the names index of
// another event table (a prefix key: the next event is looked up there), or
// module index << 16 | symbol index of a module's static procedure (bound by the module).
//
// Event slots: character codes 0-127 have slots 0-127; slot 128 stands for every other code
// below 0x10000; codes 0x10000-0x101BD are slots 129-574; any other code maps to slot 0.
//
// Tables are on-demand data (module_cache.h): every access pages the table in first, every
// change makes it memory-only so that the change stays until the state file is written.
#pragma once

#include <cstdint>

#include "engine/macro/core/names_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

inline constexpr int32_t kEventSlotCount = 575;
inline constexpr int32_t kEventSlotBase = 4;       // offset of slot 0
inline constexpr int32_t kAnyCharacterSlot = 128;  // every character without a slot of its own
inline constexpr int32_t kFirstExtendedCode = 0x10000;

int32_t EventCodeToSlot(int32_t code);
int32_t SlotToEventCode(int32_t slot);

// The table's data paged in, or null (not an event table, or paging failed: *status gets the
// error when given).
uint8_t* EventTableData(NamesTable* names, int32_t table, int32_t* status = nullptr);
uint32_t GetEventSlot(const uint8_t* data, int32_t slot);
void PutEventSlot(uint8_t* data, int32_t slot, uint32_t value);
int32_t EventTableParentWord(const uint8_t* data);

// API exports: an event's slot, a slot's event, and an event's name copied zero-terminated into
// `buffer` (cut to `size`; `length` gets the name's length + 1); NXEVENT2NAME returns `buffer`.
inline int32_t NXEVENT2INDEX(int32_t code) {
    return EventCodeToSlot(code);
}
inline int32_t NXINDEX2EVENT(int32_t slot) {
    return SlotToEventCode(slot);
}
char* NXEVENT2NAME(Interpreter& in, int32_t code, char* buffer, int32_t size, char style,
                   int32_t* length);

// Get mode: the parent's index when the parent is an event table, else 0 (also when the table
// cannot be paged in). Set mode: stores the value as the new parent word without checks.
int32_t GetSetEventTableParent(NamesTable* names, int32_t table, int32_t value, bool set);

// The binding of the slot: the own table's when not 0, else the base table's; with
// want_table, the index of the table that answered. -1 when a needed table cannot be paged in.
int32_t NXEVENTTABINDEX(NamesTable* names, int32_t base, int32_t own, int32_t slot,
                        bool want_table);
// 0; -3015 when the table is no event table, the slot is out of range or the value is neither
// 0 nor a procedure, command or event table; a paging error otherwise.
int32_t NXSETEVENTTABINDEX(NamesTable* names, int32_t table, int32_t slot, uint32_t value);

// The table found by name (normalised for the lookup) or, when missing, created empty under the
// name exactly as given; its index, or -3002 "Interpreter out of memory".
int32_t FindOrCreateEventTable(NamesTable* names, const char* name, int32_t length);

// KeyRecord, a packed key as keyboard macros keep it and built-in 105 hands it out (7 bytes):
//
//   offset  size  field
//   0       4     kind: 0 none; 1 a code below 256; 2 a code 256-65535; 3 a code 65536 and up
//   4       1     b0: kind 1 the code; kind 2 its low byte; kind 3 the character the key
//                 stands for (0 when none)
//   5       1     b1: kind 2 the code's high byte; kind 3 the low byte of code - 65536
//   6       1     b2: kind 3 the high byte of code - 65536
inline constexpr int32_t kKeyRecordBytes = 7;
// `character` is the character the key stands for (kind 3 only).
void PackKeyRecord(int32_t code, int32_t character, uint8_t out[kKeyRecordBytes]);

// Built-ins (operand layouts in the opcode table).
void OpEventName(Interpreter& in);           // 103: key [, style S, L or C]
void OpEventSlot(Interpreter& in);           // 104: key -> slot
void OpSlotKeyRecord(Interpreter& in);       // 105: slot -> key record
void OpEventBinding(Interpreter& in);        // 107: base, own, slot [, U]
void OpSetEventBinding(Interpreter& in);     // 108: table, slot, value
void OpNextCommandBinding(Interpreter& in);  // 275: three variables; base, own, command
void OpEventTableParent(Interpreter& in);    // 290: table [, parent]

}  // namespace engine
