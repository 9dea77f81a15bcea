// The functions of file_time.h that only tests call: kept out of that header, so that
// it declares only what the editor uses. They are defined beside the others.
#pragma once

#include "common/common_namespace.h"
#include "common/file_time.h"

namespace common {

// Copies the fields the two records share.
void system_time_to_file_time(const SystemTime& in, FileDateTime* out);

}  // namespace common
