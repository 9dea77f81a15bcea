// The message table: the text and flags of every result code, the argument slots that fill its
// placeholders, and the one result buffer that texts come back in. The message line, message
// boxes, the macro error path and the API all get their texts here.
//
// Placeholders in a text: "%s1".."%s6" insert a string slot, "%i1".."%i3" an integer slot in
// signed decimal, "%n" a new line (byte 10), "%%" a "%". A "%" followed by anything else stands
// for itself. Codes outside every range, and code 0, read "Message not available" (flags 0).
//
// Contract for callers: fill the slots, ask for the text, copy it before the next request. The
// slots and the result buffer are global and belong to the user-interface thread.
#pragma once

#include <cstdint>

#include "common/common_namespace.h"

namespace common {

// Flag bits of an entry. 0x40 and 0x20 mark codes that the interpreter treats as run-time errors
// of the running macro (it halts the macro); 0x80 would continue the text with the entry of the
// next lower code (no entry sets it).
inline constexpr uint32_t kMessageSystemFault = 0x20;
inline constexpr uint32_t kMessageMacroError = 0x40;
inline constexpr uint32_t kMessageContinues = 0x80;

// A contiguous run of codes, from `high` down to `low` (high >= low), one entry per code.
struct MessageRange {
    int32_t high;
    int32_t low;

    constexpr int32_t count() const { return high - low + 1; }
    constexpr bool contains(int32_t code) const { return code <= high && code >= low; }
};

// One entry of the table. `code` is kept beside the text so the table can be checked against the
// ranges when it is compiled; lookups go by index.
struct MessageEntry {
    int32_t code;
    const char* text;  // never null; many codes share one empty text
    uint32_t flags;
};

inline constexpr int kMessageStringSlots = 6;
inline constexpr int kMessageStringSlotSize = 256;
inline constexpr int kMessageIntSlots = 3;
inline constexpr int kMessageBufferSize = 2048;

// The argument slots, numbered 1..6 and 1..3 in the texts (index 0 is slot 1). String slots hold
// zero-terminated text; a slot keeps its value until it is written again.
extern char MessageStringSlot[kMessageStringSlots][kMessageStringSlotSize];
extern int32_t MessageIntSlot[kMessageIntSlots];

// Writes string slot `slot` (1..6), cut to 255 bytes and terminated.
void SetMessageString(int slot, const char* text);
// Writes integer slot `slot` (1..3).
void SetMessageInt(int slot, int32_t value);

// The expanded text of `code` in the static result buffer (overwritten by the next call). The
// entry's flags go to `*flags` when `flags` is given (0 for a code outside all ranges).
const char* GetErrorMessage(int32_t code, uint32_t* flags);

// Copies `text` into `out` (`out_size` >= 1 bytes, always terminated, never overrun), expanding
// the placeholders from the current slots. Slot text is inserted as it is, not expanded again.
void ExpandMessageText(char* out, int32_t out_size, const char* text);

// Expands the entry of `*code` into `out` (`out_size` >= 1 bytes, always terminated, never
// overrun), stores its flags and steps `*code` to the next lower code. A code outside all ranges
// gives "Message not available", flags 0, and `*code` unchanged.
void FormatMessageEntry(char* out, int32_t out_size, int32_t* code, uint32_t* flags);

}  // namespace common
