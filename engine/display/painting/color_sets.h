// Color sets: a window paints either with the editor's base colors or with their alternates
// (the indexes 35 higher), as its color-set byte says. The set in force is exchanged pair by
// pair in the color pool when a window of the other set is painted, so the row images always
// name the same indexes.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Makes `set` (0 or 1; any non-zero value is 1) the set in force, exchanging the pairs when it
// differs.
void SelectWindowColorSet(uint8_t set);

}  // namespace engine
