/*
 * Keeps the function pointers a host program or library hands over and decides which of them are
 * in force. NXCALLBACKSET sorts a request by type number into a window record, a buffer record,
 * the one Registry object or the interpreter's function table, while NXCALLBACKADD and
 * NXCALLBACKREMOVE reach their lists through WithList. SelectHostCallbacks resolves the
 * command-line and message-line hooks once and stores the result in the registry, so a hook set on
 * a window afterwards shows up in CurrentHooks only after another selection.
 * InstallCallbackRegistry has to run before a library is unloaded, because it connects
 * RemoveHooksInLibrary to the loader.
 */
#include "desktop/frontend/callback_registry.h"

#include <algorithm>
#include <utility>

#include "common/error_codes.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_record.h"
#include "engine/macro/exports/api_table_adapters.h"
#include "engine/macro/exports/names_api.h"
#include "engine/macro/modules/dll_loader.h"
#include "engine/macro/modules/dll_registry.h"

namespace desktop {

namespace {

constexpr int kWindowHookCount = 6;
// Buffer hook types are turned into indexes of display_hooks by subtracting the first one: type 12
// is slot 0, type 14 slot 2 and type 16 slot 4.
constexpr int kFirstBufferHook = 12;
constexpr int kLastBufferHook = 16;
constexpr int kProcedureKinds = 17;  // procedures and commands

// The first `count` entries are in use without gaps and the ones behind them are null. Adding
// writes at `count`, and both removals close the gap and clear the tail, which keeps this true.
template <typename Fn>
struct CallbackList {
    int32_t count = 0;
    Fn functions[kCallbackListSize] = {};
};

// State that belongs to no single window or buffer. `host` holds the defaults the host supplied,
// `current` the selection made from them and from window hooks; `in` is the fallback interpreter
// for prototype hooks.
struct Registry {
    KeyHook key = nullptr;
    void* line_picture_switch = nullptr;
    MessageBoxHook message_box = nullptr;
    ModalNoticeHook modal_notice = nullptr;
    void* host_value = nullptr;
    CallbackList<BufferDeletedHook> buffer_deleted;
    CallbackList<ModeSelectedHook> mode_selected;
    CurrentHostHooks current;
    HostCallbacks host;
    Interpreter* in = nullptr;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// The prototypes of the function types (registered as macro-callable functions).
const char* HookPrototype(int type) {
    // The null answer for other types is also a test: NXCALLBACKSET uses it to tell whether a type
    // registers a macro-callable function at all.
    switch (type) {
        case 6: return "int _QueryEndSession()";
        case 7: return "void _MenuAddFileHist_1(NXPSZ pszFilename)";
        case 8: return "void _MenuAddPrjHist_1(NXPSZ pszFilename)";
        case 9: return "void _on_popup_1(NXPSZ pszMenuName,int menu_handle)";
        case 10: return "void _buffer_add_1(int buf_id,NXPSZ pszBufName,int buf_flags)";
        case 11:
            return "void _buffer_renamed_1(int buf_id,NXPSZ pszOldBufName,NXPSZ pszNewBufName,"
                   "int buf_flags)";
        case 17: return "int _on_readonly_error2()";
        case 21: return "int _on_DebugBitmapClick(int wid,int NofClicks,int flags)";
        default: return nullptr;
    }
}

// The function name of a prototype: the word before the parenthesis.
std::string PrototypeName(const char* prototype) {
    const std::string_view text(prototype);
    // For "int _QueryEndSession()" the parenthesis is at 20 and the last blank before it at 3, so
    // 20 - 3 - 1 = 16 characters from position 4 give "_QueryEndSession". Searching backwards from
    // the parenthesis keeps blanks in the parameter list out of it.
    const size_t open = text.find('(');
    const size_t blank = text.rfind(' ', open);
    return std::string(text.substr(blank + 1, open - blank - 1));
}

// A function is registered under the fixed prototype; null deletes the function of that name
// instead. Registration prefers the interpreter of the library call now running and falls back to
// the remembered one, failing when there is neither.
int32_t SetPrototypeHook(int type, void* function) {
    const char* prototype = HookPrototype(type);
    if (function != nullptr) {
        Interpreter* in = CurrentApiInterpreter() ? CurrentApiInterpreter() : TheRegistry().in;
        if (in == nullptr) return kErrInvalidArgument;
        return NXLIBEXPORT(*in, prototype, nullptr, 0, function);
    }
    // Deletion works by name alone, so it does not check which function was registered. An index
    // of 0 or less counts as not found and gives 0, so clearing twice does no harm.
    const std::string name = PrototypeName(prototype);
    const int index = NXFINDINDEX(name.c_str(), kProcedureKinds);
    return index > 0 ? NXNAMEDELETE(index, 0) : 0;
}

// Windows that can hold hooks: an editor window showing a view, the MDI frame object and its
// children (the program gives each of them its command-line operations table).
bool CanHoldWindowHooks(const WindowRecord* w) {
    if (w->current_view != nullptr && w->object_type == kTypeForm) return true;
    const WindowRecord* frame = MdiFrameObject();
    return frame != nullptr && (w == frame || w->parent == frame);
}

int32_t SetWindowHook(int id, int type, void* function) {
    // The type indexes callback_hooks unchecked here; NXCALLBACKSET has already limited it to 0-5.
    WindowRecord* w = id == 0 ? CurrentWindow() : GetWindowRecord(id);
    if (w == nullptr) return 0;
    if (!CanHoldWindowHooks(w)) return kErrNotAllowedOnObject;
    w->callback_hooks[type] = function;
    return 1;
}

int32_t SetGlobalHook(int type, void* function) {
    Registry& r = TheRegistry();
    switch (type) {
        case kHookKey: r.key = reinterpret_cast<KeyHook>(function); break;
        case kHookLinePictureSwitch: r.line_picture_switch = function; break;
        case kHookMessageBox: r.message_box = reinterpret_cast<MessageBoxHook>(function); break;
        case kHookModalNotice:
            r.modal_notice = reinterpret_cast<ModalNoticeHook>(function);
            break;
        default:
            // Only kHookHostValue gets here, since NXCALLBACKSET lets through just the five global
            // types. The answer is the value itself rather than 1 or 0, and a 64-bit pointer loses
            // its upper half in it.
            r.host_value = function;
            return int32_t(reinterpret_cast<uintptr_t>(function));
    }
    return function != nullptr ? 1 : 0;
}

template <typename Fn>
int32_t AddToList(int32_t& count, Fn (&functions)[kCallbackListSize], void* function) {
    // Duplicates are not looked for: a function added twice takes two of the five places, is
    // called twice and needs two removals.
    if (count >= kCallbackListSize) return kErrNotEnoughMemory;
    functions[count++] = reinterpret_cast<Fn>(function);
    return 0;
}

template <typename Fn>
int32_t RemoveFromList(int32_t& count, Fn (&functions)[kCallbackListSize], void* function) {
    const Fn wanted = reinterpret_cast<Fn>(function);
    Fn* end = functions + count;
    Fn* found = std::find(functions, end, wanted);
    if (found == end) return kErrStringNotFound;
    // Removing A from A, B, C moves the rest down to B, C, C; the next line then drops the count
    // to 2 and clears the stale third entry. Order matters, as the lists are called in
    // registration order.
    std::move(found + 1, end, found);
    functions[--count] = nullptr;
    return 0;
}

// Removes every entry the test picks, keeping the others in order.
template <typename Fn, typename Test>
void RemoveFromListIf(int32_t& count, Fn (&functions)[kCallbackListSize], Test test) {
    Fn* end = std::remove_if(functions, functions + count,
                             [&](Fn f) { return test(reinterpret_cast<void*>(f)); });
    // remove_if leaves unspecified values behind the new end, so the tail is cleared up to the old
    // count before the count is lowered.
    std::fill(end, functions + count, nullptr);
    count = int32_t(end - functions);
}

// Applies the list operation to the list a type and id name; the registry's errors otherwise.
template <typename Op>
int32_t WithList(int id, int type, Op op) {
    Registry& r = TheRegistry();
    // The two global lists are matched first, so their `id` is ignored. The operation is a generic
    // callable because the lists hold different function types.
    if (type == kListBufferDeleted) return op(r.buffer_deleted.count, r.buffer_deleted.functions);
    if (type == kListModeSelected) return op(r.mode_selected.count, r.mode_selected.functions);
    if (type != kListLinesInserted && type != kListLinesDeleted && type != kListModifiedRange) {
        return kErrInvalidArgument;
    }
    // The id is checked before the record is fetched, so a bad id ends as an invalid handle. The
    // type was checked earlier, so an unknown type gives kErrInvalidArgument even when the id is
    // bad too.
    BufferRecord* b = IsBufferIdValid(id) ? BufferRecordByHandle(id) : nullptr;
    if (b == nullptr) return kErrInvalidObjectHandle;
    if (type == kListLinesInserted) {
        return op(b->inserted_line_callbacks.count, b->inserted_line_callbacks.functions);
    }
    if (type == kListLinesDeleted) {
        return op(b->deleted_line_callbacks.count, b->deleted_line_callbacks.functions);
    }
    return op(b->range_callback_count, b->range_callbacks);
}

// Owner 0 marks a hook as the host's own, as opposed to one found on a window.
void SelectDefaults() {
    Registry& r = TheRegistry();
    r.current = {r.host.command_line_ops, 0, r.host.set_message_line, 0,
                 r.host.get_message_line, 0};
}

// A window's hook of a type, else (for a hosted window) the MDI frame object's; the owner is
// the window whose hook it is.
void* OwnOrFrameHook(WindowRecord* w, int type, int32_t* owner) {
    *owner = w->id;
    // The window's own hook wins. The frame is asked only when the slot is empty and the window is
    // a hosted child; otherwise the result may be null with the owner still set to this window's
    // id.
    if (w->callback_hooks[type] != nullptr || !IsHostMdiChild(w)) return w->callback_hooks[type];
    WindowRecord* frame = MdiFrameObject();
    if (frame == nullptr) return nullptr;
    *owner = frame->id;
    return frame->callback_hooks[type];
}

}  // namespace

const HostCallbacks& CurrentHostCallbacks() {
    return TheRegistry().host;
}

// Selecting the defaults again replaces pointers copied from the previous host callbacks. It also
// drops a selection made for a window until SelectHostCallbacks is called for it again.
void SetHostCallbacks(const HostCallbacks& callbacks) {
    TheRegistry().host = callbacks;
    SelectDefaults();
}

int NXCALLBACKSET(int id, char type, void* function) {
    // The conversion to unsigned keeps a negative char from passing the `<` test below and
    // indexing in front of the array: -1 becomes 255, matches no type and is returned as 255.
    const int t = uint8_t(type);
    if (t < kWindowHookCount) return SetWindowHook(id, t, function);
    if (t >= kFirstBufferHook && t <= kLastBufferHook) {
        if (!IsBufferIdValid(id)) return 0;
        BufferRecordByHandle(id)->display_hooks[t - kFirstBufferHook] = function;
        return 1;
    }
    if (t == kHookKey || t == kHookLinePictureSwitch || t == kHookMessageBox ||
        t == kHookModalNotice || t == kHookHostValue) {
        return SetGlobalHook(t, function);
    }
    // This comes after the slot types; what is left is either a prototype type or unknown, and an
    // unknown number is handed back unchanged.
    if (HookPrototype(t) != nullptr) return SetPrototypeHook(t, function);
    return t;
}

int NXCALLBACKADD(int id, char type, void* function, int, int) {
    return WithList(id, uint8_t(type), [function](int32_t& count, auto& functions) {
        return AddToList(count, functions, function);
    });
}

int NXCALLBACKREMOVE(int id, char type, void* function) {
    return WithList(id, uint8_t(type), [function](int32_t& count, auto& functions) {
        return RemoveFromList(count, functions, function);
    });
}

int NXCALLBACKACTIVATE(int window_id) {
    if (window_id == 0) {
        SelectHostCallbacks(nullptr);
        return 0;
    }
    // An id without a window keeps the present selection, unlike id 0, and the caller gets 0
    // either way.
    if (WindowRecord* w = GetWindowRecord(window_id)) SelectHostCallbacks(w);
    return 0;
}

void SelectHostCallbacks(WindowRecord* w) {
    // A window that shows no view, is not a form or is hidden cannot supply hooks, so the host's
    // defaults apply.
    if (w == nullptr || w->current_view == nullptr || w->object_type != kTypeForm ||
        (w->window_flags & kWindowHidden) != 0) {
        SelectDefaults();
        return;
    }
    Registry& r = TheRegistry();
    CurrentHostHooks& c = r.current;
    // The three hooks are resolved separately and each records its own owner, so one may come from
    // the window and another from the frame.
    c.command_line = static_cast<const CommandLineOpsTable*>(
        OwnOrFrameHook(w, kHookCommandLineOps, &c.command_line_owner));
    c.set_message_line = reinterpret_cast<MessageLineSetHook>(
        OwnOrFrameHook(w, kHookSetMessageLine, &c.set_owner));
    c.get_message_line = reinterpret_cast<MessageLineGetHook>(
        OwnOrFrameHook(w, kHookGetMessageLine, &c.get_owner));
    if (!IsHostMdiChild(w)) return;  // a window no host holds has only its own hooks
    // For a hosted window the order is own hook, frame's hook, host's default. Only the
    // message-line pair has this last step; a command-line table found on neither window nor frame
    // stays null.
    if (c.set_message_line == nullptr) {
        c.set_message_line = r.host.set_message_line;
        c.set_owner = 0;
    }
    if (c.get_message_line == nullptr) {
        c.get_message_line = r.host.get_message_line;
        c.get_owner = 0;
    }
}

const CurrentHostHooks& CurrentHooks() {
    return TheRegistry().current;
}

KeyHook CurrentKeyHook() {
    return TheRegistry().key;
}

bool LinePictureSwitchSet() {
    return TheRegistry().line_picture_switch != nullptr;
}

MessageBoxHook CurrentMessageBoxHook() {
    return TheRegistry().message_box;
}

ModalNoticeHook CurrentModalNoticeHook() {
    return TheRegistry().modal_notice;
}

void* WindowHook(const WindowRecord* window, int type) {
    // The range check protects the array index, so callers may pass a type they have not checked.
    if (window == nullptr || type < 0 || type >= kWindowHookCount) return nullptr;
    return window->callback_hooks[type];
}

void CallBufferDeleteHooks(BufferRecord* buffer) {
    CallbackList<BufferDeletedHook>& list = TheRegistry().buffer_deleted;
    // A hook may make another window current, so the present one is remembered and put back after
    // the last call.
    WindowRecord* saved = CurrentWindow();
    // The count is read again before each call: a hook may remove itself.
    for (int32_t i = 0; i < list.count; ++i) list.functions[i](buffer->id);
    SetCurrentWindow(saved);
}

void CallKeyHook(int32_t event_code) {
    if (KeyHook hook = TheRegistry().key) hook(event_code);
}

void NxCallbackSelectMode(int window_id, char* extension) {
    WindowRecord* w = window_id == 0 ? CurrentWindow() : GetWindowRecord(window_id);
    if (w == nullptr || w->current_view == nullptr) return;
    CallbackList<ModeSelectedHook>& list = TheRegistry().mode_selected;
    WindowRecord* saved = CurrentWindow();
    // The hooks get the id as passed: a call with 0 hands them 0, not the current window's id.
    for (int32_t i = 0; i < list.count; ++i) list.functions[i](window_id, extension);
    SetCurrentWindow(saved);
}

int32_t RegisterSelectModeCallback(Interpreter& in) {
    return NXLIBEXPORT(in, "void nxCallbackSelectMode(int wid,NXPSZ pszExtension)", nullptr, 0,
                       reinterpret_cast<void*>(&NxCallbackSelectMode));
}

void RemoveHooksInLibrary(void* module) {
    const auto in_library = [module](const void* f) { return IsAddressInLibrary(f, module); };
    const auto clear = [&](auto& slot) {
        if (in_library(reinterpret_cast<const void*>(slot))) slot = nullptr;
    };
    Registry& r = TheRegistry();
    clear(r.key);
    clear(r.line_picture_switch);
    clear(r.message_box);
    clear(r.modal_notice);
    RemoveFromListIf(r.buffer_deleted.count, r.buffer_deleted.functions, in_library);
    RemoveFromListIf(r.mode_selected.count, r.mode_selected.functions, in_library);
    // The callback answers false for each window so that the search does not stop early and the
    // whole table is visited.
    FindWindowInTableOrder([&](WindowRecord* w) {
        for (void*& hook : w->callback_hooks) clear(hook);
        return false;
    });
    for (int32_t id = 0; id < BufferTableHighWater(); ++id) {
        if (!IsBufferIdValid(id)) continue;
        BufferRecord* b = BufferRecordByHandle(id);
        for (void*& hook : b->display_hooks) clear(hook);
        RemoveFromListIf(b->inserted_line_callbacks.count, b->inserted_line_callbacks.functions,
                         in_library);
        RemoveFromListIf(b->deleted_line_callbacks.count, b->deleted_line_callbacks.functions,
                         in_library);
        RemoveFromListIf(b->range_callback_count, b->range_callbacks, in_library);
    }
    // The current host callbacks may have come from a window of the library.
    const CurrentHostHooks& c = r.current;
    // `current` holds copies, so clearing the window slots does not reach it. The new selection
    // must come after that clearing, or it could pick up the same library hooks again.
    if (in_library(c.command_line) || in_library(reinterpret_cast<const void*>(c.set_message_line)) ||
        in_library(reinterpret_cast<const void*>(c.get_message_line))) {
        SelectHostCallbacks(CurrentWindow());
    }
}

void InstallCallbackRegistry(Interpreter* in) {
    TheRegistry().in = in;
    // A null interpreter also takes the unload hook out of the loader.
    SetLibraryUnloadHook(in ? &RemoveHooksInLibrary : nullptr);
}

void ResetCallbackRegistry() {
    // The interpreter is carried over the reset so that prototype hooks can still be registered.
    // Hooks kept in window and buffer records are not touched, while the host's callbacks are
    // emptied and must be set again.
    Interpreter* in = TheRegistry().in;
    TheRegistry() = Registry{};
    TheRegistry().in = in;
}

}  // namespace desktop
