#include "desktop/objects/builtins/macro_timers.h"

#include <string>

#include "common/error_codes.h"
#include "common/record_pool.h"
#include "desktop/frontend/input/idle_time.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_timer.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/macro/builtins/builtin_argument_cells.h"
#include "engine/macro/builtins/installed/macro_timer_cells.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"

namespace desktop {

namespace {

constexpr int32_t kTimerGrowth = 10;  // records added at a time

struct MacroTimerState {
    RecordPool pool = RecordPool::Make(int32_t(sizeof(MacroTimer)), kTimerGrowth);
    int32_t key_wait = -1;      // handle of the key-wait timer
    uint32_t key_wait_id = 0;   // its window-system timer id while it was started last
    int32_t current = 0;        // handle + 1 of the timer whose function runs
    // The running function's user data, freed when it returns if its timer was killed meanwhile.
    int32_t running_user_data = 0;
    bool running_killed = false;
    // The interpreter whose value cells hold the user data (the one that started timers last).
    Interpreter* in = nullptr;
};

MacroTimerState g_timers;

MacroTimer* Record(int32_t handle) {
    if (handle < 0 || !IsPoolRecordValid(&g_timers.pool, handle)) return nullptr;
    return static_cast<MacroTimer*>(PoolRecordAt(&g_timers.pool, handle));
}

ValueMemory* UserDataMemory() {
    Interpreter* in = g_timers.in != nullptr ? g_timers.in : UtilityInterpreter();
    return in != nullptr ? in->vm : nullptr;
}

// The input wait knows the key-wait timer by its id.
void RememberKeyWaitId(uint32_t id) {
    g_timers.key_wait_id = id;
    FrontEndInput().wait_timer_id = id;
}

void FreeUserData(int32_t cell) {
    ValueMemory* vm = UserDataMemory();
    if (cell != 0 && vm != nullptr && IsLiveCell(vm, cell)) FreeCell(vm, cell);
}

// A new cell with a copy of the value of `source`; 0 after halting the macro.
int32_t CopyUserData(ValueMemory* vm, int32_t source) {
    const int32_t cell = AllocCell(vm);
    if (cell == 0) {
        HaltValueError(vm, kErrInterpreterOutOfMemory);
        return 0;
    }
    WriteCell(Cell(vm, cell), kCellEmpty, 0);
    if (const int rc = AssignAnyValue(vm, cell, source)) {
        FreeCell(vm, cell);
        HaltValueError(vm, rc);
        return 0;
    }
    return cell;
}

// The function argument of built-in 385: an integer is a names index, a function pointer is
// taken as it is, the empty value or text means no function. False for anything else.
bool ReadTarget(ValueMemory* vm, int32_t cell, bool* has_target, int32_t* kind, int32_t* value) {
    const int32_t c = Deref(vm, cell);
    if (Cell(vm, c).type == kCellEmpty) return true;
    if (Cell(vm, c).type == kCellFuncPointer) {
        *has_target = true;
        *kind = kTimerTargetFunctionPointer;
        return ValueToFuncPointer(vm, c, value) == 0;
    }
    if (ValueToInt(vm, c, value) == 0) {
        *has_target = true;
        *kind = kTimerTargetNamesIndex;
        return true;
    }
    return CellText(vm, c).empty();
}

int StartBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[3] = {};
    PopArgumentCells(vm, argc, cells, 3);
    bool has_target = false;
    int32_t kind = 0, value = 0;
    if (argc >= 2 && !ReadTarget(vm, cells[1], &has_target, &kind, &value)) {
        return HaltValueError(vm, kErrInvalidFunctionPointer);
    }
    int32_t period = 0;
    if (argc < 1 || CellNumber(vm, cells[0], &period) != 0) {
        return HaltValueError(vm, kErrInvalidNumberArgument);
    }
    const int32_t handle = StartMacroTimer(in, uint32_t(period), has_target, kind, value);
    if (handle >= 0 && argc >= 3) {
        const int32_t copy = CopyUserData(vm, cells[2]);
        if (copy == 0) return 0;  // halted; the timer runs without user data
        MacroTimer* timer = Record(handle);
        // A reused key-wait record gives up the user data of its last start.
        FreeUserData(timer->user_data);
        timer->user_data = copy;
    }
    return SetMacroRc(vm, handle);
}

int KillBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    int32_t cells[1] = {};
    PopArgumentCells(vm, argc, cells, 1);
    int32_t handle = -1;
    if (argc >= 1 && CellNumber(vm, cells[0], &handle) != 0) {
        return HaltValueError(vm, kErrInvalidArgument);
    }
    if (handle < 0) handle = g_timers.key_wait;
    if (Record(handle) == nullptr) return HaltValueError(vm, kErrInvalidArgument);
    KillMacroTimer(handle);
    return 0;
}

int IdleTextBuiltin(Interpreter& in, int32_t argc) {
    PopArgumentCells(in.vm, argc, nullptr, 0);
    const std::string text = std::to_string(IdleMilliseconds());
    return PushBytes(in.vm, text.data(), int32_t(text.size()));
}

// Calls the timer's target; the record may be gone or reused once the call returns.
void CallTimerTarget(Interpreter& in, int32_t handle, const MacroTimer& timer) {
    CallArgument argument{kArgReference, timer.user_data, nullptr};
    const int32_t argc = timer.user_data != 0 ? 1 : 0;
    const CallTargetValue target{timer.target_kind == kTimerTargetNamesIndex, timer.target_value};
    g_timers.current = handle + 1;
    g_timers.running_user_data = timer.user_data;
    g_timers.running_killed = false;
    const LastIndexRegisters saved = in.last_index->live;
    {
        ModalNesting nesting;
        CallTargetInWindow(in, kSystemWindowId, target, true, argc, &argument);
    }
    in.last_index->live = saved;
    g_timers.current = 0;
    if (g_timers.running_killed) FreeUserData(g_timers.running_user_data);
    g_timers.running_user_data = 0;
    g_timers.running_killed = false;
}

}  // namespace

int32_t StartMacroTimer(Interpreter& in, uint32_t period_ms, bool has_target, int32_t kind,
                        int32_t value) {
    g_timers.in = &in;
    const winsys::Hwnd window = UtilityWindow();
    MacroTimer* timer = nullptr;
    if (!has_target && Record(g_timers.key_wait) != nullptr) {
        timer = Record(g_timers.key_wait);
        if (timer->winsys_timer_id != 0) StopWindowTimer(window, timer->winsys_timer_id);
        timer->winsys_timer_id = 0;
        RememberKeyWaitId(0);
    } else {
        timer = static_cast<MacroTimer*>(AllocPoolRecord(&g_timers.pool));
        if (timer == nullptr) return kErrNotEnoughMemory;
    }
    const int32_t handle = PoolRecordIndex(&g_timers.pool, timer);
    // Ids above the utility window's range would never reach the timer.
    const uint32_t id = uint32_t(handle) + 1;
    if (id > kLastMacroTimerId) {
        if (has_target) FreePoolRecord(&g_timers.pool, timer);
        return kErrNotEnoughMemory;
    }
    if (window == 0 || StartWindowTimer(window, id, period_ms) == 0) {
        if (has_target) FreePoolRecord(&g_timers.pool, timer);
        return kErrUnableToCreateProcessTimer;
    }
    timer->winsys_timer_id = id;
    if (!has_target) {
        g_timers.key_wait = handle;
        RememberKeyWaitId(id);
    }
    timer->target_kind = has_target ? kind : 0;
    timer->target_value = has_target ? value : 0;
    return handle;
}

void KillMacroTimer(int32_t handle) {
    MacroTimer* timer = Record(handle);
    if (timer == nullptr) return;
    if (handle == g_timers.key_wait) {
        g_timers.key_wait = -1;
        RememberKeyWaitId(0);
    }
    if (handle + 1 == g_timers.current) {
        // The running function still reads its argument: the cell goes when it returns.
        g_timers.running_killed = true;
    } else {
        FreeUserData(timer->user_data);
    }
    timer->user_data = 0;
    const winsys::Hwnd window = UtilityWindow();
    if (timer->winsys_timer_id != 0 && window != 0) StopWindowTimer(window, timer->winsys_timer_id);
    timer->winsys_timer_id = 0;
    FreePoolRecord(&g_timers.pool, timer);
}

void KillAllMacroTimers() {
    for (int32_t handle = 0; handle < g_timers.pool.high_water; ++handle) {
        KillMacroTimer(handle);
    }
    ReleaseRecordPool(&g_timers.pool);
    g_timers.key_wait = -1;
    g_timers.in = nullptr;
}

void KillRunningMacroTimer() {
    if (g_timers.current != 0) KillMacroTimer(g_timers.current - 1);
}

void RunMacroTimer(uint32_t winsys_timer_id) {
    const int32_t handle = int32_t(winsys_timer_id) - 1;
    MacroTimer* timer = Record(handle);
    if (timer == nullptr || timer->winsys_timer_id != winsys_timer_id) return;
    if (handle == g_timers.key_wait) {
        // The key-wait timer fires once; an input wait took its tick before this.
        StopWindowTimer(UtilityWindow(), winsys_timer_id);
        timer->winsys_timer_id = 0;
        return;
    }
    if (ModalNestingCount() != 0 || g_timers.current != 0) return;
    Interpreter* in = g_timers.in != nullptr ? g_timers.in : UtilityInterpreter();
    if (in == nullptr) return;
    if (timer->target_kind == kTimerTargetNamesIndex &&
        in->GetDefiningModule(timer->target_value) == 0) {
        return;
    }
    const MacroTimer copy = *timer;
    CallTimerTarget(*in, handle, copy);
}

int32_t CurrentMacroTimer() {
    return g_timers.current;
}

int32_t KeyWaitMacroTimer() {
    return g_timers.key_wait;
}

const MacroTimer* FindMacroTimer(int32_t handle) {
    return Record(handle);
}

void InstallMacroTimers() {
    SetMacroTimerBuiltins({&StartBuiltin, &KillBuiltin, &IdleTextBuiltin});
    SetMacroTimerHandler(&RunMacroTimer);
    SetMacroTimerStoppers({&KillAllMacroTimers, &KillRunningMacroTimer});
}

}  // namespace desktop
