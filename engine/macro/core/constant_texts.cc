/*
 * Pushes string constants in two steps. PushKeptConstant needs only the key and the generation;
 * when it answers kNotKept, the text is read and PushConstantText makes the payload, keeps it in
 * the table and pushes it. A kept constant goes through PushShare either way, which costs one new
 * cell and no copied bytes.
 */
#include "engine/macro/core/constant_texts.h"

#include "common/error_codes.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/value_cell.h"

namespace engine {

namespace {

int PushShare(ValueMemory* vm, int32_t payload) {
    const int32_t top = NewTopCell(vm);
    if (top == 0) return kErrInsufficientMemory;
    ShareStringPayload(vm, top, payload);
    return 0;
}

}  // namespace

int PushKeptConstant(ValueMemory* vm, const void* key, uint32_t generation) {
    const int32_t payload = KeptConstantPayload(vm->constant_texts, key, generation);
    return payload == 0 ? kNotKept : PushShare(vm, payload);
}

int PushConstantText(ValueMemory* vm, const void* key, std::string_view text,
                     uint32_t generation) {
    const auto n = int32_t(text.size());
    if (n > ConstantTexts::kMostKeptBytes || n > vm->large_string_threshold) {
        return PushBytes(vm, text.data(), n);
    }
    ConstantTexts::Entry& entry = ConstantEntry(vm->constant_texts, key);
    if (entry.payload == 0 || entry.key != key || entry.generation != generation) {
        // The old text's block stays with the cells it was pushed into.
        if (entry.payload != 0) ReleaseStringPayload(vm, entry.payload);
        // When NewStringPayload gives 0 the entry reads as empty, so this push copies the bytes
        // and the next one tries again.
        entry = {key, generation, NewStringPayload(vm, text.data(), n)};
        if (entry.payload == 0) return PushBytes(vm, text.data(), n);
    }
    return PushShare(vm, entry.payload);
}

void ReleaseConstantTexts(ValueMemory* vm) {
    for (ConstantTexts::Entry& entry : vm->constant_texts.entries) {
        if (entry.payload != 0) ReleaseStringPayload(vm, entry.payload);
        entry = ConstantTexts::Entry{};
    }
}

}  // namespace engine
