// What `nx --help` prints: the options, the files and the environment the program reads. Asking
// for it starts nothing: no engine, no window.
#pragma once

#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// True when one of the option words before the first file name asks for the usage text:
// "--help", "-help", "-h" or "-?" (in any case).
bool AsksForUsage(int argc, const char* const* argv);

// The usage text, ending with a line end.
std::string_view UsageText();

}  // namespace desktop
