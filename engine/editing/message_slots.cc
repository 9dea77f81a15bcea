#include "engine/editing/message_slots.h"

#include <cstddef>  // common/lstr.h uses offsetof without including it

#include "common/lstr.h"

namespace {
constexpr int kSlots = 6;
LstrBuf<256> g_slots[kSlots];  // INTERIM: replaced by the message table's slots
}  // namespace

void SetMessageStringSlot(int slot, std::string_view text) {
    if (slot >= 1 && slot <= kSlots) g_slots[slot - 1].assign(text);
}

std::string_view MessageStringSlot(int slot) {
    return slot >= 1 && slot <= kSlots ? g_slots[slot - 1].view() : std::string_view();
}
