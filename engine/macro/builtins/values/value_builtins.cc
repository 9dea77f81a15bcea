/*
 * Carries out built-ins on values and containers: operands are popped from the evaluation stack,
 * and the answer is pushed as a plain value, a pointer or a reference to a cell. Operands sit in
 * the order they were pushed, so an index or key lies above its container and comes off first.
 * Cells are named by their number, with 0 for none, which lets a container found on the stack stay
 * in use after its entry is popped. The first failing status is returned to the caller.
 */
#include "engine/macro/builtins/values/value_builtins.h"

#include <utility>

#include "common/error_codes.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/exports/variable_api.h"

namespace engine {

namespace {

// The cell below the top entry, references followed.
int32_t ContainerBelowTop(ValueMemory* vm) {
    // `position` is the slot of the top entry itself, not of the next free one, so one less is the
    // entry beneath.
    return Deref(vm, vm->stack.slots[vm->stack.position - 1]);
}

// The container of built-ins 59 and 106 with 0xFFFF: the entry under the index or key must be
// a reference (a stack copy cannot be subscripted).
int PopSubscriptedContainer(ValueMemory* vm, int32_t* container) {
    int32_t entry = PopCell(vm);
    if (Cell(vm, entry).type != kCellReference) return HaltValueError(vm, kErrSubscriptStackCopy);
    *container = Deref(vm, entry);
    return 0;
}

int PushElementReference(ValueMemory* vm, int32_t element) {
    // A lookup that gave no element (cell 0) pushes nothing and still answers 0, so the operands
    // are gone and no result stands in their place.
    return element == 0 ? 0 : PushReference(vm, element);
}

// The index above an array, popped with the array: 0, PopInt's error, or -3015 reported for an
// index below 0.
int PopArrayIndex(ValueMemory* vm, int32_t* index) {
    const int status = PopInt(vm, index);
    // The array's entry goes before the status is looked at, so a failed index does not leave it
    // behind.
    PopCell(vm);
    if (status != 0) return status;
    return *index < 0 ? ReportValueError(vm, kErrInvalidArgument) : 0;
}

// The key above a hash table, popped with the table (the key's cell keeps its text).
int PopHashKey(ValueMemory* vm, const lstr** key) {
    // The callers finish their lookup with this text before they push anything, and must keep that
    // order.
    const int status = PopString(vm, key);
    PopCell(vm);
    return status;
}

}  // namespace

// ---- Stack-level -----------------------------------------------------------------------------

int BuiltinLogicalNot(ValueMemory* vm) {
    int32_t top = StackTopCell(vm);
    int32_t value = Deref(vm, top);
    if (Cell(vm, value).type == kCellInt) {
        // Writes the stack entry, not the cell it refers to, so a variable tested through a
        // reference keeps its value.
        SetCellInt(vm, top, Cell(vm, value).payload == 0);
        return 0;
    }
    int32_t truth = 0;
    int status = PopBool(vm, &truth);
    if (status != 0) return status;
    return PushInt(vm, truth == 0);
}

int BuiltinArgument(ValueMemory* vm, int32_t argc) {
    // Outside a procedure there is no frame; the count is then 0 and every n falls through to the
    // empty string.
    int32_t count = vm->frame == nullptr ? 0 : vm->frame->arg_count;
    if (argc == 0) return PushInt(vm, count);
    int32_t n = 0;
    int status = PopInt(vm, &n);
    if (status != 0) return status;
    if (n < 1 || n > count) return PushBytes(vm, "", 0);
    return PushReference(vm, ArgOfFrame(vm, n, vm->frame));
}

int BuiltinBindLocal(ValueMemory* vm, int32_t local) {
    SetCellReference(vm, local, PopCellIndex(vm));
    return 0;
}

int BuiltinDrop(ValueMemory* vm) {
    PopCell(vm);
    return 0;
}

int BuiltinTypeOf(ValueMemory* vm) {
    // Looks through a reference, so the answer is the type of the value referred to.
    int32_t value = Deref(vm, PopCell(vm));
    return PushInt(vm, Cell(vm, value).type);
}

// n counts from 1 at the top: 1 copies slots[position], 3 copies slots[position - 2]. With 0 the
// top is popped and its copy takes its place, leaving the depth unchanged. n must lie within the
// stack's depth.
int BuiltinDuplicate(ValueMemory* vm, int32_t n) {
    if (n == 0) return PushCellCopy(vm, PopCell(vm));
    return PushCellCopy(vm, vm->stack.slots[vm->stack.position - (n - 1)]);
}

// The target lies below the value. Swapping them lets the target be popped while the value stays
// stacked during the assignment: T V becomes V T, then V. Flag 0 drops the value as well, even
// when the assignment failed; otherwise it remains as the result of the expression.
int BuiltinAssign(ValueMemory* vm, int32_t flag) {
    int32_t* slots = vm->stack.slots;
    int32_t top = vm->stack.position;
    int32_t value = slots[top];
    std::swap(slots[top], slots[top - 1]);
    int32_t target = Deref(vm, PopCell(vm));
    int status = AssignValue(vm, target, value);
    if (flag == 0) PopCell(vm);
    return status;
}

int BuiltinAddressOf(ValueMemory* vm) {
    return PushVarPointer(vm, PopCellIndex(vm));
}

int BuiltinDereference(ValueMemory* vm, int32_t variable) {
    int32_t pointer = variable != 0 ? variable : Deref(vm, PopCell(vm));
    int32_t target = 0;
    // A value that is no pointer and a pointer to nothing end the same way: the macro is halted.
    if (ValueToVarPointer(vm, pointer, &target) != 0 || target == 0) {
        return HaltValueError(vm, kErrInvalidPointerArgument);
    }
    return PushReference(vm, target);
}

int BuiltinIsEmpty(ValueMemory* vm) {
    // The entry becomes the answer where it stands.
    const int32_t top = StackTopCell(vm);
    // Needs an entry on the stack; cell 0 would mean there is none.
    assert(top != 0);
    SetCellInt(vm, top, Cell(vm, Deref(vm, top)).type == kCellEmpty);
    return 0;
}

int BuiltinMakeEmpty(ValueMemory* vm, int32_t variable) {
    // Works on the variable operand alone: nothing is popped or pushed.
    SetCellEmpty(vm, variable);
    return 0;
}

// ---- Containers ------------------------------------------------------------------------------

int BuiltinArrayElementRef(ValueMemory* vm, int32_t variable) {
    int32_t index = 0;
    int status = PopInt(vm, &index);
    int32_t container = variable;
    // The container is taken from the stack only when the p-code named no variable, and only after
    // the index above it is gone.
    if (status == 0 && variable == 0) status = PopSubscriptedContainer(vm, &container);
    if (status != 0) return status;
    return PushElementReference(vm, GetArrayElement(vm, container, index));
}

int BuiltinHashElementRef(ValueMemory* vm, int32_t variable) {
    const int32_t top = StackTopCell(vm);
    // The entry itself must be a string; a reference to one takes the longer way through PopString
    // below.
    if (variable != 0 && top != 0 && Cell(vm, top).type == kCellString) {
        // A key string on the stack (the usual case): its entry becomes the element's
        // reference, its text read where it stands until the element is found.
        const lstr* key = CellString(vm, top);
        const int32_t element = GetHashElement(vm, variable, key->text(), key->len);
        if (element == 0) {
            // Dropping the key leaves the stack as the longer way does when there is no element.
            PopCell(vm);
            return 0;
        }
        SetCellReference(vm, top, element);
        return 0;
    }
    const lstr* key = nullptr;
    int status = PopString(vm, &key);
    if (status != 0) return status;
    // The key's cell stays as it is while the container is popped (pops free nothing).
    int32_t container = variable;
    if (variable == 0 && (status = PopSubscriptedContainer(vm, &container)) != 0) return status;
    return PushElementReference(vm, GetHashElement(vm, container, key->text(), key->len));
}

// Arguments were pushed as array, options, start, count, so they are popped from the last one
// given. With argc 3, start comes off first, then the options, then the array, and count keeps its
// -1. A negative count from the macro is refused, so SortArray gets -1 only when count was
// omitted.
int BuiltinSort(ValueMemory* vm, int32_t argc) {
    int32_t count = -1;
    int32_t start = 0;
    int32_t options = 0;
    int status = 0;
    if (argc > 3 && (status = PopInt(vm, &count)) == 0 && count < 0) {
        return ReportValueError(vm, kErrInvalidArgument);
    }
    if (status == 0 && argc >= 3 && (status = PopInt(vm, &start)) == 0 && start < 0) {
        return ReportValueError(vm, kErrInvalidArgument);
    }
    if (status == 0 && argc > 1) status = PopOptionBits(vm, &options, kSortOptions);
    if (status != 0) return status;
    int32_t array = Deref(vm, PopCell(vm));
    return SortArray(vm, array, options, start, count);
}

int BuiltinElementPointer(ValueMemory* vm) {
    // Looked at before anything is popped, because the container's type decides whether the top is
    // read as an index or as a key.
    int32_t container = ContainerBelowTop(vm);
    int32_t element = 0;
    int status = 0;
    int32_t type = Cell(vm, container).type;
    if (type == kCellArray) {
        int32_t index = 0;
        status = PopInt(vm, &index);
        PopCell(vm);
        if (status == 0) status = FindArrayElement(vm, container, index, true, &element);
    } else if (type == kCellEmpty) {
        // An empty variable has no elements: both operands are dropped and the answer is the int
        // 0.
        PopCell(vm);
        PopCell(vm);
    } else {
        const lstr* key = nullptr;
        status = PopHashKey(vm, &key);
        if (status == 0)
            status = FindHashElement(vm, container, key->text(), key->len, true, &element);
    }
    if (status != 0) return status;
    // A missing element is answered with 0, so a macro can test the result, where
    // BuiltinElementRef would push nothing.
    return element != 0 ? PushVarPointer(vm, element) : PushInt(vm, 0);
}

int BuiltinDeleteElements(ValueMemory* vm, int32_t argc) {
    int32_t count = 1;
    // An explicit count lies on top and must be popped first, since ContainerBelowTop expects the
    // index or key there. Without one, a single array element is deleted.
    if (argc > 2) {
        int status = PopInt(vm, &count);
        if (status != 0) return status;
        if (count < 0) return ReportValueError(vm, kErrInvalidArgument);
    }
    int32_t container = ContainerBelowTop(vm);
    int32_t type = Cell(vm, container).type;
    if (type == kCellArray) {
        int32_t index = 0;
        if (const int status = PopArrayIndex(vm, &index)) return status;
        DeleteArrayElements(vm, ArrayOf(vm, container), index, count);
        return 0;
    }
    if (type == kCellHash) {
        const lstr* key = nullptr;
        if (const int status = PopHashKey(vm, &key)) return status;
        // A hash table deletes by key alone; count matters for arrays.
        DeleteHashElement(vm, HashOf(vm, container), key->text(), key->len);
        return 0;
    }
    PopCell(vm);
    PopCell(vm);
    // Deleting from an empty variable succeeds with nothing to do; other types are an error,
    // reported once both operands are off the stack.
    return type == kCellEmpty ? 0 : ReportValueError(vm, kErrInvalidArgument);
}

int BuiltinNextElement(ValueMemory* vm, int32_t iterator) {
    int32_t container = Deref(vm, PopCell(vm));
    int32_t element = NextElementStep(vm, container, iterator);
    // The end of the container gives an empty value rather than nothing, so one entry replaces the
    // popped one either way.
    return element != 0 ? PushReference(vm, element) : PushEmpty(vm);
}

int BuiltinLength(ValueMemory* vm) {
    int32_t length = ArrayLengthOf(vm, PopCell(vm));
    // A negative length is an error code and becomes the status; 0 and above are pushed.
    return length < 0 ? length : PushInt(vm, length);
}

// Chooses index or key by the container's type when run. An empty variable is an error here,
// whereas BuiltinElementPointer answers it with 0.
int BuiltinElementRef(ValueMemory* vm) {
    int32_t container = ContainerBelowTop(vm);
    int32_t type = Cell(vm, container).type;
    if (type == kCellArray) {
        int32_t index = 0;
        if (const int status = PopArrayIndex(vm, &index)) return status;
        return PushElementReference(vm, GetArrayElement(vm, container, index));
    }
    if (type == kCellHash) {
        const lstr* key = nullptr;
        if (const int status = PopHashKey(vm, &key)) return status;
        return PushElementReference(vm, GetHashElement(vm, container, key->text(), key->len));
    }
    PopCell(vm);
    PopCell(vm);
    return ReportValueError(vm, kErrInvalidArgument);
}

}  // namespace engine
