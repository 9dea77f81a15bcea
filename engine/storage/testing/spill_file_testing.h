// The functions of spill_file.h that only tests call: kept out of that header, so that it
// declares only what the editor uses. They are defined beside the others.
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"
#include "engine/storage/spill_file.h"

namespace engine {

// The file's full name once created.
const std::string& SpillFileName(const SpillFile& spill);
// New slots start at `end` of an already created file, as if it held that much (the file
// stays sparse).
void SkipSpillFileTo(SpillFile& spill, int64_t end);

}  // namespace engine
