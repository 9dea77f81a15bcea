// Run-length packing of event tables and form templates as the state file and compiled module
// files store them.
//
// The packed form is a sequence of items, each starting with its length:
//
//   byte 0      bits 0-5: low 6 bits of the length; bit 6: run flag; bit 7: more length bytes
//   bytes 1..   bits 0-6: the next 7 bits of the length, lowest group first; bit 7: more follow
//   run item    one byte, repeated `length` times
//   literal     `length` bytes, copied as they are
//
// Lengths of 0-63 take one length byte, 64-8191 two, 8192 and up three or more.
//
// The encoder scans once: a run of 3 or more equal bytes becomes a run item (the bytes gathered
// before it, if any, first go out as one literal item); runs of 1 or 2 stay in the literal
// stretch. Empty input packs to nothing. Decoding is bounded by its destination: an item that
// would write past it, a length field that does not end, or an item cut off by the end of the
// packed bytes is a damaged record, never a write outside the destination.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Packs `length` bytes into `out` (null: only measures). Returns the packed size. A caller
// sizes `out` with a measuring call first.
int64_t RleEncode(uint8_t* out, const uint8_t* input, int64_t length);

// Unpacks `packed_length` bytes into `out` of `capacity` bytes (null `out`: only measures;
// capacity is then ignored). Returns the unpacked size, or -1 when the packed bytes are
// damaged or would not fit.
int64_t RleDecode(uint8_t* out, int64_t capacity, const uint8_t* packed, int64_t packed_length);

}  // namespace engine
