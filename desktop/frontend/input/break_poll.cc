/*
 * Decides whether a running macro should stop, from a request stored earlier or from the keys
 * physically held. InputState carries the request and the countdown from poll to poll.
 */
#include "desktop/frontend/input/break_poll.h"

#include <bitset>

#include "winsys/core/input.h"

namespace desktop {

namespace {

// Scan codes as the keyboard backend numbers them (right Ctrl 91, right Alt 94).
constexpr uint8_t kLeftCtrl = 29, kRightCtrl = 91;
constexpr uint8_t kLeftAlt = 56, kRightAlt = 94;
constexpr uint8_t kLeftShift = 42, kRightShift = 54;
constexpr uint8_t kF1 = 59;

}  // namespace

bool BreakChordHeld(bool with_f1) {
    const std::bitset<256> held = winsys::KeysHeldNow();  // one question to the display
    const auto down = [&held](uint8_t scan) { return held[scan]; };
    const bool chord = (down(kLeftAlt) || down(kRightAlt)) &&
                       (down(kLeftCtrl) || down(kRightCtrl)) &&
                       (down(kLeftShift) || down(kRightShift));
    return chord && (!with_f1 || down(kF1));
}

int32_t PollBreakKey(InputState& state, bool check_f1) {
    if (state.break_requested) {
        // Cleared so that one request is answered once; the countdown is left as it was.
        state.break_requested = false;
        return 1;
    }
    // With a countdown of 3, two polls answer 0 and the third reads the keys; 1 or 0 reads them on
    // this poll.
    if (--state.break_countdown > 0) return 0;
    state.break_countdown = kBreakPollInterval;
    return BreakChordHeld(check_f1) ? 1 : 0;
}

int32_t SetBreakPollCountdown(InputState& state, int32_t n) {
    state.break_countdown = n;
    return n;
}

}  // namespace desktop
