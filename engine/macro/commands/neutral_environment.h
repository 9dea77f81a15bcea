// NeutralEnvironment: the host the engine runs with before the front end installs its own, and
// in programs without one. The do-nothing bases of the tests are this class.
#pragma once

#include "common/error_codes.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// What an interpreter runs with before the front end installs its environment (and in
// programs without one): no window is current, no key ever comes and no program starts.
class NeutralEnvironment : public CommandEnvironment {
  public:
    int32_t CurrentWindow() override { return 0; }
    int32_t SelectWindow(int32_t window) override { return CurrentWindow(); }
    void RestoreWindow(int32_t previous) override {}
    bool CurrentIsCommandLine() override { return false; }
    int32_t CommandLineHostWindow() override { return 0; }
    bool CurrentIsPlaceholder() override { return false; }
    bool CurrentIsMinimised() override { return false; }
    bool CurrentHasCommandLineRecord() override { return false; }
    bool CurrentShowsEditorText() override { return false; }
    bool CurrentTopDetached() override { return false; }
    void UpdateCursorRow() override {}
    bool CurrentReadOnly() override { return false; }
    void CallReadOnlyHandler() override {}
    void DeselectInCurrent() override {}
    void SelectHostCallbacks() override {}
    void RefreshScreen(int32_t flags) override {}
    int32_t RunCommandInSession(const ProgramStart& start) override { return kErrFileNotFound; }
    int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                             int32_t* object) override {
        *binding = 0;
        *object = window;
        return 0;
    }
    int32_t ReadNextKey() override { return -1; }
    std::vector<int32_t> EventArguments() override { return {}; }
    void SetLastEventCode(int32_t code, bool clear_argument_valid) override {}
    bool IsMacroRecording() override { return false; }
    void RecordExecutedCommandLine(std::string_view command) override {}
    void ClearMacroRunningFlag() override {}
    std::string CommandProcessor() override { return UserCommandProcessor(); }
};

}  // namespace engine
