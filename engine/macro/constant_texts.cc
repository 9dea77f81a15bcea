/*
 * Pushes string constants onto the evaluation stack, sharing a kept payload when the text is short
 * enough and copying the bytes otherwise. PushConstantText fills the value memory's table as it
 * goes, and ReleaseConstantTexts empties it again.
 */
#include "engine/macro/constant_texts.h"

#include "common/error_codes.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/value_cell.h"

int PushConstantText(ValueMemory* vm, std::string_view text, uint32_t generation) {
    const auto n = int32_t(text.size());
    if (n > ConstantTexts::kMostKeptBytes || n > vm->large_string_threshold) {
        return PushBytes(vm, text.data(), n);
    }
    const auto at = reinterpret_cast<uintptr_t>(text.data());
    // The two low address bits are dropped before the modulo: address 0x1010 gives 0x404, and
    // 0x404 % 64 is entry 4.
    ConstantTexts::Entry& entry = vm->constant_texts.entries[(at >> 2) % ConstantTexts::kEntries];
    if (entry.payload == 0 || entry.text != text.data() || entry.generation != generation) {
        // The old text's block stays with the cells it was pushed into.
        if (entry.payload != 0) ReleaseStringPayload(vm, entry.payload);
        entry = {text.data(), generation, NewStringPayload(vm, text.data(), n)};
        if (entry.payload == 0) return PushBytes(vm, text.data(), n);
    }
    const int32_t top = NewTopCell(vm);
    if (top == 0) return kErrInsufficientMemory;
    ShareStringPayload(vm, top, entry.payload);
    return 0;
}

void ReleaseConstantTexts(ValueMemory* vm) {
    for (ConstantTexts::Entry& entry : vm->constant_texts.entries) {
        if (entry.payload != 0) ReleaseStringPayload(vm, entry.payload);
        entry = ConstantTexts::Entry{};
    }
}
