// The built-ins that set where and how much text storage and the module cache use: the spill
// directory (223) and the block-cache and module-cache sizes (226).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The longest spill directory accepted; a longer one is refused, never cut.
inline constexpr size_t kSpillDirectoryLimit = 256;

// 223: optional directory; sets the spill directory (a '/' appended when missing and there is
// room; a spill file already made stays where it is). The configured directory.
void OpSpillDirectory(Interpreter& in);
// 226: optional text "t m": t the block cache in KB (32767 or more: no limit), m the module
// cache limit in KB (negative: none, else at least 1000). "t m" of what is in force.
void OpCacheSizes(Interpreter& in);

// The sizes part of 226 on its text: 0, or -3009 for a bad number; *out the result text.
int32_t ApplyCacheSizes(Interpreter& in, std::string_view text, std::string* out);

}  // namespace engine
