/*
 * Keeps the time of the last noted input and pumps messages during waits. NXRESETIDLE stores the
 * reference that IdleMilliseconds subtracts from the current message time. PumpMessages dispatches
 * until its stop test, an empty queue, a quit, a break or, on request, user input ends it.
 */
#include "pm/frontend/input/idle_time.h"

#include "engine/macro/core/interpreter.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/message_loop.h"
#include "winsys/pm_constants.h"

namespace {

IdleReference g_idle;

bool IsInputThatEndsPump(const pm::QueueMessage& m) {
    if (m.msg == pm::WM_CHAR) return (pm::LowShort(m.mp1) & pm::KC_KEYUP) == 0;
    return m.msg >= pm::WM_BUTTON1DOWN && m.msg <= pm::WM_BUTTON3DBLCLK;
}

// Takes and dispatches the next message; false when none is waiting or input ends the pump.
bool PumpOne(bool stop_at_input) {
    pm::QueueMessage m;
    // Looks without removing, so input that ends the pump stays queued for the next reader.
    if (!pm::PeekMsg(&m, 0, 0, 0, false)) return false;
    if (stop_at_input && IsInputThatEndsPump(m)) return false;
    if (!GetMessageWithHook(&m, 0, 0, 0)) return false;  // a quit ends the pump
    pm::DispatchMsg(m);
    return true;
}

}  // namespace

const IdleReference& Idle() {
    return g_idle;
}

int NXRESETIDLE(int) {
    g_idle.input_seen = true;
    g_idle.last_input_time = pm::IsInitialized() ? pm::QueryMsgTime() : 0;
    return 0;
}

uint32_t IdleMilliseconds() {
    if (!g_idle.input_seen || !pm::IsInitialized()) return 0;
    // The unsigned difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 gives 32.
    return pm::QueryMsgTime() - g_idle.last_input_time;
}

int NXQIDLE() {
    return int(IdleMilliseconds());
}

void ResetIdleReference() {
    g_idle = {};
}

void PumpMessages(Interpreter* in, const std::function<bool()>& stop, bool stop_at_input) {
    while (!(stop && stop())) {
        if (!PumpOne(stop_at_input)) return;
        if (in != nullptr && in->break_checking && in->PollBreakKey()) return;
    }
}
