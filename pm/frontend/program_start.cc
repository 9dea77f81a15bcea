// Program start, message loop and shut-down of nx.
#include "pm/frontend/program_start.h"

#include <poll.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/dir_paths.h"
#include "engine/display/colouring/colour_maps.h"
#include "engine/display/colouring/colour_search.h"
#include "engine/display/colouring/ini_reader.h"
#include "engine/display/colouring/lexer_file_install.h"
#include "engine/display/colouring/search_colour_source.h"
#include "engine/display/printing/print_builtins.h"
#include "engine/display/refresh/display_install.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/colour_pool.h"
#include "engine/editing/files/disk_file.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/keys/key_reading.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/messages/storage_reporting.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/records/engine_records_release.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/windows/window_close_hooks.h"
#include "engine/editing/windows/window_host.h"
#include "engine/macro/builtins/installed/lexer_file_builtin.h"
#include "engine/macro/builtins/update_reason.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/default_color_settings.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/modules/engine_functions.h"
#include "engine/macro/modules/engine_startup.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/undo_state.h"
#include "platform/os/os_quit_signals.h"
#include "pm/frontend/api_host.h"
#include "pm/frontend/clipboard_port_bridge.h"
#include "pm/frontend/fonts/font_table.h"
#include "pm/frontend/fonts/font_translation.h"
#include "pm/frontend/help/help_program_services.h"
#include "pm/frontend/host_callbacks.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/input/break_poll.h"
#include "pm/frontend/input/event_names.h"
#include "pm/frontend/input/focus_events.h"
#include "pm/frontend/input/idle_time.h"
#include "pm/frontend/input/input_dispatch.h"
#include "pm/frontend/input/input_hook.h"
#include "pm/frontend/input/input_loop.h"
#include "pm/frontend/input/input_translation.h"
#include "pm/frontend/input/mouse_pointer.h"
#include "pm/frontend/printing/printer_host.h"
#include "pm/frontend/printing/printer_pdf_device.h"
#include "pm/frontend/processes/concurrent_process.h"
#include "pm/frontend/processes/process_services_frontend.h"
#include "pm/frontend/program_host_callbacks.h"
#include "pm/frontend/program_termination.h"
#include "pm/frontend/single_instance.h"
#include "pm/frontend/usage_text.h"
#include "pm/frontend/window_system_host.h"
#include "pm/frontend/windows/bubble_help.h"
#include "pm/frontend/windows/debug_window.h"
#include "pm/frontend/windows/editor_screens.h"
#include "pm/frontend/windows/frame_hosts.h"
#include "pm/frontend/windows/main_frame.h"
#include "pm/frontend/windows/menu_dispatch.h"
#include "pm/frontend/windows/message_box_api.h"
#include "pm/frontend/windows/utility_window.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/frame.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/pres_space.h"
#include "winsys/window.h"
#include "winsys/x11_display.h"

namespace {

// Installed by the object model: takes down the windows of forms standing on the desktop.
TopLevelFormsCloser g_top_level_forms_closer = nullptr;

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

constexpr char kClientClass[] = "nx_main_client";

// The event in LastEvent as key dispatch takes it.
KeyEvent CurrentKeyEvent() {
    const LastEvent& last = FrontEndInput().last;
    KeyEvent event;
    event.code = last.code;
    if (last.code >= kEventFirstExtended) event.character = ::EventCodeToChar(last.code);
    if (last.argument_valid) {
        event.arguments[0] = last.argument;
        event.argument_count = 1;
    }
    event.repeat = last.repeat > 0 ? last.repeat : 1;
    return event;
}

// Runs the command bound to the translated event in the current editor window (an unbound
// printable key types itself). Keys that reach the main frame's own client go here.
void DispatchToCurrentWindow() {
    WindowRecord* window = CurrentWindow();
    if (window == nullptr) return;
    const KeyEvent event = CurrentKeyEvent();
    RecordKeystroke(event.code);
    int32_t command = 0;
    if (Macros().FindEventHandler(event.code, 1, &command) < 0) return;
    AttachTopForKey(window, command);
    ExecuteKeyCommand(window, event, command, true);
}

}  // namespace

void PlayRecordedKeys() {
    if (!KeysLeftToPlay()) return;
    // ReadNextKey takes the recorded key (and makes it the current event) only while keys are
    // left and the focus is on an editor view; otherwise it would wait for typed input.
    while (KeysLeftToPlay() && Input().FocusOnEditorView()) {
        if (ReadNextKey() <= 0) break;  // a break stopped the playback
        DispatchToCurrentWindow();
    }
    ::RefreshScreen();
}

namespace {


// Keys that reach the main frame's own client (no editor window has a frame of its own to take
// them yet) run in the current editor window; everything else goes on to the client's own
// procedure.
pm::WindowProc g_main_client_proc = nullptr;

pm::MResult MainClientKeyProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    if (msg == pm::WM_CHAR) {
        const int32_t answer =
            TranslateInputMessage(FrontEndInput(), hwnd, msg, mp1, mp2, kNormalCall, false);
        if (answer == kEventReady) DispatchToCurrentWindow();
        if (answer != kDefaultProcessing) return 0;
    }
    return g_main_client_proc ? g_main_client_proc(hwnd, msg, mp1, mp2)
                              : pm::DefWindowProc(hwnd, msg, mp1, mp2);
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

// What NXGETEDITORNAME answers: the program as started and its full path, the state and
// restore files the start used, and this instance's title.
EditorNames StartedEditorNames(const ProgramSession& program, const EngineInitRecord& record) {
    EditorNames names;
    names.program = record.program_path != nullptr ? record.program_path : "nx";
    std::vector<char> absolute(4096 + names.program.size());
    names.program_path = MakeAbsolutePath(absolute.data(), int(absolute.size()),
                                          names.program.c_str()) == 0
                             ? std::string(absolute.data())
                             : names.program;
    names.state_file = program.engine.state.state_file;
    names.restore_file = program.engine.state.restore_file;
    names.instance_title = MainFrame().unique_title;
    return names;
}

// The block heap's first arena and handle cells; both grow as the string properties need.
constexpr int64_t kBlockHeapStartBytes = 64 * 1024;
constexpr int32_t kBlockHeapStartHandles = 1024;

// The engine's memory: values, names, the block heap of the objects' texts, the environment
// and the interpreter over them.
bool InitEngineMemory(ProgramSession& program, char** environment) {
    ValueMemory* values = EngineValues();
    if (InitValueMemory(values, kStackMaximum) != 0 || InitNameHeap() != 0 ||
        InitEngineBlockHeap(kBlockHeapStartBytes, kBlockHeapStartHandles) != 0 ||
        InitNamesTable(EngineNames(), EngineNameHeap()) != 0 ||
        InitEnvironment(EngineEnvironment(), environment) != 0) {
        std::fputs("nx: Not enough memory\n", stderr);
        return false;
    }
    program.in = std::make_unique<Interpreter>(&program.macro_host, values, EngineNames(),
                                               EngineEnvironment());
    if (program.in->Init() != 0) {
        std::fputs("nx: Interpreter out of memory\n", stderr);
        return false;
    }
    return true;
}

// The engine's memory goes in the reverse order of InitEngineMemory, the interpreter first:
// its destructor still reads the names table. A start that failed part-way leaves the rest
// zeroed, which each release takes as empty.
void ReleaseEngineMemory(ProgramSession& program) {
    program.in.reset();
    DestroyEnvironment(EngineEnvironment());
    DestroyNamesTable(EngineNames());
    DestroyNameHeap(EngineNameHeap());
    DestroyValueMemory(EngineValues());
}

// The text storage and the records every running engine has, before any macro runs: the
// start macros may already open files.
bool InitEditingEngine() {
    if (InitEditorTextStorage(-1, nullptr, 0) != 0) return false;
    // The active and scratch selections live as long as the editor: every selection built-in
    // and the clipboard copy work on them. The fixed window records come after them: their
    // ids are known to the front end, the macros and extension libraries.
    if (ProbeRecordTables() != 0 || InitSelections() != 0 || MakeFixedWindowRecords() != 0)
        return false;
    // Record 3 is the engine's MDI frame object: editor windows are made as its children,
    // switching between them takes the MDI child path, and the object model refuses the
    // changes that make no sense on it and on its direct children.
    SetMdiFrameObject(GetWindowRecord(kMdiFrameRecordId));
    return true;
}

// The front end's implementations of the engine's interfaces, and the built-ins and hooks of
// the layers above the interpreter.
void InstallFrontEndHooks(ProgramSession& program) {
    // The editor is its own host: the record's callbacks (message line, focus fix-up) first.
    SetHostCallbacks(ProgramHostCallbacks());
    TheInputHook().reset_idle = [] { NXRESETIDLE(0); };
    program.ui = std::make_unique<FrontEndUserInterface>(kProductTitle, 0xFFFEFFFF);
    InstallUserInterface(program.ui.get());
    InstallWindowHost(&program.window_host);
    program.services = std::make_unique<InterpreterServices>(program.in.get());
    InstallMacroServices(program.services.get());
    program.in->commands = &program.commands;
    program.commands.interpreter = program.in.get();
    program.screen_scope = std::make_unique<ScopedScreenHost>(&program.screen_host);
    program.refresh_host = std::make_unique<FrontEndRefreshHost>(program.in.get());
    program.refresh_scope = std::make_unique<ScopedRefreshHost>(program.refresh_host.get());
    InstallFrontEndInputSource();
    InstallFrontendProcessServices();
    InstallSystemClipboard();  // headless: the engine keeps its in-memory clipboard
    InstallRecolourBuiltins();
    InstallPrintBuiltins();
    InstallPrinterHost(true);
    InstallRefreshBuiltin();
    InstallDisplayBuiltins();
    InstallDisplayExports();
    InstallDisplaySearchColours();
    InstallLexerFileBuiltin();
    LexerFileHooks lexer_hooks = SetLexerFileHooks({});
    lexer_hooks.refresh_all_views = [] { Ui().RefreshAllViews(nullptr, 2); };
    SetLexerFileHooks(lexer_hooks);
    program.lexer_errors = std::make_unique<DeferredLexerErrors>(program.in.get());
    SetLexerErrorHook(program.lexer_errors.get());
    UndoReplay().note_update_reason = [](int reason) { SetUpdateReason(reason); };
    InstallEngineStartHost(&program.start_host);
    InstallFrontEndWindowSystem(true);
}

// The hooks go before the engine they point into.
void RemoveFrontEndHooks(ProgramSession& program) {
    InstallFrontEndWindowSystem(false);
    TheInputHook().reset_idle = nullptr;
    InstallPrinterHost(false);
    SetHostCallbacks({});
    InstallEngineStartHost(nullptr);
    UndoReplay().note_update_reason = nullptr;
    SetLexerErrorHook(nullptr);
    SetLexerFileHooks({});
    RemoveSystemClipboard();
    InstallInputSource(nullptr);
    program.refresh_scope.reset();
    program.screen_scope.reset();
    if (program.in) program.in->commands = NeutralCommandEnvironment();
    InstallMacroServices(nullptr);
    InstallWindowHost(nullptr);
    InstallUserInterface(nullptr);
}

}  // namespace

bool DeferredLexerErrors::ErrorMacroExists() {
    return FindCommandToRun(*in_, "_clex_error", kNameCallable, false) > 0;
}

void DeferredLexerErrors::PostErrorMacroCall(std::string_view argument) {
    pending_.emplace_back(argument);
}

void DeferredLexerErrors::Run() {
    while (!pending_.empty()) {
        const std::string text = std::move(pending_.front());
        pending_.pop_front();
        // A length-prefixed argument: the text holds a zero byte between its parts.
        std::vector<char> argument(sizeof(lstr) + text.size());
        lstr* l = reinterpret_cast<lstr*>(argument.data());
        l->len = int32_t(text.size());
        std::memcpy(l->text(), text.data(), text.size());
        const CallArgument arg{kArgLstr, 0, l};
        WindowRecord* current = CurrentWindow();
        CallNameInWindow(*in_, current ? current->id : 0, "_clex_error", true, 1, &arg);
    }
}

ProgramSession::ProgramSession() = default;
ProgramSession::~ProgramSession() {
    RemoveFrontEndHooks(*this);
}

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
    SetDebugClassName("nxapi.dll");
    SetBubbleClassName("nxapiBBWin");
    session.record = record;
    if (record.config_directory != nullptr && *record.config_directory != '\0') {
        std::vector<char> absolute(4096 + std::strlen(record.config_directory));
        if (MakeAbsolutePath(absolute.data(), int(absolute.size()), record.config_directory) == 0)
            SetEnvValue(session.in->env, "NORVEXCONFIG", absolute.data());
    }
    // The program path is kept whole, however long; the engine finds its directory from it.
    const std::string program_path = record.program_path ? record.program_path : "nx";
    std::vector<const char*> argv{program_path.c_str()};
    for (int32_t i = 0; i < record.argument_count; ++i) argv.push_back(record.arguments[i]);
    // The idle time counts from the start, and again from the end of the start macros.
    PostToUtilityWindow(WM_UTIL_RESET_IDLE, 0, 0);
    bool started = false;
    const int32_t code = StartEngine(*session.in, &session.state, record.start_host, program_path,
                                     int(argv.size()), argv.data(), &started);
    if (record.startup_message == 0) session.state.quiet = true;
    session.started = started;
    session.start_code = code;
    PostToUtilityWindow(WM_UTIL_RESET_IDLE, 0, 0);
    return started ? 0 : kEngineStartStopped;
}

int32_t FrontEndStartHost::ForwardCommandLine(std::string_view line) {
    return ForwardToRunningInstance(kProductTitle, line);
}

void FrontEndStartHost::ShowErrorMessage(int32_t status) {
    LstrWork text;
    GetMessageText(status, &text);
    std::fprintf(stderr, "nx: %.*s\n", int(text.len), text.bytes);
    if (!on_display_) return;
    const std::string shown(text.view());
    ShowMessageText(shown.c_str(), nullptr);
}

void FrontEndStartHost::ShowNotice(std::string_view caption, std::string_view text) {
    std::fprintf(stderr, "nx: %.*s\n", int(text.size()), text.data());
    if (!on_display_) return;
    const std::string shown(text), title(caption);
    ShowMessageText(shown.c_str(), title.c_str());
}

bool FrontEndStartHost::AskYesNo(std::string_view caption, std::string_view text) {
    std::fprintf(stderr, "nx: %.*s\n", int(text.size()), text.data());
    if (!on_display_) return false;
    const std::string shown(text), title(caption);
    // Yes and No (4), the question symbol (0x20), task-modal (0x2000); Yes answers 6.
    return NXMESSAGEBOX(shown.c_str(), title.c_str(), int(kBoxTaskModal | 0x24)) == 6;
}

void FrontEndStartHost::RunStartNotices() {
    std::vector<std::function<void()>> notices = std::move(notices_);
    notices_.clear();
    for (const std::function<void()>& tell : notices) tell();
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

void FrontEndStartHost::AddFontTranslation(int32_t table, std::string_view face1, int32_t size1,
                                           std::string_view face2, int32_t size2) {
    const std::string source(face1), target(face2);
    ::AddFontTranslation(table, source.c_str(), size1, target.c_str(), size2);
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

bool FrontEndStartHost::AppHasFocus() {
    return MainFrame().program_active;
}

void FrontEndStartHost::SetLexerColorMap(int32_t slot, int32_t colour) {
    ::SetLexerColorMap(slot, colour);
}

void FrontEndStartHost::SetEmbeddedColorMap(int32_t slot, int32_t colour) {
    ::SetEmbeddedColorMap(slot, colour);
}

std::string FrontEndStartHost::ServerName() {
    return MainFrame().unique_title;
}

void FrontEndMacroHost::ExitEditor(int32_t code) {
    RequestProgramExit(code);
}

bool FrontEndMacroHost::BreakChordDown() {
    return BreakChordHeld(false);
}

void FrontEndMacroHost::PostWarning(std::string_view text) {
    PostWarningText(text);
}

int32_t FrontEndMacroHost::MouseCaptureState() {
    return GetMouseCaptureState();
}

void FrontEndMacroHost::ReleaseMouseCapture() {
    const int32_t holder = MacroCaptureObjectId();
    ReleaseMouseForObject(holder > 0 && IsWindowIdValid(holder) ? GetWindowRecord(holder)
                                                                : nullptr);
}

void FrontEndMacroHost::KillFailingMacroTimer() {
    StopRunningMacroTimer();
}

bool FrontEndMacroHost::AskYesNo(std::string_view title, std::string_view text) {
    const std::string shown(text), caption(title);
    // Yes and No (4), the question symbol (0x20), task-modal; Yes answers 6.
    return NXMESSAGEBOX(shown.c_str(), caption.empty() ? nullptr : caption.c_str(),
                        int(kBoxTaskModal | 0x24)) == kBoxAnswerYes;
}

void FrontEndMacroHost::StopKeyboardMacro() {
    StopKeystrokePlayback();
    ClearMacroRunningFlag();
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

namespace {

// Read ahead at idle time is done in pieces of this many bytes, input taken in between.
constexpr int64_t kReadAheadPiece = int64_t(4) << 20;

// Whether a message other than a timer's waits (a timer may be due at every look while the
// machine is busy; a piece of reading delays it only a little).
bool MessageWaits() {
    pm::QueueMessage m;
    return pm::PeekMsg(&m, 0, 1, pm::WM_TIMER - 1, false) ||
           pm::PeekMsg(&m, 0, pm::WM_TIMER + 1, UINT32_MAX, false);
}

// While no message waits, the buffers read the rest of their files into storage (disk_file.h):
// the window shows at once, and a change of a file by another program later takes nothing
// from its buffer.
void ReadAheadWhileIdle() {
    if (!BufferSourcesToReadAhead() || MessageWaits()) return;
    pm::PresentNow();  // what was painted is on the screen before the reading
    do {
        pm::PumpInput();
        if (MessageWaits()) return;
    } while (ReadBufferSourcesAhead(kReadAheadPiece));
}

}  // namespace

int32_t RunMainMessageLoop(Interpreter& in, DeferredLexerErrors* lexer_errors,
                           FrontEndStartHost* start_host) {
    int32_t code = 0;
    pm::QueueMessage m;
    while (!ProgramExitRequested(&code)) {
        ReadAheadWhileIdle();
        if (!GetMessageWithHook(&m, 0, 0, 0)) {
            // A quit never ends the editor by itself: the macros decide, nothing unsaved is
            // lost to it.
            if (QueryEndSession(in) == 0) RequestProgramExit(0);
            continue;
        }
        pm::DispatchMsg(m);
        PlayRecordedKeys();
        if (lexer_errors) lexer_errors->Run();
        // What the start found is told once the start's own messages are done and a window
        // has the focus, so that its boxes come up in front of the main window and take the
        // keys.
        if (start_host != nullptr && start_host->HasStartNotices() &&
            pm::QueuedMessageCount() == 0 && pm::QueryFocus() != 0) {
            start_host->RunStartNotices();
        }
    }
    return code;
}

namespace {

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
    program.ui->SetMainFrame(program.frame);
    SetMessageHook(0, InputHook, 0);
    const pm::Hwnd client = pm::WindowFromId(program.frame, pm::FID_CLIENT);
    program.window_host.SetMainClient(client);
    program.window_host.CreateMissingViewWindows();
    if (client) {
        g_main_client_proc = pm::SubclassWindow(client, MainClientKeyProc);
        // Until an editor window has a frame of its own, the keys go to the main client.
        const WindowRecord* focused = WindowObjectFromHwnd(pm::QueryFocus());
        if (focused == nullptr || focused->current_view == nullptr) pm::SetFocus(client);
    }
    FocusAfterStart();
    return -1;
}

namespace {

// The hidden windows the program made for itself: the utility window and the window the
// concurrent process's poll timer runs on (its timer stops first).
void DestroyHiddenWindows() {
    SetProcessTimer(false);
    ConcurrentProcess& process = ProcessState();
    if (process.timerWindow != 0 && pm::IsWindow(process.timerWindow))
        pm::DestroyWindow(process.timerWindow);
    process.timerWindow = 0;
    DestroyUtilityWindow();
}

}  // namespace

void SetTopLevelFormsCloser(TopLevelFormsCloser closer) {
    g_top_level_forms_closer = closer;
}

// Shut-down: the input hook goes, the windows go quiet (no painting, events or idle work), the
// main frame is hidden and destroyed, the macro timers stop, the top-level forms' windows go,
// then the hidden windows, the window system and the spill file. The extension libraries are freed once the window system is gone: no window procedure
// or hook can call into one any more.
void ShutDownProgram(ProgramSession& program) {
    ClearMessageHook(0);
    NXPREPAREFORTERMINATE();
    DestroyMenusAtShutDown();
    if (program.frame && pm::IsWindow(program.frame)) {
        pm::ShowWindow(program.frame, false);
        pm::DestroyWindow(program.frame);
    }
    program.frame = 0;
    // The MDI frame object keeps its record; the windows it stood for are gone, and the host
    // windows forget them (the next window system may hand the same handles to other windows).
    if (WindowRecord* frame_object = MdiFrameObject()) {
        frame_object->frame_handle = frame_object->client_handle = 0;
    }
    ResetHostWindows();
    // Screens whose windows went with another window's tree go before the window system.
    DetachAllEditorScreens();
    // No timer may tick into a macro once the windows are going; their records and user data
    // go while the interpreter is still whole.
    StopAllMacroTimers();
    if (g_top_level_forms_closer != nullptr && pm::IsInitialized()) g_top_level_forms_closer();
    DestroyHiddenWindows();
    ResetDebugWindow();
    ResetBubbleHelp();
    RemoveSystemClipboard();
    ReleasePdfFontCaches();
    if (program.windowed && pm::IsInitialized()) pm::Terminate();
    // The classes were registered with the window system the program started; the next start
    // registers them with its own.
    ResetWindowClassRegistry();
    ResetFontTable();
    // The next start reads its translations from its own ini file.
    ResetFontTranslations();
    // A library's own exit routine may still call the engine's functions: the engine and its
    // API stay until every library is gone.
    if (program.in) FreeAllDlls(*program.in);
    EndSelections();
    InstallApiHost(nullptr);
    InstallProgramHelpServices(nullptr);
    InstallColorPool(nullptr);
    // The next start takes the default colours' entries 1 to 70 afresh.
    ReleaseColorPool();
    // Nothing that points into the engine stays installed once its memory goes: the records
    // (their string properties live in the block heap) go first, the interpreter and its
    // memory after them.
    RemoveFrontEndHooks(program);
    // The object model's close hooks point into the layer that installed them: the next start
    // installs its own, or closes windows plainly when it has no object model.
    SetWindowCloseHooks({});
    program.frames.reset();
    program.lexer_errors.reset();
    program.refresh_host.reset();
    program.services.reset();
    ReleaseEngineRecords();
    ReleaseEngineMemory(program);
    DeleteSpillFile();
    // The shut-down is over: the program no longer terminates, and the focus events that were
    // suppressed for it start again with none pending, as before the start.
    ResetTerminatingFlags();
    ResetFocusEvents();
    // The last message shown belongs to the program that ended.
    MessageLine() = MessageLineState{};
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
            std::puts("Norvex: the engine started; no display to show the editor's window on "
                      "(DISPLAY is not set, or NORVEX_HEADLESS=1).");
        }
        code = 0;
    }
    if (code < 0) {
        // The system's requests to end (SIGTERM, SIGHUP) come as a quit does: the macros ask
        // about unsaved work before the editor ends.
        const int quit_signals = OsCatchQuitSignals();
        if (quit_signals >= 0) {
            pm::WatchFd(quit_signals, POLLIN, [](int fd, short) {
                if (OsTakeQuitSignals(fd) > 0) pm::PostMsg(0, pm::WM_QUIT, 0, 0);
            });
        }
        code = RunMainMessageLoop(*program.in, program.lexer_errors.get(), &program.start_host);
        if (quit_signals >= 0) {
            pm::UnwatchFd(quit_signals);
            OsReleaseQuitSignals();
        }
    }
    ShutDownProgram(program);
    return code;
}
