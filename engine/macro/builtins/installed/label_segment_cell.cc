/*
 * Holds the single body behind the label segment opcode; a caller can keep the pointer the setter
 * returns and install it again later.
 */
#include "engine/macro/builtins/installed/label_segment_cell.h"

#include "engine/macro/builtins/installed/installed_builtin.h"

namespace engine {

namespace {

LabelSegmentBuiltin g_body = nullptr;

}  // namespace

LabelSegmentBuiltin SetLabelSegmentBuiltin(LabelSegmentBuiltin body) {
    const LabelSegmentBuiltin old = g_body;
    g_body = body;
    return old;
}

void OpSetLabelSegment(Interpreter& in) {
    RunInstalledBuiltin(in, g_body);
}

}  // namespace engine
