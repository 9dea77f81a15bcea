// The dispatch of the common control procedure: scroll-bar notifications first, then the input
// translation and the routing of events, then the message table.
#include "desktop/controls/common_control_proc.h"

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/common_control_proc_internal.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/input/input_translation.h"
#include "desktop/frontend/input/mouse_pointer.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/forms/event_routing.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/object_roles.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "engine/editing/keys/key_dispatch.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

// Carries a control or form message from the window system to macro code or to the next window
// procedure. A scroll message naming a child bar object ends in that bar's value and events. Other
// messages are translated first, and one that yields an input event is looked up in the object's
// event tables before the message table sees it. Macro code can destroy the object, so the entry
// procedure keeps its id across routing and finds the record again. Interpreter, command runner,
// hooks and state flags are file-wide globals, installed or changed through the accessors near the
// end.
constexpr int32_t kEditorStyle = 3;
constexpr int32_t kOnClose = 65937;
constexpr int32_t kOnChange = 65940;
constexpr int32_t kOnSbEndScroll = 65960;
constexpr int32_t kOnScroll = 65972;
constexpr int32_t kOnChange2 = 65973;
constexpr int32_t kErrRecursionTooDeep = -3010;
constexpr int32_t kCommandFlags = 608;
constexpr int32_t kAltOpensMenuOption = 14;

ControlProcState g_state;
ControlProcServices g_hooks;

// Default runner: it hands over the key event of the latest translation together with the command
// and asks for a screen refresh.
int32_t RunControlCommand(WindowRecord* target, int32_t command) {
    return ExecuteControlKeyCommand(target, TranslatedKeyEvent(), command, true);
}

// What runs the controls' commands: the interpreter installed (null: the utility interpreter
// runs them) and the runner of bound key commands (never null: the control key command unless
// another is installed).
struct ControlCommands {
    Interpreter* interpreter = nullptr;
    ControlCommandRunner runner = &RunControlCommand;
};
ControlCommands g_commands;

// The key that opens a form's or an editor control's menu goes to the window system unless the
// object's tables bind it. Other controls have no menu of their own: for them the key counts as
// bound, so it reaches their tables, their form's and the dialog manager (the forms' mnemonics).
class ObjectInputTarget : public InputTarget {
  public:
    explicit ObjectInputTarget(WindowRecord* object) : object_(object) {}
    // Answers -1 when there is no interpreter or object to ask, 1 when the key counts as bound,
    // and 0 when it may go to the window system. An editor control owns a menu only while it has a
    // current view; without one it is treated like the other controls.
    int32_t MenuKeyBound(int32_t code, int32_t) override {
        Interpreter* in = ControlInterpreter();
        if (in == nullptr || object_ == nullptr) return -1;
        const bool menu_owner = object_->object_type == kTypeForm ||
                                (object_->object_type == kTypeEditorControl &&
                                 object_->current_view != nullptr);
        if (!menu_owner) return 1;
        return ObjectBindsEvent(object_, code) ? 1 : 0;
    }
    // A control has no editor screen whose slider is dragged: its scroll bars are objects of
    // their own, whose notifications ScrollBarNotification takes before the translation.
    void SetScrollTracking(bool) override {}
    void ScrollVertically(int32_t) override {}
    void ScrollHorizontally(int32_t) override {}
    void EndScroll() override {}

  private:
    WindowRecord* object_;
};

// Scroll-bar object notifications (the bar's owner receives them): value changes and events.
winsys::MResult ScrollBarNotification(WindowRecord* bar, winsys::MParam mp2) {
    InputState& input = FrontEndInput();
    input.scroll_event = true;
    input.last.argument_valid = 0;
    // The wanted value starts from the current one and is clamped below. With value 95, large
    // change 10 and maximum 100, a page down wants 105 and stores 100; a second page down again
    // ends at 100, equals the value, and raises nothing.
    const int32_t value = Property(bar, kPropValue);
    int32_t wanted = value;
    const uint16_t command = winsys::HighWord(mp2);
    switch (command) {
    case winsys::SB_LINEUP: wanted = value - Property(bar, kPropSmallChange); break;
    case winsys::SB_LINEDOWN: wanted = value + Property(bar, kPropSmallChange); break;
    case winsys::SB_PAGEUP: wanted = value - Property(bar, kPropLargeChange); break;
    case winsys::SB_PAGEDOWN: wanted = value + Property(bar, kPropLargeChange); break;
    // While the slider is dragged, the value follows it and only the scroll event is raised. The
    // early return keeps the change event back until the final position arrives.
    case winsys::SB_SLIDERTRACK:
        SetPropertyField(bar->property_words, kPropValue, winsys::LowWord(mp2));
        SetObjectScrollPos(bar, winsys::LowWord(mp2), 0);
        RaiseControlEvent(bar->id, kOnScroll, false);
        return 0;
    case winsys::SB_SLIDERPOSITION: wanted = winsys::LowWord(mp2); break;
    case winsys::SB_ENDSCROLL:
        RaiseControlEvent(bar->id, kOnSbEndScroll, false);
        return 0;
    default:
        return 0;
    }
    wanted = ClampScrollValue(wanted, Property(bar, kPropMinimum), Property(bar, kPropMaximum));
    // The final slider position goes through even when nothing differs, because tracking has
    // already stored that value. With the comparison alone, a drag would end without a change
    // event.
    if (wanted != value || command == winsys::SB_SLIDERPOSITION) {
        // Value and slider are set before the event so that a handler reads the new value. The
        // event comes last because it may destroy the bar, which is not touched afterwards.
        SetPropertyField(bar->property_words, kPropValue, uint32_t(wanted));
        SetObjectScrollPos(bar, wanted, 0);
        RaiseControlEvent(bar->id, kOnChange, true);
    }
    return 0;
}

// A WM_VSCROLL or WM_HSCROLL from a child scroll-bar object (not the window's own bars).
WindowRecord* ScrollBarChild(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1) {
    if (msg != winsys::WM_VSCROLL && msg != winsys::WM_HSCROLL) return nullptr;
    const uint16_t id = winsys::LowWord(mp1);
    if (id == winsys::FID_HORZSCROLL || id == winsys::FID_VERTSCROLL) return nullptr;
    const winsys::Hwnd child = winsys::WindowFromId(hwnd, id);
    // A child window without an object record also gives null, so its scroll message takes the
    // ordinary path of the parent window.
    return child != 0 ? WindowObjectFromHwnd(child) : nullptr;
}

bool IsButtonDown(uint32_t msg) {
    // Double clicks and button releases do not count, so they never move the focus in the routing
    // below.
    return msg == winsys::WM_BUTTON1DOWN || msg == winsys::WM_BUTTON2DOWN ||
           msg == winsys::WM_BUTTON3DOWN;
}

// Looks the event up for the object and runs what is bound. True when the message is consumed.
bool RunBoundCommand(WindowRecord* object) {
    Interpreter* in = ControlInterpreter();
    if (in == nullptr) return false;
    ObjectEventQuery query;
    query.code = FrontEndInput().last.code;
    int32_t command = 0;
    WindowRecord* target = object;
    const int32_t status = FindEventHandler(*in, object, query, &command, &target);
    // A failed lookup consumes the message, so the control's own handling does not run after an
    // error. A positive status or command 0 means that nothing is bound, and the message goes on
    // to the table.
    if (status < 0) return true;
    if (status != 0 || command == 0) return false;
    // The lookup may have changed the target to another object that holds the binding, and the
    // command runs there. The command may destroy either object, so neither is used after this
    // call.
    g_commands.runner(target != nullptr ? target : object, command);
    return true;
}

// Routes the translated event of the message; true when routing consumed it.
bool RouteInputEvent(winsys::Hwnd hwnd, uint32_t msg, WindowRecord* object) {
    WindowRecord* target = object;
    WindowRecord* combo = object->object_type == kTypeCombo ? object : ComboOfPart(object);
    if (combo != nullptr) {
        // The combo box notes which object the input came to: its own id, or that of the part that
        // was hit. In design mode the parts stop being targets of their own and the combo box as a
        // whole receives the event.
        combo->combo_last_input = object->id;
        if (object->design_mode) target = combo;
    }
    if (winsys::IsMouseMessage(msg)) {
        const int32_t capture = MacroCaptureObjectId();
        const ClickRecord& click = FrontEndInput().click;
        WindowRecord* child = nullptr;
        // A mouse capture set by a macro takes precedence over whatever lies under the pointer.
        // The id is checked first because the capturing object may have been destroyed meanwhile;
        // in that case the child under the point is tried as usual.
        if (capture != 0 && IsWindowIdValid(capture)) {
            target = WindowRecordByHandle(capture);
        } else if (g_hooks.find_child_at_point != nullptr &&
                   (child = g_hooks.find_child_at_point(target, click.x, click.y)) != nullptr) {
            target = child;
        } else if (target->object_type == kTypeForm && target->design_mode && IsButtonDown(msg) &&
                   winsys::QueryFocus() != hwnd) {
            // Setting the focus sends focus messages at once, and their handling can replace the
            // last event. Saving and restoring it makes the lookup below use the code of this
            // click.
            const LastEvent saved = FrontEndInput().last;
            winsys::SetFocus(hwnd);
            FrontEndInput().last = saved;
        }
    }
    // An editor-style list with a view, outside design mode, gets the event through the editor's
    // own dispatch instead of a table lookup here. The message then always counts as consumed.
    if (!target->design_mode && target->current_view != nullptr &&
        Property(target, kPropListStyle) == kEditorStyle) {
        DispatchInputEvent(hwnd);
        return true;
    }
    return RunBoundCommand(target);
}

winsys::MResult HandleCommand(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                              winsys::MParam mp1, winsys::MParam mp2) {
    // A push button's command is rewritten as a control notification with code 1 and the child's
    // window handle. The message ends here even when no interpreter, child or hook is there to
    // take it.
    if (winsys::LowWord(mp2) == winsys::CMDSRC_PUSHBUTTON) {
        const uint16_t id = winsys::LowWord(mp1);
        const winsys::Hwnd child = winsys::WindowFromId(hwnd, id);
        if (Interpreter* in = ControlInterpreter();
            in != nullptr && child != 0 && g_hooks.control_notification != nullptr) {
            g_hooks.control_notification(*in, hwnd, winsys::MakeParam(id, 1),
                                         winsys::MParam(child));
        }
        return 0;
    }
    // While a pop-up menu runs for this window, the chosen item belongs to the utility window and
    // must not be looked up among the object's own menu items.
    if (g_state.popup_active && g_state.popup_owner == hwnd) {
        return UtilWindowProc(UtilityWindow(), winsys::WM_COMMAND, mp1, mp2);
    }
    char command[512] = {};
    Interpreter* in = ControlInterpreter();
    if (in != nullptr && g_hooks.menu_item_command != nullptr &&
        g_hooks.menu_item_command(object, winsys::LowWord(mp1), command, sizeof command) &&
        command[0] != 0) {
        // A form's menu command runs in the form itself. For other objects it runs in the first
        // child of the MDI frame; without a frame or child the id stays 0 and nothing is run.
        int32_t where = object->id;
        if (object->object_type != kTypeForm) {
            WindowRecord* frame = MdiFrameObject();
            where = frame != nullptr && frame->first_child != nullptr ? frame->first_child->id : 0;
        }
        if (where != 0) ExecuteCommandInWindow(*in, where, command, kCommandFlags, true);
    }
    (void)next;
    return 0;
}

winsys::MResult HandleChar(winsys::WindowProc next, winsys::Hwnd hwnd, WindowRecord* object,
                           winsys::MParam mp1, winsys::MParam mp2) {
    const uint16_t flags = winsys::LowWord(mp1);
    // For a virtual key, the key code is in the high word of the second parameter and the
    // character in the low word. In design mode F10 is the one key passed on; everything else is
    // swallowed, so that typing does not operate the control.
    const bool f10 = (flags & winsys::KC_VIRTUALKEY) && winsys::HighWord(mp2) == winsys::VK_F10;
    if (object->design_mode) return f10 ? PassOn(next, hwnd, winsys::WM_CHAR, mp1, mp2) : 0;
    const bool space = (flags & winsys::KC_CHAR) && winsys::LowWord(mp2) == ' ';
    const auto down = [](uint16_t vk) { return (winsys::GetKeyState(vk) & winsys::kKeyDown) != 0; };
    // A space typed with F10, Ctrl or Shift held does not reach the next procedure, so a control
    // that acts on a plain space does not act on these combinations.
    if (space && (down(winsys::VK_F10) || down(winsys::VK_CTRL) || down(winsys::VK_SHIFT)))
        return 0;
    return PassOn(next, hwnd, winsys::WM_CHAR, mp1, mp2);
}

winsys::MResult FitToFontHeight(winsys::Hwnd hwnd, winsys::MParam mp2) {
    // The second parameter carries the record to fit, or zero for the object of the receiving
    // window. A sender that passes a record must keep it alive until the message returns.
    auto* object = reinterpret_cast<WindowRecord*>(mp2);
    if (object == nullptr) object = WindowObjectFromHwnd(hwnd);
    if (object == nullptr || g_hooks.auto_size_height == nullptr) return 0;
    // The command line is fitted whatever its property says; other objects need automatic sizing
    // switched on.
    if (!IsCommandLineObject(object) && Property(object, kPropAutoSize) == 0) return 0;
    const winsys::Hwnd frame = object->frame_handle != 0 ? object->frame_handle : hwnd;
    winsys::WindowPos pos;
    if (!winsys::QueryWindowPos(frame, &pos)) return 0;
    // The flag is remembered because a resize made by the program should not by itself leave the
    // object marked as changed.
    const uint8_t modified = object->modified;
    const int32_t height = g_hooks.auto_size_height(object);
    // Same left, top and width in the parent (bottom-up: the top stays where it was).
    const int32_t top = pos.y + pos.cy;
    // The y coordinate names the bottom edge, so it must move when the height changes. With y 100
    // and height 20 the top is at 120; a new height of 26 gives y 94, and the top remains at 120.
    winsys::SetWindowPos(frame, 0, pos.x, top - height, pos.cx, height,
                         winsys::SWP_MOVE | winsys::SWP_SIZE);
    winsys::InvalidateRect(frame, nullptr, true);
    if (IsWindowIdValid(object->id) && WindowRecordByHandle(object->id) == object) {
        object->modified = modified;
    }
    return 0;
}

winsys::MResult DeferredOnEvent(WindowRecord* object, winsys::MParam mp2) {
    if (g_state.change_events_off) return 0;
    // The depth is tested before it is raised, so entries at depths 0 to 20 run, which is 21
    // nested levels; the next one reports the error instead. This stops a change handler that
    // keeps changing its own object.
    if (g_state.deferred_change_depth > kMaxDeferredChangeDepth) {
        if (Interpreter* in = ControlInterpreter()) in->ReportMacroError(kErrRecursionTooDeep);
        return 0;
    }
    ++g_state.deferred_change_depth;
    // Only the change event is raised from here; any other code is answered with 0. An object
    // belonging to a combo box raises the second change event in place of the first.
    if (int32_t(mp2) == kOnChange) {
        RaiseControlEvent(object->id, ComboOfPart(object) != nullptr ? kOnChange2 : kOnChange,
                         false);
    }
    // Lowered only after the event returns, so changes made by the handler count as nested. Each
    // path that raises the depth must lower it again, or later events would run into the limit.
    --g_state.deferred_change_depth;
    return 0;
}

winsys::MResult MessageTable(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg,
                             winsys::MParam mp1, winsys::MParam mp2, WindowRecord* object) {
    Interpreter* in = ControlInterpreter();
    switch (msg) {
    case winsys::WM_DESTROY:
        // Only the client window's destruction clears the form's handles, so that the record,
        // which outlives this message, no longer names windows that are gone.
        if (object->object_type == kTypeForm && object->client_handle == hwnd) {
            object->frame_handle = 0;
            object->client_handle = 0;
        }
        return PassOn(next, hwnd, msg, mp1, mp2);
    case winsys::WM_MOVE:
        if (g_state.program_sets_geometry) return 0;
        if (in != nullptr) HandleObjectMove(*in, hwnd);
        return PassOn(next, hwnd, msg, mp1, mp2);
    case winsys::WM_SIZE:
        // Unlike a move, which is dropped while the program sets the geometry, a resize is still
        // handled so that the object adapts to its new size. The depth counter lets other layers
        // see that it is nested in such a change, and the next procedure does not get the message.
        if (g_state.program_sets_geometry) {
            ++g_state.resize_depth;
            if (in != nullptr) HandleObjectResize(*in, hwnd);
            --g_state.resize_depth;
            return 0;
        }
        if (in != nullptr) HandleObjectResize(*in, hwnd);
        if (mp1 == 0 && mp2 == 0) return 0;
        return PassOn(next, hwnd, msg, mp1, mp2);
    case winsys::WM_COMMAND:
        return HandleCommand(next, hwnd, object, mp1, mp2);
    case winsys::WM_PAINT:
        return PaintControl(next, hwnd, object, mp1, mp2);
    case winsys::WM_CLOSE:
        // Closing only raises the event and is not passed on, so the window stays open unless the
        // handler closes it.
        RaiseControlEvent(object->id, kOnClose, true);
        return 0;
    case winsys::WM_CONTROL:
        if (in != nullptr && g_hooks.control_notification != nullptr) {
            g_hooks.control_notification(*in, hwnd, mp1, mp2);
        }
        return 0;
    case winsys::WM_MENUSELECT:
    case WM_DESTROY_MENU:
        return UtilWindowProc(UtilityWindow(), msg, mp1, mp2);
    case winsys::WM_BUTTON1DOWN:
    case winsys::WM_BUTTON1UP:
    case winsys::WM_BUTTON1DBLCLK:
        // In design mode the next procedure does not see the first button, so clicking a control
        // there does not operate it.
        return object->design_mode ? 0 : PassOn(next, hwnd, msg, mp1, mp2);
    case winsys::WM_CHAR:
        return HandleChar(next, hwnd, object, mp1, mp2);
    case WM_FOCUS_LOST:
        return FocusLost(next, hwnd, object, mp1, mp2);
    case WM_FOCUS_GAINED:
        return FocusGained(next, hwnd, object, mp1, mp2);
    case WM_HIT_TEST:
        // In design mode a control answers the hit test itself, without asking the next procedure.
        // Forms and MDI editors keep the normal answer.
        if (object->design_mode && object->object_type != kTypeForm &&
            object->object_type != kTypeMdiEditor) {
            return 1;
        }
        return PassOn(next, hwnd, msg, mp1, mp2);
    case WM_MOUSE_ACTIVATE:
        return MouseActivation(next, hwnd, object, mp1, mp2);
    case WM_SET_POINTER:
        return SetControlPointer(next, hwnd, object, mp1, mp2);
    case WM_FIT_FONT_HEIGHT:
        return FitToFontHeight(hwnd, mp2);
    case WM_DEFERRED_ON_EVENT:
        return DeferredOnEvent(object, mp2);
    case WM_POPUP_CLOSED:
        // From here on, menu commands for the owner window are again looked up among the object's
        // own items.
        g_state.popup_active = false;
        return 0;
    default:
        return PassOn(next, hwnd, msg, mp1, mp2);
    }
}

}  // namespace

ControlProcState& ControlProcGlobals() {
    return g_state;
}

ControlProcServices& ControlProcHooks() {
    return g_hooks;
}

ControlCommandRunner SetControlCommandRunner(ControlCommandRunner runner) {
    // The previous runner is returned so that a caller can put it back later. Passing null
    // restores the default, which keeps the pointer callable without a check.
    const ControlCommandRunner previous = g_commands.runner;
    g_commands.runner = runner != nullptr ? runner : &RunControlCommand;
    return previous;
}

void SetControlInterpreter(Interpreter* in) {
    // The pointer is stored without taking ownership, so the interpreter must stay alive until
    // another one or null is set. Null brings back the utility interpreter.
    g_commands.interpreter = in;
}

Interpreter* ControlInterpreter() {
    return g_commands.interpreter != nullptr ? g_commands.interpreter : UtilityInterpreter();
}

bool ObjectBindsEvent(WindowRecord* object, int32_t code) {
    Interpreter* in = ControlInterpreter();
    if (in == nullptr) return false;
    // The lookup can alter the live last-index registers. Restoring them makes this a pure
    // question, whose asking a running macro cannot notice.
    const LastIndexRegisters saved = in->last_index->live;
    ObjectEventQuery query;
    query.code = code;
    int32_t command = 0;
    WindowRecord* target = object;
    const int32_t status = FindEventHandler(*in, object, query, &command, &target);
    in->last_index->live = saved;
    // A failed lookup counts as not bound here, whereas running a bound command treats the same
    // failure as consuming the message.
    return status == 0 && command != 0;
}

winsys::MResult PassOn(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                       winsys::MParam mp2) {
    return next != nullptr ? next(hwnd, msg, mp1, mp2) : 0;
}

WindowRecord* ObjectIfAlive(int32_t id) {
    return IsWindowIdValid(id) ? WindowRecordByHandle(id) : nullptr;
}

void RaiseControlEvent(int32_t id, int32_t code, bool refresh) {
    // Without an interpreter the event is silently dropped. Callers pass an id and not a record,
    // and must find the object again by that id if they need it afterwards.
    if (Interpreter* in = ControlInterpreter()) CallEventCommand(*in, id, code, refresh, 0, nullptr);
}

int32_t ClampScrollValue(int32_t value, int32_t minimum, int32_t maximum) {
    // The minimum is tested first, so if the limits are reversed, a value below the minimum still
    // gives the minimum: 5 with limits 10 and 0 gives 10.
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return value;
}

winsys::MResult CommonControlWindowProc(winsys::WindowProc next, winsys::Hwnd hwnd, uint32_t msg,
                                        winsys::MParam mp1, winsys::MParam mp2) {
    // Tested before the window's own object is looked up, because the message arrives at the
    // parent while the value and events belong to the child bar.
    if (WindowRecord* bar = ScrollBarChild(hwnd, msg, mp1)) return ScrollBarNotification(bar, mp2);
    WindowRecord* object = WindowObjectFromHwnd(hwnd);
    if (object == nullptr) return PassOn(next, hwnd, msg, mp1, mp2);
    ObjectInputTarget target(object);
    const int32_t answer =
        TranslateInputMessage(FrontEndInput(), hwnd, msg, mp1, mp2, kNormalCall,
                              QueryDefaultOption(kAltOpensMenuOption) != 0, kOwnObjectMenu,
                              &target);
    if (answer == kEventReady) {
        // The id must be read before routing, since the record may no longer exist afterwards.
        // Routing that reports the message as not consumed may still have run code, for example
        // through a focus change, so the record is looked up again in that case too.
        const int32_t id = object->id;
        if (RouteInputEvent(hwnd, msg, object)) return 0;
        object = ObjectIfAlive(id);
        if (object == nullptr) return PassOn(next, hwnd, msg, mp1, mp2);
    }
    // Messages for which the translation reports no ready event come here directly, with the
    // object found at the start.
    return MessageTable(next, hwnd, msg, mp1, mp2, object);
}

winsys::WindowProc IsFocusOnEditorView() {
    // The real procedure behind the focus window is compared, not the one installed on the window,
    // so a control's wrapping procedure does not hide an editor view.
    const winsys::WindowProc proc = RealProcOf(winsys::QueryFocus());
    return IsEditorViewProcedure(proc) ? proc : nullptr;
}

void HideMousePointer() {
    winsys::SetPointer(0);
}

uint32_t RunMenuItemHelp(uint32_t item_id) {
    // An id such as 0x8001 has bit 15 set and is returned as it came, before any lookup.
    if (item_id & 0x8000) return item_id;
    WindowRecord* frame = MdiFrameObject();
    Interpreter* in = ControlInterpreter();
    char help[512] = {};
    // The tests run from left to right, so the hook is called only once a frame and an interpreter
    // are known. An empty help text counts as no help.
    if (frame == nullptr || in == nullptr || g_hooks.main_menu_item_help == nullptr ||
        !g_hooks.main_menu_item_help(item_id, help, sizeof help) || help[0] == 0) {
        return 0;
    }
    if (frame->first_child != nullptr) {
        ExecuteCommandInWindow(*in, frame->first_child->id, help, kCommandFlags, true);
    }
    return 0;
}

void ResetControlProcState() {
    // Everything returns to its defaults, including installed hooks, interpreter and command
    // runner, so whoever needs them must install them again. It must not be called while a message
    // is being handled, because the nesting counters would restart at zero.
    g_state = ControlProcState{};
    g_hooks = ControlProcServices{};
    g_commands = ControlCommands{};
}

}  // namespace desktop
