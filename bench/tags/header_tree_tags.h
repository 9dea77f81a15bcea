// The tags of a system header tree, generated: the shape of Universal Ctags run over
// /usr/include on a Debian machine (807,368 tags in 8,332 files), without needing the tree or
// the tagger. Files lie in a few hundred folders and hold from one tag to several thousand (most
// a few dozen); a few pairs of files differ only in case (ipt_ECN.h beside ipt_ecn.h). Names are
// C and C++ identifiers as headers have them: macros in capitals with underscores, reserved
// names behind "__", lower-case names with underscores, struct members that many structs
// share ("next", "flags", "len"). A tag's kind follows the tagger's mix (macros, prototypes,
// members, enumerators, typedefs, structs, ...); members and enumerators lie in the class of
// their struct or enum, and prototypes and functions carry a signature. Lines ascend in a file.
//
// Deliberately left out: the text of the headers (only tags are generated) and ctags' kinds
// that are rare in headers.
#pragma once

#include <vector>

#include "ext/symstore/tags/tag_database_state.h"

namespace tags_bench {

inline constexpr int kHeaderTreeTags = 807'368;
inline constexpr int kHeaderTreeFiles = 8'332;

// The same tags on every call (a fixed seed), file by file, each file's tags in line order.
std::vector<symstore::TagInput> HeaderTreeTags();

}  // namespace tags_bench
