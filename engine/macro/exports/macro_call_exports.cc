/*
 * Gives extension libraries a way to run a names-table entry by index, read its flags word and
 * mark a buffer for redrawing. A call takes the interpreter now serving the API, checks the window
 * id, turns each argument record into the engine's own form and passes the array on. The redraw
 * request works on the buffer's record and needs no interpreter.
 */
#include "engine/macro/exports/macro_call_exports.h"

#include <cstdint>
#include <vector>

#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/exports/api_table_adapters.h"

namespace engine {

namespace {

// More arguments than any macro can take are not passed: the call gets none of the surplus.
constexpr int kMaxCallArguments = 255;

// Copies only the member that belongs to the kind. An unknown kind becomes the integer 0 instead
// of being dropped, so the later arguments keep their positions.
CallArgument ToCallArgument(const NXCALLARG& arg) {
    CallArgument out;
    switch (arg.kind) {
        case kArgInt:
        case kArgIntAsText:
        case kArgReference:
        case kArgCellCopy:
            out.kind = arg.kind;
            out.value = arg.value;
            break;
        case kArgZText:
        case kArgLstr:
            out.kind = arg.kind;
            out.text = arg.text;
            // A missing text is passed as the integer 0 rather than read through null.
            if (out.text == nullptr) out.kind = kArgInt;
            break;
        default:
            out.kind = kArgInt;
            out.value = 0;
            break;
    }
    return out;
}

}  // namespace

int NXCALLINDEX(int window_id, int index, int count, const NXCALLARG* args) {
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return 0;
    if (window_id != 0 && GetWindowRecord(window_id) == nullptr) return 0;
    // With a null array the count is forced to 0, so the loop below never reads `args`. A count of
    // 300 is cut to 255.
    if (count < 0 || args == nullptr) count = 0;
    if (count > kMaxCallArguments) count = kMaxCallArguments;
    std::vector<CallArgument> converted;
    converted.reserve(size_t(count));
    for (int i = 0; i < count; ++i) converted.push_back(ToCallArgument(args[i]));
    return CallIndexInWindow(*in, window_id, index, false, count, converted.data());
}

int NXNAMEINFOARG2(int index) {
    Interpreter* in = CurrentApiInterpreter();
    return in ? GetCommandFlags(*in, index) : 0;
}

int NXBUFREFRESH(int buffer_id, int flags) {
    if (!IsBufferIdValid(buffer_id)) return 0;
    BufferRecord* buffer = BufferRecordByHandle(buffer_id);
    return MarkBufferRefresh(buffer, uint32_t(flags)) != nullptr ? buffer_id : 0;
}

}  // namespace engine
