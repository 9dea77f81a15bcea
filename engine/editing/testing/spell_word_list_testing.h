// The functions of spell_word_list.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/spelling/spell_word_list.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// The list's spelling of a word that matches without regard to case; empty when none.
std::string_view FindListWord(const WordList* list, std::string_view word);

}  // namespace engine
