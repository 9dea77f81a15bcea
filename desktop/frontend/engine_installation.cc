#include "desktop/frontend/engine_installation.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/display/coloring/color_search.h"
#include "engine/display/coloring/lexer_file_install.h"
#include "engine/display/coloring/search_color_source.h"
#include "engine/display/refresh/display_install.h"
#include "engine/display/printing/print_builtins.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/screen_host.h"
#include "engine/editing/keys/key_reading.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/messages/storage_reporting.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/windows/window_host.h"
#include "engine/macro/builtins/installed/lexer_file_builtin.h"
#include "engine/macro/builtins/update_reason.h"
#include "engine/macro/core/environment.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/interpreter_services.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/modules/engine_functions.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/undo_state.h"
#include "desktop/frontend/clipboard_port_bridge.h"
#include "desktop/frontend/deferred_lexer_errors.h"
#include "desktop/frontend/engine_handover.h"
#include "desktop/frontend/frontend_refresh_host.h"
#include "desktop/frontend/frontend_user_interface.h"
#include "desktop/frontend/host_callbacks.h"
#include "desktop/frontend/input/idle_time.h"
#include "desktop/frontend/input/input_hook.h"
#include "desktop/frontend/input/input_loop.h"
#include "desktop/frontend/printing/printer_host.h"
#include "desktop/frontend/processes/process_services_frontend.h"
#include "desktop/frontend/program_host_callbacks.h"
#include "desktop/frontend/program_session.h"
#include "desktop/frontend/window_system_host.h"

namespace desktop {

namespace {

// The block heap's first arena and handle cells; both grow as the string properties need.
constexpr int64_t kBlockHeapStartBytes = 64 * 1024;
constexpr int32_t kBlockHeapStartHandles = 1024;

}  // namespace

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
    InstallRecolorBuiltins();
    InstallPrintBuiltins();
    InstallPrinterHost(true);
    InstallRefreshBuiltin();
    InstallDisplayBuiltins();
    InstallDisplayExports();
    InstallDisplaySearchColors();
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

}  // namespace desktop
