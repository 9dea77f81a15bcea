// The front end as the host of the macros the editing engine runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/core/macro_host.h"

namespace desktop {

// The editing engine's macro host, with the front end's event names and a leave request that
// the message loop honours.
class FrontEndMacroHost : public EditingMacroHost {
  public:
    void ExitEditor(int32_t code) override;
    // A macro warning waits in the utility window for its box.
    void PostWarning(std::string_view text) override;
    // The capture state of the pointer handling; releasing it releases it directly.
    int32_t MouseCaptureState() override;
    void ReleaseMouseCapture() override;
    // Ctrl+Alt+Shift held now, read from the keyboard while the command runs.
    bool BreakChordDown() override;
    // The macro timer whose function raised the error stops for good.
    void KillFailingMacroTimer() override;
    // A Yes/No question in a task-modal box of the front end (the product title when no title
    // is given); true for Yes.
    bool AskYesNo(std::string_view title, std::string_view text) override;
    // A run-time error ends a keyboard macro being played: the recorded keys left are dropped
    // and a recorded macro running as a command is no longer counted as playing.
    void StopKeyboardMacro() override;
    std::string EventName(int32_t code, char style) override;
    int32_t EventCodeToChar(int32_t code) override;
    // Both ask the object model through its form hooks (form_host_hooks.h).
    int32_t FindFormObjectByName(std::string_view name, uint8_t selector) override;
    void BindEventTableByName(std::string_view name, int32_t table) override;
};

}  // namespace desktop
