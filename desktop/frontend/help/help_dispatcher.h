// Help requests of the macros: a help file, a topic and a help command (numbered as the
// common help interface numbers them). The file's kind decides what answers:
//
//   "*.ndx" (or "a.ndx+b.ndx"): keyword indexes map the topic to a command that is run;
//   "*.inf" and the name "/": a book (or every book) opened in the help viewer at the topic;
//   any other file: a help library, found along VURIZORAVA, PATH and HELP, shown through its
//   help instance (contents, help on help, index, or a panel by number or name).
//
// Nothing here ever builds a command out of the topic except through SubstituteHelpTopic,
// which passes it as one quoted word.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kHelpContents = 3;
inline constexpr int32_t kHelpHelpOnHelp = 4;
inline constexpr int32_t kHelpSetUp = 9;
inline constexpr int32_t kHelpKey = 257;
inline constexpr int32_t kHelpPartialKey = 261;
inline constexpr int32_t kHelpIndex = 0xF001;
inline constexpr char kHelpLibraryTitle[] = "Norvex";

// Any other command than the ones above is a topic by keyword.
int32_t NormalizeHelpCommand(int32_t command);

// 0 when help was shown or the command ran (or the command's own status), else -3022 "String
// not found" (wrong command for the kind, keyword or panel not found), -2 "File not found",
// -8 "Insufficient memory", a read error of an index, or -2087 "System call failed".
int32_t ShowHelp(std::string_view file, std::string_view topic, int32_t command);

}  // namespace desktop
