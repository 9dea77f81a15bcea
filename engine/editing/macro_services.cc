#include "engine/editing/macro_services.h"

namespace {

// Answers for an engine without an interpreter: no macro runs and no variable exists.
class NeutralMacroServices final : public MacroServices {
  public:
    int32_t HandleRunTimeError(int32_t status) override { return status; }
    int32_t StopKeyboardMacroPlayback(int32_t status) override { return status; }
    int32_t CheckBreakKey() override { return 0; }
    bool ErrorHandlerActive() override { return false; }
    int32_t SetMacroRc(int32_t status) override { return status; }
    int32_t DefaultModeEventTable() override { return 0; }
    int32_t FindGlobalVariable(const char*) override { return 0; }
    int32_t GetVariableInt(int32_t) override { return 0; }
    void GetVariableText(int32_t, LstrWork* out) override { out->len = 0; }
    void SetVariableInt(int32_t, int32_t) override {}
};

NeutralMacroServices g_neutral;
MacroServices* g_services = &g_neutral;

}  // namespace

MacroServices& Macros() {
    return *g_services;
}

MacroServices* InstallMacroServices(MacroServices* services) {
    MacroServices* before = g_services;
    g_services = services ? services : &g_neutral;
    return before == &g_neutral ? nullptr : before;
}
