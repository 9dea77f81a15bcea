#include "engine/editing/messages/error_report.h"

#include "common/error_codes.h"
#include "common/messages.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/user_interface.h"

namespace engine {

namespace {

// Whether an error box is on the screen: while it is, no error opens another box (an error
// raised from inside the box's own message loop only returns its code).
struct ErrorBoxGuard {
    bool up = false;
};
ErrorBoxGuard g_error_box;

// Shows one box with the guard set, so that nothing shown from inside it opens another.
void ShowGuardedBox(int32_t code) {
    g_error_box.up = true;
    Ui().ShowErrorMessage(code);
    g_error_box.up = false;
}

}  // namespace

int32_t ShowErrorAndStopMacro(int32_t code) {
    if (g_error_box.up) return code;
    ShowGuardedBox(code);
    Ui().SetBreakPollCountdown(1);
    if (code == kErrLinesTruncated) return code;
    if (int32_t brk = Macros().CheckBreakKey(); brk != 0) return brk;
    return Macros().StopKeyboardMacroPlayback(Macros().HandleRunTimeError(code));
}

namespace {

// "Unable to create spill file" naming where it was tried, then the cause: the one question of
// this operation (the block cache asks no more until the next).
int32_t ShowSpillFileNotMade(const lstr* directory, int32_t cause) {
    if (g_error_box.up) return cause;
    char name[kMessageStringSlotSize];
    const size_t n = directory->view().copy(name, sizeof name - 1);
    name[n] = 0;
    SetMessageString(1, name);
    ShowGuardedBox(kErrUnableToCreateSpillFile);
    ShowErrorAndStopMacro(cause);
    return cause;
}

}  // namespace

int32_t RecoverSpillFileError(int32_t code, LstrBuf<256>* spill_dir,
                              const SpillFallback& fallback) {
    const lstr* tried = spill_dir->view().empty() ? fallback.directory : spill_dir->get();
    if (code != kErrAccessDenied && code != kErrDiskWriteProtected && code != kErrDriveNotReady) {
        return ShowSpillFileNotMade(tried, code);
    }
    // Already in the fallback directory: switching again would only repeat the failure.
    if (spill_dir->view() == fallback.directory->view()) return ShowSpillFileNotMade(tried, code);
    const int32_t trial = fallback.try_trial_file(fallback.directory);
    if (trial != 0) {
        ShowSpillFileNotMade(tried, trial);
        return code;
    }
    spill_dir->assign(fallback.directory->view());
    return 0;
}

}  // namespace engine
