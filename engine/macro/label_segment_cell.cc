/*
 * Runs a replaceable body for one p-code instruction; without an installed body the instruction
 * reports an illegal opcode, after its argument count byte has been consumed.
 */
#include "engine/macro/label_segment_cell.h"

#include "common/error_codes.h"
#include "engine/macro/interpreter.h"

namespace {

LabelSegmentBuiltin g_body = nullptr;

}  // namespace

LabelSegmentBuiltin SetLabelSegmentBuiltin(LabelSegmentBuiltin body) {
    const LabelSegmentBuiltin old = g_body;
    g_body = body;
    return old;
}

void OpSetLabelSegment(Interpreter& in) {
    const int32_t argc = in.FetchByte();
    if (g_body == nullptr) {
        in.ReportMacroError(kErrIllegalOpcode);
        return;
    }
    g_body(in, argc);
}
