/*
 * Sets a compiled expression and its last match aside and brings them back later, by duplicating
 * the owned arrays on saving and handing them over without copying on restoring.
 */
#include "common/regex/regex_state.h"

#include <cstring>

#include "common/suballoc.h"

namespace common {

void FreeRegexState(RegexState* state) {
    PoolFree(state->tokens);
    PoolFree(state->first_set);
    PoolFree(state->saved_position);
    state->tokens = nullptr;
    state->first_set = nullptr;
    state->saved_position = nullptr;
    // With the count and capacity reset too, the record describes no program and no room for one,
    // in step with the null pointers.
    state->last_token = -1;
    state->token_capacity = 0;
    state->first_set_valid = 0;
}

namespace {

// A copy of `bytes` bytes from the sub-allocator; null for a null source.
template <typename T>
bool CopyBlock(const T* from, size_t bytes, T** to) {
    *to = nullptr;
    if (!from) return true;
    void* block = PoolAlloc(int64_t(bytes));
    if (!block) return false;
    std::memcpy(block, from, bytes);
    *to = static_cast<T*>(block);
    return true;
}

}  // namespace

int SaveRegexState(const RegexState& live, RegexState* saved) {
    FreeRegexState(saved);
    RegexState copy = live;
    // The whole capacity is copied, not just the tokens in use, so the copied token_capacity stays
    // true of the new block: 64 slots take 1280 bytes.
    const size_t tokens = live.tokens ? size_t(live.token_capacity) * sizeof(RegexToken) : 0;
    const size_t position = live.saved_position ? PoolUsableSize(live.saved_position) : 0;
    if (!CopyBlock(live.tokens, tokens, &copy.tokens) ||
        !CopyBlock(live.first_set, live.first_set ? 256 : 0, &copy.first_set) ||
        !CopyBlock(static_cast<const uint8_t*>(live.saved_position), position,
                   reinterpret_cast<uint8_t**>(&copy.saved_position))) {
        FreeRegexState(&copy);
        return kRegexNoMemory;
    }
    *saved = copy;
    return 0;
}

void RestoreRegexState(RegexState* live, RegexState* saved) {
    // The old blocks go first, since the assignment overwrites the only pointers this record holds
    // to them; clearing `saved` afterwards leaves one owner.
    FreeRegexState(live);
    *live = *saved;
    *saved = RegexState{};
}

}  // namespace common
