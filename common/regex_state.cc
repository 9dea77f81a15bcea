/*
 * Gives the state's three pool buffers back and resets the fields that describe them, leaving no
 * freed pointer behind.
 */
#include "common/regex_state.h"

#include "common/suballoc.h"

void FreeRegexState(RegexState* state) {
    PoolFree(state->tokens);
    PoolFree(state->first_set);
    PoolFree(state->saved_position);
    state->tokens = nullptr;
    state->first_set = nullptr;
    state->saved_position = nullptr;
    state->last_token = -1;
    state->token_capacity = 0;
    state->first_set_valid = 0;
}
