// The built-ins that wait: a delay that input may cut short (360) and the wait for the next key
// or mouse event (193), whose option words also reach a few input settings (the click counter,
// the delay before a queued message shows, the numbers handed to the option-change hook).
#pragma once

#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

// The two numbers the option-change hook receives (the hook itself does nothing).
struct OptionHookNumbers {
    int32_t first = 0;
    int32_t second = 0;
};
OptionHookNumbers& OptionChangeHookNumbers();

// 360: optional options "K", hundredths. Waits; with K a key or mouse event ends the wait
// early; while a keyboard macro is playing back it returns at once. The break key is checked
// first. No result.
void OpDelay(Interpreter& in);
// 193: optional option text. B resets the click counter (""), D[n] the message delay in tenths,
// S[a b] the option-hook numbers; otherwise letters of "RKCNM": waits for the next event and
// gives it as a key record.
void OpWaitForEvent(Interpreter& in);

// The settings part of 193 for one option text: true when the text was a settings word (B, D
// or S), with the result in *out.
bool WaitOptionSetting(std::string_view text, std::string* out);

}  // namespace engine
