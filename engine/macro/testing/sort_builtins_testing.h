// The functions of sort_builtins.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "engine/macro/builtins/selections/sort_builtins.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Number keys read and ordered as the macro language's decimal numbers (a text that is no
// number orders as text).
const SortNumberRules& DecimalSortRules();

}  // namespace engine
