// Reporting errors to the user in a box, and the one recovery from a failing spill file.
//
// Re-entry: an error box runs a nested message loop, from which more errors can arrive. While
// a box is up, ShowErrorAndStopMacro returns the code at once and shows nothing, so boxes never
// stack up and the reporting code never recurses.
#pragma once

#include <cstdint>

#include "common/lstr.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Shows the code's message in an error box and asks for a break-key check at the next poll.
// Then: -2011 "Lines truncated" is returned as it is; otherwise -3020 when the break key is
// held, else the status the interpreter's run-time error handling gives, after keyboard-macro
// playback was stopped with it. While an error box is up: returns the code, shows nothing.
int32_t ShowErrorAndStopMacro(int32_t code);

// What the spill file's owner provides for the recovery: the directory to fall back to and a
// way to try it (create a trial file there, close and remove it: 0, or a negative error).
struct SpillFallback {
    const lstr* directory;
    int32_t (*try_trial_file)(const lstr* directory);
};

// A spill file could not be made, with `code`. Access denied (-5), write-protected (-19) and
// drive not ready (-21) are recovered from once: when a trial file can be made in the fallback
// directory, `spill_dir` becomes that directory and the result is 0 (the caller retries there).
// Otherwise "Unable to create spill file" (-2049) is shown naming the directory tried (the
// fallback when none is configured), then the cause (the trial's error when a trial was made),
// the running macro is stopped and `code` is returned.
int32_t RecoverSpillFileError(int32_t code, LstrBuf<256>* spill_dir, const SpillFallback& fallback);

}  // namespace engine
