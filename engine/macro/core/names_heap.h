// The names heap: the variable-length pieces of the names table (names, info texts, DLL
// prototype records, form-template property texts) kept in one compacting block area and
// addressed by 16-bit handles that stay valid while the pieces move.
//
// Handles and slots. Handle h names slot h of the slot array; handle 0 is never handed out and
// slot 0 always reads as "no block". A slot holds a 32-bit value in one of two forms:
//   - non-negative: the byte offset, from the area start, of a block's length word;
//   - negative:     the one's complement of a byte offset into the slot array. A handle that was
//                   taken but has no block holds ~0 (the slot array's start); a free slot holds
//                   ~(offset of the next free slot), ~0 ending the free list.
// The sign is the one test that tells "has a block" from "has none" everywhere. Because slots
// hold offsets rather than addresses, neither the slot array nor the area needs fixing up when
// it moves, and the heap's records are written to the state file exactly as they are kept.
//
// Block in the area (every block starts on a multiple of 4; the area start is 16-aligned):
//
//   offset  size      meaning
//   0       4         owner: 0 at all times except inside CompactNameHeap
//   4       4         capacity: data bytes available (a multiple of 4)
//   8       4         length: data bytes in use (<= capacity); the slot points here
//   12      capacity  the data
//
// A slot therefore addresses a length-prefixed string (`lstr`). Header words are kept in host
// order, which the heap requires to be little-endian, so the area's bytes are its file image.
//
// Limits: at most 65536 slots (handles are 16-bit) and an area below 2 GiB (slot values are
// non-negative 32-bit offsets). Requests beyond either fail like an allocation failure.
//
// Data addresses handed out are valid only until the next store into the heap, which may
// compact or move the area. User-interface thread only.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

struct NameHeap {
    uint32_t* slots = nullptr;  // slot array (capacity entries)
    uint32_t free_head = 0;     // byte offset of the first free slot; 0 when none is free
    int32_t count = 0;          // slots in use, slot 0 included
    int32_t capacity = 0;       // slots allocated
    uint8_t* area = nullptr;    // block area
    uint32_t top = 0;           // offset of the first free byte of the area
    uint32_t end = 0;           // size of the area in bytes
};

// Handles are 16-bit: slot numbers stop here.
inline constexpr int32_t kNameHeapMaxSlots = 65536;
// The engine's heap.
inline constexpr int32_t kEngineNameHeapSlots = 1000;
inline constexpr int32_t kEngineNameHeapAreaBytes = 20000;

// Makes an empty heap with `slots` slots (at least 1) and an area of `area_bytes`.
// 0, or -1 when memory runs out (nothing is kept).
int CreateNameHeap(NameHeap* heap, int32_t area_bytes, int32_t slots);
// Frees the slot array and the area; the heap is empty afterwards.
void DestroyNameHeap(NameHeap* heap);

// A handle without a block, or 0 when memory runs out or every 16-bit handle is taken.
uint16_t AllocNameHeapHandle(NameHeap* heap);
// Puts the handle on the free list; its block stays as garbage until the next compaction.
// Handle 0 is ignored.
void FreeNameHeapHandle(NameHeap* heap, uint16_t handle);

// Stores `length` bytes under the handle (with null bytes the room is reserved, not filled).
// The bytes may lie inside the heap itself. 0, or -1 when memory runs out (the heap stays whole).
int SetNameHeapData(NameHeap* heap, uint16_t handle, const void* bytes, int32_t length);
// A new handle holding the bytes; 0 on failure (the handle is given back).
uint16_t AllocNameHeapBlock(NameHeap* heap, const void* bytes, int32_t length);

lstr* NameHeapLstr(NameHeap* heap, uint16_t handle);
const lstr* NameHeapLstr(const NameHeap* heap, uint16_t handle);

// Bytes of the area in use, garbage included.
uint32_t NameHeapUsedBytes(const NameHeap* heap);
// Slides every live block to the area start, trimming its capacity to its length rounded up to
// 4; garbage blocks disappear.
void CompactNameHeap(NameHeap* heap);

// The engine's names heap (1000 slots, 20,000 bytes), created at interpreter start.
NameHeap* EngineNameHeap();
int InitNameHeap();

// ---- State-file records ---------------------------------------------------------------------
//
// The heap travels as three records: the control record, the used bytes of the area and the
// slot array. Write them right after CompactNameHeap.
//
// Control record (36 bytes, little-endian):
//
//   offset  size  meaning
//   0       4     slot array address: written 0, ignored on reading
//   4       4     free head: byte offset of the first free slot in the slot array, 0 when none
//   8       4     count: slots in use, slot 0 included (1..65536)
//   12      4     capacity: slots allocated
//   16      4     area start address: written 0, ignored on reading
//   20      4     top: bytes of the area in use (the length of the area record)
//   24      4     end: size of the area
//   28      8     zero
//
// Area record: `top` bytes, blocks as drawn above, each header word little-endian.
// Slot array record: `count` 32-bit little-endian slot values.
inline constexpr int32_t kNameHeapControlBytes = 36;

void WriteNameHeapControl(const NameHeap* heap, uint8_t out[kNameHeapControlBytes]);
// Writes the area (NameHeapUsedBytes bytes) and the slot array (count * 4 bytes).
void WriteNameHeapArea(const NameHeap* heap, uint8_t* out);
void WriteNameHeapSlots(const NameHeap* heap, uint8_t* out);

// Replaces the heap by the one the three records describe; the new heap's capacity is its count
// and its area ends at its top, so the next store or handle grows it. The records are outside
// input: a damaged one gives -3000 "Incorrect version" and -3002 "Interpreter out of memory"
// reports a failed allocation; on either the old heap stays as it was.
int ReadNameHeapRecords(NameHeap* heap, const uint8_t* control, int64_t control_length,
                        const uint8_t* area, int64_t area_length, const uint8_t* slots,
                        int64_t slots_length);

}  // namespace engine
