// Starts a test with the engine's record tables as a fresh process has them.
//
// The selection calls read a handle below 1 as "the active selection", so no selection they can
// name may hold position handle 0. The editor guarantees it by its start: on fresh tables the
// scratch selection is made first and keeps position 0 for the whole session. A test that
// allocates from tables an earlier test left behind gets freed handles in whatever order that
// test freed them, so a selection (even the active one) could get 0. Starting from fresh tables
// makes every test allocate as the first test of a process does, whatever ran before.
#pragma once

#include <cstdint>

#include "engine/editing/record_tables.h"
#include "engine/editing/testing/record_tables_testing.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Windows, buffers and positions still in use (window id 0 is reserved, never a record).
inline int32_t EngineRecordsInUse() {
    int32_t in_use = 0;
    for (int32_t id = 1; id < WindowTableHighWater(); ++id) in_use += IsWindowIdValid(id);
    for (int32_t id = 0; id < BufferTableHighWater(); ++id) in_use += IsBufferIdValid(id);
    for (int32_t h = 0; h < PositionTableHighWater(); ++h) in_use += IsPositionHandleValid(h);
    return in_use;
}

// Gives the tables back, so that handles are handed out from 0 again, when no record is in
// use. Where an earlier test left records that live on in the process (tests of a layer above
// that share windows between tests), the tables stay as they are: freeing them would leave
// those records' holders pointing at nothing.
inline void StartWithFreshRecordTables() {
    if (EngineRecordsInUse() == 0) ReleaseRecordTables();
}

}  // namespace engine
