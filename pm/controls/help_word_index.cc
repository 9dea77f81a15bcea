/*
 * Frees the word index and clears the pointer, so repeating is harmless.
 */
#include "pm/controls/help_word_index.h"

void CloseHelpWordIndex(HelpViewState& state) {
    delete state.word_index;
    state.word_index = nullptr;
}
