/*
 * Runs a native function on arguments from the evaluation stack. CallDllFunction binds the entry
 * if it has no address yet, reads its prototype and pushes a DLL-call frame; Marshal then turns
 * the argument cells into machine words. A thunk chosen by the parameter count makes the call, and
 * DeliverResult converts the returned word by the return type. The frame must come off again on
 * each error path before the call, and the marshalled texts must outlive the call.
 */
#include "engine/macro/modules/dll_call.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/error_codes.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_table.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/modules/dll_prototype.h"

namespace engine {

namespace {

using Word = uintptr_t;

// The index values matter only as call positions: the comma in decltype makes each one a Word, so
// the indexes 0 and 1 give the type Word (*)(Word, Word).
template <size_t... I>
Word CallShape(void* function, const Word* words, std::index_sequence<I...>) {
    using Function = Word (*)(decltype(I, Word())...);
    return reinterpret_cast<Function>(function)(words[I]...);
}

// Turns a parameter count into a function whose signature does not depend on it, so all the counts
// fit in one array.
template <size_t N>
Word CallWith(void* function, const Word* words) {
    return CallShape(function, words, std::make_index_sequence<N>());
}

template <size_t... N>
constexpr auto MakeThunks(std::index_sequence<N...>) {
    return std::array<Word (*)(void*, const Word*), sizeof...(N)>{&CallWith<N>...};
}
// The + 1 makes room for functions without parameters: index 0 passes nothing, index 15 passes
// fifteen words.
constexpr auto kThunks = MakeThunks(std::make_index_sequence<kDllMaxParameters + 1>());

// The prototype record of a DLL function entry, or null.
const lstr* PrototypeOf(Interpreter& in, const NameEntry& entry) {
    // Byte 2 of the record is the parameter count, and the parameter types follow the header. The
    // length is tested once before the count is read and again with the count added. The limit on
    // the count also protects the fixed arrays and the thunk table that it indexes later.
    const lstr* record = NameHeapLstr(in.names->heap, EntryHigh16(entry.data));
    if (!record || record->len < kDllPrototypeHeader) return nullptr;
    const int32_t count = uint8_t(record->text()[2]);
    return count <= kDllMaxParameters && record->len >= kDllPrototypeHeader + count ? record
                                                                                    : nullptr;
}

// Texts the function reads while it runs: one block of its own per argument.
struct Marshalled {
    // Starts as zeros, so a parameter of a type that Marshal does not handle is passed as 0.
    Word words[kDllMaxParameters] = {};
    // The blocks are held by pointer, so the addresses already put into `words` stay valid when
    // the vector grows.
    std::vector<std::unique_ptr<char[]>> texts;
};

int32_t Marshal(Interpreter& in, const uint8_t* types, int32_t count, int32_t base,
                Marshalled* out) {
    ValueMemory* vm = in.vm;
    for (int32_t i = 0; i < count; ++i) {
        // Both cells are needed: the slot is the stack position itself, which the handle types
        // work with, and `cell` is the value behind a possible reference, which the number and
        // text types read.
        const int32_t slot_cell = in.SlotCell(base + i);
        const int32_t cell = Deref(vm, slot_cell);
        switch (types[i]) {
            case kDllInt: {
                int32_t v = 0;
                // A value that does not convert is passed as 0 and raises no error; only the text
                // types can fail on their value.
                if (ValueToInt(vm, cell, &v) != 0) v = 0;
                // Going through intptr_t extends the sign, so -1 fills the whole machine word with
                // ones.
                out->words[i] = Word(intptr_t(v));
                break;
            }
            case kDllLong: {
                int32_t v = 0;
                if (ValueToIntNumber(vm, cell, &v) != 0) v = 0;
                out->words[i] = Word(intptr_t(v));
                break;
            }
            case kDllPsz:
            case kDllPlstr: {
                // The converted text may lie in this buffer, which ends with the case, so the
                // function gets a copy in a block of its own.
                LstrBuf<16> buffer;
                const lstr* text = nullptr;
                if (ValueToText(vm, cell, &text, &buffer) != 0) return kErrInvalidArgument;
                const bool counted = types[i] == kDllPlstr;
                // A counted text has its 32-bit length in front; both forms end in a zero byte.
                // "abc" takes 4 bytes as NXPSZ and 8 as NXPLSTR.
                const size_t head = counted ? sizeof(int32_t) : 0;
                auto block = std::make_unique<char[]>(head + size_t(text->len) + 1);
                if (counted) std::memcpy(block.get(), &text->len, sizeof(int32_t));
                std::memcpy(block.get() + head, text->text(), size_t(text->len));
                block[head + size_t(text->len)] = '\0';
                // The address is taken before the move, which leaves `block` empty.
                out->words[i] = Word(block.get());
                out->texts.push_back(std::move(block));
                break;
            }
            case kDllHvar:
                // The function works on a copy: a reference is replaced by its value.
                if (Cell(vm, slot_cell).type == kCellReference) {
                    // The target is saved first because the next line overwrites the payload. The
                    // slot becomes a plain integer so that it is no longer a reference when the
                    // value is assigned to it.
                    const int32_t target = Cell(vm, slot_cell).payload;
                    Cell(vm, slot_cell) = ValueCell{kCellInt, 0};
                    AssignValue(vm, slot_cell, target);
                }
                out->words[i] = Word(slot_cell);
                break;
            case kDllHrefvar:
                // A reference passes the cell it names, so the function changes the caller's
                // variable; a plain value passes its own stack slot.
                out->words[i] =
                    Word(Cell(vm, slot_cell).type == kCellReference ? Cell(vm, slot_cell).payload
                                                                    : slot_cell);
                break;
            case kDllPvoid:
                return kErrVoidPointerParameter;
            default:
                break;
        }
    }
    return 0;
}

// The result by the return type: into rc (call mode 1) or pushed.
int32_t DeliverResult(Interpreter& in, uint8_t type, Word result, uint8_t call_mode) {
    ValueMemory* vm = in.vm;
    auto deliver_text = [&](const char* bytes, int32_t length) {
        // SetCellBytes and PushBytes report through the same status, which the caller of this
        // function receives.
        if (call_mode == 1) return SetCellBytes(vm, kRcCell, bytes, length);
        return PushBytes(vm, bytes, length);
    };
    switch (type) {
        case kDllLong: {
            // A long comes back as decimal text and not as an integer cell. Only the low 32 bits
            // of the word count, read as signed: 0xFFFFFFFF gives "-1".
            const std::string text = std::to_string(int32_t(result));
            return deliver_text(text.data(), int32_t(text.size()));
        }
        case kDllPsz: {
            const char* text = reinterpret_cast<const char*>(result);
            return text ? deliver_text(text, int32_t(std::strlen(text))) : deliver_text("", 0);
        }
        case kDllPlstr: {
            const lstr* text = reinterpret_cast<const lstr*>(result);
            return text ? deliver_text(text->text(), text->len) : deliver_text("", 0);
        }
        case kDllHvar: {
            const int32_t cell = int32_t(result);
            // The handle comes from the library, so it is checked before any cell is read through
            // it.
            if (!IsLiveCell(vm, cell)) {
                in.ReportMacroError(kErrInvalidHvarArgument);
                return kErrInvalidHvarArgument;
            }
            // When the function returns the handle of rc itself, the value is already in place and
            // nothing is assigned.
            if (call_mode == 1) return cell == kRcCell ? 0 : AssignValue(vm, kRcCell, cell);
            return PushCellCopy(vm, cell);
        }
        case kDllVoid:
            // A void function returns no word: rc keeps what the command set through the API,
            // and p-code that takes a value gets 0.
            if (call_mode == 1) return 0;
            return PushInt(vm, 0);
        default:
            if (call_mode == 1) {
                // The remaining types deliver the low 32 bits as an integer.
                in.SetMacroRc(int32_t(result));
                return 0;
            }
            return PushInt(vm, int32_t(result));
    }
}

}  // namespace

int32_t CallDllFunction(Interpreter& in, int32_t argc, uint8_t call_mode, int32_t index) {
    const NameEntry* entry = GetNameEntry(in.names, index);
    // An index that names no DLL function is returned as an error without a report, unlike the
    // failures further down.
    if (!entry || !(entry->kind & kNameDllFunction)) return kErrInvalidArgument;
    if (!entry->native) {
        // The library calls back through the API library, loaded before it; a function the
        // engine registered with its own address needs neither.
        if (const int32_t status = EnsureApiLibrary(in)) return status;
        // Remembered because binding may run library code; a different stack height afterwards
        // shows that the arguments are gone.
        const int32_t top_before = in.StackTop();
        if (const int32_t status = BindDllFunction(in, index)) {
            in.HaltMacroWithError(status);
            return status;
        }
        // A halt that the library's start reported unwound the run, the arguments with it.
        if (in.StackTop() != top_before)
            return in.vm->last_status != 0 ? in.vm->last_status : kErrInvalidArgument;
        entry = GetNameEntry(in.names, index);  // loading may have moved the entries
    }
    void* function = entry->native;
    // Read only after binding, from the entry fetched again above.
    const lstr* record = PrototypeOf(in, *entry);
    if (!record) return in.ReportMacroError(kErrInvalidArgument), kErrInvalidArgument;
    const auto* bytes = reinterpret_cast<const uint8_t*>(record->text());
    const int32_t count = bytes[2];
    const uint8_t return_type = bytes[3];
    uint8_t types[kDllMaxParameters];
    // The count, return type and parameter types are now held in locals, and the record is not
    // read again after the call.
    std::memcpy(types, bytes + kDllPrototypeHeader, size_t(count));

    if (!in.PushFrameEntry()) {
        return in.ReportMacroError(kErrRecursionTooDeep), kErrRecursionTooDeep;
    }
    const int32_t top = in.StackTop();
    CallFrame& f = *in.frame;
    f.kind = kFrameDllCall;
    f.ip = nullptr;
    f.module = nullptr;
    f.pool = nullptr;
    f.symbols = nullptr;
    f.dll_function = index;
    // `top` is the index of the last argument: with top 10 and 3 arguments they lie at 8, 9 and
    // 10, so argument_base is 8 and arg_base, one below the first, is 7.
    f.argument_base = top + 1 - argc;
    f.operand_room = 0;
    f.args.arg_base = top - argc;
    f.args.arg_count = argc;
    f.call_mode = call_mode;
    auto leave = [&] { in.PopFrameEntry(); };
    if (argc < count) {
        // The frame is popped before the error is reported, here and in the two exits below.
        leave();
        return in.ReportMacroError(kErrNeedsMoreArguments), kErrNeedsMoreArguments;
    }
    Marshalled marshalled;
    // Marshalling starts at the first argument and takes `count` of them, so surplus ones at the
    // top of the stack are not looked at.
    if (const int32_t status = Marshal(in, types, count, f.argument_base, &marshalled)) {
        leave();
        if (status == kErrVoidPointerParameter) return in.HaltMacroWithError(status), status;
        return in.ReportMacroError(status), status;
    }
    // The last chance to stop before control passes to native code.
    if (const int32_t status = in.CheckBreakKey()) {
        leave();
        return status;
    }
    Word result = 0;
    {
        // The inner block limits the scope object to the call itself, so it is gone before the
        // result is handled.
        ApiInterpreterScope scope(in);
        result = kThunks[size_t(count)](function, marshalled.words);
    }
    // The returned word is dropped, and this path neither takes the arguments off nor pops the
    // frame.
    if (in.frame->kind == kFrameDllAborted) {
        in.ReportMacroError(0);
        return 0;
    }
    // All `argc` arguments go, surplus ones included, before the result is pushed in their place.
    // `marshalled` still exists here, so a result that points into an argument's text can be read
    // by DeliverResult.
    in.vm->stack.position -= argc;
    leave();
    const int32_t status = DeliverResult(in, return_type, result, call_mode);
    // Only a negative status is an error; a positive one is returned as 0.
    return status < 0 ? status : 0;
}

}  // namespace engine
