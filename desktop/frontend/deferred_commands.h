// Deferred commands and calls: work the engine must not run in the middle of a window message
// or while a macro runs is posted to the utility window and runs when the message loop reaches
// it.
//
// Each posted item carries its own retry count in the message's first parameter. While a
// window holds the mouse capture or a macro runs, the item is posted again with the count
// raised (the capture is released directly, so that the item can run); an item whose count
// has passed 20 is dropped and freed. So an item runs once, or is dropped after 21 re-posts,
// whatever other deferred work does meanwhile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/commands/command_calls.h"
#include "winsys/base/types.h"

namespace engine { class Interpreter; }

namespace desktop {

inline constexpr int32_t kMaxDeferralRetries = 20;

// A function value to call later with one text argument or none.
struct DeferredCallBlock {
    CallTargetValue target;
    bool has_argument = false;
    std::string argument;
};

// Posts the call; nothing happens when no memory is left or no utility window exists.
void PostDeferredCall(const CallTargetValue& target, const char* argument);
// Posts the command line to run in the current window.
void PostDeferredCommand(std::string_view command);

// Runs (or postpones) a posted item: `msg` WM_UTIL_RUN_COMMAND with a command text, or
// WM_UTIL_RUN_CALL with a DeferredCallBlock; `retries` its count so far.
void RunDeferredCall(Interpreter& in, uint32_t msg, winsys::MParam retries, winsys::MParam item);
// Frees a posted item that will not run.
void FreeDeferredItem(uint32_t msg, winsys::MParam item);

// True while a macro runs: the frame stack is above the current level's base.
bool MacroRunning(const Interpreter& in);

}  // namespace desktop
