#include "engine/editing/macro_services.h"

namespace engine {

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
    int32_t FindMacroProcedure(const char* /*name*/) override { return 0; }
    int32_t CallMacroNested(int32_t /*index*/, const int32_t* /*arguments*/,
                            int32_t /*count*/) override {
        return 0;
    }
    uint32_t CommandFlags(int32_t /*command*/) override { return 0; }
    void CommandName(int32_t /*command*/, LstrWork* out) override { out->len = 0; }
    void EventName(int32_t /*event*/, LstrWork* out) override { out->len = 0; }
    bool AtBaseLevel() override { return true; }
    int32_t FindEventHandler(int32_t /*event*/, int32_t /*mode*/, int32_t* command) override {
        *command = 0;
        return 0;
    }
    bool IsCallable(int32_t /*index*/) override { return false; }
    bool WantsAllKeys() override { return false; }
    void ContinueKeySequence(std::string_view /*text*/) override {}
    int32_t CallCommandInPlace(int32_t index, const int32_t* arguments, int32_t count) override {
        return CallMacroNested(index, arguments, count);
    }
};

// What the editing layer reaches of the macro layer: the services installed, or the neutral
// ones while none are; `services` is never null.
struct InstalledMacroServices {
    NeutralMacroServices neutral;
    MacroServices* services = &neutral;
};
InstalledMacroServices g_macros;

}  // namespace

MacroServices& Macros() {
    return *g_macros.services;
}

MacroServices* InstallMacroServices(MacroServices* services) {
    MacroServices* before = g_macros.services;
    g_macros.services = services ? services : &g_macros.neutral;
    return before == &g_macros.neutral ? nullptr : before;
}

}  // namespace engine
