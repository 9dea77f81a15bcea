/*
 * Offers a message to macro procedures one after another until one claims it. The claim and the
 * reply travel through value cells of the interpreter, not through a return value, so the claim
 * cell is cleared before the first call and read after each one.
 */
#include "desktop/controls/macro_fan_out.h"

#include "common/lstr.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/interpreter_services.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/variable_api.h"

namespace desktop {

namespace {

constexpr int32_t kHandledCell = 2;

}  // namespace

int32_t CallMacrosByPrefix(Interpreter& in, std::string_view prefix, int32_t p2, int32_t p3,
                           int32_t p4, int32_t p5, int32_t* out) {
    // Clears a claim left by an earlier message. Once is enough, since the loop ends at the first
    // non-zero value.
    SetCellIntChecked(in.vm, kHandledCell, 0);
    LstrWork text;
    text.assign(prefix);
    const CallArgument args[4] = {{kArgInt, p3, nullptr},
                                  {kArgIntAsText, p2, nullptr},
                                  {kArgIntAsText, p4, nullptr},
                                  {kArgIntAsText, p5, nullptr}};
    int32_t index = 0;
    // The index of the last match is where the next search starts; 0 begins the search, and a
    // result of 0 or less ends it.
    while ((index = FindNextNameMatch(in.names, text, index, kNameProcedure)) > 0) {
        CallIndexInWindow(in, 0, index, false, 4, args);
        int32_t handled = 0;
        if (GetCellIntChecked(in.vm, kHandledCell, &handled) == 0 && handled != 0) {
            // Stays 0 if rc cannot be read as an integer.
            int32_t reply = 0;
            GetCellIntChecked(in.vm, kRcCell, &reply);
            if (out != nullptr) *out = reply;
            return 1;
        }
    }
    return 0;
}

bool DragMessageToMacros(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2,
                         winsys::MResult* answer) {
    Interpreter* in = InstalledInterpreter();
    if (in == nullptr) return false;
    // Window ids, messages and drag-information handles are 32-bit values.
    int32_t reply = 0;
    if (CallMacrosByPrefix(*in, kDropMacroPrefix, int32_t(window), int32_t(msg), int32_t(mp1),
                           int32_t(mp2), &reply) == 0)
        return false;
    *answer = winsys::MResult(uint32_t(reply));
    return true;
}

}  // namespace desktop
