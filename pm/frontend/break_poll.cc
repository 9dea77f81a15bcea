/*
 * Tells whether a break was asked for, from a pending request or an occasional look at the
 * physical keys, with both kept in InputState.
 */
#include "pm/frontend/break_poll.h"

#include "platform/pm/input.h"
#include "platform/pm/pm_constants.h"

namespace {

// Scan codes as the keyboard backend numbers them (right Ctrl 91, right Alt 94).
constexpr uint8_t kLeftCtrl = 29, kRightCtrl = 91;
constexpr uint8_t kLeftAlt = 56, kRightAlt = 94;
constexpr uint8_t kLeftShift = 42, kRightShift = 54;
constexpr uint8_t kF1 = 59;

bool Down(uint8_t scan) {
    return (pm::GetPhysKeyState(scan) & pm::kKeyDown) != 0;
}

}  // namespace

int32_t PollBreakKey(InputState& state, bool check_f1) {
    // A pending request is reported once and leaves the countdown as it was.
    if (state.break_requested) {
        state.break_requested = false;
        return 1;
    }
    // From a countdown of 3, two calls return 0 and the third reads the keys.
    if (--state.break_countdown > 0) return 0;
    state.break_countdown = kBreakPollInterval;
    const bool chord = (Down(kLeftAlt) || Down(kRightAlt)) && (Down(kLeftCtrl) || Down(kRightCtrl)) &&
                       (Down(kLeftShift) || Down(kRightShift));
    return chord && (!check_f1 || Down(kF1)) ? 1 : 0;
}

int32_t SetBreakPollCountdown(InputState& state, int32_t n) {
    state.break_countdown = n;
    return n;
}
