// ScriptedMacroServices: the test double of MacroServices. Global variables live in a small
// map by name (integer or text); calls that matter are written to `log`; the break key and
// the error handler's answers are script fields.
#pragma once

#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/editing/macro_services.h"
#include "engine/editing/testing/null_macro_services.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class ScriptedMacroServices : public NullMacroServices {
  public:
    struct Variable {
        bool is_text = false;
        int32_t number = 0;
        std::string text;
    };

    std::vector<std::string> log;
    std::map<std::string, Variable> variables;  // global variables by name
    int32_t rc = 0;
    int32_t break_key_status = 0;       // what CheckBreakKey answers
    int32_t run_time_error_result = 0;  // what HandleRunTimeError gives; 0 = the status itself
    bool error_handler_active = false;
    int32_t default_mode_table = 0;

    int32_t HandleRunTimeError(int32_t status) override {
        log.push_back("run-time-error " + std::to_string(status));
        return run_time_error_result ? run_time_error_result : status;
    }
    int32_t StopKeyboardMacroPlayback(int32_t status) override {
        log.push_back("stop-playback " + std::to_string(status));
        return status;
    }
    int32_t CheckBreakKey() override { return break_key_status; }
    bool ErrorHandlerActive() override { return error_handler_active; }
    int32_t SetMacroRc(int32_t status) override { return rc = status; }
    int32_t DefaultModeEventTable() override { return default_mode_table; }

    int32_t FindGlobalVariable(const char* name) override {
        int32_t index = 1;
        for (auto& [n, v] : variables) {
            if (n == name) return index;
            ++index;
        }
        return 0;
    }
    int32_t GetVariableInt(int32_t index) override {
        const Variable& v = At(index);
        return v.is_text ? std::atoi(v.text.c_str()) : v.number;
    }
    void GetVariableText(int32_t index, LstrWork* out) override {
        const Variable& v = At(index);
        out->assign(v.is_text ? v.text : std::to_string(v.number));
    }
    void SetVariableInt(int32_t index, int32_t value) override {
        Variable& v = At(index);
        v.is_text = false;
        v.number = value;
    }

    // Macros by name (names index > 0) with their command flags; every call is logged as
    // "call <name> <arguments...>", and `on_call` (when set) runs in its place.
    struct Procedure {
        std::string name;
        uint32_t flags = 0;
    };
    std::map<int32_t, Procedure> procedures;
    std::map<int32_t, std::string> event_names;
    std::map<int32_t, int32_t> bindings;  // event -> command (missing: unbound)
    std::vector<std::string> key_sequences;  // the texts ContinueKeySequence got
    std::function<int32_t(int32_t index)> on_call;
    bool at_base_level = true;

    int32_t FindMacroProcedure(const char* name) override {
        for (auto& [index, p] : procedures) {
            if (p.name == name) return index;
        }
        return 0;
    }
    int32_t CallMacroNested(int32_t index, const int32_t* arguments, int32_t count) override {
        std::string line = "call " + procedures[index].name;
        for (int32_t i = 0; i < count; ++i) line += " " + std::to_string(arguments[i]);
        log.push_back(line);
        return on_call ? on_call(index) : 0;
    }
    uint32_t CommandFlags(int32_t command) override {
        auto it = procedures.find(command);
        return it == procedures.end() ? 0 : it->second.flags;
    }
    void CommandName(int32_t command, LstrWork* out) override {
        auto it = procedures.find(command);
        out->assign(it == procedures.end() ? std::string() : it->second.name);
    }
    void EventName(int32_t event, LstrWork* out) override {
        auto it = event_names.find(event);
        out->assign(it == event_names.end() ? std::string() : it->second);
    }
    bool AtBaseLevel() override { return at_base_level; }
    bool IsCallable(int32_t index) override { return procedures.count(index) != 0; }
    void ContinueKeySequence(std::string_view text) override {
        key_sequences.emplace_back(text);
    }
    int32_t FindEventHandler(int32_t event, int32_t, int32_t* command) override {
        auto it = bindings.find(event);
        *command = it == bindings.end() ? 0 : it->second;
        return 0;
    }

  private:
    Variable& At(int32_t index) {
        auto it = variables.begin();
        std::advance(it, index - 1);
        return it->second;
    }
};

// Installs MacroServices for the lifetime of the object and puts the previous ones back.
class ScopedMacroServices {
  public:
    explicit ScopedMacroServices(MacroServices* s) : before_(InstallMacroServices(s)) {}
    ~ScopedMacroServices() { InstallMacroServices(before_); }
    ScopedMacroServices(const ScopedMacroServices&) = delete;
    ScopedMacroServices& operator=(const ScopedMacroServices&) = delete;

  private:
    MacroServices* before_;
};

}  // namespace engine
