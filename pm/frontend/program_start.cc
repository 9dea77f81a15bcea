// Program start, message loop and shut-down of nx.
#include "pm/frontend/program_start.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/display/ini_reader.h"
#include "engine/editing/message_line.h"
#include "engine/macro/command_calls.h"
#include "engine/macro/dll_loader.h"
#include "engine/macro/engine_startup.h"
#include "engine/macro/environment.h"
#include "engine/macro/eval_stack.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/names_heap.h"
#include "engine/macro/value_cell.h"
#include "platform/pm/frame.h"
#include "platform/pm/input.h"
#include "platform/pm/message_loop.h"
#include "platform/pm/pres_space.h"
#include "platform/pm/window.h"
#include "platform/pm/x11_display.h"
#include "pm/frontend/api_host.h"
#include "pm/frontend/event_names.h"
#include "pm/frontend/frame_hosts.h"
#include "pm/frontend/single_instance.h"
#include "pm/frontend/utility_window.h"

namespace {

inline constexpr int32_t kWrongInitVersion = -3000;
inline constexpr int32_t kMainWindowRecord = 1;
inline constexpr char kProductTitle[] = "Norvex";

// The one leave request of the process (user-interface thread only).
struct ExitRequest {
    bool requested = false;
    int32_t code = 0;
};
ExitRequest& TheExitRequest() {
    static ExitRequest request;
    return request;
}

// The window system over the display, when there is one: the screen is measured before the
// engine starts. False without a display (headless never waits for one) or when it fails.
bool OpenWindowSystem() {
    pm::DisplayConnection display = pm::OpenX11Display();
    if (!display.backend) return false;
    pm::InitOptions options;
    options.width = display.width;
    options.height = display.height;
    options.backend = std::move(display.backend);
    return pm::Initialize(std::move(options));
}

// Shut-down: the main frame and the window system first, then the extension libraries, which
// no window procedure or hook can call any more.
void ShutDown(Interpreter& in, pm::Hwnd frame) {
    if (frame) pm::DestroyWindow(frame);
    DestroyUtilityWindow();
    if (pm::IsInitialized()) pm::Terminate();
    FreeAllDlls(in);
    InstallApiHost(nullptr);
}

}  // namespace

void RequestProgramExit(int32_t code) {
    TheExitRequest() = {true, code};
}

bool ProgramExitRequested(int32_t* code) {
    if (TheExitRequest().requested && code) *code = TheExitRequest().code;
    return TheExitRequest().requested;
}

void ClearProgramExitRequest() {
    TheExitRequest() = {};
}

int32_t NXINIT(EngineSession& session, const EngineInitRecord& record) {
    if (session.initialised) return 1;
    // The version is checked before the session counts as initialised: a refused record must
    // not make the next, correct call answer "already initialised".
    if (record.version != kEngineInitVersion) return kWrongInitVersion;
    session.initialised = true;
    session.record = record;
    // The program path is kept whole, however long; the engine finds its directory from it.
    const std::string program_path = record.program_path ? record.program_path : "nx";
    std::vector<const char*> argv{program_path.c_str()};
    for (int32_t i = 0; i < record.argument_count; ++i) argv.push_back(record.arguments[i]);
    bool started = false;
    const int32_t code = StartEngine(*session.in, &session.state, record.start_host, program_path,
                                     int(argv.size()), argv.data(), &started);
    if (record.startup_message == 0) session.state.quiet = true;
    session.started = started;
    session.start_code = code;
    return started ? 0 : kEngineStartStopped;
}

int32_t FrontEndStartHost::ForwardCommandLine(std::string_view line) {
    return ForwardToRunningInstance(kProductTitle, line);
}

void FrontEndStartHost::ShowErrorMessage(int32_t status) {
    LstrWork text;
    GetMessageText(status, &text);
    std::fprintf(stderr, "nx: %.*s\n", int(text.len), text.bytes);
}

void FrontEndStartHost::ExitEditor(int32_t code) {
    RequestProgramExit(code);
}

void FrontEndStartHost::GetScreenSize(int32_t* width, int32_t* height) {
    if (!pm::IsInitialized()) {  // headless: no screen
        *width = 0;
        *height = 0;
        return;
    }
    *width = pm::QuerySysValue(pm::SV_CXSCREEN);
    *height = pm::QuerySysValue(pm::SV_CYSCREEN);
}

std::vector<std::string> FrontEndStartHost::IniSectionLines(std::string_view ini,
                                                            std::string_view section) {
    std::vector<std::string> lines;
    const std::string name(section);
    const int32_t start = IniFindSection(ini.data(), uint32_t(ini.size()), name.c_str());
    if (start < 0) return lines;
    uint32_t position = uint32_t(start);
    char line[1024];
    while (IniNextRawLine(ini.data(), uint32_t(ini.size()), &position, line, sizeof line) == 0)
        lines.emplace_back(line);
    return lines;
}

void FrontEndMacroHost::ExitEditor(int32_t code) {
    RequestProgramExit(code);
}

std::string FrontEndMacroHost::EventName(int32_t code, char style) {
    return EventCodeToName(code, style);
}

int32_t FrontEndMacroHost::EventCodeToChar(int32_t code) {
    return ::EventCodeToChar(code);
}

int32_t QueryEndSession(Interpreter& in) {
    CallNameInWindow(in, kMainWindowRecord, "-on-exit", true, 0, nullptr);
    ValueMemory* vm = in.vm;
    int32_t rc = 0;
    if (IsIntValue(vm, kRcCell) && ValueToIntNumber(vm, kRcCell, &rc) == 0) return rc;
    return 0;
}

int32_t RunMainMessageLoop(Interpreter& in) {
    int32_t code = 0;
    pm::QueueMessage m;
    while (!ProgramExitRequested(&code)) {
        if (!pm::GetMsg(&m, 0, 0, 0)) {
            // A quit never ends the editor by itself: the macros decide, nothing unsaved is
            // lost to it.
            if (QueryEndSession(in) == 0) RequestProgramExit(0);
            continue;
        }
        pm::DispatchMsg(m);
    }
    return code;
}

int RunProgram(int argc, char** argv, char** environment) {
    ValueMemory* values = EngineValues();
    if (InitValueMemory(values, kStackMaximum) != 0 || InitNameHeap() != 0 ||
        InitNamesTable(EngineNames(), EngineNameHeap()) != 0 ||
        InitEnvironment(EngineEnvironment(), environment) != 0) {
        std::fputs("nx: Not enough memory\n", stderr);
        return 1;
    }
    FrontEndMacroHost host;
    Interpreter in(&host, values, EngineNames(), EngineEnvironment());
    if (in.Init() != 0) {
        std::fputs("nx: Interpreter out of memory\n", stderr);
        return 1;
    }
    const bool windowed = OpenWindowSystem();
    // The frames, the status line and the single instance (frame_hosts.h).
    FrameHosts frames(in);
    const int32_t title_status = windowed ? frames.ChooseInstanceTitle(kProductTitle) : 0;
    InstallApiHost(&in);
    FrontEndStartHost start_host;
    EngineSession session;
    session.in = &in;
    EngineInitRecord record;
    record.program_path = argc > 0 ? argv[0] : "nx";
    record.argument_count = argc > 0 ? argc - 1 : 0;
    record.arguments = argc > 0 ? argv + 1 : nullptr;
    record.start_host = &start_host;
    if (NXINIT(session, record) != 0) {
        ShutDown(in, 0);
        return session.initialised ? session.start_code : 1;
    }
    int32_t code = 0;
    if (ProgramExitRequested(&code)) {  // the first macros already left the editor
        ShutDown(in, 0);
        return code;
    }
    if (!windowed) {
        if (!session.state.quiet) {
            std::puts("Norvex: the engine started; no display to show the editor's window on "
                      "(DISPLAY is not set, or NORVEX_HEADLESS=1).");
        }
        ShutDown(in, 0);
        return 0;
    }
    if (title_status == kErrTooManyInstances) {
        std::fprintf(stderr, "nx: %d instances of %s run already; no other can start.\n",
                     int(kMaxInstances), kProductTitle);
        ShutDown(in, 0);
        return 1;
    }
    const pm::Hwnd frame = frames.CreateFrames();
    if (!frame) {
        ShutDown(in, 0);
        return 1;
    }
    code = RunMainMessageLoop(in);
    ShutDown(in, frame);
    return code;
}
