// nx: the editor's program.
//
// The engine starts headless from the command line, the environment, the ini file and the
// state file (the default start file beside the program when the user has none) and runs its
// first macros; a start that fails shows its error and ends with 1. Until the front end can
// open the editor's window, the program then shows an empty top-level frame on the display,
// when there is one, and ends when that frame is closed. Without a display (DISPLAY unset, or
// NORVEX_HEADLESS=1) it says so and ends cleanly.
#include <cstdio>
#include <string>
#include <utility>

#include "engine/display/ini_reader.h"
#include "engine/editing/message_line.h"
#include "engine/macro/engine_startup.h"
#include "engine/macro/environment.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/names_heap.h"
#include "platform/pm/frame.h"
#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/pres_space.h"
#include "platform/pm/window.h"
#include "platform/pm/x11_display.h"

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

constexpr char kClientClass[] = "nx_main_client";

pm::MResult ClientProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_PAINT) {
        pm::Rect r;
        pm::Hps hps = pm::BeginPaint(hwnd, 0, &r);
        pm::FillRect(hps, r, pm::SYSCLR_WINDOW);
        pm::EndPaint(hps);
        return 0;
    }
    return pm::DefWindowProc(hwnd, msg, mp1, mp2);
}

// Shows the empty editor frame on the display until it is closed; 0, or 1 when the frame
// cannot be made.
int ShowFrameUntilClosed(pm::DisplayConnection display) {
    pm::InitOptions options;
    options.width = display.width;
    options.height = display.height;
    options.backend = std::move(display.backend);
    if (!pm::Initialize(std::move(options))) return 1;
    pm::RegisterClass(kClientClass, ClientProc, 0, 0);
    pm::Hwnd client = 0;
    pm::Hwnd frame = pm::CreateStdFrame(
        pm::kDesktop, pm::WS_VISIBLE,
        pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_SIZEBORDER | pm::FCF_MINMAX |
            pm::FCF_SHELLPOSITION,
        kClientClass, "Norvex", 0, 0, &client);
    if (!frame) {
        pm::Terminate();
        return 1;
    }
    pm::SetFocus(client);
    pm::QueueMessage m;
    while (pm::GetMsg(&m, 0, 0, 0)) pm::DispatchMsg(m);
    pm::Terminate();
    return 0;
}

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

    pm::DisplayConnection display = pm::OpenX11Display();
    if (display.backend) return ShowFrameUntilClosed(std::move(display));
    if (!state.quiet) {
        std::puts("Norvex: the engine started; no display to show the editor's window on "
                  "(DISPLAY is not set, or NORVEX_HEADLESS=1).");
    }
    return 0;
}
