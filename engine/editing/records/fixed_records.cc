#include "engine/editing/records/fixed_records.h"

#include <vector>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/user_interface.h"

namespace engine {

namespace {

constexpr uint8_t kCommandBufferFlags = 7;
constexpr uint32_t kScaleModePixels = 3;
constexpr uint32_t kCommandLineBorder = 2;

// The fixed records the editor makes at start, and the object model's hooks for them.
struct FixedRecords {
    BufferRecord* command_buffer = nullptr;
    PositionRecord* system_view = nullptr;
    FixedRecordObjectHooks hooks;
};
FixedRecords g_fixed;

// Takes window records until `id` comes up; the ones taken on the way are freed again (lowest
// first on the free list) so that later objects get them. Null when the id is in use or
// memory runs out.
WindowRecord* AllocWindowRecordWithId(int32_t id) {
    if (IsWindowIdValid(id)) return nullptr;
    std::vector<WindowRecord*> taken;
    WindowRecord* w = nullptr;
    // Every id below `id` that is not in use is on the free list or not yet handed out, so
    // the walk ends at `id` at the latest once the free list is empty.
    while ((w = AllocWindowRecord()) && w->id != id) taken.push_back(w);
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) FreeWindowRecord(*it);
    return w;
}

void SetType(WindowRecord* window, int32_t object_type) {
    window->object_type = object_type;
    if (g_fixed.hooks.set_type) g_fixed.hooks.set_type(window, object_type);
}

void SetProperty(WindowRecord* window, int32_t property, uint32_t value) {
    if (g_fixed.hooks.set_property) g_fixed.hooks.set_property(window, property, value);
}

void MarkCreated(WindowRecord* window) {
    window->created_flags[0] = window->created_flags[1] = 1;
}

// The desktop records and the main MDI frame's record: the first desktop record and the frame
// lay their children out in pixels.
void InitFrameRecord(WindowRecord* window, int32_t object_type, bool created) {
    if (created) MarkCreated(window);
    SetType(window, object_type);
    if (created) SetProperty(window, kPropScaleMode, kScaleModePixels);
}

void InitCommandLineRecord(WindowRecord* window) {
    SetType(window, kTypeTextBox);
    window->sibling_next = window->sibling_prev = window;
    SetProperty(window, kPropScaleMode, kScaleModePixels);
    SetProperty(window, kPropBorderStyle, kCommandLineBorder);
}

// Takes position records until `handle` comes up; the ones taken on the way are freed again
// (lowest first on the free list). Null when the handle is in use or memory runs out.
PositionRecord* AllocPositionRecordWithHandle(int32_t handle) {
    std::vector<PositionRecord*> taken;
    PositionRecord* p = nullptr;
    while ((p = AllocPositionRecord()) && p->id < handle) taken.push_back(p);
    if (p && p->id != handle) {
        taken.push_back(p);
        p = nullptr;
    }
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) FreePositionRecord(*it);
    return p;
}

// The system window's second view, with position handle 8 (view id -9): the hidden view in
// which temporary buffers are made. It shows the command buffer until one is loaded into it;
// the command buffer's view stays the window's current view.
int32_t MakeTemporaryWorkView() {
    WindowRecord* window = GetWindowRecord(kSystemWindowId);
    if (!window || !g_fixed.command_buffer) return kErrInvalidObjectHandle;
    PositionRecord* view = AllocPositionRecordWithHandle(kFixedStartViewHandle);
    if (!view) return kErrNotEnoughMemory;
    view->buffer = g_fixed.command_buffer;
    LinkPosition(view);
    LinkViewIntoWindow(window, view);
    return 0;
}

// Records 1 to 4, each taking its own id.
int32_t MakeRecordsBelowSystemWindow() {
    for (int32_t id = kDesktopRecordId; id <= kCommandLineRecordId; ++id) {
        WindowRecord* w = AllocWindowRecordWithId(id);
        if (!w) return IsWindowIdValid(id) ? kErrInvalidObjectHandle : kErrNotEnoughMemory;
        switch (id) {
            case kDesktopRecordId: InitFrameRecord(w, kTypeFixedEngine, true); break;
            case kSecondDesktopRecordId: InitFrameRecord(w, kTypeFixedEngine, false); break;
            case kMdiFrameRecordId: InitFrameRecord(w, kTypeMdiEditor, true); break;
            default: InitCommandLineRecord(w); break;
        }
    }
    return 0;
}

}  // namespace

FixedRecordObjectHooks SetFixedRecordObjectHooks(FixedRecordObjectHooks hooks) {
    const FixedRecordObjectHooks previous = g_fixed.hooks;
    g_fixed.hooks = hooks;
    return previous;
}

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

int32_t MakeFixedWindowRecords() {
    for (int32_t id = kDesktopRecordId; id <= kStatusLineRecordId; ++id)
        if (IsWindowIdValid(id)) return kErrInvalidObjectHandle;
    if (const int32_t status = MakeRecordsBelowSystemWindow()) return status;
    if (const int32_t status = MakeSystemWindow()) return status;
    if (const int32_t status = MakeTemporaryWorkView()) return status;
    WindowRecord* status_line = AllocWindowRecordWithId(kStatusLineRecordId);
    if (!status_line) return kErrNotEnoughMemory;
    SetType(status_line, kTypeForm);
    return 0;
}

int32_t MakeSystemWindow() {
    if (IsWindowIdValid(kSystemWindowId)) return kErrInvalidObjectHandle;
    WindowRecord* window = AllocWindowRecordWithId(kSystemWindowId);
    if (!window) return kErrNotEnoughMemory;
    window->object_type = kTypeForm;
    InitEditorWindowObject(window);
    window->window_flags = kWindowHidden;
    MarkCreated(window);
    window->sibling_next = window->sibling_prev = window;

    BufferRecord* buffer = CreateBufferRecord();
    PositionRecord* view = buffer ? AllocPositionRecord() : nullptr;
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
    g_fixed.command_buffer = buffer;
    g_fixed.system_view = view;
    return 0;
}

void ForgetFixedRecords() {
    g_fixed.command_buffer = nullptr;
    g_fixed.system_view = nullptr;
}

BufferRecord* CommandBuffer() {
    return g_fixed.command_buffer;
}

WindowRecord* CommandLineRecord() {
    WindowRecord* w = GetWindowRecord(kCommandLineRecordId);
    return w && w->object_type == kTypeTextBox ? w : nullptr;
}

bool IsCommandLineRecord(const WindowRecord* window) {
    return window != nullptr && window == CommandLineRecord();
}

bool IsFixedStartView(const PositionRecord* view) {
    return view->id == kFixedStartViewHandle || view == g_fixed.system_view;
}

}  // namespace engine
