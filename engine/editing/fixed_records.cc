/*
 * Checks at start-up that the record tables can deliver, then builds the hidden system window with
 * its view and command buffer. MakeSystemWindow obtains all three records before linking any of
 * them, so a shortage is undone by plain frees. The buffer and view are then kept in two file-wide
 * pointers, which CommandBuffer and IsFixedStartView read.
 */
#include "engine/editing/fixed_records.h"

#include "common/error_codes.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"

namespace {

constexpr uint8_t kCommandBufferFlags = 7;

BufferRecord* g_command_buffer = nullptr;
PositionRecord* g_system_view = nullptr;

// Takes window records until id 5 comes up; the ones taken on the way are freed again so that
// the front end's objects get them. Null when 5 is taken or memory runs out.
WindowRecord* AllocSystemWindowRecord() {
    if (IsWindowIdValid(kSystemWindowId)) return nullptr;
    // Five places are enough for ids 0 to 4, the ones below the wanted id.
    WindowRecord* taken[kSystemWindowId] = {};
    int32_t count = 0;
    WindowRecord* w = nullptr;
    HoldWindowIdReuse(0);  // fresh ids only, so the walk ends at 5
    while ((w = AllocWindowRecord()) && w->id < kSystemWindowId) taken[count++] = w;
    HoldWindowIdReuse(1);
    // Runs from the last taken to the first, so a table that reuses the latest freed id first
    // hands out the lowest again.
    for (int32_t i = count; i-- > 0;) FreeWindowRecord(taken[i]);
    if (w && w->id != kSystemWindowId) {
        FreeWindowRecord(w);
        return nullptr;
    }
    return w;
}

}  // namespace

int32_t ProbeRecordTables() {
    BufferRecord* buffer = CreateBufferRecord();
    PositionRecord* position = AllocPositionRecord();
    WindowRecord* window = AllocWindowRecord();
    const bool ok = buffer && position && window;
    if (window) FreeWindowRecord(window);
    if (position) FreePositionRecord(position);
    if (buffer) FreeBufferRecord(buffer);
    if (ok) return 0;
    Ui().ShowErrorMessage(kErrNotEnoughMemory);
    return kErrNotEnoughMemory;
}

int32_t MakeSystemWindow() {
    if (IsWindowIdValid(kSystemWindowId)) return kErrInvalidObjectHandle;
    WindowRecord* window = AllocSystemWindowRecord();
    // Null does not tell the cause, so id 5 is tested again to choose the error.
    if (!window)
        return IsWindowIdValid(kSystemWindowId) ? kErrInvalidObjectHandle : kErrNotEnoughMemory;
    window->object_type = kObjectEditorWindow;
    InitEditorWindowObject(window);
    window->window_flags = kWindowHidden;
    window->created_flags[0] = window->created_flags[1] = 1;
    // A ring of one: the window is its own neighbour on both sides.
    window->sibling_next = window->sibling_prev = window;

    BufferRecord* buffer = CreateBufferRecord();
    PositionRecord* view = buffer ? AllocPositionRecord() : nullptr;
    // A null view covers both failures, since no position is requested without a buffer.
    if (!view) {
        if (buffer) FreeBufferRecord(buffer);
        FreeWindowRecord(window);
        return kErrNotEnoughMemory;
    }
    buffer->file_name.assign(".command");
    buffer->buffer_flags = kCommandBufferFlags;
    buffer->binary_edit = 1;

    view->buffer = buffer;
    LinkPosition(view);
    LinkViewIntoWindow(window, view);
    LinkWindowToViewRing(window);
    SetCurrentWindow(window);
    // Set only once nothing can fail any more; an early return leaves both pointers as they were.
    g_command_buffer = buffer;
    g_system_view = view;
    return 0;
}

BufferRecord* CommandBuffer() {
    return g_command_buffer;
}

// `view` must not be null. Until MakeSystemWindow succeeds, only handle 8 can match.
bool IsFixedStartView(const PositionRecord* view) {
    return view->id == kFixedStartViewHandle || view == g_system_view;
}
