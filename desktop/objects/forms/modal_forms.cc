#include "desktop/objects/forms/modal_forms.h"

#include <string>
#include <string_view>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/objects/forms/modal_loop.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/modal_state.h"
#include "engine/editing/user_interface.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/window_close_hooks.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/installed/modal_form_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kFirstTemplateHandle = 0x10000;
constexpr uint32_t kKeepFormOnEnd = 0x2 | 0x4;  // hide the form instead of destroying it
constexpr size_t kMaxNoticeName = 256;
// Every pass of 408 takes at least one form out of its modal state; levels are 8-bit.
constexpr int32_t kMaxModalPasses = 256;

// A form that can never be modal: anything but a form, the fixed records made at start (the MDI
// frame object and the command line among them) and the editor windows of the MDI frame.
bool IsRefusedAsModal(const WindowRecord* w) {
    const WindowRecord* frame = MdiFrameObject();
    return w->object_type != kTypeForm || (w->id >= 1 && w->id <= kLastFixedObjectId) ||
           w == frame || (frame != nullptr && w->parent == frame);
}

bool StillExists(const WindowRecord* w, int32_t id) {
    return IsWindowIdValid(id) && WindowRecordByHandle(id) == w;
}

int PushModalResult(ValueMemory* vm) {
    const std::string result = ModalResult();
    return PushBytes(vm, result.data(), int32_t(result.size()));
}

// The optional result text of 429 and 408 (surplus arguments dropped first).
int PopResultText(ValueMemory* vm, int32_t argc, std::string* result) {
    for (int32_t i = 1; i < argc; ++i) PopCell(vm);
    if (argc < 1) return 0;
    const lstr* text = nullptr;
    if (int status = PopOptionalString(vm, &text); status != 0) return status;
    if (text != nullptr) result->assign(text->view());
    return 0;
}

// The owner of a modal form: its parent, or the MDI frame object's first child (0: none).
int32_t OwnerId(const WindowRecord* form) {
    if (form->parent != nullptr) return form->parent->id;
    const WindowRecord* frame = MdiFrameObject();
    return frame != nullptr && frame->first_child != nullptr ? frame->first_child->id : 0;
}

void NotifyModalState(int32_t entering, int32_t owner_id, int32_t form_id,
                      const std::string& name) {
    if (ModalNoticeHook notice = CurrentModalNoticeHook()) {
        notice(entering, owner_id, uint32_t(form_id), name.c_str());
    }
}

void EndModalState(WindowRecord* form) {
    form->modal_level = 0;
    EndModalLoop(form);
}

// A modal form that went without ending its run the usual way (destroyed from elsewhere) must
// not leave the program with every window disabled.
void RepairEnabledWindows() {
    const ModalForms modal = FindModalForms();
    if (modal.top == nullptr) {
        EnableTopLevelWindows(true, nullptr);
    } else {
        EnableObjectWindow(modal.top, true);
    }
}

// While a form runs modally the editor's main window takes no keys or clicks either, as the
// editor windows and the other forms (EnableTopLevelWindows) do not: a click there would open
// its menus under the form or bring it in front of the form. A form that no shown window owns is
// owned by the main window from then on, so that the window system keeps it in front of that
// window (on X11 it stands as a transient window of it); keys the main window had go to the form.
// The answer is the main window when this disabled it (ReleaseMainWindow enables it again),
// else 0.
winsys::Hwnd HoldMainWindow(const WindowRecord* form) {
    const winsys::Hwnd main = MainFrameWindow();
    const winsys::Hwnd frame = winsys::Hwnd(form->frame_handle);
    if (main == 0 || !winsys::IsWindow(main) || !winsys::IsWindow(frame) || frame == main) return 0;
    if (winsys::GetParent(frame) == winsys::kDesktop &&
        !winsys::IsWindowVisible(winsys::QueryWindow(frame, winsys::Relation::kOwner))) {
        winsys::SetOwner(frame, main);
    }
    if (!winsys::IsWindowEnabled(main)) return 0;  // an outer form or box holds it already
    winsys::EnableWindow(main, false);
    const winsys::Hwnd focus = winsys::QueryFocus();
    if ((focus == main || winsys::IsChild(focus, main)) && winsys::IsWindowVisible(frame)) {
        winsys::SetActiveWindow(frame);
    }
    return main;
}

void ReleaseMainWindow(winsys::Hwnd main) {
    if (main != 0 && winsys::IsWindow(main)) winsys::EnableWindow(main, true);
}

// Destroys the form as the current object; a form the destruction left standing still leaves
// its modal state, so 408 always ends.
void DestroyModalForm(WindowRecord* form) {
    const int32_t id = form->id;
    MakeWindowCurrent(form);
    DestroyCurrentWindow();
    if (StillExists(form, id) && form->modal_level != 0) EndModalState(form);
}

// ---- The close built-in's view (engine/editing/windows/window_close_hooks.h).

void FindModalFormPair(WindowRecord** top, WindowRecord** next) {
    const ModalForms modal = FindModalForms();
    *top = modal.top;
    *next = modal.next;
}

void EnableAllTopLevelWindows() {
    EnableTopLevelWindows(true, nullptr);
}

bool KeepsFormOnClose(const WindowRecord* form) {
    return (GetPropertyField(form->property_words, kPropEndOfModalRun) & kKeepFormOnEnd) != 0;
}

void HideObject(WindowRecord* object) {
    ShowObjectWindow(object, false);
}

void ActivateObject(WindowRecord* object) {
    MakeWindowCurrent(object);
    FocusObjectWindow(object);
}

}  // namespace

int ShowModalForm(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    for (int32_t i = 1; i < argc; ++i) PopCell(vm);
    int32_t id = 0;
    if (argc >= 1) {
        if (int status = PopInt(vm, &id); status != 0) return status;
    }
    if (id == 0) return PushModalResult(vm);
    if (id >= kFirstTemplateHandle) return in.ReportMacroError(kErrNeedsDisplayedObject);
    WindowRecord* form = GetWindowRecord(id);
    if (form == nullptr) return in.ReportMacroError(kErrInvalidArgument);
    if (form->modal_level != 0 || IsRefusedAsModal(form)) {
        return in.HaltMacroWithError(kErrNotAllowedOnObject);
    }
    if (in.PushInterpreterLevel() != 0) return in.ReportMacroError(kErrRecursionTooDeep);

    const int32_t owner_id = OwnerId(form);
    const std::string name(GetPropertyString(form, kPropName).substr(0, kMaxNoticeName));
    NotifyModalState(1, owner_id, id, name);
    in.SetLevelTag(kLevelKeyCommand);  // the tag of a modal loop's level
    const ModalForms below = FindModalForms();
    if (below.level == 0) {
        EnableTopLevelWindows(false, form);
    } else {
        EnableObjectWindow(below.top, false);
    }
    form->modal_level = uint8_t(below.level + 1);
    SetCurrentModalFormId(id);
    const winsys::Hwnd held_main = winsys::IsInitialized() ? HoldMainWindow(form) : 0;
    Ui().RefreshScreen();

    RunModalLoop(form);

    ReleaseMainWindow(held_main);
    RepairEnabledWindows();
    NotifyModalState(0, owner_id, id, name);
    while (in.level_count > 0 && in.GetLevelTag() != kLevelKeyCommand &&
           in.GetLevelTag() != kLevelDllCallback) {
        in.PopInterpreterLevel();
    }
    in.PopInterpreterLevel();  // the loop's own level
    const bool halted = in.frames.depth <= in.base_depth;
    return halted ? 0 : PushModalResult(vm);
}

int EndModalForm(Interpreter& in, int32_t argc) {
    std::string result;
    if (int status = PopResultText(in.vm, argc, &result); status != 0) return status;
    WindowRecord* form = CurrentWindow();
    if (form == nullptr || form->modal_level == 0 || IsRefusedAsModal(form)) {
        return in.HaltMacroWithError(kErrInvalidArgument);
    }
    const ModalForms modal = FindModalForms();
    if (modal.top != form) return in.ReportMacroError(kErrInvalidArgument);
    if (modal.next == nullptr) EnableTopLevelWindows(true, nullptr);
    const int32_t stored = SetModalResult(result);
    EndModalState(form);
    SetCurrentModalFormId(modal.next != nullptr ? modal.next->id : 0);
    if (modal.next != nullptr) {
        ReenableModalForm(modal.next);
        MakeWindowCurrent(modal.next);
    }
    return SetRcOrReport(in.vm, stored);
}

int CloseModalForms(Interpreter& in, int32_t argc) {
    std::string result;
    if (int status = PopResultText(in.vm, argc, &result); status != 0) return status;
    const int32_t stored = SetModalResult(result);
    EnableTopLevelWindows(true, nullptr);
    WindowRecord* remembered = CurrentWindow();
    const int32_t remembered_id = remembered != nullptr ? remembered->id : 0;
    for (int32_t pass = 0; pass < kMaxModalPasses; ++pass) {
        const ModalForms modal = FindModalForms();
        if (modal.top == nullptr) break;
        WindowRecord* next = modal.next;
        const int32_t next_id = next != nullptr ? next->id : 0;
        DestroyModalForm(modal.top);
        if (next != nullptr && StillExists(next, next_id)) DestroyModalForm(next);
    }
    SetCurrentModalFormId(0);
    if (remembered != nullptr && StillExists(remembered, remembered_id)) {
        MakeWindowCurrent(remembered);
    }
    return SetRcOrReport(in.vm, stored);
}

void ReenableModalForm(WindowRecord* form) {
    if (GetPropertyField(form->property_words, kPropVisible) == 0) {
        ShowObjectWindow(form, true);
    }
    EnableObjectWindow(form, true);
}

void InstallModalForms() {
    ModalFormBuiltins builtins;
    builtins.show_modal = &ShowModalForm;
    builtins.end_modal = &EndModalForm;
    builtins.close_all_modal = &CloseModalForms;
    SetModalFormBuiltins(builtins);

    WindowCloseHooks hooks;
    hooks.find_modal_forms = &FindModalFormPair;
    hooks.enable_top_level_windows = &EnableAllTopLevelWindows;
    hooks.reenable_modal_form = &ReenableModalForm;
    hooks.keeps_form_on_close = &KeepsFormOnClose;
    hooks.raise_destroy_events = &RaiseDestroyEvents;
    hooks.hide_object = &HideObject;
    hooks.end_modal_state = &EndModalState;
    hooks.destroy_current_window = &DestroyCurrentWindow;
    hooks.activate_object = &ActivateObject;
    SetWindowCloseHooks(hooks);

    InstallModalLoop();
}

}  // namespace desktop
