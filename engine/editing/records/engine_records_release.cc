#include "engine/editing/records/engine_records_release.h"

#include "engine/editing/buffer_text.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/records/modal_state.h"

namespace engine {

namespace {

void FreeEveryWindowRecord() {
    const int32_t high_water = WindowTableHighWater();
    for (int32_t id = 1; id < high_water; ++id) {
        if (WindowRecord* window = GetWindowRecord(id)) FreeWindowRecord(window);
    }
}

// Buffer ids count from 0. Each buffer takes its home position with it; views of windows go
// with the position table.
void FreeEveryBufferRecord() {
    const int32_t high_water = BufferTableHighWater();
    for (int32_t id = 0; id < high_water; ++id) {
        if (!IsBufferIdValid(id)) continue;
        BufferRecord* buffer = BufferRecordByHandle(id);
        FreeBufferRecordText(buffer);
        FreeBufferRecord(buffer);
    }
}

}  // namespace

void ReleaseEngineRecords() {
    FreeEveryWindowRecord();
    FreeEveryBufferRecord();
    // The modal result's block lives in the block heap, which the next start makes afresh: a
    // handle kept from this run would name nothing there, and the first form closed with a
    // result would fail to store it.
    ResetModalState();
    ForgetFixedRecords();
    ReleaseRecordTables();
}

}  // namespace engine
