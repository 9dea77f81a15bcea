// The command words and named properties through which macros drive a help viewer, and the
// plain text that "copy" and "copyall" put on the clipboard.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Runs a command word (cut to 99 characters, lower-cased); an unknown word does nothing.
// 0, or -8 when a copy could not get memory or the clipboard.
int32_t RunHelpCommand(HelpViewState& state, std::string_view word, std::string_view argument);

// The value of a named property (cut to 99 characters, lower-cased) as text, cut to
// `capacity` - 1 characters; empty while no topic is shown.
std::string GetHelpProperty(HelpViewState& state, std::string_view name, size_t capacity);

// The text between two positions of the topic (the whole topic when they are equal), in the
// laid-out form (each line ending in CR LF), or with option "N" in the source form (codes
// dropped, each paragraph end as CR LF).
std::string ExtractHelpText(const HelpViewState& state, std::string_view option, int32_t from,
                            int32_t to);

}  // namespace desktop
