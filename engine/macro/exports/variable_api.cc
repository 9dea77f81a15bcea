/*
 * Lets extension libraries read and write macro variables through handles, which are indexes into
 * the engine's value pool. Exports that change a cell or reach an element by index or key first
 * pass the handle through CheckHandle, which halts the macro on a bad one. Queries of type,
 * emptiness and array length only need it to lie inside the pool. Integer and text access goes
 * through helpers that take the value memory as a parameter.
 */
#include "engine/macro/exports/variable_api.h"

#include <cstring>

#include "common/error_codes.h"
#include "engine/macro/core/containers.h"

namespace engine {

namespace {

// Returned by address, so it must outlive the call; a failed text read hands this out instead of
// null.
const lstr kEmptyText{0};

ValueMemory* Vm() {
    return EngineValues();
}

// True for a valid handle; else halts with -3072.
bool CheckHandle(ValueMemory* vm, int32_t hvar) {
    if (IsLiveCell(vm, hvar)) return true;
    HaltValueError(vm, kErrInvalidHvarArgument);
    return false;
}

// Unchecked reads still stay inside the pool.
bool InPool(ValueMemory* vm, int32_t hvar) {
    // Only the range is tested, so a deleted cell still passes. With `next` at 10, handles 1 to 9
    // are accepted.
    return hvar > 0 && hvar < vm->pool.next;
}

}  // namespace

int NXHVARFORMAT(int hvar) {
    return InPool(Vm(), hvar) ? Cell(Vm(), hvar).type : 0;
}

int NXHVARFREE(int hvar) {
    if (!CheckHandle(Vm(), hvar)) return kErrInvalidHvarArgument;
    FreeCell(Vm(), hvar);
    return 0;
}

int NXHVARALLOC(int hvar) {
    ValueMemory* vm = Vm();
    if (hvar != 0 && !CheckHandle(vm, hvar)) return kErrInvalidHvarArgument;
    int32_t cell = AllocCell(vm);
    if (cell == 0) {
        return HaltValueError(vm, kErrInterpreterOutOfMemory);
    }
    // The cell gets a defined empty value before it is returned or used as the target of the deep
    // copy.
    Cell(vm, cell) = ValueCell{kCellEmpty, 0};
    if (hvar == 0) return cell;
    int status = CopyValueDeep(vm, cell, hvar);
    if (status != 0) {
        // The caller receives only the status here, so the new cell has to be given back now or
        // nobody could free it.
        FreeCell(vm, cell);
        return status;
    }
    return cell;
}

const lstr* NXHVARGETLSTR(int hvar) {
    ValueMemory* vm = Vm();
    const lstr* text = nullptr;
    if (GetCellTextChecked(vm, hvar, &text, &vm->text) != 0) return &kEmptyText;
    return text;
}

int NXHVARGETI(int hvar) {
    int32_t value = 0;
    return GetCellIntChecked(Vm(), hvar, &value) == 0 ? value : 0;
}

int NXHVARSETI(int hvar, int value) {
    return SetCellIntChecked(Vm(), hvar, value);
}

int NXHVARSETB(int hvar, const char* bytes, int length) {
    if (!CheckHandle(Vm(), hvar)) return kErrInvalidHvarArgument;
    // Null bytes are accepted with length 0, which stores an empty text.
    if (length < 0 || (bytes == nullptr && length > 0)) return kErrInvalidArgument;
    return SetCellBytes(Vm(), hvar, bytes, length);
}

int NXHVARSETZ(int hvar, const char* text) {
    if (!CheckHandle(Vm(), hvar)) return kErrInvalidHvarArgument;
    if (text == nullptr) return kErrInvalidArgument;
    return SetCellBytes(Vm(), hvar, text, int32_t(std::strlen(text)));
}

int NXHVARMAKEEMPTY(int hvar) {
    if (!CheckHandle(Vm(), hvar)) return kErrInvalidHvarArgument;
    SetCellEmpty(Vm(), hvar);
    // Success is 1 here, unlike the other setters, which answer 0.
    return 1;
}

int NXHVARISEMPTY(int hvar) {
    return InPool(Vm(), hvar) && Cell(Vm(), hvar).type == kCellEmpty ? 1 : 0;
}

int NXHVARARRAYEL(int hvar, int index) {
    if (!CheckHandle(Vm(), hvar)) return 0;
    return GetArrayElement(Vm(), hvar, index);
}

int NXHVARHASHTABEL(int hvar, const char* key, int length) {
    if (!CheckHandle(Vm(), hvar)) return 0;
    // The comma drops the reported code and answers 0, since the caller would take any other
    // number for an element handle.
    if (key == nullptr) return ReportValueError(Vm(), kErrInvalidArgument), 0;
    if (length < 0) length = int(std::strlen(key));
    return GetHashElement(Vm(), hvar, key, length);
}

int NXHVARARRAYLENGTH(int hvar) {
    if (!InPool(Vm(), hvar)) return ReportValueError(Vm(), kErrInvalidArgument);
    return ArrayLengthOf(Vm(), hvar);
}

int NXHVARNEXTEL(int container, int iterator) {
    ValueMemory* vm = Vm();
    if (!InPool(vm, container) || !CheckHandle(vm, iterator)) return 0;
    return NextElementStep(vm, container, iterator);
}

int NXARG(int n) {
    return ArgOfFrame(Vm(), n, Vm()->frame);
}

int GetCellIntChecked(ValueMemory* vm, int32_t hvar, int32_t* out) {
    if (!CheckHandle(vm, hvar)) return kErrInvalidHvarArgument;
    int status = ValueToInt(vm, hvar, out);
    if (status != 0) HaltValueError(vm, status);
    return status;
}

int GetCellTextChecked(ValueMemory* vm, int32_t hvar, const lstr** out, LstrBuf<16>* buffer) {
    if (!CheckHandle(vm, hvar)) return kErrInvalidHvarArgument;
    int status = ValueToText(vm, hvar, out, buffer);
    if (status != 0) HaltValueError(vm, status);
    return status;
}

int SetCellIntChecked(ValueMemory* vm, int32_t hvar, int32_t value) {
    if (!CheckHandle(vm, hvar)) return kErrInvalidHvarArgument;
    SetCellInt(vm, hvar, value);
    return 0;
}

int32_t ArgOfFrame(ValueMemory* vm, int32_t n, const ArgFrame* frame) {
    if (frame == nullptr) return 0;
    // An `n` below 1 asks for the argument count, so 0 can mean no arguments, no frame or an `n`
    // past the last one.
    if (n < 1) return frame->arg_count;
    if (n > frame->arg_count) return 0;
    // Arguments sit just above the base slot: with `arg_base` 20, argument 2 is read from slot 22.
    int32_t cell = vm->stack.slots[frame->arg_base + n];
    // For a reference, the handle is the cell it points at, so a write through it reaches that
    // variable and not the argument slot's cell. Only one level is followed.
    return Cell(vm, cell).type == kCellReference ? Cell(vm, cell).payload : cell;
}

}  // namespace engine
