// How text storage reaches the user: a failed spill-file read asks whether to retry, a failure
// is shown in an error box and stops the running macro (ShowErrorAndStopMacro), and a spill
// file that cannot be created gets one more chance in the per-user temporary directory before
// "Unable to create spill file" is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

struct StorageCallbacks;

// The callbacks the editor gives text storage.
StorageCallbacks EditorStorageCallbacks();

// InitTextStorage with the editor's callbacks; 0 or -2029.
int InitEditorTextStorage(int32_t cache_kilobytes, const char* spill_directory,
                          int32_t text_megabytes);

// The spill directory text storage is configured with. Setting it leaves a spill file already
// made where it is; the next one is made in the new directory.
void SetSpillDirectory(std::string_view directory);
const std::string& SpillDirectory();

// A key, a mouse action or a command line starts an operation: a spill file that could not be
// made is asked about again (once) in the next operation.
void BeginUserOperation();

}  // namespace engine
