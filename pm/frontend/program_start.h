// Program start, the one message loop of the user-interface thread, and the shut-down.
//
// The front end hands itself to the engine through `EngineInitRecord`; `NXINIT` copies the
// record, starts the engine once per session and answers 0. The start-up interface
// `FrontEndStartHost` and the macro host `FrontEndMacroHost` are the front end's callbacks.
//
// States: not started -> record filled -> engine initialised (NXINIT answered 0) -> main frame
// shown (only with a display) -> message loop -> exit request -> either vetoed by "-on-exit"
// (back to the loop) or shut down. The shut-down order matters: the windows and the window
// system go first, the extension libraries last, since a window procedure or hook may still
// call into a library while windows exist.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/colouring/lexer_error_hook.h"
#include "engine/macro/core/interpreter_services.h"
#include "engine/macro/core/macro_host.h"
#include "engine/macro/modules/engine_start_host.h"
#include "engine/macro/modules/startup_options.h"
#include "pm/frontend/frontend_colour_pool.h"
#include "pm/frontend/frontend_command_environment.h"
#include "pm/frontend/frontend_refresh_host.h"
#include "pm/frontend/frontend_screen_host.h"
#include "pm/frontend/frontend_user_interface.h"
#include "pm/frontend/frontend_window_host.h"
#include "winsys/pm_types.h"

class FrameHosts;
class Interpreter;

inline constexpr int32_t kEngineInitVersion = 1;
// NXINIT's answer when the start did not go on (a start error already shown, or the command
// line handed to a running instance): EngineSession::start_code holds the program's exit code.
inline constexpr int32_t kEngineStartStopped = -1;

// What the front end hands to the engine; copied whole by NXINIT.
struct EngineInitRecord {
    int32_t version = kEngineInitVersion;
    const char* program_path = nullptr;     // argument 0; finds the program's directory
    int32_t argument_count = 0;             // arguments after the program name
    const char* const* arguments = nullptr;
    const char* product_title = "Norvex";   // title of message boxes
    const char* config_directory = nullptr; // when set: NORVEXCONFIG, made absolute
    uint32_t option_word = 0xFFFEFFFF;
    int32_t startup_message = 1;            // 0: quiet start
    EngineStartHost* start_host = nullptr;  // the user-interface callbacks of the start
};

// The engine one process runs: the interpreter, the start-up state and whether NXINIT has
// succeeded (a refused record leaves it uninitialised, so a later correct call still starts).
struct EngineSession {
    Interpreter* in = nullptr;
    StartupState state;
    EngineInitRecord record;
    bool initialised = false;
    bool started = false;     // the engine runs its macros (false also when forwarded)
    int32_t start_code = 0;   // the program's exit code when the engine did not start
};

// 0 when the engine started; 1 when already initialised; -3000 for a wrong version (nothing
// changes); kEngineStartStopped when the start did not go on.
int32_t NXINIT(EngineSession& session, const EngineInitRecord& record);

// Errors go to the standard error, and into a box as well once the program runs on a display
// (a start that stops shows no other window); ini sections come from the ini reader; the screen
// size from the window system when it runs.
class FrontEndStartHost : public EngineStartHost {
  public:
    // Only a program on a display shows boxes: without one nobody could answer them.
    void SetOnDisplay(bool on_display) { on_display_ = on_display; }
    int32_t ForwardCommandLine(std::string_view line) override;
    void ShowErrorMessage(int32_t status) override;
    // Both also go to the standard error; without a display the question answers No.
    void ShowNotice(std::string_view caption, std::string_view text) override;
    bool AskYesNo(std::string_view caption, std::string_view text) override;
    // Kept until RunStartNotices, which the main message loop calls once the start settled
    // (headless: at once).
    void TellOnceShown(std::function<void()> tell) override { notices_.push_back(std::move(tell)); }
    void RunStartNotices();
    bool HasStartNotices() const { return !notices_.empty(); }
    void ExitEditor(int32_t code) override;
    void GetScreenSize(int32_t* width, int32_t* height) override;
    // A row of the ini file's font, printer or screen translations goes into the front end's
    // translation table of that kind, before any font is realised.
    void AddFontTranslation(int32_t table, std::string_view face1, int32_t size1,
                            std::string_view face2, int32_t size2) override;
    std::vector<std::string> IniSectionLines(std::string_view ini,
                                             std::string_view section) override;
    bool AppHasFocus() override;
    void SetLexerColorMap(int32_t slot, int32_t colour) override;
    void SetEmbeddedColorMap(int32_t slot, int32_t colour) override;
    std::string ServerName() override;
    ColorPoolSink* ColorPool() override { return &colour_pool_; }
    // Nothing on purpose: what the start's options govern (fonts, colours, the screen) is read
    // by the frames when they are made after the engine has started, so nothing made before
    // needs redoing.
    void RefreshAfterOptionChange() override {}
    // The geometry is kept until the message loop's frames are made (CreateFrames).
    void CreateMainFrames(const ScreenGeometry& geometry) override { geometry_ = geometry; }
    const ScreenGeometry& SavedGeometry() const { return geometry_; }

  private:
    FrontEndColorPool colour_pool_;
    ScreenGeometry geometry_;
    bool on_display_ = false;
    std::vector<std::function<void()>> notices_;
};

// The editing engine's macro host, with the front end's event names and a leave request that
// the message loop honours.
class FrontEndMacroHost : public EditingMacroHost {
  public:
    void ExitEditor(int32_t code) override;
    // A macro warning waits in the utility window for its box.
    void PostWarning(std::string_view text) override;
    // The capture state of the pointer handling; releasing it releases it directly.
    int32_t MouseCaptureState() override;
    void ReleaseMouseCapture() override;
    // Ctrl+Alt+Shift held now, read from the keyboard while the command runs.
    bool BreakChordDown() override;
    // The macro timer whose function raised the error stops for good.
    void KillFailingMacroTimer() override;
    // A Yes/No question in a task-modal box of the front end (the product title when no title
    // is given); true for Yes.
    bool AskYesNo(std::string_view title, std::string_view text) override;
    // A run-time error ends a keyboard macro being played: the recorded keys left are dropped
    // and a recorded macro running as a command is no longer counted as playing.
    void StopKeyboardMacro() override;
    std::string EventName(int32_t code, char style) override;
    int32_t EventCodeToChar(int32_t code) override;
    // Both ask the object model through its form hooks (form_host_hooks.h).
    int32_t FindFormObjectByName(std::string_view name, uint8_t selector) override;
    void BindEventTableByName(std::string_view name, int32_t table) override;
};

// Errors in lexer definition files reach the macro "_clex_error" after the command that loaded
// the file: the hook keeps them and the message loop calls the macro once the message being
// dispatched is done (RunDeferredLexerErrors).
class DeferredLexerErrors final : public LexerErrorHook {
  public:
    explicit DeferredLexerErrors(Interpreter* in) : in_(in) {}
    bool ErrorMacroExists() override;
    void PostErrorMacroCall(std::string_view argument) override;
    // Calls "_clex_error" with each kept text, oldest first.
    void Run();

  private:
    Interpreter* in_;
    std::deque<std::string> pending_;
};

// Everything the running program keeps: the engine's interpreter and session, and the front
// end's implementations of the engine's interfaces, installed for the program's life.
struct ProgramSession {
    FrontEndMacroHost macro_host;
    FrontEndStartHost start_host;
    std::unique_ptr<Interpreter> in;
    EngineSession engine;
    std::unique_ptr<FrontEndUserInterface> ui;
    std::unique_ptr<InterpreterServices> services;
    FrontEndCommandEnvironment commands;
    FrontEndWindowHost window_host;
    // The display's hosts: measuring and the cursor, and painting editor windows.
    FrontEndScreenHost screen_host;
    std::unique_ptr<ScopedScreenHost> screen_scope;
    std::unique_ptr<FrontEndRefreshHost> refresh_host;
    std::unique_ptr<ScopedRefreshHost> refresh_scope;
    std::unique_ptr<DeferredLexerErrors> lexer_errors;
    std::unique_ptr<FrameHosts> frames;
    pm::Hwnd frame = 0;
    bool windowed = false;
    ProgramSession();
    ~ProgramSession();
};

// Starts the program in the session: engine memory, the front end's hooks, NXINIT, and (when
// `windowed`, the window system running) the main frame. -1 to go on to the message loop, else
// the program's exit code (the start failed, or the first macros already left the editor).
int32_t StartProgram(ProgramSession& program, int argc, char** argv, char** environment,
                     bool windowed);
// The keys of a keyboard macro being played back ("KP") run as if typed, one command each, in
// the current editor window, until the recording is played out or a break stops it; the screen
// is refreshed once at the end. The message loop calls it after each message.
void PlayRecordedKeys();

// The shut-down: the input hook goes, the windows go quiet (NXPREPAREFORTERMINATE), the main
// frame is hidden and destroyed, the macro timers are stopped and freed, the windows of the
// top-level forms go, then the hidden utility and process-timer windows and the window system;
// the extension libraries are freed only after every window and hook that may call them is gone.
// Then the engine itself goes: its records, interpreter and memory, the window classes and
// fonts of the window system that ended, the terminating mark and the last message, so that the
// process may start the program again as if fresh.
void ShutDownProgram(ProgramSession& program);
// How the shut-down takes down the windows of the forms that stand on the desktop (the object
// model installs it; without it they go with the window system).
using TopLevelFormsCloser = void (*)();
void SetTopLevelFormsCloser(TopLevelFormsCloser closer);

// A leave request (from the macros or the start); the message loop ends after the message
// being dispatched.
void RequestProgramExit(int32_t code);
bool ProgramExitRequested(int32_t* code);
void ClearProgramExitRequest();

// The exit request of a close or a quit: runs "-on-exit" in window 1 and answers the macros'
// return status (rc when it holds a number, else 0). Non-zero keeps the editor running.
int32_t QueryEndSession(Interpreter& in);

// Fetches and dispatches until an exit is requested. The loop survives WM_QUIT: a quit (the
// frame closed, the session ending) becomes an exit request to the macros, and the editor
// leaves only when "-on-exit" agrees. The exit code. `lexer_errors` (when given) runs after
// each dispatched message; `start_host` (when given) tells what the start found once the
// start settled.
int32_t RunMainMessageLoop(Interpreter& in, DeferredLexerErrors* lexer_errors = nullptr,
                           FrontEndStartHost* start_host = nullptr);

// The whole program: engine start, main frame and loop when a display is there, shut-down.
// NORVEX_HEADLESS=1 or no DISPLAY: the engine starts, runs its first macros and the program
// ends at once, never waiting for a window.
int RunProgram(int argc, char** argv, char** environment);
