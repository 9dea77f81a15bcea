// The hash of an object name in a form's object-name table: 16 chains.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// 0 to 15: the sum of the upper-case character codes, '_' counted as '-' (45), modulo 16. Names
// that differ only in case or in '_' against '-' hash alike, as the names table compares them.
int32_t HashObjectName(std::string_view name);

}  // namespace desktop
