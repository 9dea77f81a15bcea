/*
 * Idle time is the difference between two message times: NXRESETIDLE stores one in the shared
 * g_idle, and IdleMilliseconds subtracts it from the latest. PumpMessages leaves g_idle alone and
 * repeats peek, test, fetch and dispatch.
 */
#include "desktop/frontend/input/idle_time.h"

#include "desktop/frontend/windows/window_classes.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/base/constants.h"
#include "winsys/core/message_loop.h"

namespace desktop {

namespace {

IdleReference g_idle;

bool IsInputThatEndsPump(const winsys::QueueMessage& m) {
    // Key releases also arrive as WM_CHAR; they are dispatched and do not end the pump.
    if (m.msg == winsys::WM_CHAR) return (winsys::LowShort(m.mp1) & winsys::KC_KEYUP) == 0;
    return m.msg >= winsys::WM_BUTTON1DOWN && m.msg <= winsys::WM_BUTTON3DBLCLK;
}

// Takes and dispatches the next message; false when none is waiting or input ends the pump.
bool PumpOne(bool stop_at_input) {
    winsys::QueueMessage m;
    // Peeking leaves the message queued, so input that ends the pump is still there for the next
    // reader.
    if (!winsys::PeekMsg(&m, 0, 0, 0, false)) return false;
    if (stop_at_input && IsInputThatEndsPump(m)) return false;
    if (!GetMessageWithHook(&m, 0, 0, 0)) return false;  // a quit ends the pump
    winsys::DispatchMsg(m);
    return true;
}

}  // namespace

const IdleReference& Idle() {
    return g_idle;
}

int NXRESETIDLE(int) {
    g_idle.input_seen = true;
    g_idle.last_input_time = winsys::IsInitialized() ? winsys::QueryMsgTime() : 0;
    return 0;
}

uint32_t IdleMilliseconds() {
    if (!g_idle.input_seen || !winsys::IsInitialized()) return 0;
    // Unsigned subtraction survives timer wraparound: 0x10 - 0xFFFFFFF0 gives 32.
    return winsys::QueryMsgTime() - g_idle.last_input_time;
}

int NXQIDLE() {
    return int(IdleMilliseconds());
}

void ResetIdleReference() {
    g_idle = {};
}

void PumpMessages(Interpreter* in, const std::function<bool()>& stop, bool stop_at_input) {
    // Tested before each message, so a stop that is already true dispatches nothing.
    while (!(stop && stop())) {
        if (!PumpOne(stop_at_input)) return;
        if (in != nullptr && in->break_checking && in->PollBreakKey()) return;
    }
}

}  // namespace desktop
