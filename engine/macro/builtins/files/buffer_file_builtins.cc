/*
 * Gives macros access to the file state of buffers and to open file handles. Each Op* handler
 * reads the operands, and its Builtin* function drops surplus arguments, pops the rest from last
 * to first and pushes one result. Errors take different ways out: a bad buffer or view halts the
 * macro, a failed read sets rc and pushes 0, and a write pushes its code as the result.
 */
#include "engine/macro/builtins/files/buffer_file_builtins.h"

#include "common/error_codes.h"
#include "common/file_io.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/files/file_builtins.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

// The most a single read hands to a macro.
constexpr int32_t kMaxReadBytes = 1024;

}  // namespace

int BuiltinReloadState(ValueMemory* vm, int32_t argc) {
    DropArguments(vm, argc > 1 ? argc - 1 : 0);
    // Stays negative when no argument is given, which makes the call a pure query.
    int32_t value = -1;
    if (argc >= 1) {
        const int status = PopInt(vm, &value);
        if (status != 0) return status;
    }
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr || view->buffer == nullptr) {
        return HaltValueError(vm, kErrNotAllowedOnObject);
    }
    // The cast keeps the low 8 bits, so 258 is stored as 2; the push below reads the field again
    // and gives the stored value, not the argument.
    if (value >= 0) view->buffer->reload_state = uint8_t(value);
    return PushInt(vm, view->buffer->reload_state);
}

int BuiltinBufferFileDateKey(ValueMemory* vm, int32_t argc) {
    DropArguments(vm, argc > 1 ? argc - 1 : 0);
    int32_t id = 0;
    if (argc >= 1) {
        const int status = PopInt(vm, &id);
        if (status != 0) return status;
    }
    // The id is checked before the lookup. Without an argument it is 0 and goes through the same
    // check.
    BufferRecord* buffer = IsBufferIdValid(id) ? BufferRecordByHandle(id) : nullptr;
    if (buffer == nullptr) return HaltValueError(vm, kErrInvalidArgument);
    const std::string key = DateTimeKey(buffer->file_date);
    return PushBytes(vm, key.data(), int32_t(key.size()));
}

int BuiltinReadFileHandle(ValueMemory* vm, int32_t argc, int32_t target) {
    DropArguments(vm, argc > 2 ? argc - 2 : 0);
    int32_t count = 0, handle = -1;
    int status = 0;
    if (argc >= 2 && (status = PopInt(vm, &count)) != 0) return status;
    if (argc >= 1 && (status = PopInt(vm, &handle)) != 0) return status;
    // The two limits keep the count within the local array: 5000 becomes 1024 and -5 becomes 0.
    if (count > kMaxReadBytes) count = kMaxReadBytes;
    if (count < 0) count = 0;
    char bytes[kMaxReadBytes];
    const int32_t read = NXFILEREAD(handle, bytes, count);
    if (read < 0) {
        SetMacroRc(vm, read);
        return PushInt(vm, 0);
    }
    // By now the bytes have been read from the handle. With target 0 they are discarded and only
    // their number is pushed; if storing them fails, the result is 0 although the read succeeded.
    if (target != 0 && (status = SetCellBytes(vm, Deref(vm, target), bytes, read)) != 0) {
        SetMacroRc(vm, status);
        return PushInt(vm, 0);
    }
    return PushInt(vm, read);
}

int BuiltinWriteFileHandle(ValueMemory* vm, int32_t argc) {
    DropArguments(vm, argc > 2 ? argc - 2 : 0);
    const lstr* text = nullptr;
    int32_t handle = -1;
    int status = 0;
    if (argc < 2) {
        DropArguments(vm, argc);
        return PushInt(vm, kErrInvalidArgument);
    }
    if ((status = PopString(vm, &text)) != 0) return status;
    // The popped text lives in a stack slot the next pop may reuse: keep a copy.
    const std::string bytes(text->view());
    if ((status = PopInt(vm, &handle)) != 0) return status;
    return PushInt(vm, WriteAll(handle, bytes.data(), int32_t(bytes.size())));
}

void OpReloadState(Interpreter& in) {
    BuiltinReloadState(in.vm, in.FetchByte());
}
void OpBufferFileDateKey(Interpreter& in) {
    BuiltinBufferFileDateKey(in.vm, in.FetchByte());
}
void OpReadFileHandle(Interpreter& in) {
    // The count byte precedes the variable operand. Separate statements fix that order, which C++
    // does not guarantee for two fetches inside one argument list.
    const int32_t argc = in.FetchByte();
    const int32_t target = in.VariableCell(in.FetchU16());
    BuiltinReadFileHandle(in.vm, argc, target);
}
void OpWriteFileHandle(Interpreter& in) {
    BuiltinWriteFileHandle(in.vm, in.FetchByte());
}

}  // namespace engine
