// NullMacroHost: a MacroHost that does nothing, as if no one were there to see or answer. Tests and
// scripted stand-ins derive from it and override what they script; the production host derives from
// MacroHost itself, so the compiler holds it to every method.
#pragma once

#include <string>

#include "common/error_codes.h"
#include "engine/macro/core/macro_host.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullMacroHost : public MacroHost {
  public:
    void ShowErrorBox(std::string_view title, std::string_view text, int32_t status) override {}
    bool AskYesNo(std::string_view title, std::string_view text) override { return false; }
    void PostWarning(std::string_view text) override {}
    void SetMessageLine(std::string_view text) override {}
    void DebugWindowPrint(std::string_view line) override {}
    bool BreakChordDown() override { return false; }
    void StopKeyboardMacro() override {}
    void ExitEditor(int32_t code) override {}
    int32_t FindFormObjectByName(std::string_view name, uint8_t selector) override { return 0; }
    void BindEventTableByName(std::string_view name, int32_t table) override {}
    int32_t MouseCaptureState() override { return 0; }
    void KillFailingMacroTimer() override {}
    void ReleaseMouseCapture() override {}
    // Nothing can be compiled: the compiler cannot be started.
    int32_t RunCompiler(std::string_view source) override { return kErrFileNotFound; }
    // Without the front end's key names an event is spelled in decimal.
    std::string EventName(int32_t code, char style) override { return std::to_string(code); }
    int32_t EventCodeToChar(int32_t code) override { return code < 65536 ? code : 0; }
};

}  // namespace engine
