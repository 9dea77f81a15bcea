// The functions of spell_main_dictionary.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/editing/spelling/spell_main_dictionary.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

bool MainDictionaryOpen(const MainDictionary* dictionary);

}  // namespace engine
