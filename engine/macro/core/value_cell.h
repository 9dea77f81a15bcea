// Value cells: every macro value (a global, a local or argument, an array or hash-table
// element, each evaluation-stack entry) lives in one cell of the interpreter's cell pool, named
// by its index. The index is also the NXHVAR handle that extension libraries hold.
//
// ValueCell (8 bytes; the same two words go to the state file's cell record):
//
//   offset  size  meaning
//   0       4     type: a CellType; bit 31 marks cells while the state file is written
//   4       4     payload, by type:
//                   deleted (0)          next free cell, 0 at the end of the free list
//                   string (2)           payload-table index of its StringBlock
//                   integer (3)          the signed value
//                   array (4)            payload-table index of its ArrayBlock (containers.h)
//                   hash table (5)       payload-table index of its HashTableBlock
//                   reference (6)        index of the cell it stands for
//                   variable pointer (7) index of the cell pointed to; text "@<index>"
//                   empty (8)            unused
//                   function pointer (9) names index of a procedure; text "&<index>"
//
// A payload is never an address: blocks are reached through the payload table, whose slot
// numbers fit the 32-bit word. A reference is transparent (reads follow the chain to the first
// cell that is not one); a variable pointer is a value that macros dereference explicitly.
//
// StringBlock (sub-allocator): i32 length, the bytes, a NUL. A string of n bytes is taken with
// n + 5 bytes; the block's room is PoolUsableSize, and the cell is rewritten in place while
// n + 4 is below it.
//
// Ownership: a cell owns its payload (string block; container block and, through it, the
// element cells). References and pointers own nothing. Cell 0 is never handed out.
//
// Shared strings: a string's text never changes behind a cell that did not write it, so an
// assignment of a string (AssignAnyValue, CopyValueDeep) hands the destination the source's
// payload slot instead of a copy of the bytes. The slot's record counts the cells beyond the
// first that hold it; freeing such a cell's payload only gives up its share, and the last
// holder frees the block. Every writer of a block's bytes in place (SetCellBytes,
// PrepareStringCell, ResizeStringKeep, GrowStringKeep and the built-ins that change a string
// where it stands) writes only a block its cell holds alone (IsStringShared), else a block of
// its own.
//
// Cell addresses move when the pool grows: hold indexes, never ValueCell pointers, across
// anything that may take a cell.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "common/handle_table.h"
#include "common/lstr.h"
#include "common/suballoc.h"
#include "engine/macro/core/constant_texts.h"
#include "engine/macro/core/pointer_array.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

enum CellType : int32_t {
    kCellDeleted = 0,
    kCellString = 2,
    kCellInt = 3,
    kCellArray = 4,
    kCellHash = 5,
    kCellReference = 6,
    kCellVarPointer = 7,
    kCellEmpty = 8,
    kCellFuncPointer = 9,
};

struct ValueCell {
    int32_t type;
    int32_t payload;
};
static_assert(sizeof(ValueCell) == 8);

// Types whose payload is freed with the cell.
constexpr bool OwnsPayload(int32_t type) {
    return type == kCellString || type == kCellArray || type == kCellHash;
}

struct CellPool {
    ValueCell* cells = nullptr;
    int32_t capacity = 0;   // cells allocated
    int32_t free_head = 0;  // first free cell, 0 when none
    int32_t next = 1;       // next never-used index
};

// What the cells need of the run-time error layer. Missing hooks: a report or a halt is only
// recorded in `reported` / `halted`, and the large-value question is answered yes.
struct MacroHooks {
    void* context = nullptr;
    int (*report)(void* context, int32_t code) = nullptr;  // returns what the caller returns
    void (*halt)(void* context, int32_t code) = nullptr;
    bool (*ask)(void* context, int32_t code, int32_t argument) = nullptr;  // yes: true
};

// The running procedure's arguments, as the interpreter's call frame gives them.
struct ArgFrame {
    int32_t arg_base = 0;  // stack slot of argument 0 (argument n is at arg_base + n)
    int32_t arg_count = 0;
};

struct ValueMemory {
    CellPool pool;
    // The blocks behind string, array and hash-table payloads, by payload number (handle 0 is
    // reserved).
    HandleTable payloads = HandleTable::Make(16, 256);
    PointerArray globals;  // global-cell table
    PointerArray stack;    // evaluation stack; its position is the top slot
    // The evaluation stack's high-water slot: every push raises it. Slots above it hold no
    // large value (a string over the short size, an array or a hash table) that a running or
    // returned procedure left there: a call releases what the caller left above its arguments,
    // a return what the callee left above its result, an unwind everything above the level's
    // top; each then lowers it to the top.
    int32_t stack_high_water = 0;
    MacroHooks hooks;
    // Sizes above which the user is asked first (default options 2 and 1).
    int32_t large_string_threshold = 256000;
    int32_t large_array_threshold = 10000;
    int32_t last_status = 0;
    int32_t reported = 0;  // last code reported or halted with, when no hooks are set
    int32_t halted = 0;
    // Runs the interpreter halted so far. A halt frees the cells of the procedures it unwinds
    // (the variables a built-in was handed among them) while the built-in that raised it may
    // still run: see HaltedSince.
    int32_t halts = 0;
    const ArgFrame* frame = nullptr;
    int32_t nesting = 0;  // depth of the container copy or comparison in progress
    LstrBuf<16> text;     // the static text buffer of the variable API
    // Payload slots of short strings' blocks that cells gave up, kept with their blocks for the
    // next short string: an evaluation-stack cell that holds a number and a short text in turn
    // would otherwise give its block back and take a new one each time.
    static constexpr int32_t kSpareStrings = 8;
    int32_t spare_strings[kSpareStrings] = {};
    int32_t spare_count = 0;
    // The string constants that pushes share.
    ConstantTexts constant_texts;
};

inline constexpr int32_t kRcCell = 1;  // the predefined global rc
// Containers nested deeper than this are not copied or compared (-3010 "Recursion too deep"
// halts): both walk one native stack frame per level.
inline constexpr int32_t kMaxValueNesting = 1000;
inline constexpr int32_t kInitialCells = 200;

// Creates the pool (200 cells), the global-cell table and the evaluation stack (200 slots,
// 30 % growth, the stack limited to `stack_maximum` slots). 0 or -3002.
int InitValueMemory(ValueMemory* vm, int32_t stack_maximum);
void DestroyValueMemory(ValueMemory* vm);
// The interpreter's value memory.
ValueMemory* EngineValues();

// Reporting through the hooks.
int32_t ReportValueError(ValueMemory* vm, int32_t code);
// Halts the macro; returns `code`, so a built-in can end with `return HaltValueError(vm, k);`.
int32_t HaltValueError(ValueMemory* vm, int32_t code);
// Whether the macro was halted since `halts` was read from vm->halts. A built-in that runs
// something able to halt (a long search polls the break key) checks it before it writes its
// results: the variables it was handed may be freed cells now, and nothing reads a push.
inline bool HaltedSince(const ValueMemory* vm, int32_t halts) {
    return vm->halts != halts;
}
// The large-value question for a string or array of `size` above `*threshold` (message
// `code`); a yes lifts the threshold for good. True when the operation may go on.
bool AskLargeValue(ValueMemory* vm, int32_t* threshold, int32_t code, int32_t size);
// Inline: every new string block and array growth asks, and nearly all stay below the threshold.
inline bool MayCreate(ValueMemory* vm, int32_t* threshold, int32_t code, int32_t size) {
    return size <= *threshold || AskLargeValue(vm, threshold, code, size);
}

// ---- Pool ------------------------------------------------------------------------------------

int InitCellPool(CellPool* pool, int32_t n);
// A cell index (type not yet set: the caller sets it at once), or 0 when the pool cannot grow.
int32_t AllocCell(ValueMemory* vm);
void ReleaseCellSlot(ValueMemory* vm, int32_t index);
// Frees the payload (element cells included) and returns the cell to the free list.
void FreeCell(ValueMemory* vm, int32_t index);
inline ValueCell& Cell(ValueMemory* vm, int32_t index) {
    return vm->pool.cells[index];
}

// Writes both words with one store. The hot paths read whole cells right after writing them
// (a push copies the cell a store just wrote): a wide read is forwarded from one wide store,
// but not from two narrow ones, which stalls until the stores have left.
inline void WriteCell(ValueCell& cell, int32_t type, int32_t payload) {
    static_assert(std::endian::native == std::endian::little);
    const uint64_t bits = uint64_t(uint32_t(type)) | uint64_t(uint32_t(payload)) << 32;
    std::memcpy(&cell, &bits, sizeof bits);
}
// The first cell of a reference chain that is not a reference. The chain walk stays out of
// line: most cells are no reference at all.
int32_t DerefChain(ValueMemory* vm, int32_t index);
inline int32_t Deref(ValueMemory* vm, int32_t index) {
    return Cell(vm, index).type == kCellReference ? DerefChain(vm, index) : index;
}
// True for 0 < index < next with a type other than deleted.
bool IsLiveCell(const ValueMemory* vm, int32_t index);

// ---- Payload blocks --------------------------------------------------------------------------

// A payload slot for the block; 0 when memory is short.
int32_t AddPayload(ValueMemory* vm, void* block);
// A record of the payload table: its handle (word 0, as every handle-table record) and the
// block.
struct PayloadRecord {
    int32_t handle;
    int32_t sharers;  // string cells holding the slot beyond the first (0: held by one cell)
    void* block;
};
// Inline: every string read goes through it. The slot must be a live payload (not 0).
inline void* PayloadBlock(const ValueMemory* vm, int32_t slot) {
    assert(slot != 0 && IsHandleValid(&vm->payloads, slot));
    return static_cast<const PayloadRecord*>(vm->payloads.slots[slot].record)->block;
}
// The record of a live payload slot (not 0).
inline PayloadRecord* PayloadRecordOf(const ValueMemory* vm, int32_t slot) {
    assert(slot != 0 && IsHandleValid(&vm->payloads, slot));
    return static_cast<PayloadRecord*>(vm->payloads.slots[slot].record);
}
void SetPayloadBlock(ValueMemory* vm, int32_t slot, void* block);
void RemovePayload(ValueMemory* vm, int32_t slot);
// True when the string block has room for n bytes of text (the length word and the NUL
// beside them), so that it can be rewritten in place.
inline bool FitsInPlace(const lstr* block, int64_t n) {
    return n + 4 < int64_t(PoolUsableSize(block));
}
// A string cell's text.
inline lstr* CellString(ValueMemory* vm, int32_t index) {
    assert(Cell(vm, index).type == kCellString);
    return static_cast<lstr*>(PayloadBlock(vm, Cell(vm, index).payload));
}
// True when the string cell's block is held by other cells too: its bytes must not be written.
inline bool IsStringShared(const ValueMemory* vm, int32_t index) {
    const int32_t slot = vm->pool.cells[index].payload;
    assert(vm->pool.cells[index].type == kCellString && IsHandleValid(&vm->payloads, slot));
    return static_cast<const PayloadRecord*>(vm->payloads.slots[slot].record)->sharers != 0;
}
// A string payload slot holding a copy of the bytes, held by the caller alone; 0 when memory is
// short or the user declines a large string.
int32_t NewStringPayload(ValueMemory* vm, const char* bytes, int32_t n);
// The last holder's release of a string payload slot: the block is freed (or a small one kept
// as a spare).
void ReleaseUnsharedString(ValueMemory* vm, int32_t slot);
// Gives up one holder's share of a string payload slot; the last holder frees the block (or
// keeps a small one as a spare). Inline: stack entries give up shares all the time.
inline void ReleaseStringPayload(ValueMemory* vm, int32_t slot) {
    PayloadRecord* record = PayloadRecordOf(vm, slot);
    if (record->sharers > 0) {
        --record->sharers;
        return;
    }
    ReleaseUnsharedString(vm, slot);
}
// FreeCellPayload for an array or a hash table: the block and its element cells.
void FreeContainerPayload(ValueMemory* vm, int32_t index);
// Frees what the cell owns; strings, arrays and hash tables keep a stale type with payload 0
// (arrays and hash tables read as the integer 0). Inline: a string share given up is the usual
// case (a stack entry that held a pushed string).
inline void FreeCellPayload(ValueMemory* vm, int32_t index) {
    ValueCell& cell = Cell(vm, index);
    if (cell.type == kCellString) {
        const int32_t slot = cell.payload;
        // The cell reads as the integer 0 from here on, so nothing sees the block while it goes.
        WriteCell(cell, kCellInt, 0);
        ReleaseStringPayload(vm, slot);
    } else if (OwnsPayload(cell.type)) {
        FreeContainerPayload(vm, index);
    }
}
// The destination (any cell but the source) takes a share of the string payload slot that
// the caller holds a share of; its own payload is freed after the share is taken, so a source
// inside it stays readable.
inline void ShareStringPayload(ValueMemory* vm, int32_t destination, int32_t slot) {
    ++PayloadRecordOf(vm, slot)->sharers;
    FreeCellPayload(vm, destination);
    WriteCell(Cell(vm, destination), kCellString, slot);
}
// The same with the source string cell's slot.
inline void ShareString(ValueMemory* vm, int32_t destination, int32_t source) {
    assert(destination != source && Cell(vm, source).type == kCellString);
    ShareStringPayload(vm, destination, Cell(vm, source).payload);
}

// ---- Setting ---------------------------------------------------------------------------------

// Inline: a cell that owns nothing (the usual case on the stack) is rewritten in place.
inline void SetCellInt(ValueMemory* vm, int32_t index, int32_t value) {
    if (OwnsPayload(Cell(vm, index).type)) FreeCellPayload(vm, index);
    WriteCell(Cell(vm, index), kCellInt, value);
}
void SetCellVarPointer(ValueMemory* vm, int32_t index, int32_t target);
void SetCellEmpty(ValueMemory* vm, int32_t index);
void SetCellFuncPointer(ValueMemory* vm, int32_t index, int32_t names_index);
// Inline: every element reference pushed sets one.
inline void SetCellReference(ValueMemory* vm, int32_t index, int32_t target) {
    FreeCellPayload(vm, index);
    WriteCell(Cell(vm, index), kCellReference, target);
}
// 0, or -3002 when no block could be had (not reported).
int SetCellBytes(ValueMemory* vm, int32_t index, const char* bytes, int32_t n);
int AssignLstr(ValueMemory* vm, int32_t index, const lstr* text);
// For a cell whose type word is not valid yet.
int InitCellLstr(ValueMemory* vm, int32_t index, const lstr* text);
// A new string cell with room for n bytes (length not set); -3012 reported on failure.
int AllocStringCell(ValueMemory* vm, int32_t n, int32_t* index);
// For appending: room for n bytes (n at least the length) keeping the text; a block that must
// move is taken with room for 2n bytes, so a string built by appends is copied O(n) times in
// all. Null when the user declines a large string or memory is short (the cell is unchanged).
lstr* GrowStringKeep(ValueMemory* vm, int32_t index, int32_t n);

// ---- Conversions (references followed; codes returned, not reported) --------------------------

// The value's text: a string's own lstr, or numbers and pointers written into `buffer`.
int ValueToText(ValueMemory* vm, int32_t index, const lstr** out, LstrBuf<16>* buffer);
int ValueToInt(ValueMemory* vm, int32_t index, int32_t* out);
// As ValueToInt, but a string is read by the number-text rule: any decimal text whose parsed
// exponent is exactly 0 ("15E0" and "1.5E1" read as 15; "1.0" does not).
int ValueToIntNumber(ValueMemory* vm, int32_t index, int32_t* out);
int ValueToBool(ValueMemory* vm, int32_t index, int32_t* out);
int ValueToVarPointer(ValueMemory* vm, int32_t index, int32_t* out);
int ValueToFuncPointer(ValueMemory* vm, int32_t index, int32_t* out);
bool IsIntValue(ValueMemory* vm, int32_t index);
// A text read as an integer; bad text -3009 reported and returned.
int TextToIntChecked(ValueMemory* vm, const lstr* text, int32_t* out);
// In-place conversions of a stack cell; codes reported (or halting) as noted in the .cc.
int ConvertCellToString(ValueMemory* vm, int32_t index);
int ConvertCellToInt(ValueMemory* vm, int32_t index);

// ---- Whole values ----------------------------------------------------------------------------

// destination := source (references in the source followed; containers deep-copied).
int AssignAnyValue(ValueMemory* vm, int32_t destination, int32_t source);
// Inline for an integer source; everything else goes to AssignAnyValue.
inline int AssignValue(ValueMemory* vm, int32_t destination, int32_t source) {
    const ValueCell from = Cell(vm, source);
    if (from.type != kCellInt) return AssignAnyValue(vm, destination, source);
    SetCellInt(vm, destination, from.payload);
    return 0;
}
// Makes the destination (whose payload is already free) an independent copy; 0 or an error.
int CopyValueDeep(ValueMemory* vm, int32_t destination, int32_t source);
// 1 when equal, else 0.
int ValuesEqual(ValueMemory* vm, int32_t a, int32_t b);

}  // namespace engine
