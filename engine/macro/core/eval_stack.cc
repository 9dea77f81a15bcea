// The evaluation stack: pushes that reuse the cells above the top, pops that free nothing, the
// argument helpers of the built-ins, option letters and rc.
#include "engine/macro/core/eval_stack.h"

#include <cassert>
#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/number_text.h"
#include "engine/macro/core/decimal_number.h"

namespace engine {

int32_t StackDepth(const ValueMemory* vm) {
    return vm->stack.position;
}

// ---- Pushing ---------------------------------------------------------------------------------

int PushIntAsString(ValueMemory* vm, int32_t value) {
    LstrBuf<kNumberTextSize> text;
    FormatNumberLstr(value, text);
    return PushLstr(vm, text);
}

// NewTopCell has already raised the position when the text is assigned, so a failure of AssignLstr
// is returned with the new entry still counted on the stack.
int PushLstr(ValueMemory* vm, const lstr* text) {
    int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    return AssignLstr(vm, cell, text);
}

int PushBytes(ValueMemory* vm, const char* bytes, int32_t n) {
    int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    return SetCellBytes(vm, cell, bytes, n);
}

// The length comes from strlen, so the text must not be null and ends at its first zero byte; use
// PushBytes for text that may contain zeros.
int PushZString(ValueMemory* vm, const char* text) {
    return PushBytes(vm, text, int32_t(std::strlen(text)));
}

int PushEmpty(ValueMemory* vm) {
    int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    SetCellEmpty(vm, cell);
    return 0;
}

int PushVarPointer(ValueMemory* vm, int32_t index) {
    int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    SetCellVarPointer(vm, cell, index);
    return 0;
}

int PushFuncPointer(ValueMemory* vm, int32_t names_index) {
    int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    SetCellFuncPointer(vm, cell, names_index);
    return 0;
}

int PushReference(ValueMemory* vm, int32_t index) {
    int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    SetCellReference(vm, cell, index);
    return 0;
}

int PushStringPayload(ValueMemory* vm, int32_t slot) {
    const int32_t cell = NewTopCell(vm);
    if (cell == 0) {
        // The hold is released here on failure, so the caller must not release the slot again
        // whatever the result.
        ReleaseStringPayload(vm, slot);
        return kErrInsufficientMemory;
    }
    // The reused cell may still own the payload of a popped value. It has to be released before
    // WriteCell overwrites the slot number, or that payload would be lost.
    FreeCellPayload(vm, cell);
    WriteCell(Cell(vm, cell), kCellString, slot);
    return 0;
}

int PushCellMove(ValueMemory* vm, int32_t source) {
    int32_t cell = NewTopCell(vm);
    if (cell == 0) return kErrInsufficientMemory;
    // Swapping moves the payload without copying its text. The stale value of the stack cell lands
    // in the source cell, and FreeCell then disposes of both together. When the push fails, the
    // source is untouched and still belongs to the caller.
    ValueCell swap = Cell(vm, cell);
    Cell(vm, cell) = Cell(vm, source);
    Cell(vm, source) = swap;
    FreeCell(vm, source);
    return 0;
}

// ---- Popping ---------------------------------------------------------------------------------

int PopInt(ValueMemory* vm, int32_t* out) {
    int32_t cell = PopCell(vm);
    const ValueCell& value = Cell(vm, cell);
    if (value.type == kCellInt) {
        *out = value.payload;
        return 0;
    }
    if (value.type == kCellString) {
        return TextToIntChecked(vm, CellString(vm, cell), out);
    }
    int status = ValueToInt(vm, cell, out);
    return status != 0 ? ReportValueError(vm, status) : 0;
}

int PopIntNumber(ValueMemory* vm, int32_t* out) {
    int status = ValueToIntNumber(vm, PopCell(vm), out);
    return status != 0 ? ReportValueError(vm, status) : 0;
}

// The cell itself becomes a string, so a second call on it takes the kCellString path and costs
// nothing. On failure *out is not written.
int CellAsString(ValueMemory* vm, int32_t cell, const lstr** out) {
    int32_t type = Cell(vm, cell).type;
    int status = 0;
    switch (type) {
        case kCellString:
            break;
        case kCellDeleted:
            status = kErrDeletedElement;
            break;
        case kCellEmpty:
            status = kErrNotInitialized;
            break;
        default: {
            // Scratch space for texts that are built rather than stored; the longest 32-bit
            // integer, -2147483648, takes 11 characters. The result may lie in this local buffer,
            // which is why it is copied into the cell before returning.
            LstrBuf<16> buffer;
            const lstr* text = nullptr;
            status = ValueToText(vm, cell, &text, &buffer);
            // A reference whose target has no text is a bad argument, whatever the target is.
            if (status != 0 && type == kCellReference) status = kErrInvalidArgument;
            if (status == 0) status = SetCellBytes(vm, cell, text->text(), text->len);
        }
    }
    if (status != 0) {
        return HaltValueError(vm, status);
    }
    *out = CellString(vm, cell);
    return 0;
}

int PopOptionalString(ValueMemory* vm, const lstr** out) {
    int32_t cell = PopCell(vm);
    // The test looks through a reference, so a reference to an empty variable counts as an omitted
    // argument too. Without Deref it would reach CellAsString and halt.
    if (Cell(vm, Deref(vm, cell)).type == kCellEmpty) {
        *out = nullptr;
        return 0;
    }
    return CellAsString(vm, cell, out);
}

int PeekString(ValueMemory* vm, const lstr** out) {
    return CellAsString(vm, StackTopCell(vm), out);
}

// An integer is handed over unchanged, so *out can be any value, such as 5, and callers should
// test for non-zero rather than compare with 1.
int PopBool(ValueMemory* vm, int32_t* out) {
    int32_t cell = PopCell(vm);
    if (Cell(vm, cell).type == kCellInt) {
        *out = Cell(vm, cell).payload;
        return 0;
    }
    int status = ValueToBool(vm, cell, out);
    return status != 0 ? ReportValueError(vm, status) : 0;
}

// For a reference the payload is the index of the target cell, which lets the built-in write to
// the variable. For any other value the index is that of the popped stack cell, whose content
// lasts only until its slot is pushed again.
int32_t PopCellIndex(ValueMemory* vm) {
    int32_t cell = PopCell(vm);
    return Cell(vm, cell).type == kCellReference ? Cell(vm, cell).payload : cell;
}

// The readings are tried in a fixed order: integer, function pointer, then empty text. A failed
// attempt only leads to the next one, and its status is dropped; the single error raised is the
// one at the end.
int PopCallTarget(ValueMemory* vm, bool* is_index, int32_t* value, bool allow_empty) {
    int32_t cell = PopCell(vm);
    if (ValueToInt(vm, cell, value) == 0) {
        *is_index = true;
        return 0;
    }
    if (ValueToFuncPointer(vm, cell, value) == 0) {
        *is_index = false;
        return 0;
    }
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    if (allow_empty && ValueToText(vm, cell, &text, &buffer) == 0 && text->len == 0) {
        *is_index = true;
        *value = 0;
        return 0;
    }
    return HaltValueError(vm, kErrInvalidFunctionPointer);
}

// ---- Options ---------------------------------------------------------------------------------

int MatchOptionLetter(char* letter, const char* alphabet, lstr* text) {
    StripLstr(text, 'B', ' ', false);
    LstrToUpper(text);
    if (text->len == 0) return 0;
    char first = text->text()[0];
    // The zero byte is excluded explicitly because strchr would find it at the alphabet's own
    // terminator and accept it.
    if (first == '\0' || std::strchr(alphabet, first) == nullptr) return kErrInvalidArgument;
    *letter = first;
    return 0;
}

// The value's own text is left alone: the letter is matched on a copy.
int PopOptionLetter(ValueMemory* vm, char* letter, const char* alphabet) {
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    // The status is returned without being reported, which leaves the caller one place to report
    // both conversion and matching failures.
    int status = ValueToText(vm, PopCell(vm), &text, &buffer);
    if (status != 0) return status;
    LstrWork copy;
    copy.assign(text->len > 0 ? text->view() : std::string_view(""));
    return MatchOptionLetter(letter, alphabet, copy);
}

// With the alphabet "ABC", the text "ca" gives position 3 for C (value 4) and position 1 for A
// (value 1), together 5. Order and repetition make no difference, and an empty text gives 0. The
// alphabet must be upper case.
int32_t OptionLettersToBits(const lstr* text, const char* alphabet) {
    int32_t bits = 0;
    for (int32_t i = 0; i < text->len; ++i) {
        char c = char(UpperByte(uint8_t(text->text()[i])));
        const char* at = c == '\0' ? nullptr : std::strchr(alphabet, c);
        if (at == nullptr) return kErrInvalidOption;
        int32_t position = int32_t(at - alphabet) + 1;
        // The guard keeps the shift count below the width of the type; a letter beyond position 32
        // is accepted but sets no bit.
        if (position <= 32) bits |= int32_t(1u << (position - 1));
    }
    return bits;
}

int PopOptionBits(ValueMemory* vm, int32_t* bits, const char* alphabet) {
    const lstr* text = nullptr;
    int status = PopString(vm, &text);
    if (status != 0) return status;
    int32_t result = OptionLettersToBits(text, alphabet);
    if (result < 0) return ReportValueError(vm, kErrInvalidArgument), kErrInvalidArgument;
    *bits = result;
    return 0;
}

// Nothing is reported here: a letter outside the alphabet comes back as kErrInvalidOption, and the
// caller has to check for it.
int32_t OptionTextToBits(const char* text, const char* alphabet) {
    LstrWork copy;
    CopyZToLstr(&copy, text);
    return OptionLettersToBits(copy, alphabet);
}

// ---- Status ----------------------------------------------------------------------------------

int32_t SetMacroRc(ValueMemory* vm, int32_t value) {
    SetCellInt(vm, kRcCell, value);
    vm->last_status = value;
    return value;
}

// A negative value is treated as an error code and does not go through SetMacroRc; zero and
// positive values become rc.
int32_t SetRcOrReport(ValueMemory* vm, int32_t value) {
    return value < 0 ? ReportValueError(vm, value) : SetMacroRc(vm, value);
}

int NumberTextToInt(ValueMemory* vm, const lstr* text, int32_t* out) {
    return DecimalTextToInt(text, out) != 0 ? ReportValueError(vm, kErrInvalidNumberArgument) : 0;
}

// ---- Maintenance -----------------------------------------------------------------------------

// Growth counts as done when the slot the push needs exists, even if the last batch stopped
// early at the maximum: the stack then really holds maximum - 1 values.
int GrowEvalStack(ValueMemory* vm) {
    int32_t needed = vm->stack.position + 1;
    AddStackCells(vm, kStackCellsPerGrowth);
    if (needed < vm->stack.count) return 0;
    return ReportValueError(vm, kErrExpressionStackOverflow), kErrExpressionStackOverflow;
}

// Each round acquires a cell, then a slot, then the empty string, and a failure undoes just that
// round. Slots completed in earlier rounds stay, so the stack remains consistent and may have
// grown by fewer than n.
int AddStackCells(ValueMemory* vm, int32_t n) {
    static const lstr kEmpty{0};
    for (int32_t i = 0; i < n; ++i) {
        int32_t cell = AllocCell(vm);
        if (cell == 0) return kErrInterpreterOutOfMemory;
        // Slot 0 is reserved, which leaves 0 free to mean that no slot was available.
        int32_t slot = PushPointerSlot(&vm->stack);
        if (slot == 0) {
            ReleaseCellSlot(vm, cell);
            return kErrOutOfStringSpace;
        }
        vm->stack.slots[slot] = cell;
        if (InitCellLstr(vm, cell, &kEmpty) != 0) {
            ReleaseCellSlot(vm, cell);
            PopPointerSlot(&vm->stack);
            return kErrInterpreterOutOfMemory;
        }
    }
    return 0;
}

void ReleaseStackCells(ValueMemory* vm, int32_t n) {
    // Starting at 1 makes this n - 1 rounds, and the count test protects reserved slot 0. The cell
    // is freed before its slot is popped, since the slot holds the only index used to find it.
    for (int32_t i = 1; i < n && vm->stack.count > 1; ++i) {
        FreeCell(vm, vm->stack.slots[vm->stack.count - 1]);
        PopPointerSlot(&vm->stack);
    }
}

// Frees the cells of the slots above the top (t + 1 .. c), never the top's own cell, which
// still holds a live value.
void TrimEvalStack(ValueMemory* vm) {
    int32_t top = vm->stack.position;
    int32_t last = vm->stack.count - 1;
    // With the top at 3 and the last slot at 100, n is 98, so 97 slots go: 100 down to 4. A single
    // spare slot above the top is left in place.
    if (top + 1 < last) ReleaseStackCells(vm, last - top + 1);
}

}  // namespace engine
