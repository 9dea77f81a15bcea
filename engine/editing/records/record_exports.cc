/*
 * These functions let callers that hold only ids reach the records' user data, and convert between
 * window ids and record pointers.
 */
#include "engine/editing/records/record_exports.h"

#include "engine/editing/record_tables.h"

namespace engine {

namespace {
WindowRecord* WindowOrCurrent(int32_t id) {
    return id == 0 ? CurrentWindow() : GetWindowRecord(id);
}
}  // namespace

int32_t NXBUFSETDATA(int32_t buffer_id, int32_t value) {
    if (!IsBufferIdValid(buffer_id)) return 0;
    BufferRecordByHandle(buffer_id)->user_data = value;
    return 1;
}

// A result of 0 can also be a stored 0, so it does not prove the id invalid.
int32_t NXBUFQDATA(int32_t buffer_id) {
    return IsBufferIdValid(buffer_id) ? BufferRecordByHandle(buffer_id)->user_data : 0;
}

void NXWINSETDATA(int32_t window_id, int32_t value) {
    if (WindowRecord* w = WindowOrCurrent(window_id)) w->user_data = value;
}

int32_t NXWINQDATA(int32_t window_id) {
    WindowRecord* w = WindowOrCurrent(window_id);
    return w ? w->user_data : 0;
}

// Id 0 gives null here, not the current window as in the user data calls.
WindowRecord* NXGUIFILEWINDOWH2P(int32_t window_id) {
    return GetWindowRecord(window_id);
}

int32_t NXGUIFILEWINDOWP2H(const WindowRecord* window) {
    return window->id;
}

}  // namespace engine
