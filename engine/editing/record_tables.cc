#include "engine/editing/record_tables.h"

#include <cstring>
#include <utility>

#include "common/block_heap.h"
#include "common/handle_table.h"
#include "common/suballoc.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/modified_range.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/user_interface.h"
#include "engine/storage/tab_stops.h"
#include "engine/storage/undo_log.h"

namespace engine {

namespace {

// The engine's one set of record tables and the engine-wide state that names their records.
// ReleaseRecordTables gives the tables back and forgets the names; the object model's hooks
// stay installed for the next start.
struct RecordTables {
    HandleTable windows = HandleTable::Make(sizeof(WindowRecord), kRecordTableInitialCapacity);
    HandleTable buffers = HandleTable::Make(sizeof(BufferRecord), kRecordTableInitialCapacity);
    HandleTable positions =
        HandleTable::Make(sizeof(PositionRecord), kRecordTableInitialCapacity);

    WindowRecord* current_window = nullptr;
    WindowRecord* mdi_frame = nullptr;
    WindowRecord* view_ring_head = nullptr;
    int32_t window_id_holds = 0;  // HoldWindowIdReuse holds taken and not given back
    bool buffer_switch_suppressed = false;
    WindowObjectFreeHook window_object_free_hook = nullptr;
    WindowObjectInitHook editor_window_init_hook = nullptr;
};
RecordTables g_tables;

// The record of a handle the caller knows to be valid.
template <typename Record>
Record* RecordAt(const HandleTable& t, int32_t h) {
    return static_cast<Record*>(GetHandleRecord(&t, h));
}

// Window id 0 stands for "the current window" in the API, so the first window handle is taken
// once and never released.
bool ReserveWindowIdZero() {
    if (g_tables.windows.high_water > 0) return true;
    return AllocHandle(&g_tables.windows) != nullptr;
}

}  // namespace

PositionRecord* HomePositionMarker() {
    static PositionRecord marker{};
    return &marker;
}

BufferRecord* CreateBufferRecord() {
    PositionRecord* home = AllocPositionRecord();
    if (!home) return nullptr;
    auto* buffer = static_cast<BufferRecord*>(AllocHandle(&g_tables.buffers));
    if (!buffer) {
        FreePositionRecord(home);
        return nullptr;
    }
    buffer->mode_event_table = Macros().DefaultModeEventTable();
    ResetModifiedRange(buffer);  // nothing to color again yet
    buffer->mode_name.assign("Fundamental");
    buffer->refresh_flags = 4;
    // A tab every 8 columns; without memory for the stops tabs still expand every 8.
    if (SetTabStop(&buffer->tab_stops, 0, 1) == 0) SetTabStop(&buffer->tab_stops, 1, 9);
    buffer->left_margin = 1;
    buffer->right_margin = 254;
    buffer->paragraph_margin = 1;
    // Wrapping while typing is off (bit 0x2 clear), so typing never breaks a long line; the
    // trimming bit stays for a user who switches wrapping on.
    buffer->word_wrap_flags = 1;
    buffer->display_setting = 4;
    buffer->home_view = home->id;
    LinkBufferIntoRing(buffer);

    home->column_follows_text = 1;
    home->window_next = HomePositionMarker();
    home->window_id = -1;
    home->buffer = buffer;
    LinkPosition(home);
    return buffer;
}

void FreeBufferRecord(BufferRecord* buffer) {
    if (buffer->undo.cache != nullptr) FreeUndoChain(buffer->undo);
    buffer->undo = UndoLog{};
    PositionRecord* home = PositionRecordByHandle(buffer->home_view);
    UnlinkViewFromBuffer(home);  // the ring must not keep a freed record
    FreePositionRecord(home);
    UnlinkBufferFromRing(buffer);
    FreeTabStops(&buffer->tab_stops);
    // The texts a macro gave the buffer through its properties belong to the record.
    PoolFree(buffer->document_name);
    buffer->document_name = nullptr;
    FreeBlockHandle(buffer->display_table);
    FreeBlockHandle(buffer->second_text_setting);
    buffer->display_table = buffer->second_text_setting = 0;
    FreeHandle(&g_tables.buffers, buffer);
}

PositionRecord* AllocPositionRecord() {
    auto* p = static_cast<PositionRecord*>(AllocHandle(&g_tables.positions));
    if (!p) return nullptr;
    p->column_follows_text = 1;
    p->row_hint = -1;
    p->mark_kind = 0;
    p->window_id = -1;
    p->detached_left = -1;  // the window's top follows the cursor
    return p;
}

void FreePositionRecord(PositionRecord* position) {
    FreeHandle(&g_tables.positions, position);
}

WindowRecord* AllocWindowRecord() {
    if (!ReserveWindowIdZero()) return nullptr;
    if (g_tables.window_id_holds == 0 && !Macros().ErrorHandlerActive()) {
        return static_cast<WindowRecord*>(AllocHandle(&g_tables.windows));
    }
    // Bypass the free list: hand out a never-used id and keep the freed ones for later.
    const int32_t saved_free_head = g_tables.windows.free_head;
    g_tables.windows.free_head = -1;
    auto* w = static_cast<WindowRecord*>(AllocHandle(&g_tables.windows));
    g_tables.windows.free_head = saved_free_head;
    return w;
}

WindowObjectInitHook SetEditorWindowInitHook(WindowObjectInitHook hook) {
    return std::exchange(g_tables.editor_window_init_hook, hook);
}

void InitEditorWindowObject(WindowRecord* window) {
    if (g_tables.editor_window_init_hook != nullptr) g_tables.editor_window_init_hook(window);
}

WindowObjectFreeHook SetWindowObjectFreeHook(WindowObjectFreeHook hook) {
    return std::exchange(g_tables.window_object_free_hook, hook);
}

void FreeWindowRecord(WindowRecord* window) {
    if (Ui().KeepsWindowObjects()) return;
    if (g_tables.window_object_free_hook != nullptr) g_tables.window_object_free_hook(window);
    if (g_tables.current_window == window) g_tables.current_window = nullptr;
    FreeHandle(&g_tables.windows, window);
}

void ReleaseRecordTables() {
    ReleaseHandleTable(&g_tables.windows);
    ReleaseHandleTable(&g_tables.buffers);
    ReleaseHandleTable(&g_tables.positions);
    g_tables.current_window = g_tables.mdi_frame = g_tables.view_ring_head = nullptr;
    g_tables.window_id_holds = 0;
    g_tables.buffer_switch_suppressed = false;
}

void HoldWindowIdReuse(int32_t release) {
    if (release == 0) {
        ++g_tables.window_id_holds;
    } else if (g_tables.window_id_holds > 0) {
        --g_tables.window_id_holds;
    }
}

void CopyPositionRecord(PositionRecord* dst, const PositionRecord* src) {
    const int32_t id = dst->id;
    std::memcpy(static_cast<void*>(dst), src, sizeof *dst);
    dst->id = id;
}

bool IsBufferIdValid(int32_t id) {
    return IsHandleValid(&g_tables.buffers, id);
}
bool IsPositionHandleValid(int32_t handle) {
    return IsHandleValid(&g_tables.positions, handle);
}
bool IsWindowIdValid(int32_t id) {
    return id != 0 && IsHandleValid(&g_tables.windows, id);
}

BufferRecord* BufferRecordByHandle(int32_t id) {
    return RecordAt<BufferRecord>(g_tables.buffers, id);
}
PositionRecord* PositionRecordByHandle(int32_t handle) {
    return RecordAt<PositionRecord>(g_tables.positions, handle);
}
WindowRecord* WindowRecordByHandle(int32_t id) {
    return RecordAt<WindowRecord>(g_tables.windows, id);
}

WindowRecord* GetWindowRecord(int32_t id) {
    return IsWindowIdValid(id) ? WindowRecordByHandle(id) : nullptr;
}

int32_t WindowTableHighWater() {
    return g_tables.windows.high_water;
}

int32_t BufferTableHighWater() {
    return g_tables.buffers.high_water;
}

int32_t PositionTableHighWater() {
    return g_tables.positions.high_water;
}

WindowRecord* CurrentWindow() {
    return g_tables.current_window;
}
void SetCurrentWindow(WindowRecord* window) {
    g_tables.current_window = window;
}
WindowRecord* MdiFrameObject() {
    return g_tables.mdi_frame;
}
void SetMdiFrameObject(WindowRecord* frame) {
    g_tables.mdi_frame = frame;
}
bool BufferSwitchMarksSuppressed() {
    return g_tables.buffer_switch_suppressed;
}
void SuppressBufferSwitchMarks(bool on) {
    g_tables.buffer_switch_suppressed = on;
}
WindowRecord* ViewWindowRingHead() {
    return g_tables.view_ring_head;
}
void SetViewWindowRingHead(WindowRecord* window) {
    g_tables.view_ring_head = window;
}

}  // namespace engine
