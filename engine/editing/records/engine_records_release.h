// The end of the editing engine's records at shut-down, so that a later start in the same
// process makes them afresh (the fixed records 1 to 6 take their ids again) and nothing of the
// last run stays allocated.
#pragma once

#include "engine/storage/engine_namespace.h"

namespace engine {

// Frees every buffer with its text, undo log, strings and home position, every window record
// with what the object model's free hook releases, and the modal state (the last modal result
// and form), and then gives the tables themselves back.
// Runs after the windows, selections and extension libraries are gone: no record may be named
// by anything that lives on.
void ReleaseEngineRecords();

}  // namespace engine
