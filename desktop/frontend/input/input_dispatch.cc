// Finding and running the command bound to a translated input event.
#include "desktop/frontend/input/input_dispatch.h"

#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/event_codes.h"
#include "desktop/frontend/input/event_names.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/mdi.h"
#include "desktop/frontend/windows/window_classes.h"
#include "engine/display/refresh/scroll_messages.h"
#include "engine/display/rows/window_top.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/keys/choose_key_table.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/messages/storage_reporting.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/commands/command_execution.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/commands/command_retrieve_list.h"
#include "engine/macro/commands/key_binding.h"
#include "engine/macro/commands/object_event_lookup.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/exports/api_table.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kAltOpensMenuOption = 14;

// The input dispatch's state (one thread). `host`: the host installed (null: none yet).
// `font_update_running`: set only while a font change is handed to a control's client, a guard
// against the control's notice coming back here.
struct InputDispatch {
    InputDispatchHost* host = nullptr;
    bool font_update_running = false;
};
InputDispatch g_input_dispatch;

InputDispatchHost*& Installed() {
    return g_input_dispatch.host;
}

bool& FontUpdateRunning() {
    return g_input_dispatch.font_update_running;
}

// Events that arrive all the time and run nothing unless bound.
bool IsQuietEvent(int32_t code) {
    return code == kMouseMoveEvent || code == event_codes::kOnKeyStateChange;
}

// "key-not-defined", staged as the last command.
int32_t StageKeyNotDefined(InputDispatchHost* host) {
    const int32_t command = host->KeyNotDefinedCommand();
    host->StageLastCommand(command);
    return command;
}

// A character typed into a window that shows text: unbound, it types itself.
bool TypesItself(const WindowRecord* object, const KeyEvent& event) {
    return object != nullptr && object->current_view != nullptr && IsPrintableKey(event);
}

// Steps 3 and 4 of a dispatch: the command for the event, key-not-defined when nothing is
// bound, except for a character typed into a window that shows text, which stays unbound
// (command 0) and is typed. Answers the lookup's error, or 0.
int32_t LookUpCommand(InputDispatchHost* host, WindowRecord* object, const KeyEvent& event,
                      int32_t* command, WindowRecord** holder) {
    *command = 0;
    *holder = object;
    const int32_t code = event.code;
    const int32_t status = host->FindEventHandler(object, code, command, holder);
    if (status < 0) return status;
    if (*command == 0 && !IsQuietEvent(code) && !TypesItself(*holder ? *holder : object, event))
        *command = StageKeyNotDefined(host);
    if (!*holder) *holder = object;
    return 0;
}

// Ctrl+A, Ctrl+C, Ctrl+X, Ctrl+V and the Insert/Delete clipboard keys: in a line of text they
// act on that line's own text, as in every other text box.
bool IsFieldClipboardEvent(int32_t code) {
    using namespace event_codes;
    constexpr int32_t kCtrlA = 1, kCtrlC = 3, kCtrlV = 22, kCtrlX = 24;
    return code == kCtrlA || code == kCtrlC || code == kCtrlV || code == kCtrlX ||
           code == kSpecialCtrl + kInsert || code == kSpecialShift + kInsert ||
           code == kSpecialShift + kDelete;
}

// Events with a meaning of their own on the command line: typed characters, the field's
// editing and clipboard keys (Insert switching its insert mode among them), Enter, Esc, Up and
// Down, and the mouse.
bool IsCommandLineFieldEvent(int32_t code) {
    using namespace event_codes;
    if (code >= 0x20 && code <= 0xFF && code != 0x7F) return true;
    if (IsFieldClipboardEvent(code)) return true;
    if (code >= kMousePlain && code <= kMouseLast) return true;
    const int32_t plain = code - kSpecialPlain;
    if (plain >= 0 && plain < kSpecialKeyCount) {
        switch (plain) {
        case kEnter: case kEsc: case kBackspace: case kDelete: case kHome: case kEnd:
        case kLeft: case kRight: case kUp: case kDown: case kInsert: return true;
        default: return false;
        }
    }
    const int32_t shifted = code - kSpecialShift;
    return shifted == kHome || shifted == kEnd || shifted == kLeft || shifted == kRight;
}

constexpr uint32_t kRunsOnCommandLine = 0x4 | 0x800;

// A names-table command without the command-line flags: it runs in the editor window.
bool RunsInEditor(InputDispatchHost* host, int32_t command) {
    return host->IsCommand(command) && !(host->CommandFlags(command) & kRunsOnCommandLine);
}

// An event of the command line's own goes to the command line unless the macros bound it to
// something that runs on the command line: nothing bound, "key-not-defined" and commands that
// would run in the editor window leave it to the command line.
bool CommandLineTakesEvent(InputDispatchHost* host, int32_t code, int32_t command) {
    if (!IsCommandLineFieldEvent(code)) return false;
    return command == 0 || command == host->KeyNotDefinedCommand() || RunsInEditor(host, command);
}

// Enter, Esc, Up and Down have the command line's own meaning; every other event goes to the
// input field.
void CommandLineDefault(InputDispatchHost* host, int32_t code, winsys::WindowProc previous,
                        winsys::Hwnd window, uint32_t msg, winsys::MParam mp1, winsys::MParam mp2) {
    if (host->CommandLineKey(code)) return;
    host->CommonControlProc(previous, window, msg, mp1, mp2);
}

// F10 and the Alt+letter keys open the main window's menus (PM's menu handling) unless the key
// tables of the editor window behind the message (menu mode 1) or of the active one (mode 2)
// bind them to a command of their own; "key-not-defined" counts as not bound. Dragging a scroll
// bar's slider scrolls the editor window behind the message at every step, and the window's
// bars are not set from the view while the slider is held.
class EditorInputTarget : public InputTarget {
  public:
    EditorInputTarget(InputDispatchHost* host, winsys::Hwnd window)
        : host_(host), window_(window) {}
    int32_t MenuKeyBound(int32_t code, int32_t menu_mode) override {
        WindowRecord* object = menu_mode == kMenuModeOwn ? host_->ObjectFromHwnd(window_)
                                                         : host_->ActiveEditorWindow();
        if (object == nullptr) return -1;
        int32_t command = 0;
        WindowRecord* holder = nullptr;
        if (host_->FindEventHandler(object, code, &command, &holder) != 0) return 0;
        return command != 0 && command != host_->KeyNotDefinedCommand() ? 1 : 0;
    }
    void SetScrollTracking(bool on) override {
        if (EditScreen* screen = Screen()) screen->scroll_tracking = on ? 1 : 0;
    }
    void ScrollVertically(int32_t position) override {
        if (Screen() != nullptr) ScrollEditWindowVertically(host_->ObjectFromHwnd(window_), position);
    }
    void ScrollHorizontally(int32_t position) override {
        if (Screen() != nullptr)
            ScrollEditWindowHorizontally(host_->ObjectFromHwnd(window_), position);
    }
    void EndScroll() override {
        if (Screen() != nullptr) EndScrollEditWindow(host_->ObjectFromHwnd(window_));
    }

  private:
    // The screen of the editor window behind the message, null for any other window.
    EditScreen* Screen() {
        WindowRecord* object = host_->ObjectFromHwnd(window_);
        return object != nullptr && object->current_view != nullptr ? object->edit_screen : nullptr;
    }

    InputDispatchHost* host_;
    winsys::Hwnd window_;
};

}  // namespace

int32_t EngineInputDispatch::TranslateInput(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                            winsys::MParam mp2, int32_t menu_mode) {
    const bool alt_opens_menu = QueryDefaultOption(kAltOpensMenuOption) != 0;
    EditorInputTarget target(this, window);
    if (msg != winsys::WM_CHAR) {
        return TranslateInputMessage(FrontEndInput(), window, msg, mp1, mp2, kNormalCall,
                                     alt_opens_menu, kNoMenuAccess, &target);
    }
    return TranslateInputMessage(FrontEndInput(), window, msg, mp1, mp2, kNormalCall,
                                 alt_opens_menu, menu_mode, &target);
}

KeyEvent TranslatedKeyEvent() {
    const LastEvent& last = FrontEndInput().last;
    KeyEvent event;
    event.code = last.code;
    event.character = EventCodeToChar(last.code);
    event.repeat = last.repeat > 0 ? last.repeat : 1;
    if (last.argument_valid) {
        event.arguments[0] = last.argument;
        event.argument_count = 1;
    }
    return event;
}

KeyEvent EngineInputDispatch::CurrentEvent() {
    return TranslatedKeyEvent();
}

WindowRecord* EngineInputDispatch::ObjectFromHwnd(winsys::Hwnd window) {
    return WindowObjectFromHwnd(window);
}

void EngineInputDispatch::RecordKeystroke(int32_t code) {
    engine::RecordKeystroke(code);
}

winsys::MResult EngineInputDispatch::CommonControlProc(winsys::WindowProc previous,
                                                       winsys::Hwnd window, uint32_t msg,
                                                       winsys::MParam mp1, winsys::MParam mp2) {
    return previous ? previous(window, msg, mp1, mp2) : DefaultWindowProc(window, msg, mp1, mp2);
}

void EngineInputDispatch::SetWindowObjectId(winsys::Hwnd window, int32_t id) {
    SetWindowWord32(window, g_window_words.object_offset, uint32_t(id));
}

InputDispatchHost* SetInputDispatchHost(InputDispatchHost* host) {
    InputDispatchHost* previous = Installed();
    Installed() = host;
    return previous;
}

InputDispatchHost* InputDispatch() {
    return Installed();
}

int32_t DispatchInputEvent(winsys::Hwnd window) {
    InputDispatchHost* host = Installed();
    if (!host) return 0;
    WindowRecord* object = host->ObjectFromHwnd(window);
    const KeyEvent event = host->CurrentEvent();
    host->RecordKeystroke(event.code);
    int32_t command = 0;
    WindowRecord* holder = nullptr;
    const int32_t status = LookUpCommand(host, object, event, &command, &holder);
    if (status < 0) return status;
    if (command == 0 && !TypesItself(holder, event)) return 1;
    return host->ExecuteKeyCommand(holder, event, command, !IsQuietEvent(event.code));
}

winsys::MResult NXGUICMDLINEEVENTS(winsys::WindowProc previous, winsys::Hwnd window, uint32_t msg,
                                   winsys::MParam mp1, winsys::MParam mp2) {
    InputDispatchHost* host = Installed();
    if (!host) return previous ? previous(window, msg, mp1, mp2) : 0;
    const int32_t answer = host->TranslateInput(window, msg, mp1, mp2, kMenuModeActiveChild);
    if (answer == 0) return 0;
    WindowRecord* object = host->ObjectFromHwnd(window);
    if (answer == 1) {
        const KeyEvent event = host->CurrentEvent();
        int32_t command = 0;
        WindowRecord* holder = object;
        if (host->FindCommandLineHandler(object, event.code, &command, &holder) < 0) return 0;
        if (!holder) holder = object;
        if (CommandLineTakesEvent(host, event.code, command)) {
            CommandLineDefault(host, event.code, previous, window, msg, mp1, mp2);
            return 0;
        }
        if (command == 0) {
            if (IsQuietEvent(event.code)) return 0;
            command = StageKeyNotDefined(host);
        }
        // Commands that do not run on the command line itself go to the editor window.
        WindowRecord* target = holder;
        if (RunsInEditor(host, command) || !target) {
            if (WindowRecord* editor = host->ActiveEditorWindow()) target = editor;
        }
        if (target) host->ExecuteKeyCommand(target, event, command, true);
        return 0;
    }
    switch (msg) {
    case winsys::WM_CREATE:
        host->SetWindowObjectId(window, 0);
        break;
    case winsys::WM_CHAR: {
        const uint16_t flags = uint16_t(mp1 & 0xFFFF);
        const bool f10 = (flags & winsys::KC_VIRTUALKEY) && winsys::HighWord(mp2) == winsys::VK_F10;
        if (!object || (object == host->CommandLineObject() && f10))
            return host->MainClientDefault(msg, mp1, mp2);
        break;
    }
    case WM_FONT_CHANGED:
        // The control's client re-reads its font once; the command line's own font change
        // must not come back here.
        if (object && !FontUpdateRunning()) {
            FontUpdateRunning() = true;
            winsys::SendMsg(object->client_handle, WM_SET_CONTROL_FONT, 0, 1);
            FontUpdateRunning() = false;
        }
        return 0;
    default:
        break;
    }
    return host->CommonControlProc(previous, window, msg, mp1, mp2);
}

winsys::MResult NXGUIHOOKEDCLIENTMESSAGE(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1,
                                         winsys::MParam mp2) {
    InputDispatchHost* host = Installed();
    if (!host) return 0;
    const int32_t answer = host->TranslateInput(window, msg, mp1, mp2, kMenuModeActiveChild);
    if (answer == 0) return 1;
    if (answer == 2) return 0;
    const winsys::Hwnd client = host->ActiveEditorClient();
    if (!client) return 1;
    DispatchInputEvent(client);
    return 0;
}

void AttachTopForKey(WindowRecord* window, int32_t command) {
    if (window == nullptr || !IsTopDetached(window->current_view)) return;
    if (command != 0) {
        const uint32_t flags = Macros().CommandFlags(command);
        if (!(flags & kCommandNeedsEditor) || (flags & kCommandKeepsCursorRow)) return;
    }
    UpdateCursorRow(window);
}

// ---- The program's host

int32_t EngineInputDispatch::FindEventHandler(WindowRecord* object, int32_t code,
                                              int32_t* command, WindowRecord** holder) {
    if (object != nullptr && InstalledObjectEventLookup() != nullptr)
        return LookUpInObjectModel(object, code, command, holder);
    return LookUp(object, object, code, command, holder);
}

int32_t EngineInputDispatch::FindCommandLineHandler(WindowRecord* object, int32_t code,
                                                    int32_t* command, WindowRecord** holder) {
    // The command line's object looks its keys up in the active editor window's tables itself;
    // a command line without one uses that window's buffer directly.
    if (object != nullptr && object == CommandLineObject() &&
        InstalledObjectEventLookup() != nullptr)
        return LookUpInObjectModel(object, code, command, holder);
    return LookUp(object, ActiveEditorWindow(), code, command, holder);
}

int32_t EngineInputDispatch::LookUpInObjectModel(WindowRecord* object, int32_t code,
                                                 int32_t* command, WindowRecord** holder) {
    ObjectEventQuery query;
    query.code = code;
    const int32_t status = LookUpObjectEvent(*in_, object, query, command, holder);
    if (status < 0) return status;
    if (status > 0) *command = 0;  // not bound: the dispatch decides what an unbound event does
    if (*holder == nullptr) *holder = object;
    return 0;
}

int32_t EngineInputDispatch::LookUp(WindowRecord* object, WindowRecord* tables, int32_t code,
                                    int32_t* command, WindowRecord** holder) {
    int32_t object_id = object ? object->id : 0;
    int32_t status =
        in_->commands->FindEventHandler(object ? object->id : 0, code, command, &object_id);
    if (status < 0) return status;
    *holder = object_id > 0 && IsWindowIdValid(object_id) ? WindowRecordByHandle(object_id)
                                                          : object;
    if (*command != 0 || !tables || !tables->current_view) return 0;
    // An editor window's own tables: its buffer's mode table over "default-keys", looked up
    // with the window current.
    WindowRecord* previous = CurrentWindow();
    SetCurrentWindow(tables);
    status = Macros().FindEventHandler(code, 1, command);
    SetCurrentWindow(previous);
    *holder = object;
    return status < 0 ? status : 0;
}

int32_t EngineInputDispatch::KeyNotDefinedCommand() {
    return in_->key_not_defined;
}

void EngineInputDispatch::StageLastCommand(int32_t command) {
    engine::StageLastCommand(*in_, command, 0);
}

int32_t EngineInputDispatch::ExecuteKeyCommand(WindowRecord* window, const KeyEvent& event,
                                               int32_t command, bool key) {
    AttachTopForKey(window, command);
    return engine::ExecuteKeyCommand(window, event, command, key);
}

bool EngineInputDispatch::IsCommand(int32_t index) {
    const NameEntry* entry = GetNameEntry(in_->names, index);
    return entry && (entry->kind & kNameCommand);
}

uint32_t EngineInputDispatch::CommandFlags(int32_t index) {
    return uint32_t(GetCommandFlags(*in_, index));
}

WindowRecord* EditorWindowForKeys() {
    if (WindowRecord* active = FindWindowByHandle(ActiveEditorFrame())) return active;
    // An editor window that has no frame of its own yet is still the one the keys serve: the
    // MDI frame object's, else the current window when it shows text (before the main frame
    // exists, the first files open in the system window).
    if (WindowRecord* frame = MdiFrameObject(); frame && frame->first_child &&
                                                 frame->first_child->current_view)
        return frame->first_child;
    WindowRecord* current = CurrentWindow();
    return current && current->current_view ? current : nullptr;
}

WindowRecord* EngineInputDispatch::ActiveEditorWindow() {
    return EditorWindowForKeys();
}

winsys::Hwnd EngineInputDispatch::ActiveEditorClient() {
    const winsys::Hwnd frame = ActiveEditorFrame();
    return frame ? winsys::WindowFromId(frame, winsys::FID_CLIENT) : 0;
}

WindowRecord* EngineInputDispatch::CommandLineObject() {
    return CommandLineRecord();
}

winsys::MResult EngineInputDispatch::MainClientDefault(uint32_t msg, winsys::MParam mp1,
                                                       winsys::MParam mp2) {
    return desktop::MainClientMdiDefault(MainFrameClient(), msg, mp1, mp2);
}

bool EngineInputDispatch::CommandLineKey(int32_t code) {
    using namespace event_codes;
    switch (code - kSpecialPlain) {
    case kEnter: RunCommandLine(); return true;
    case kEsc: LeaveCommandLine(); return true;
    case kUp:
    case kDown: {
        CommandRetrieveList& list = TheRetrieveList();
        const std::string* line = code - kSpecialPlain == kUp ? list.Previous() : list.Next();
        if (line) SetCmdLineText(*line, -1, -1);
        return true;
    }
    default: return false;
    }
}

void EngineInputDispatch::RunCommandLine() {
    const WindowRecord* editor = ActiveEditorWindow();
    // The text is read before the focus moves: the field keeps it while hidden.
    const std::string text = GetCmdLineText();
    LeaveCommandLine();
    if (text.empty()) return;
    BeginUserOperation();
    ApiInterpreterScope scope(*in_);
    NXEXECUTE(editor ? editor->id : 0, nullptr, nullptr);
    in_->commands->RefreshScreen(0);
}

void EngineInputDispatch::LeaveCommandLine() {
    if (const winsys::Hwnd client = ActiveEditorClient()) {
        SetFocusWindow(client);
    } else if (ActiveEditorWindow()) {
        SetFocusWindow(MainFrameClient());  // the main client hands keys to that window
    } else {
        FocusStatusLine();
    }
}

}  // namespace desktop
