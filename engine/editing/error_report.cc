#include "engine/editing/error_report.h"

#include "engine/editing/macro_services.h"
#include "engine/editing/message_slots.h"
#include "engine/editing/user_interface.h"

namespace {

constexpr int32_t kAccessDenied = -5;         // "Access denied"
constexpr int32_t kWriteProtected = -19;      // "Disk is write-protected"
constexpr int32_t kDriveNotReady = -21;       // "Drive not ready"
constexpr int32_t kLinesTruncated = -2011;    // "Lines truncated"
constexpr int32_t kCannotCreateSpill = -2049; // "Unable to create spill file '%s1'"

bool g_error_box_up = false;

// Shows one box with the guard set, so that nothing shown from inside it opens another.
void ShowGuardedBox(int32_t code) {
    g_error_box_up = true;
    Ui().ShowErrorMessage(code);
    g_error_box_up = false;
}

}  // namespace

int32_t ShowErrorAndStopMacro(int32_t code) {
    if (g_error_box_up) return code;
    ShowGuardedBox(code);
    Ui().SetBreakPollCountdown(1);
    if (code == kLinesTruncated) return code;
    if (int32_t brk = Macros().CheckBreakKey(); brk != 0) return brk;
    return Macros().StopKeyboardMacroPlayback(Macros().HandleRunTimeError(code));
}

int32_t RecoverSpillFileError(int32_t code, LstrBuf<256>* spill_dir, const SpillFallback& fallback) {
    if (code != kAccessDenied && code != kWriteProtected && code != kDriveNotReady) {
        return ShowErrorAndStopMacro(code);
    }
    // Already in the fallback directory: switching again would only repeat the failure.
    if (spill_dir->view() == fallback.directory->view()) return ShowErrorAndStopMacro(code);
    const int32_t trial = fallback.try_trial_file(fallback.directory);
    if (trial != 0) {
        if (!g_error_box_up) {
            SetMessageStringSlot(1, spill_dir->view());
            ShowGuardedBox(kCannotCreateSpill);
            ShowGuardedBox(trial);
        }
        return code;
    }
    spill_dir->assign(fallback.directory->view());
    return 0;
}

void BeforeSessionProgram() { Ui().EnableHardErrorPopups(); }
void AfterSessionProgram() { Ui().DisableHardErrorPopups(); }
