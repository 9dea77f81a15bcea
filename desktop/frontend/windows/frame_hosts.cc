// The frames' hosts over the interpreter.
#include "desktop/frontend/windows/frame_hosts.h"

#include <algorithm>
#include <string>

#include "desktop/frontend/frontend_refresh_host.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/drop_files.h"
#include "desktop/frontend/input/focus_events.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/main_message_loop.h"
#include "desktop/frontend/program_exit_request.h"
#include "desktop/frontend/program_termination.h"
#include "desktop/frontend/single_instance.h"
#include "desktop/frontend/status/command_line_ops.h"
#include "desktop/frontend/status/status_line_fonts.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/editor_screens.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/input_field_change.h"
#include "desktop/frontend/windows/menu_dispatch.h"
#include "desktop/frontend/windows/message_box_api.h"
#include "desktop/frontend/windows/resize_events.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/display/refresh/buffer_caption.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/cursor/cursor_line.h"
#include "engine/editing/files/disk_file.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/position_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/records/modal_state.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/builtins/update_reason.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/command_execution.h"
#include "engine/macro/commands/key_binding.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/api_table.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kTipsOption = 23;
constexpr int32_t kTipDelayOption = 24;
// Option letters of bubble help: show, and close.
constexpr char kShowTip = 'S';
constexpr char kCloseTip = 'C';

ObjectWindowHooks& ObjectHooks() {
    static ObjectWindowHooks hooks;
    return hooks;
}

// The state letter of a minimised window.
constexpr char kMinimised = 'I';
constexpr int32_t kUpdateReasonWindowState = 6;

WindowRecord* ActiveEditorRecord() {
    return FindWindowByHandle(ActiveEditorFrame());
}

int32_t CurrentId() {
    WindowRecord* w = CurrentWindow();
    return w ? w->id : 0;
}

int32_t Execute(Interpreter& in, int32_t window_id, std::string_view line) {
    ApiInterpreterScope scope(in);
    const std::string text(line);
    return NXEXECUTE(window_id, text.c_str(), "SMD");
}

}  // namespace

class FrameHosts::MainHost : public MainFrameHost {
  public:
    explicit MainHost(Interpreter& in) : in_(in) {}
    void RequestExit() override {
        if (QueryEndSession(in_) == 0) RequestProgramExit(0);
    }
    int32_t ExecuteInWindow(int32_t window_id, std::string_view line) override {
        return Execute(in_, window_id, line);
    }
    void RaiseActivateApp(bool has_argument, int32_t argument) override {
        // The editor came forward: a file another program changed meanwhile is told about
        // (disk_file.h), unless a macro is busy with the buffers.
        if (!has_argument && in_.level_count == 0) {
            CheckCurrentFileOnDisk();
            Ui().RefreshScreen();
        }
        const CallArgument arg{kArgInt, argument, nullptr};
        CallNameInWindow(in_, CurrentId(), "-on-activate-app", true, has_argument ? 1 : 0,
                         has_argument ? &arg : nullptr);
    }
    bool MacroRunning() override { return in_.level_count > 0; }
    // While the program ends, the frame's activation raises no more events.
    bool Terminating() override { return IsTerminating(); }
    // Any window holds the mouse capture (a control's drag, or an object's for a macro).
    bool MouseCaptured() override { return GetMouseCaptureState() != kCaptureNone; }
    bool MessageBoxOpen() override { return desktop::MessageBoxOpen(); }
    // The modal form shown last, while its frame takes input: activating the program gives it
    // the focus instead of the editor window beneath.
    winsys::Hwnd ModalFormClient() override {
        const WindowRecord* form = GetWindowRecord(CurrentModalFormId());
        if (form == nullptr || form->client_handle == 0 || form->frame_handle == 0) return 0;
        const auto frame = winsys::Hwnd(form->frame_handle);
        const auto client = winsys::Hwnd(form->client_handle);
        if (!winsys::IsWindow(frame) || !winsys::IsWindow(client) ||
            !winsys::IsWindowEnabled(frame))
            return 0;
        return client;
    }
    int32_t CurrentWindowId() override { return CurrentId(); }
    // Menu bars on the main frame: updates, item help and the chosen item's command.
    void RunMenuItem(uint16_t id) override { RunWindowMenuCommand(CurrentId(), id); }
    void InitMenu() override { NXGUIINITMENU(CurrentId()); }
    void MenuSelect(winsys::MParam mp1, winsys::MParam mp2) override {
        NXGUIMENUSELECT(MainFrame().client, mp1, winsys::Hwnd(mp2), MainFrameMenuHandle(), true);
    }
    // The macro lists every document window to choose from; it gets each window's caption, as
    // the window's title shows it, in lines "\n<id>\t<caption>".
    void MoreWindows() override {
        WindowRecord* active = ActiveEditorRecord();
        const std::string captions = DocumentCaptions();
        const CallArgument arg{kArgZText, 0, captions.c_str()};
        CallNameInWindow(in_, active ? active->id : CurrentId(), "_on_more_windows", true, 1,
                         &arg);
    }
    static std::string DocumentCaptions() {
        std::string captions = "\n";
        const WindowRecord* frame = GetWindowRecord(kMdiFrameRecordId);
        const WindowRecord* first = frame != nullptr ? frame->first_child : nullptr;
        const WindowRecord* child = first;
        while (child != nullptr) {
            if (child->current_view != nullptr && child->current_view->buffer != nullptr) {
                captions += std::to_string(child->id) + "\t" +
                            BufferCaption(*child->current_view->buffer, 0) + "\n";
            }
            child = child->sibling_next;
            if (child == first) break;
        }
        return captions;
    }
    winsys::MResult HookedClientMessage(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                        winsys::MParam mp2) override {
        return NXGUIHOOKEDCLIENTMESSAGE(window, msg, mp1, mp2);
    }
    // Files dropped on the main window from another program: the object model hands their names
    // to "-on-drop-files", which edits each readable one, the last in front.
    void FilesDropped(winsys::MParam mp1, winsys::MParam) override {
        DeliverDroppedFiles(reinterpret_cast<const DropVector*>(mp1));
    }
    bool HasFramelessEditor() override {
        return !ActiveEditorFrame() && EditorWindowForKeys() != nullptr;
    }
    int32_t BufferIdOfFrame(winsys::Hwnd child_frame) override {
        WindowRecord* w = FindWindowByHandle(child_frame);
        return w && w->current_view && w->current_view->buffer ? w->current_view->buffer->id : 0;
    }

  private:
    Interpreter& in_;
};

class FrameHosts::StatusHost : public StatusLineHost {
  public:
    explicit StatusHost(Interpreter& in) : in_(in) {}
    bool HasActiveEditor() override { return ActiveEditorFrame() != 0; }
    int32_t RunInActiveEditor(std::string_view command) override {
        WindowRecord* active = ActiveEditorRecord();
        return Execute(in_, active ? active->id : 0, command);
    }
    // The command line is an input field of window record 4.
    winsys::Hwnd CreateCommandLine(winsys::Hwnd status, const TopDownRect& r) override {
        const winsys::Hwnd field =
            NXGUICREATEINPUTFIELD(r.left, r.top, r.right - r.left, r.bottom - r.top, status,
                                  kCommandLineWindowId, kCommandLineRecordId);
        if (field) NXGUICMDLINEINIT(field, field);
        return field;
    }
    // What the command-line object's font asks for (the object model's entry height), and
    // never less than the field measured for the font it shows, so that it is never clipped.
    int32_t CommandLineOwnHeight() override {
        const int32_t measured = InputFieldHeight(StatusLine().command_line);
        const WindowRecord* object = CommandLineRecord();
        if (ObjectHooks().entry_height == nullptr || object == nullptr) return measured;
        return std::max(measured, ObjectHooks().entry_height(object));
    }
    winsys::MResult CommandLineEvents(winsys::WindowProc own, winsys::Hwnd hwnd, uint32_t msg,
                                      winsys::MParam mp1, winsys::MParam mp2) override {
        return NXGUICMDLINEEVENTS(own, hwnd, msg, mp1, mp2);
    }
    bool TipsEnabled() override { return QueryDefaultOption(kTipsOption) != 0; }
    int32_t TipDelayTenths() override { return QueryDefaultOption(kTipDelayOption); }
    // A field's tip is bubble help owned by the status line, its bottom just above the status
    // line's top edge (screen_y) at the pointer's x, in the bubble's default font and colors.
    void ShowTip(std::string_view text, int32_t screen_x, int32_t screen_y) override {
        int32_t width = 0, height = 0;
        MeasureBubbleText(text, &width, &height, {}, 0, 0, nullptr, 0);
        ShowBubbleHelp(kShowTip, StatusLine().window, screen_x, screen_y - height, text, {}, 0, 0,
                       -1, -1, nullptr, 0);
    }
    void HideTip() override {
        ShowBubbleHelp(kCloseTip, 0, 0, 0, {}, {}, 0, 0, -1, -1, nullptr, 0);
    }
    bool ProgramHasFocus() override { return MainFrame().program_active; }

  private:
    Interpreter& in_;
};

class FrameHosts::ChildHost : public MdiChildHost {
  public:
    explicit ChildHost(Interpreter& in) : in_(in) {}
    // The record travels as the creation object of the child (CreateMdiChild).
    WindowRecord* AttachCreatedWindow(winsys::Hwnd frame, winsys::Hwnd client) override {
        auto* window =
            const_cast<WindowRecord*>(static_cast<const WindowRecord*>(g_window_creation.data));
        if (!window) return nullptr;
        window->frame_handle = frame;
        window->client_handle = client;
        SetWindowWord32(client, g_window_words.object_offset, uint32_t(window->id));
        return window;
    }
    // Once the program ends, its editor windows raise nothing.
    void RaiseEvent(WindowRecord* window, int32_t event, int32_t argc, int32_t argument) override {
        if (desktop::Terminating().no_window_events) return;
        const CallArgument arg{kArgInt, argument, nullptr};
        CallEventCommand(in_, window->id, event, true, argc, argc > 0 ? &arg : nullptr);
    }
    void MakeViewCurrent(WindowRecord* window) override { SetCurrentWindow(window); }
    // The screen record of the editor window lives as long as its client window.
    void SetUpScreen(WindowRecord* window) override { AttachEditorScreen(window); }
    // The object model writes the size back and raises ON-RESIZE; the screen follows the
    // client's size whatever the object's properties said (unless a handler closed the window).
    void HandleObjectResize(WindowRecord* window) override {
        const int32_t id = window->id;
        if (ObjectHooks().handle_resize != nullptr && window->client_handle != 0) {
            ObjectHooks().handle_resize(in_, winsys::Hwnd(window->client_handle));
            if (GetWindowRecord(id) != window) return;
        }
        ResizeEditorScreen(window);
    }
    void RelayoutView(WindowRecord* window) override {
        if (ObjectHooks().relayout_view != nullptr && window->client_handle != 0) {
            ObjectHooks().relayout_view(winsys::Hwnd(window->client_handle));
        }
    }
    void FreeWindowObject(WindowRecord* window) override { DetachEditorScreen(window); }
    // The window became or stopped being minimised: a window whose macro runs on gets its view
    // refreshed later; otherwise its title follows the new state at once.
    void StateChanged(WindowRecord* window, char old_state, char new_state) override {
        SetUpdateReason(kUpdateReasonWindowState);
        if ((old_state == kMinimised) == (new_state == kMinimised)) return;
        if (in_.level_count > 0 && new_state != kMinimised && window->current_view != nullptr) {
            MarkViewRefresh(window->current_view, kRefreshActivated);
        } else {
            UpdateEditorCaption(window);
        }
    }
    // The system menu shows a command's key when the key reaches that very command in the
    // window: bound by the buffer's mode event table, or by "default-keys" where the mode table
    // leaves the key unbound.
    bool KeyBoundTo(WindowRecord* window, int32_t event, std::string_view command) override {
        const PositionRecord* view = window->current_view;
        if (view == nullptr || view->buffer == nullptr) return false;
        const int32_t binding = FindEventBinding(in_, event, view->buffer->mode_event_table);
        if (binding <= 0) return false;
        return binding == FindNameBytes(in_.names, command.data(), int32_t(command.size()),
                                        kNameCommand | kNameProcedure);
    }
    bool ResizeSuppressed() override { return ResizeEventsSuppressed(); }
    void SetActiveChild(WindowRecord* window) override { NXMDISETACTIVECHILD(window->id); }
    // A recording keyboard macro ends with the keys typed so far when its window loses the
    // focus. Without a recording nothing happens: ending one would store the keys last played
    // over the slot being recorded to.
    void EndRecordStep() override {
        if (KeystrokeMacroOp('I', 0) != 0) KeystrokeMacroOp('E', 0);
    }
    // A window that gained the focus is the host's active child; the focus bookkeeping draws
    // the view again with or without its focus and raises the window's focus events.
    void UpdateFocusState(WindowRecord* window, bool gained) override {
        if (gained) NXMDISETACTIVECHILD(window->id);
        desktop::UpdateFocusState(window, gained);
    }
    int32_t MouseActivateByte(WindowRecord* window) override { return window->mouse_activation; }
    void MenuSelect(winsys::Hwnd window, winsys::MParam mp1, winsys::MParam mp2) override {
        const WindowRecord* record = WindowObjectFromHwnd(window);
        NXGUIMENUSELECT(window, mp1, winsys::Hwnd(mp2), record != nullptr ? record->menu : 0, true);
    }
    bool Terminating() override { return IsTerminating(); }
    bool PopupRunning() override {
        return MenuDispatch().popup.running || MenuDispatch().popup.command_due;
    }
    winsys::MResult UtilWindowMessage(uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) override {
        const winsys::Hwnd util = UtilityWindow();
        return util != 0 ? UtilWindowProc(util, msg, mp1, mp2) : 0;
    }
    bool OwnPointer(WindowRecord* window) override {
        return ObjectHooks().own_pointer != nullptr && ObjectHooks().own_pointer(window);
    }
    // The rows' area: right of the margins, below the top offset.
    bool TextArea(WindowRecord* window, int32_t* left, int32_t* top, int32_t* right,
                  int32_t* bottom) override {
        const EditScreen* screen = window->edit_screen;
        if (screen == nullptr) return false;
        *left = screen->text_margin;
        *top = screen->top;
        *right = screen->width;
        *bottom = screen->height;
        return true;
    }

  private:
    Interpreter& in_;
};

// The command line's messages that reach the controls' common handling: its change notice
// becomes ON-CHANGE on the command-line object; everything else goes on to the field.
class FrameHosts::Dispatch : public EngineInputDispatch {
  public:
    explicit Dispatch(Interpreter& in) : EngineInputDispatch(&in), in_(in) {}
    winsys::MResult CommonControlProc(winsys::WindowProc previous, winsys::Hwnd window,
                                      uint32_t msg, winsys::MParam mp1,
                                      winsys::MParam mp2) override {
        if (msg == WM_DEFERRED_EVENT) return RaiseDeferredOnEvent(in_, window, int32_t(mp2));
        return EngineInputDispatch::CommonControlProc(previous, window, msg, mp1, mp2);
    }

  private:
    Interpreter& in_;
};

ObjectWindowHooks SetObjectWindowHooks(const ObjectWindowHooks& hooks) {
    const ObjectWindowHooks previous = ObjectHooks();
    ObjectHooks() = hooks;
    return previous;
}

FrameHosts::FrameHosts(Interpreter& in)
    : main_(std::make_unique<MainHost>(in)),
      status_(std::make_unique<StatusHost>(in)),
      child_(std::make_unique<ChildHost>(in)),
      dispatch_(std::make_unique<Dispatch>(in)) {
    SetMainFrameHost(main_.get());
    SetStatusLineHost(status_.get());
    SetMdiChildHost(child_.get());
    SetInputDispatchHost(dispatch_.get());
    RegisterInputDispatchApiSlots();
    InstallMainCommandLine();
    InstallStatusLineCallbacks();
}

FrameHosts::~FrameHosts() {
    CloseInstanceListener();
    RemoveStatusLineCallbacks();
    RemoveMainCommandLine();
    SetInputDispatchHost(nullptr);
    SetMdiChildHost(nullptr);
    SetStatusLineHost(nullptr);
    SetMainFrameHost(nullptr);
    ResetStatusLine();
    ResetMainFrame();
}

int32_t FrameHosts::ChooseInstanceTitle(std::string_view product_title) {
    const int32_t status = ChooseUniqueTitle(product_title);
    MainFrame().unique_title = Listener().title;
    return status;
}

winsys::Hwnd FrameHosts::CreateFrames(const ScreenGeometry& geometry) {
    // The window layer's word sizes come before any class; the screen is measured once.
    if (g_window_words.object_offset == 0) ComputeWindowWordSizes(nullptr, nullptr);
    InitScreenMetrics();
    RegisterMdiChildClass();
    RunClassRegistrations();
    CreateMainFrames(geometry.x, geometry.y, geometry.width, geometry.height, geometry.icon_x,
                     geometry.icon_y, geometry.state_letter);
    // The command line takes its own font (default font 7) once its object is linked to it;
    // the status line took its font (default font 6) when it was made.
    ResetCommandLineFont();
    if (MainFrame().frame) ShowWindowByCode(MainFrame().frame, 5);
    return MainFrame().frame;
}

void ShowWindowStatus(const WindowRecord* window) {
    const PositionRecord* view = window ? window->current_view : nullptr;
    if (!view) return;
    SetStatusLineValues(view->line_number, CursorCharacterColumn(view), IsBufferReadOnlyFor(window),
                        InsertState());
}

}  // namespace desktop
