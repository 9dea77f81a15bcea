// nx: the editor's program.
//
// The engine starts headless from the command line, the environment, the ini file and the
// state file (the default start file beside the program when the user has none) and runs its
// first macros. Until the front end can open the editor's window, the program then says so and
// ends; a start that fails shows its error and ends with 1.
#include <cstdio>
#include <string>

#include "engine/display/ini_reader.h"
#include "engine/editing/message_line.h"
#include "engine/macro/engine_startup.h"
#include "engine/macro/environment.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/names_heap.h"

extern char** environ;

namespace {

// The init record's callbacks while no window exists: errors go to the standard error.
class ConsoleStartHost : public EngineStartHost {
  public:
    void ShowErrorMessage(int32_t status) override {
        LstrWork text;
        GetMessageText(status, &text);
        std::fprintf(stderr, "nx: %.*s\n", int(text.len), text.bytes);
    }
    std::vector<std::string> IniSectionLines(std::string_view ini,
                                             std::string_view section) override {
        std::vector<std::string> lines;
        const std::string name(section);
        const int32_t start = IniFindSection(ini.data(), uint32_t(ini.size()), name.c_str());
        if (start < 0) return lines;
        uint32_t position = uint32_t(start);
        char line[1024];
        while (IniNextRawLine(ini.data(), uint32_t(ini.size()), &position, line, sizeof line) ==
               0) {
            lines.emplace_back(line);
        }
        return lines;
    }
};

}  // namespace

int main(int argc, char** argv) {
    ValueMemory* values = EngineValues();
    if (InitValueMemory(values, kStackMaximum) != 0 || InitNameHeap() != 0 ||
        InitNamesTable(EngineNames(), EngineNameHeap()) != 0 ||
        InitEnvironment(EngineEnvironment(), environ) != 0) {
        std::fputs("nx: Not enough memory\n", stderr);
        return 1;
    }
    EditingMacroHost host;
    Interpreter in(&host, values, EngineNames(), EngineEnvironment());
    if (in.Init() != 0) {
        std::fputs("nx: Interpreter out of memory\n", stderr);
        return 1;
    }
    ConsoleStartHost start_host;
    StartupState state;
    bool started = false;
    const int32_t code = StartEngine(in, &state, &start_host, argc > 0 ? argv[0] : "nx", argc,
                                     argv, &started);
    if (!started) return code;
    if (!state.quiet) {
        std::puts("Norvex: the engine started; the editor's window is not built yet.");
    }
    return 0;
}
