/*
 * Carries commands and calls through the message queue as raw heap pointers, with the message
 * number telling which type the pointer has. Ownership travels with the message: a failed post
 * frees the item, and a delivered one must go once to RunDeferredCall or FreeDeferredItem.
 * RunDeferredCall then runs it, posts it again or drops it.
 */
#include "desktop/frontend/deferred_commands.h"

#include <memory>
#include <new>

#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/utility_window.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/interpreter.h"

namespace desktop {

namespace {

// The flags a deferred command line runs with (as the command line's own run).
constexpr int32_t kDeferredCommandFlags = 0;

// Asked when the item runs, not when it is posted, so the work goes to whichever window is current
// by then; 0 stands for none.
int32_t CurrentWindowId() {
    const WindowRecord* w = CurrentWindow();
    return w ? w->id : 0;
}

// Posts the item; frees it when it cannot be posted.
void PostItem(uint32_t msg, winsys::MParam retries, winsys::MParam item) {
    if (!PostToUtilityWindow(msg, retries, item)) FreeDeferredItem(msg, item);
}

void RunItem(Interpreter& in, uint32_t msg, winsys::MParam item) {
    const int32_t window = CurrentWindowId();
    if (msg == WM_UTIL_RUN_COMMAND) {
        std::unique_ptr<std::string> command(reinterpret_cast<std::string*>(item));
        ExecuteCommandInWindow(in, window, *command, kDeferredCommandFlags, true);
        return;
    }
    // The block must outlive the call, because the argument below points into its string.
    std::unique_ptr<DeferredCallBlock> block(reinterpret_cast<DeferredCallBlock*>(item));
    CallArgument argument{kArgZText, 0, block->argument.c_str()};
    CallTargetInWindow(in, window, block->target, true, block->has_argument ? 1 : 0, &argument);
}

}  // namespace

bool MacroRunning(const Interpreter& in) {
    return in.frames.depth > in.base_depth;
}

void PostDeferredCall(const CallTargetValue& target, const char* argument) {
    auto* block = new (std::nothrow) DeferredCallBlock;
    if (block == nullptr) return;
    block->target = target;
    // Kept apart from the text so that an empty argument still counts as one: "" gives a call with
    // 1 argument, null a call with 0.
    block->has_argument = argument != nullptr;
    if (argument) block->argument = argument;
    PostItem(WM_UTIL_RUN_CALL, 0, reinterpret_cast<winsys::MParam>(block));
}

void PostDeferredCommand(std::string_view command) {
    auto* text = new (std::nothrow) std::string(command);
    if (text == nullptr) return;
    PostItem(WM_UTIL_RUN_COMMAND, 0, reinterpret_cast<winsys::MParam>(text));
}

void FreeDeferredItem(uint32_t msg, winsys::MParam item) {
    if (msg == WM_UTIL_RUN_COMMAND) {
        delete reinterpret_cast<std::string*>(item);
    } else if (msg == WM_UTIL_RUN_CALL) {
        delete reinterpret_cast<DeferredCallBlock*>(item);
    }
}

void RunDeferredCall(Interpreter& in, uint32_t msg, winsys::MParam retries, winsys::MParam item) {
    if (item == 0) return;
    const bool captured = GetMouseCaptureState() != kCaptureNone;
    if (!captured && !MacroRunning(in)) {
        RunItem(in, msg, item);
        return;
    }
    // Tested only while the item is blocked: one arriving with count 20 is posted again with 21,
    // and at 21 it still runs if nothing is in the way, otherwise it is dropped.
    if (retries > winsys::MParam(kMaxDeferralRetries)) {
        FreeDeferredItem(msg, item);
        return;
    }
    // The capture is let go directly: a made-up button release could complete a click in the
    // control that holds it.
    if (captured) ReleaseMouseForObject(nullptr);
    PostItem(msg, retries + 1, item);
}

}  // namespace desktop
