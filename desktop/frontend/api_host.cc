/*
 * Connects the front end to the engine: it fills the front end's slots in the API table, serves
 * the macro built-ins that ask about host windows, and passes engine notices to the host's
 * callbacks. InstallApiHost switches the connections on with an interpreter and withdraws the
 * registrations with null. The state here is the editor names and that interpreter, which the
 * exported functions read. Host callbacks are optional, so each is tested before it is called and
 * the code has an answer ready without it.
 */
#include "desktop/frontend/api_host.h"

#include <utility>

#include "common/error_codes.h"
#include "common/text_out.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/engine_handover.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/idle_time.h"
#include "desktop/frontend/main_message_loop.h"
#include "desktop/frontend/processes/concurrent_process.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/program_termination.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/status/host_message_line.h"
#include "desktop/frontend/status/status_line_fonts.h"
#include "desktop/frontend/text_width_export.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/host_callback_selection.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/host_window_services.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/exports/api_front_end_slots.h"
#include "engine/macro/exports/api_signature.h"
#include "engine/macro/modules/host_prototypes.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kProductTitleKind = 6;
// Index into the `ops` array of a command-line table.
constexpr int32_t kUpdateCommandLineOp = 0;

struct ApiHostState {
    EditorNames names;
    // Not owned. Null until InstallApiHost is given an interpreter and again after it is given
    // null, so users must test it.
    Interpreter* in = nullptr;
};

ApiHostState g_api_host;

// The host-window built-ins' view of the host.
class FrontEndHostWindows : public HostWindowServices {
  public:
    std::string EditorName(int32_t kind) override { return EditorNameText(kind); }

    HostRect MdiClientRect() override {
        HostRect r;
        // The screen size is the answer when the host offers no callback; a host that has one
        // overwrites all four values. Before the window system is up the rectangle keeps its
        // defaults.
        if (winsys::IsInitialized()) {
            r.width = winsys::QuerySysValue(winsys::SV_CXSCREEN);
            r.height = winsys::QuerySysValue(winsys::SV_CYSCREEN);
        }
        if (auto get = CurrentHostCallbacks().GetMdiClientRect) {
            get(3, &r.x, &r.y, &r.width, &r.height);
        }
        return r;
    }

    HostRect HostChildRect(WindowRecord* window, char letter) override {
        HostRect r;
        // Without the callback the caller gets a default HostRect, not an error.
        if (auto get = CurrentHostCallbacks().GetMdiChildRect) {
            get(window->id, &r.x, &r.y, &r.width, &r.height);
        }
        (void)letter;  // the host's callback answers the rectangle of the state it is in
        return r;
    }

    int32_t SetHostChildRect(WindowRecord* window, const HostRect& rect, char letter) override {
        // Read before the host is called and put back at the end, so a group change made during
        // the callbacks does not last.
        const int32_t group = GetHostWindowGroup(window);
        // Only a form without a view is restricted: it can be given a rectangle for a state other
        // than 'N' only while its frame is in state 'N'. Otherwise the call is refused before
        // anything has changed.
        const bool form = window->object_type == kTypeForm && window->current_view == nullptr;
        if (form && letter != 'N' && window->frame_handle != 0 &&
            QueryWindowState(window->frame_handle) != 'N') {
            return kErrInvalidArgument;
        }
        const HostCallbacks& host = CurrentHostCallbacks();
        if (host.SetMdiChildRect) {
            host.SetMdiChildRect(window->id, rect.x, rect.y, rect.width, rect.height, letter);
        }
        if (host.GetMdiChildRect) {
            int32_t r[4] = {};
            // The host may place the window differently from what was asked, so the rectangle is
            // read back and that one is saved, not `rect`.
            host.GetMdiChildRect(window->id, &r[0], &r[1], &r[2], &r[3]);
            // Relies on the four saved-rectangle fields being numbered in a row from kSavedRectX
            // in the order x, y, width, height.
            for (int32_t i = 0; i < 4; ++i) SetWindowSavedRect(window, kSavedRectX + i, r[i]);
        }
        SetHostWindowGroup(window, group);
        return 0;
    }

    // The minimised position kept in the frame's window words; a hidden window and the MDI
    // frame object have none (0, 0, and nothing is stored).
    void IconPosition(WindowRecord* window, int32_t* x, int32_t* y) override {
        *x = *y = 0;
        // The zeros set above remain when there is no usable frame, so the caller always gets
        // defined values.
        if (const winsys::Hwnd frame = IconFrame(window)) GetMinimizedPosition(frame, x, y);
    }
    void SetIconPosition(WindowRecord* window, int32_t x, int32_t y) override {
        if (const winsys::Hwnd frame = IconFrame(window)) SetMinimizedPosition(frame, x, y);
    }

  private:
    static winsys::Hwnd IconFrame(const WindowRecord* window) {
        if (window == nullptr || IsWindowHidden(window) || window->id == kMdiFrameRecordId ||
            window->frame_handle == 0)
            return 0;
        const auto frame = winsys::Hwnd(window->frame_handle);
        // The handle in the record may outlast its window, so it is checked before it is used.
        return winsys::IsWindow(frame) ? frame : 0;
    }
};

// Registered by address with the engine, hence an object with static lifetime; it holds no data of
// its own.
FrontEndHostWindows g_host_windows;

// NXINIT as the API hands it out: the table exists only once the engine of this program has
// started, and every start after the first answers 1 ("already initialised").
int ApiEngineInit(void*) {
    return 1;
}

// Handed to the engine as a function by InstallApiHost, which fills its table through it. NXINIT
// and NXTERMINATE are served by functions of another name; the remaining slots get the function
// that bears the slot's own name.
void PutFrontEndSlots(ApiTableEntry* table) {
    NX_PUT(table, NXINIT, &ApiEngineInit);
    NX_PUT(table, NXTERMINATE, &ApiTerminate);
    NX_PUT(table, NXGUIXLATFONT, &NXGUIXLATFONT);
    NX_PUT(table, NXQTEXTWIDTH, &NXQTEXTWIDTH);
    NX_PUT(table, NXMESSAGEBOX, &NXMESSAGEBOX);
    NX_PUT(table, NXGETMESSAGELINE, &NXGETMESSAGELINE);
    NX_PUT(table, NXPREPAREFORTERMINATE, &NXPREPAREFORTERMINATE);
    NX_PUT(table, NXEXIT, &NXEXIT);
    NX_PUT(table, NXCALLBACKSET, &NXCALLBACKSET);
    NX_PUT(table, NXCALLBACKADD, &NXCALLBACKADD);
    NX_PUT(table, NXCALLBACKREMOVE, &NXCALLBACKREMOVE);
    NX_PUT(table, NXCALLBACKACTIVATE, &NXCALLBACKACTIVATE);
    NX_PUT(table, NXRESETIDLE, &NXRESETIDLE);
    NX_PUT(table, NXQIDLE, &NXQIDLE);
    NX_PUT(table, NXSETFOCUS, &NXSETFOCUS);
    NX_PUT(table, NXSETFOCUS2, &NXSETFOCUS2);
    NX_PUT(table, NXSETFOCUSTOMODALDIALOG, &NXSETFOCUSTOMODALDIALOG);
    NX_PUT(table, NXGUIUPDATESTATUSFONT, &NXGUIUPDATESTATUSFONT);
    NX_PUT(table, NXGUIQSTATUSHFONT, &NXGUIQSTATUSHFONT);
    NX_PUT(table, NXMDICREATE, &NXMDICREATE);
    NX_PUT(table, NXREGISTERWINDOW, &NXREGISTERWINDOW);
    NX_PUT(table, NXUNREGISTERWINDOW, &NXUNREGISTERWINDOW);
    NX_PUT(table, NXMDIREGISTERSTATUSWINDOW, &NXMDIREGISTERSTATUSWINDOW);
    NX_PUT(table, NXGUIGETFILEWINDOW, &NXGUIGETFILEWINDOW);
    NX_PUT(table, NXGUISETFILEWINDOW, &NXGUISETFILEWINDOW);
    NX_PUT(table, NXMDISETACTIVECHILD, &NXMDISETACTIVECHILD);
    NX_PUT(table, NXDESTROYEDITORCTL, &NXDESTROYEDITORCTL);
    NX_PUT(table, NXQBUTTONBAR, &NXQBUTTONBAR);
    NX_PUT(table, NXQUERYENDSESSION, &NXQUERYENDSESSION);
    NX_PUT(table, NXGETEDITORNAME, &NXGETEDITORNAME);
}

// Has the signature the engine's registrar expects; InstallApiHost hands it over, and the
// interpreter to register with comes in as the argument.
void RegisterFrontEndPrototypes(Interpreter& in) {
    RegisterSelectModeCallback(in);
}

}  // namespace

void SetEditorNames(EditorNames names) {
    g_api_host.names = std::move(names);
}

// Returns a copy, so the text stays valid after SetEditorNames replaces the names. An unknown kind
// gives an empty text; kind 6 is a constant and needs no names set.
std::string EditorNameText(int32_t kind) {
    const EditorNames& n = g_api_host.names;
    switch (kind) {
        case 1: return n.program;
        case 2: return n.program_path;
        case 3: return n.state_file;
        case 4: return n.restore_file;
        case 5: return n.instance_title;
        case kProductTitleKind: return kProductTitle;
        default: return {};
    }
}

const char* GetProductTitle() {
    return kProductTitle;
}

int NXGETEDITORNAME(int kind, char* buffer, int size, int* length) {
    const bool known = kind >= 1 && kind <= kProductTitleKind;
    CopyTextOut(known ? EditorNameText(kind) : std::string(), buffer, size, length);
    // Must follow CopyTextOut, which is given the same pointer: for an unknown kind the length is
    // 0 whatever was stored there. The call answers 0 for such a kind too, so the length is what a
    // caller can go by.
    if (!known && length != nullptr) *length = 0;
    return 0;
}

int NXQUERYENDSESSION() {
    // Without an interpreter there is nobody to ask, and the answer is 0.
    return g_api_host.in ? QueryEndSession(*g_api_host.in) : 0;
}

void UpdateHostCommandLine() {
    // The table in force: the selected window's, else the program's own (owner 0).
    const CommandLineOpsTable* table = CommandLineTableInForce();
    if (table == nullptr) return;
    // When the table in force is the one in the current hooks, the call names that table's owner;
    // for the program's own table it passes 0.
    const int32_t owner =
        CurrentHooks().command_line == table ? CurrentHooks().command_line_owner : 0;
    // The table keeps its operations untyped, so the entry at this index has to be a function of
    // type CommandLineUpdateOp. An empty entry is skipped.
    auto update = reinterpret_cast<CommandLineUpdateOp>(table->ops[kUpdateCommandLineOp]);
    if (update) update(owner);
}

void ReturnFromCommandLine(Interpreter& in) {
    const int32_t window = in.commands->CommandLineHostWindow();
    // 0 means that no window is to get the focus back.
    if (window == 0) return;
    NXSETFOCUS(window);
    // The record is fetched only after the focus call, so a window that went away during it is not
    // activated.
    if (WindowRecord* w = GetWindowRecord(window)) ActivateWindow(w, 0);
}

void ForwardCommandLine(const char* text) {
    auto forward = CurrentHostCallbacks().ForwardToRunningInstance;
    // An answer other than 0 means the running instance took the text, and this program then asks
    // to exit with code 0. Without the callback, or after a 0, it carries on.
    if (forward != nullptr && forward(text) != 0) RequestProgramExit(0);
}

void NotifyHostEngineReady() {
    if (auto notice = CurrentHostCallbacks().EngineReadyNotice) notice(0);
}

// Call it with null to undo an earlier install: each registration is then replaced by null. The
// interpreter is stored first, so code reached through the later registrations already finds it.
void InstallApiHost(Interpreter* in) {
    g_api_host.in = in;
    SetFrontEndApiSlots(in ? &PutFrontEndSlots : nullptr);
    InstallCallbackRegistry(in);
    SetHostCallbackSelector(in ? &SelectHostCallbacks : nullptr);
    SetHostPrototypeRegistrar(in ? &RegisterFrontEndPrototypes : nullptr);
    InstallHostWindowServices(in ? &g_host_windows : nullptr);
    InstallFocusEventDelivery(in);
    // Windows are made last and only on install; the null call does not destroy them here.
    if (in != nullptr) {
        CreateUtilityWindow(in);
        ProcessTimerWindow();
    }
}

}  // namespace desktop
