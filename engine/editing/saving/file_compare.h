// Comparing two files byte for byte, through the save file layer's reads: whether a file
// already holds a text that a save left elsewhere.
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Whether the regular files `a` and `b` are both exactly `size` bytes long and hold the same
// bytes. Any file that cannot be read answers false.
bool FilesHoldSameBytes(const std::string& a, const std::string& b, int64_t size);

// The same for files of whatever length: false when their lengths differ.
bool FilesHoldSameBytes(const std::string& a, const std::string& b);

}  // namespace engine
