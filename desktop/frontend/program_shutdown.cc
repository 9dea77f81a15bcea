#include "desktop/frontend/program_shutdown.h"

#include "desktop/frontend/api_host.h"
#include "desktop/frontend/clipboard_port_bridge.h"
#include "desktop/frontend/deferred_lexer_errors.h"
#include "desktop/frontend/engine_installation.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/frontend_refresh_host.h"
#include "desktop/frontend/help/help_program_services.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/input_hook.h"
#include "desktop/frontend/printing/printer_pdf_device.h"
#include "desktop/frontend/processes/concurrent_process.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/program_termination.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/debug_window.h"
#include "desktop/frontend/windows/editor_screens.h"
#include "desktop/frontend/windows/frame_hosts.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_classes.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/text_geometry.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_records_release.h"
#include "engine/editing/selections/bookmarks.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_close_hooks.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/interpreter_services.h"
#include "engine/macro/modules/default_color_settings.h"
#include "engine/macro/modules/default_fonts.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/storage/text_storage.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Installed by the object model: takes down the windows of forms standing on the desktop.
TopLevelFormsCloser g_top_level_forms_closer = nullptr;

}  // namespace

namespace {

// The hidden windows the program made for itself: the utility window and the window the
// concurrent process's poll timer runs on (its timer stops first).
void DestroyHiddenWindows() {
    SetProcessTimer(false);
    ConcurrentProcess& process = ProcessState();
    if (process.timerWindow != 0 && winsys::IsWindow(process.timerWindow))
        winsys::DestroyWindow(process.timerWindow);
    process.timerWindow = 0;
    DestroyUtilityWindow();
}

}  // namespace

void SetTopLevelFormsCloser(TopLevelFormsCloser closer) {
    g_top_level_forms_closer = closer;
}

// Shut-down: the input hook goes, the windows go quiet (no painting, events or idle work), the
// main frame is hidden and destroyed, the macro timers stop, the top-level forms' windows go,
// then the hidden windows, the window system and the spill file. The extension libraries are freed
// once the window system is gone: no window procedure or hook can call into one any more.
void ShutDownProgram(ProgramSession& program) {
    ClearMessageHook(0);
    NXPREPAREFORTERMINATE();
    DestroyMenusAtShutDown();
    if (program.frame && winsys::IsWindow(program.frame)) {
        winsys::ShowWindow(program.frame, false);
        winsys::DestroyWindow(program.frame);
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
    if (g_top_level_forms_closer != nullptr && winsys::IsInitialized()) g_top_level_forms_closer();
    DestroyHiddenWindows();
    ResetDebugWindow();
    ResetBubbleHelp();
    RemoveSystemClipboard();
    ReleasePdfFontCaches();
    // Nothing is left on the screen to scroll; the next start enables scrolling again.
    DisableWindowScrolling();
    if (program.windowed && winsys::IsInitialized()) winsys::Terminate();
    // The classes were registered with the window system the program started; the next start
    // registers them with its own.
    ResetWindowClassRegistry();
    ResetFontTable();
    // The next start reads its translations from its own ini file, and gives its windows the
    // initial default fonts whatever this run's macros chose.
    ResetFontTranslations();
    ResetDefaultFonts();
    // A library's own exit routine may still call the engine's functions: the engine and its
    // API stay until every library is gone.
    if (program.in) FreeAllDlls(*program.in);
    // The bookmark list ends with the program: its entries name marks of this run's records.
    ClearBookmarks();
    // So does a keyboard macro still being recorded: its buffer is one of this run's records.
    if (IsMacroRecording()) EndMacroRecording();
    EndSelections();
    InstallApiHost(nullptr);
    InstallProgramHelpServices(nullptr);
    InstallColorPool(nullptr);
    // The next start takes the default colors' entries 1 to 70 afresh, and the default color
    // tables hold the built-in colors again, as the pool it fills from them does.
    ReleaseColorPool();
    ResetDefaultColorTables();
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

}  // namespace desktop
