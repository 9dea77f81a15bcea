// The named character classes of the regular expressions (":x" in syntax R, "\:x" in syntax U).
// Each is a fixed syntax R text that the compiler reads in place of the name, as one atom.
#pragma once

#include "common/common_namespace.h"

namespace common {

// The class text for `letter` (either case), or null when the letter names no class.
const char* RegexNamedClassText(char letter);

}  // namespace common
