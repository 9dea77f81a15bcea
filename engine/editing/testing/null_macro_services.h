// NullMacroServices: a MacroServices that does nothing, as if no macro were loaded. Tests and
// scripted stand-ins derive from it and override what they script; the production host derives from
// MacroServices itself, so the compiler holds it to every method.
#pragma once

#include "engine/editing/macro_services.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullMacroServices : public MacroServices {
  public:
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

}  // namespace engine
