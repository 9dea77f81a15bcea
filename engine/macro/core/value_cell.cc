// The cell pool, payload blocks, setting cells and converting values.
#include "engine/macro/core/value_cell.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

#include "common/error_codes.h"
#include "common/number_text.h"
#include "common/suballoc.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/core/decimal_number.h"

namespace engine {

namespace {

constexpr int64_t kMostCells = 0x0FFFFFFF;

constexpr int32_t kNoLimit = 2147483647;

bool ReservePayloadZero(ValueMemory* vm);

lstr* NewStringBlock(ValueMemory* vm, int32_t n) {
    if (n < 0 || n > kNoLimit - 5) return nullptr;
    if (!MayCreate(vm, &vm->large_string_threshold, kMsgLargeStringWarning, n)) return nullptr;
    return static_cast<lstr*>(PoolAlloc(int64_t(n) + 5));
}

// Blocks with at most this much room are kept as spares when their cell gives them up.
constexpr size_t kSpareStringRoom = 64;

// Keeps a string cell's payload slot and block as a spare; false when it is not kept.
bool KeepSpareString(ValueMemory* vm, int32_t slot, const void* block) {
    if (vm->spare_count == ValueMemory::kSpareStrings || PoolUsableSize(block) > kSpareStringRoom) {
        return false;
    }
    vm->spare_strings[vm->spare_count++] = slot;
    return true;
}

void FreeSpareStrings(ValueMemory* vm) {
    while (vm->spare_count > 0) {
        const int32_t slot = vm->spare_strings[--vm->spare_count];
        PoolFree(PayloadBlock(vm, slot));
        RemovePayload(vm, slot);
    }
}

}  // namespace

// ---- Memory and reporting --------------------------------------------------------------------

int InitValueMemory(ValueMemory* vm, int32_t stack_maximum) {
    *vm = ValueMemory{};
    if (InitCellPool(&vm->pool, kInitialCells) != 0 || !ReservePayloadZero(vm) ||
        InitPointerArray(&vm->globals, 200, 30, 0) != 0 ||
        InitPointerArray(&vm->stack, 200, 30, stack_maximum) != 0) {
        DestroyValueMemory(vm);
        return kErrInterpreterOutOfMemory;
    }
    // Cell 1 is the predefined global rc.
    int32_t rc = AllocCell(vm);
    assert(rc == kRcCell);
    Cell(vm, rc) = ValueCell{kCellInt, 0};
    return 0;
}

void DestroyValueMemory(ValueMemory* vm) {
    for (int32_t i = 1; i < vm->pool.next && vm->pool.cells != nullptr; ++i) {
        if (OwnsPayload(vm->pool.cells[i].type)) FreeCellPayload(vm, i);
    }
    ReleaseConstantTexts(vm);
    FreeSpareStrings(vm);
    std::free(vm->pool.cells);
    ReleaseHandleTable(&vm->payloads);
    DestroyPointerArray(&vm->globals);
    DestroyPointerArray(&vm->stack);
    *vm = ValueMemory{};
}

namespace {

// The engine's one value memory.
ValueMemory g_values;

}  // namespace

ValueMemory* EngineValues() {
    return &g_values;
}

int32_t ReportValueError(ValueMemory* vm, int32_t code) {
    if (vm->hooks.report != nullptr) return vm->hooks.report(vm->hooks.context, code);
    vm->reported = code;
    return code;
}

int32_t HaltValueError(ValueMemory* vm, int32_t code) {
    if (vm->hooks.halt != nullptr) {
        vm->hooks.halt(vm->hooks.context, code);
    } else {
        vm->halted = code;
    }
    return code;
}

bool AskLargeValue(ValueMemory* vm, int32_t* threshold, int32_t code, int32_t size) {
    bool yes = vm->hooks.ask == nullptr || vm->hooks.ask(vm->hooks.context, code, size);
    if (!yes) {
        ReportValueError(vm, 0);
        return false;
    }
    *threshold = kNoLimit;
    return true;
}

// ---- Pool ------------------------------------------------------------------------------------

int InitCellPool(CellPool* pool, int32_t n) {
    int32_t capacity = n < 2 ? 2 : n;
    *pool = CellPool{};
    // The run-time heap: the pool exists before the sub-allocator's users start.
    pool->cells = static_cast<ValueCell*>(std::calloc(size_t(capacity), sizeof(ValueCell)));
    if (pool->cells == nullptr) return -1;
    pool->capacity = capacity;
    return 0;
}

int32_t AllocCell(ValueMemory* vm) {
    CellPool& pool = vm->pool;
    if (pool.cells == nullptr) return 0;
    if (pool.free_head != 0) {
        int32_t index = pool.free_head;
        pool.free_head = pool.cells[index].payload;
        return index;
    }
    if (pool.next >= pool.capacity) {
        int64_t grown = pool.capacity + int64_t(pool.capacity) * 50 / 100;
        if (grown > kMostCells) grown = kMostCells;
        if (grown <= pool.capacity) return 0;
        auto* cells = static_cast<ValueCell*>(std::realloc(pool.cells, size_t(grown) * 8));
        if (cells == nullptr) return 0;
        // New cells read as deleted, as the first ones do (calloc): a cell handed out but not yet
        // written owns nothing that DestroyValueMemory could free.
        std::memset(cells + pool.capacity, 0, size_t(grown - pool.capacity) * sizeof(ValueCell));
        pool.cells = cells;
        pool.capacity = int32_t(grown);
    }
    return pool.next++;
}

void ReleaseCellSlot(ValueMemory* vm, int32_t index) {
    ValueCell& cell = Cell(vm, index);
    cell.type = kCellDeleted;
    cell.payload = vm->pool.free_head;
    vm->pool.free_head = index;
}

void FreeCell(ValueMemory* vm, int32_t index) {
    FreeCellPayload(vm, index);
    ReleaseCellSlot(vm, index);
}

void FreeContainerPayload(ValueMemory* vm, int32_t index) {
    ValueCell& cell = Cell(vm, index);
    const int32_t type = cell.type;
    assert(type == kCellArray || type == kCellHash);
    const int32_t slot = cell.payload;
    void* block = PayloadBlock(vm, slot);
    // The cell reads as the integer 0 from here on, so nothing sees the block while it goes.
    WriteCell(cell, kCellInt, 0);
    RemovePayload(vm, slot);
    FreeContainerBlock(vm, type, block);
}

void ReleaseUnsharedString(ValueMemory* vm, int32_t slot) {
    PayloadRecord* record = PayloadRecordOf(vm, slot);
    assert(record->sharers == 0);
    void* block = record->block;
    if (KeepSpareString(vm, slot, block)) return;
    RemovePayload(vm, slot);
    PoolFree(block);
}

int32_t DerefChain(ValueMemory* vm, int32_t index) {
    // A chain longer than the pool is a cycle; stop rather than loop.
    for (int32_t steps = 0; Cell(vm, index).type == kCellReference && steps < vm->pool.next;
         ++steps) {
        index = Cell(vm, index).payload;
    }
    return index;
}

bool IsLiveCell(const ValueMemory* vm, int32_t index) {
    return index > 0 && index < vm->pool.next && vm->pool.cells[index].type != kCellDeleted;
}

// ---- Payload blocks --------------------------------------------------------------------------

namespace {

// Handle 0 is taken once and kept, so that a payload of 0 never names a block.
bool ReservePayloadZero(ValueMemory* vm) {
    auto* record = static_cast<PayloadRecord*>(AllocHandle(&vm->payloads));
    return record != nullptr && record->handle == 0;
}

}  // namespace

int32_t AddPayload(ValueMemory* vm, void* block) {
    auto* record = static_cast<PayloadRecord*>(AllocHandle(&vm->payloads));
    if (record == nullptr) return 0;
    record->block = block;
    return record->handle;
}

void SetPayloadBlock(ValueMemory* vm, int32_t slot, void* block) {
    PayloadRecordOf(vm, slot)->block = block;
}

void RemovePayload(ValueMemory* vm, int32_t slot) {
    FreeHandle(&vm->payloads, PayloadRecordOf(vm, slot));
}

// ---- Setting ---------------------------------------------------------------------------------

namespace {

void SetPlain(ValueMemory* vm, int32_t index, int32_t type, int32_t payload) {
    FreeCellPayload(vm, index);
    Cell(vm, index) = ValueCell{type, payload};
}

// Makes the cell a string on a payload slot it did not own (the old payload freed).
void AdoptPayloadSlot(ValueMemory* vm, int32_t index, int32_t slot) {
    FreeCellPayload(vm, index);
    Cell(vm, index) = ValueCell{kCellString, slot};
}

// Makes the cell a string on a new block (the old payload freed); false when no payload slot.
bool AdoptStringBlock(ValueMemory* vm, int32_t index, lstr* block) {
    int32_t slot = AddPayload(vm, block);
    if (slot == 0) {
        PoolFree(block);
        return false;
    }
    AdoptPayloadSlot(vm, index, slot);
    return true;
}

// True when the cell is a string whose block it holds alone and that has room for n bytes: its
// bytes may be written in place.
bool HoldsWritableString(const ValueMemory* vm, int32_t index, int64_t n) {
    if (vm->pool.cells[index].type != kCellString || IsStringShared(vm, index)) return false;
    return FitsInPlace(static_cast<const lstr*>(PayloadBlock(vm, vm->pool.cells[index].payload)),
                       n);
}

// A spare block with room for n bytes, taken off the spares (its payload slot in `slot`), when
// one fits and a string of n bytes needs no question; else null.
lstr* TakeSpareString(ValueMemory* vm, int32_t n, int32_t* slot) {
    if (vm->spare_count == 0 || n > vm->large_string_threshold) return nullptr;
    *slot = vm->spare_strings[vm->spare_count - 1];
    auto* block = static_cast<lstr*>(PayloadBlock(vm, *slot));
    if (!FitsInPlace(block, n)) return nullptr;
    --vm->spare_count;
    return block;
}

}  // namespace

void SetCellVarPointer(ValueMemory* vm, int32_t index, int32_t target) {
    SetPlain(vm, index, kCellVarPointer, target);
}
void SetCellEmpty(ValueMemory* vm, int32_t index) {
    SetPlain(vm, index, kCellEmpty, 0);
}
void SetCellFuncPointer(ValueMemory* vm, int32_t index, int32_t names_index) {
    SetPlain(vm, index, kCellFuncPointer, names_index);
}

lstr* PrepareStringCell(ValueMemory* vm, int32_t index, int32_t n) {
    if (n < 0) return nullptr;
    if (HoldsWritableString(vm, index, n)) return CellString(vm, index);
    int32_t slot = 0;
    if (lstr* spare = TakeSpareString(vm, n, &slot)) {
        AdoptPayloadSlot(vm, index, slot);
        return spare;
    }
    lstr* block = NewStringBlock(vm, n);
    if (block == nullptr || !AdoptStringBlock(vm, index, block)) return nullptr;
    return block;
}

namespace {

// Writes n bytes (none when `bytes` is null) and the NUL into a block with room for them. With
// memmove: a kept block may be written from its own text.
void WriteStringBytes(lstr* block, const char* bytes, int32_t n) {
    if (bytes != nullptr) std::memmove(block->text(), bytes, size_t(n));
    block->len = n;
    block->text()[n] = '\0';
}

}  // namespace

int32_t NewStringPayload(ValueMemory* vm, const char* bytes, int32_t n) {
    if (n < 0) return 0;
    // A spare block holds nobody's text, so the bytes cannot overlap it.
    int32_t slot = 0;
    if (lstr* spare = TakeSpareString(vm, n, &slot)) {
        WriteStringBytes(spare, bytes, n);
        return slot;
    }
    lstr* block = NewStringBlock(vm, n);
    if (block == nullptr) return 0;
    WriteStringBytes(block, bytes, n);
    slot = AddPayload(vm, block);
    if (slot == 0) PoolFree(block);
    return slot;
}

int SetCellBytes(ValueMemory* vm, int32_t index, const char* bytes, int32_t n) {
    if (n < 0) return kErrInvalidArgument;
    // The bytes may be the cell's own text (or part of it): a block that is kept is written
    // in place; a new block is filled before the old one goes.
    if (HoldsWritableString(vm, index, n)) {
        WriteStringBytes(CellString(vm, index), bytes, n);
        return 0;
    }
    const int32_t slot = NewStringPayload(vm, bytes, n);
    if (slot == 0) return kErrInterpreterOutOfMemory;
    AdoptPayloadSlot(vm, index, slot);
    return 0;
}

int AssignLstr(ValueMemory* vm, int32_t index, const lstr* text) {
    return SetCellBytes(vm, index, text->text(), text->len);
}

int InitCellLstr(ValueMemory* vm, int32_t index, const lstr* text) {
    Cell(vm, index) = ValueCell{kCellInt, 0};
    return AssignLstr(vm, index, text);
}

int AllocStringCell(ValueMemory* vm, int32_t n, int32_t* index) {
    *index = AllocCell(vm);
    if (*index == 0) return ReportValueError(vm, kErrOutOfStringSpace);
    lstr* block = NewStringBlock(vm, n);
    int32_t slot = block == nullptr ? 0 : AddPayload(vm, block);
    if (slot == 0) {
        PoolFree(block);
        ReleaseCellSlot(vm, *index);
        *index = 0;
        return ReportValueError(vm, kErrOutOfStringSpace);
    }
    Cell(vm, *index) = ValueCell{kCellString, slot};
    return 0;
}

lstr* ResizeStringKeep(ValueMemory* vm, int32_t index, int32_t n) {
    lstr* old = CellString(vm, index);
    if (HoldsWritableString(vm, index, n)) return old;
    lstr* block = NewStringBlock(vm, n);
    if (block == nullptr) return nullptr;
    int32_t keep = old->len < n ? old->len : n;
    std::memcpy(block->text(), old->text(), size_t(keep) + 1);
    block->len = keep;
    block->text()[keep] = '\0';
    if (!AdoptStringBlock(vm, index, block)) return nullptr;
    return block;
}

lstr* GrowStringKeep(ValueMemory* vm, int32_t index, int32_t n) {
    lstr* old = CellString(vm, index);
    if (HoldsWritableString(vm, index, n)) return old;
    if (n < old->len || n > kNoLimit - 5) return nullptr;
    // The question is about the text's length; the spare room is the block's own business.
    if (!MayCreate(vm, &vm->large_string_threshold, kMsgLargeStringWarning, n)) return nullptr;
    int64_t room = int64_t(n) * 2;
    if (room > kNoLimit - 5) room = n;
    auto* block = static_cast<lstr*>(PoolAlloc(room + 5));
    if (block == nullptr && room > n) block = static_cast<lstr*>(PoolAlloc(int64_t(n) + 5));
    if (block == nullptr) return nullptr;
    std::memcpy(block->text(), old->text(), size_t(old->len) + 1);
    block->len = old->len;
    // A block held alone keeps its payload slot: only the block behind it changes. A shared
    // one stays with the other holders, and the cell takes a slot of its own.
    if (IsStringShared(vm, index)) return AdoptStringBlock(vm, index, block) ? block : nullptr;
    SetPayloadBlock(vm, Cell(vm, index).payload, block);
    PoolFree(old);
    return block;
}

// ---- Conversions -----------------------------------------------------------------------------

namespace {

void PointerText(char sign, int32_t value, LstrBuf<16>* buffer) {
    LstrBuf<16> digits;
    IntToLstr(value, digits);
    buffer->bytes[0] = sign;
    std::memcpy(buffer->bytes + 1, digits.bytes, size_t(digits.len));
    buffer->len = digits.len + 1;
    buffer->bytes[buffer->len] = '\0';
}

// "@n" and "&n": the number after the sign character, blanks and a sign allowed as in
// ParseIntText; false when the text does not start with `sign` or the rest is no number.
bool ReadPointerText(const lstr* text, char sign, int32_t* out) {
    if (text->len < 1 || text->text()[0] != sign) return false;
    *out = ParseIntText(text->text() + 1, text->len - 1);
    return InvalidNumberFlag == 0;
}

}  // namespace

int ValueToText(ValueMemory* vm, int32_t index, const lstr** out, LstrBuf<16>* buffer) {
    const int32_t target = Deref(vm, index);
    const ValueCell& cell = Cell(vm, target);
    switch (cell.type) {
        case kCellDeleted:
            return kErrDeletedElement;
        case kCellString:
            *out = CellString(vm, target);
            return 0;
        case kCellInt:
            IntToLstr(cell.payload, *buffer);
            buffer->bytes[buffer->len] = '\0';
            *out = *buffer;
            return 0;
        case kCellEmpty:
            return kErrNotInitialized;
        case kCellVarPointer:
            PointerText('@', cell.payload, buffer);
            *out = *buffer;
            return 0;
        case kCellFuncPointer:
            PointerText('&', cell.payload, buffer);
            *out = *buffer;
            return 0;
        default:
            return kErrInvalidArgument;
    }
}

int ValueToInt(ValueMemory* vm, int32_t index, int32_t* out) {
    index = Deref(vm, index);
    const ValueCell& cell = Cell(vm, index);
    switch (cell.type) {
        case kCellDeleted:
            return kErrDeletedElement;
        case kCellString:
            *out = LstrToInt(CellString(vm, index));
            return InvalidNumberFlag ? kErrInvalidNumberArgument : 0;
        case kCellInt:
            *out = cell.payload;
            return 0;
        case kCellEmpty:
            return kErrNotInitialized;
        default:
            return kErrInvalidNumberArgument;
    }
}

int ValueToIntNumber(ValueMemory* vm, int32_t index, int32_t* out) {
    index = Deref(vm, index);
    if (Cell(vm, index).type == kCellString) return DecimalTextToInt(CellString(vm, index), out);
    return ValueToInt(vm, index, out);
}

int ValueToBool(ValueMemory* vm, int32_t index, int32_t* out) {
    index = Deref(vm, index);
    const ValueCell& cell = Cell(vm, index);
    switch (cell.type) {
        case kCellDeleted:
            return kErrDeletedElement;
        case kCellString: {
            const lstr* text = CellString(vm, index);
            *out = !(text->len == 1 && text->text()[0] == '0');
            return 0;
        }
        case kCellInt:
            *out = cell.payload;
            return 0;
        case kCellEmpty:
            return kErrNotInitialized;
        case kCellVarPointer:
        case kCellFuncPointer:
            *out = 1;
            return 0;
        default:
            return kErrInvalidArgument;
    }
}

int ValueToVarPointer(ValueMemory* vm, int32_t index, int32_t* out) {
    index = Deref(vm, index);
    const ValueCell& cell = Cell(vm, index);
    int32_t target = 0;
    switch (cell.type) {
        case kCellDeleted:
            return kErrDeletedElement;
        case kCellEmpty:
            return kErrNotInitialized;
        case kCellString:
            if (!ReadPointerText(CellString(vm, index), '@', &target))
                return kErrInvalidPointerArgument;
            break;
        case kCellInt:
            if (cell.payload != 0) return kErrInvalidPointerArgument;
            *out = 0;
            return 0;
        case kCellVarPointer:
            target = cell.payload;
            break;
        default:
            return kErrInvalidPointerArgument;
    }
    if (!IsLiveCell(vm, target)) return kErrInvalidPointerArgument;
    *out = target;
    return 0;
}

int ValueToFuncPointer(ValueMemory* vm, int32_t index, int32_t* out) {
    index = Deref(vm, index);
    const ValueCell& cell = Cell(vm, index);
    switch (cell.type) {
        case kCellDeleted:
            return kErrDeletedElement;
        case kCellEmpty:
            return kErrNotInitialized;
        case kCellString:
            return ReadPointerText(CellString(vm, index), '&', out) ? 0
                                                                    : kErrInvalidFunctionPointer;
        case kCellFuncPointer:
            *out = cell.payload;
            return 0;
        default:
            return kErrInvalidFunctionPointer;
    }
}

bool IsIntValue(ValueMemory* vm, int32_t index) {
    int32_t value;
    return Cell(vm, index).type == kCellInt || ValueToInt(vm, index, &value) == 0;
}

int TextToIntChecked(ValueMemory* vm, const lstr* text, int32_t* out) {
    *out = LstrToInt(text);
    return InvalidNumberFlag ? ReportValueError(vm, kErrInvalidNumberArgument) : 0;
}

// Integer: replaced by its text. Reference: the target's text copied in (-3015 reported when it
// has none). Other types: their text, and -3015 halts when there is none.
int ConvertCellToString(ValueMemory* vm, int32_t index) {
    int32_t type = Cell(vm, index).type;
    if (type == kCellString) return 0;
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    int status = ValueToText(vm, index, &text, &buffer);
    if (status != 0) {
        if (type == kCellReference) return ReportValueError(vm, kErrInvalidArgument);
        return HaltValueError(vm, kErrInvalidArgument);
    }
    if (type == kCellReference) {
        // The target's text may be long: copy it out of the target into this cell.
        return SetCellBytes(vm, index, text->text(), text->len);
    }
    LstrBuf<16> copy;
    copy.assign(text->view());
    return AssignLstr(vm, index, copy);
}

// Deleted: -3066 reported. String: read as a decimal integer (-3009 reported on bad text).
// Reference: the target's integer (-3015 reported on failure). Empty: -3071 reported. Other
// types: -3015 reported.
int ConvertCellToInt(ValueMemory* vm, int32_t index) {
    int32_t value = 0;
    switch (Cell(vm, index).type) {
        case kCellDeleted:
            return ReportValueError(vm, kErrDeletedElement);
        case kCellInt:
            return 0;
        case kCellString:
            if (const int status = TextToIntChecked(vm, CellString(vm, index), &value)) {
                return status;
            }
            break;
        case kCellReference:
            if (ValueToInt(vm, index, &value) != 0)
                return ReportValueError(vm, kErrInvalidArgument);
            break;
        case kCellEmpty:
            return ReportValueError(vm, kErrNotInitialized);
        default:
            return ReportValueError(vm, kErrInvalidArgument);
    }
    SetCellInt(vm, index, value);
    return 0;
}

// ---- Whole values ----------------------------------------------------------------------------

int AssignAnyValue(ValueMemory* vm, int32_t destination, int32_t source) {
    source = Deref(vm, source);
    if (source == destination) return 0;
    const ValueCell cell = Cell(vm, source);
    if (cell.type == kCellString) {
        ShareString(vm, destination, source);
        return 0;
    }
    if (cell.type == kCellInt) {
        SetCellInt(vm, destination, cell.payload);
        return 0;
    }
    if (cell.type != kCellArray && cell.type != kCellHash) {
        FreeCellPayload(vm, destination);
        return CopyValueDeep(vm, destination, source);
    }
    // The copy is made aside and then put in place: the source may be an element of the
    // destination (a = a[1]), which freeing the destination first would destroy.
    int32_t copy = AllocCell(vm);
    if (copy == 0) {
        return HaltValueError(vm, kErrInterpreterOutOfMemory);
    }
    Cell(vm, copy) = ValueCell{kCellEmpty, 0};
    int status = CopyValueDeep(vm, copy, source);
    if (status != 0) {
        FreeCell(vm, copy);
        return status;
    }
    FreeCellPayload(vm, destination);
    Cell(vm, destination) = Cell(vm, copy);
    ReleaseCellSlot(vm, copy);
    return 0;
}

int CopyValueDeep(ValueMemory* vm, int32_t destination, int32_t source) {
    if (destination == source) return 0;
    source = Deref(vm, source);
    if (destination == source) return 0;
    const ValueCell cell = Cell(vm, source);
    if (cell.type == kCellString) {
        Cell(vm, destination) = ValueCell{kCellInt, 0};
        ShareString(vm, destination, source);
        return 0;
    }
    if (cell.type != kCellArray && cell.type != kCellHash) {
        Cell(vm, destination) = cell;
        return 0;
    }
    if (vm->nesting >= kMaxValueNesting) {
        Cell(vm, destination) = ValueCell{kCellEmpty, 0};
        return HaltValueError(vm, kErrRecursionTooDeep);
    }
    ++vm->nesting;
    int status = cell.type == kCellArray ? CopyArrayDeep(vm, destination, source)
                                         : CopyHashDeep(vm, destination, source);
    --vm->nesting;
    return status;
}

int ValuesEqual(ValueMemory* vm, int32_t a, int32_t b) {
    a = Deref(vm, a);
    b = Deref(vm, b);
    if (a == b) return 1;
    const ValueCell x = Cell(vm, a);
    const ValueCell y = Cell(vm, b);
    if (x.type == kCellDeleted || y.type == kCellDeleted) return 0;
    if (x.type == kCellEmpty || y.type == kCellEmpty) return x.type == y.type;
    bool x_container = x.type == kCellArray || x.type == kCellHash;
    bool y_container = y.type == kCellArray || y.type == kCellHash;
    if (x_container || y_container) {
        if (x.type != y.type) return 0;
        if (vm->nesting >= kMaxValueNesting) {
            HaltValueError(vm, kErrRecursionTooDeep);
            return 0;
        }
        ++vm->nesting;
        int equal = x.type == kCellArray ? ArraysEqual(vm, a, b) : HashTablesEqual(vm, a, b);
        --vm->nesting;
        return equal;
    }
    if (x.type == kCellString && y.type == kCellString) {
        return LstrEqual(CellString(vm, a), CellString(vm, b)) ? 1 : 0;
    }
    if (x.type == y.type) return x.payload == y.payload;
    LstrBuf<16> buffer_a, buffer_b;
    const lstr* text_a = nullptr;
    const lstr* text_b = nullptr;
    if (ValueToText(vm, a, &text_a, &buffer_a) != 0 ||
        ValueToText(vm, b, &text_b, &buffer_b) != 0) {
        return 0;
    }
    return LstrEqual(text_a, text_b) ? 1 : 0;
}

}  // namespace engine
