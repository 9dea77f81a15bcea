#include "desktop/frontend/program_start.h"

#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/dir_paths.h"
#include "common/lstr.h"
#include "desktop/frontend/api_host.h"
#include "desktop/frontend/current_window_keys.h"
#include "desktop/frontend/engine_installation.h"
#include "desktop/frontend/frontend_user_interface.h"
#include "desktop/frontend/help/help_program_services.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/input_hook.h"
#include "desktop/frontend/main_message_loop.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/program_shutdown.h"
#include "desktop/frontend/program_termination.h"
#include "desktop/frontend/single_instance.h"
#include "desktop/frontend/usage_text.h"
#include "desktop/frontend/windows/frame_hosts.h"
#include "desktop/frontend/windows/main_frame.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"
#include "platform/os/os_quit_signals.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/x11/display.h"

namespace desktop {

namespace {

// The window system over the display, when there is one: the screen is measured before the
// engine starts. False without a display (headless never waits for one) or when it fails.
bool OpenWindowSystem() {
    winsys::DisplayConnection display = winsys::OpenX11Display();
    if (!display.backend) return false;
    winsys::InitOptions options;
    options.width = display.width;
    options.height = display.height;
    options.backend = std::move(display.backend);
    return winsys::Initialize(std::move(options));
}

// What NXGETEDITORNAME answers: the program as started and its full path, the state and
// restore files the start used, and this instance's title.
EditorNames StartedEditorNames(const ProgramSession& program, const EngineInitRecord& record) {
    EditorNames names;
    names.program = record.program_path != nullptr ? record.program_path : "nx";
    std::vector<char> absolute(4096 + names.program.size());
    names.program_path =
        MakeAbsolutePath(absolute.data(), int(absolute.size()), names.program.c_str()) == 0
            ? std::string(absolute.data())
            : names.program;
    names.state_file = program.engine.state.state_file;
    names.restore_file = program.engine.state.restore_file;
    names.instance_title = MainFrame().unique_title;
    return names;
}

// Option words of the command line that nothing knows: said on the standard error and on the
// message line, with the way to name a file that begins with '-'.
void ReportUnknownOptions(const std::vector<std::string>& words) {
    if (words.empty()) return;
    std::string list;
    for (const std::string& word : words) list += (list.empty() ? "" : " ") + word;
    const std::string text = "Unknown option " + list +
                             " (a file whose name begins with '-' or '+' is named after \"--\")";
    std::fprintf(stderr, "nx: %s\n", text.c_str());
    LstrBuf<1024> line;
    line.assign(std::string_view(text).substr(0, 1024));
    SetMessageLine(line.get());
}

}  // namespace

int32_t StartProgram(ProgramSession& program, int argc, char** argv, char** environment,
                     bool windowed) {
    program.windowed = windowed;
    program.start_host.SetOnDisplay(windowed);
    // A start is never terminating (a test may start again after a shut-down).
    ResetTerminatingFlags();
    if (!InitEngineMemory(program, environment)) return 1;
    if (!InitEditingEngine()) {
        std::fputs("nx: Not enough memory\n", stderr);
        return 1;
    }
    InstallFrontEndHooks(program);
    program.engine.in = program.in.get();
    // The frames, the status line and the single instance (frame_hosts.h): this instance's
    // title is taken before the engine starts, so a start that hands its files over to a
    // running instance finds it.
    program.frames = std::make_unique<FrameHosts>(*program.in);
    const int32_t title_status = windowed ? program.frames->ChooseInstanceTitle(kProductTitle) : 0;
    InstallApiHost(program.in.get());
    InstallProgramHelpServices(program.in.get());
    EngineInitRecord record;
    record.program_path = argc > 0 ? argv[0] : "nx";
    record.argument_count = argc > 0 ? argc - 1 : 0;
    record.arguments = argc > 0 ? argv + 1 : nullptr;
    record.start_host = &program.start_host;
    if (NXINIT(program.engine, record) != 0)
        return program.engine.initialised ? program.engine.start_code : 1;
    SetEditorNames(StartedEditorNames(program, record));
    ReportUnknownOptions(program.engine.state.unknown_options);
    int32_t code = 0;
    if (ProgramExitRequested(&code)) return code;  // the first macros already left the editor
    if (!windowed) {
        program.start_host.RunStartNotices();  // on the standard error
        return -1;
    }
    if (title_status == kErrTooManyInstances) {
        std::fprintf(stderr, "nx: %d instances of %s run already; no other can start.\n",
                     int(kMaxInstances), kProductTitle);
        return 1;
    }
    program.frame = program.frames->CreateFrames(program.start_host.SavedGeometry());
    if (!program.frame) return 1;
    // The MDI frame object stands for the main frame now: a host that asked to be told hears it.
    NotifyHostEngineReady();
    program.ui->SetMainFrame(program.frame);
    SetMessageHook(0, InputHook, 0);
    const winsys::Hwnd client = winsys::WindowFromId(program.frame, winsys::FID_CLIENT);
    program.window_host.SetMainClient(client);
    program.window_host.CreateMissingViewWindows();
    if (client) {
        RouteMainClientKeys(client);
        // Until an editor window has a frame of its own, the keys go to the main client.
        const WindowRecord* focused = WindowObjectFromHwnd(winsys::QueryFocus());
        if (focused == nullptr || focused->current_view == nullptr) winsys::SetFocus(client);
    }
    FocusAfterStart();
    return -1;
}

int RunProgram(int argc, char** argv, char** environment) {
    if (AsksForUsage(argc, argv)) {
        const std::string_view usage = UsageText();
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return 0;
    }
    ProgramSession program;
    const bool windowed = OpenWindowSystem();
    int32_t code = StartProgram(program, argc, argv, environment, windowed);
    if (code < 0 && !windowed) {
        if (!program.engine.state.quiet) {
            std::puts(
                "Norvex: the engine started; no display to show the editor's window on "
                "(DISPLAY is not set, or NORVEX_HEADLESS=1).");
        }
        code = 0;
    }
    if (code < 0) {
        // The system's requests to end (SIGTERM, SIGHUP) come as a quit does: the macros ask
        // about unsaved work before the editor ends.
        const int quit_signals = OsCatchQuitSignals();
        if (quit_signals >= 0) {
            winsys::WatchFd(quit_signals, POLLIN, [](int fd, short) {
                if (OsTakeQuitSignals(fd) > 0) winsys::PostMsg(0, winsys::WM_QUIT, 0, 0);
            });
        }
        code = RunMainMessageLoop(*program.in, program.lexer_errors.get(), &program.start_host);
        if (quit_signals >= 0) {
            winsys::UnwatchFd(quit_signals);
            OsReleaseQuitSignals();
        }
    }
    ShutDownProgram(program);
    return code;
}

}  // namespace desktop
