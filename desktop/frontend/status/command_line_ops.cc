// The command-line operations over the status line's input field, and the engine's view of the
// command line through the table in force.
#include "desktop/frontend/status/command_line_ops.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "desktop/frontend/callback_registry.h"
#include "desktop/frontend/status/status_line.h"
#include "desktop/frontend/windows/input_field.h"
#include "desktop/frontend/windows/main_frame.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/fixed_records.h"
#include "engine/editing/window_record.h"
#include "engine/editing/windows/mdi_windows.h"
#include "engine/macro/commands/command_line_control.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kHostTextBytes = 1024;

// Looked up at each call instead of being kept; 0 counts as no command line.
winsys::Hwnd Field() {
    return StatusLine().command_line;
}

// Messages sent past the command line's events (the engine's own).
int32_t SendOwn(uint32_t msg, winsys::MParam mp1 = 0, winsys::MParam mp2 = 0) {
    return int32_t(SendToCommandLine(msg, mp1, mp2));
}

// Messages that pass the command line's hook as any other message does.
int32_t Send(uint32_t msg, winsys::MParam mp1 = 0, winsys::MParam mp2 = 0) {
    return Field() ? int32_t(winsys::SendMsg(Field(), msg, mp1, mp2)) : 0;
}

// A text box's own field: the object's client window.
winsys::Hwnd TextBoxField(const WindowRecord* field) {
    return field != nullptr ? winsys::Hwnd(field->client_handle) : 0;
}

int32_t SendToField(winsys::Hwnd window, uint32_t msg, winsys::MParam mp1 = 0,
                    winsys::MParam mp2 = 0) {
    // A record can outlive its client window, so the handle is checked as well as the zero. When
    // no message is sent, output arguments keep what the caller put there, which is why callers
    // set their defaults first.
    return window != 0 && winsys::IsWindow(window) ? int32_t(winsys::SendMsg(window, msg, mp1, mp2))
                                                   : 0;
}

// Copies min(size, length) bytes (no terminating zero) and gives the length.
int32_t CopyOut(std::string_view text, char* buffer, int32_t size, int32_t* length) {
    // The length given is the full one even when fewer bytes fit. A caller can therefore pass a
    // null buffer to learn the size and then ask again, as TableCommandLine::Text does.
    if (buffer && size > 0) std::memcpy(buffer, text.data(), std::min(size_t(size), text.size()));
    if (length) *length = int32_t(text.size());
    return 0;
}

// No copy is made here: the view refers to the memory the field points to, so use it before the
// field is changed. GetText copies from it at once.
std::string_view FieldText() {
    InputFieldTextRef ref;
    Send(WM_FIELD_GET_TEXT, 0, winsys::MParam(&ref));
    return ref.text ? std::string_view(ref.text, size_t(ref.length)) : std::string_view();
}

int32_t Update(int32_t) {
    if (Field()) winsys::UpdateWindow(Field());
    return 0;
}

int32_t ShowAndFocus() {
    ShowCommandLine();
    return 0;
}

// Answers with the record's id, not a window handle; 0 when no record belongs to the active frame.
int32_t HostWindow(int32_t) {
    const WindowRecord* active = FindWindowByHandle(ActiveEditorFrame());
    return active ? active->id : 0;
}

// These four and InsertText go past the command line's events, while Select, SetText and
// SetCursorColumn pass through the hook.
int32_t Left() { return SendOwn(WM_FIELD_LEFT); }
int32_t Right() { return SendOwn(WM_FIELD_RIGHT); }
int32_t Rubout() { return SendOwn(WM_FIELD_RUBOUT); }
int32_t Delete() { return SendOwn(WM_FIELD_DELETE); }

// Callers count from 1 and the field from 0: start 3 and end 5 are sent as 2 and 4. Values below 1
// are taken as the start of the line.
int32_t Select(int32_t, int32_t start, int32_t end) {
    return Send(WM_FIELD_SELECT, winsys::MParam(std::max(0, start - 1)),
                winsys::MParam(std::max(0, end - 1)));
}

// The field's selection, 1-based: the anchor as the start, the caret as the end.
void WindowSelection(winsys::Hwnd field, int32_t* start, int32_t* end) {
    // An anchor of 2 and a caret of 5 give 3 and 6. With no window both stay 0, and the answer is
    // 1 and 1.
    int32_t caret = 0;
    const int32_t anchor = SendToField(field, WM_FIELD_GET_SELECTION, 0, winsys::MParam(&caret));
    if (start) *start = anchor + 1;
    if (end) *end = caret + 1;
}

int32_t QuerySelection(int32_t, int32_t* start, int32_t* end) {
    WindowSelection(Field(), start, end);
    return 0;
}

// A null text sets an empty prompt. A negative length counts as 0, because converted to size_t it
// would become a huge one.
int32_t SetPrompt(int32_t, const char* text, int32_t length) {
    return SetCommandLinePrompt(text ? std::string_view(text, size_t(std::max(0, length)))
                                     : std::string_view());
}

// The command line's caret goes to the end of its new text, ready for typing on.
int32_t SetText(int32_t, const char* text, int32_t length) {
    length = std::max(0, length);
    const int32_t answer = Send(WM_FIELD_SET_TEXT, winsys::MParam(length), winsys::MParam(text));
    // Counted from 0, the length is the place after the last character: a text of 5 puts both ends
    // at 5, with nothing selected. The answer returned is the one from setting the text.
    Send(WM_FIELD_SELECT, winsys::MParam(length), winsys::MParam(length));
    return answer;
}

int32_t InsertText(int32_t, const char* text, int32_t length) {
    return SendOwn(WM_FIELD_INSERT, winsys::MParam(std::max(0, length)), winsys::MParam(text));
}

int32_t GetText(int32_t, char* buffer, int32_t size, int32_t* length) {
    return CopyOut(FieldText(), buffer, size, length);
}

int32_t GetPrompt(int32_t, char* buffer, int32_t size, int32_t* length) {
    return CopyOut(GetCommandLinePrompt(), buffer, size, length);
}

// The column is the caret's end of the selection, so it is the smaller end when the selection was
// made backwards.
int32_t CursorColumn() {
    int32_t column = 1;
    WindowSelection(Field(), nullptr, &column);
    return column;
}

int32_t SetCursorColumn(int32_t, int32_t column) {
    // Sending the same place for both ends drops any selection; column 1 is sent as 0.
    const auto at = winsys::MParam(std::max(1, column) - 1);
    return Send(WM_FIELD_SELECT, at, at);
}

int32_t Show(int32_t, int32_t show) {
    if (!Field()) return 0;
    if (show) {
        ShowWindowByCode(Field(), 5);
    } else {
        HideCommandLine();
    }
    return 0;
}

// Reached through the ResetCommandLine callback, not through the operations table.
int32_t ResetFont() {
    if (!Field()) return 0;
    InvalidateWindowRect(Field(), nullptr);
    return Send(WM_FIELD_FONT);
}

// The table has one slot type for operations of different signatures. Callers cast a slot back to
// its operation's type before the call, so a signature changed here must be changed in those casts
// too.
template <typename F>
CommandLineOp Op(F f) {
    return reinterpret_cast<CommandLineOp>(f);
}

// The command line's object (or none named): its operations go through the table in force.
bool IsTheCommandLine(const WindowRecord* field) {
    return field == nullptr || IsCommandLineRecord(field);
}

// The engine's command-line control: the command line's text and selection through the table
// in force; a text box's through its own field.
class TableCommandLine final : public CommandLineControl {
  public:
    std::string Text() override {
        // Asks twice: without a buffer for the length, then with a buffer of that size.
        const CommandLineOpsTable* t = CommandLineTableInForce();
        auto get = t ? reinterpret_cast<CommandLineGetTextOp>(t->ops[kOpGetText]) : nullptr;
        if (!get) return {};
        int32_t length = 0;
        get(0, nullptr, 0, &length);
        std::string text(size_t(std::max(0, length)), '\0');
        get(0, text.data(), int32_t(text.size()), &length);
        // The second answer may differ from the first, as the table in force can be a host's. With
        // a buffer of 10, an answer of 12 keeps 10 bytes and a negative one keeps none.
        text.resize(size_t(std::clamp(length, 0, int32_t(text.size()))));
        return text;
    }
    void SetText(std::string_view text, int32_t start, int32_t end) override {
        const CommandLineOpsTable* t = CommandLineTableInForce();
        if (!t) return;
        if (auto set = reinterpret_cast<CommandLineTextOp>(t->ops[kOpSetText]))
            set(0, text.data(), int32_t(text.size()));
        // A negative start leaves the caret where the table's operation put it, which for the
        // program's own table is the end of the text. A negative end gives an empty selection at
        // the start position.
        if (start < 0) return;
        SelectInField(nullptr, start, end < 0 ? start : end);
    }

    std::string FieldText(const WindowRecord* field) override {
        if (IsTheCommandLine(field)) return Text();
        InputFieldTextRef ref;
        SendToField(TextBoxField(field), WM_FIELD_GET_TEXT, 0, winsys::MParam(&ref));
        return ref.text ? std::string(ref.text, size_t(ref.length)) : std::string();
    }
    void SetFieldText(const WindowRecord* field, std::string_view text, int32_t start,
                      int32_t end) override {
        if (IsTheCommandLine(field)) return SetText(text, start, end);
        const winsys::Hwnd window = TextBoxField(field);
        // The length goes along with the pointer because a string_view need not end in a zero.
        SendToField(window, WM_FIELD_SET_TEXT, winsys::MParam(text.size()),
                    winsys::MParam(text.data()));
        if (start >= 0) SelectInField(field, start, end < 0 ? start : end);
    }
    // Both pointers are written at once, so neither may be null. The 1 and 1 stand as the answer
    // when the table in force has no selection query.
    void FieldSelection(const WindowRecord* field, int32_t* start, int32_t* end) override {
        *start = *end = 1;
        if (IsTheCommandLine(field)) {
            const CommandLineOpsTable* t = CommandLineTableInForce();
            auto query =
                t ? reinterpret_cast<CommandLineQuerySelectionOp>(t->ops[kOpQuerySelection])
                  : nullptr;
            if (query) query(0, start, end);
            return;
        }
        WindowSelection(TextBoxField(field), start, end);
    }
    void SelectInField(const WindowRecord* field, int32_t start, int32_t end) override {
        if (IsTheCommandLine(field)) {
            const CommandLineOpsTable* t = CommandLineTableInForce();
            if (auto select = t ? reinterpret_cast<CommandLineSelectOp>(t->ops[kOpSelect])
                                : nullptr)
                select(0, start, end);
            return;
        }
        // The conversion from 1-based positions is done here only for a text box; a table's
        // operation gets them unchanged and converts for itself, as Select does.
        SendToField(TextBoxField(field), WM_FIELD_SELECT, winsys::MParam(std::max(0, start - 1)),
                    winsys::MParam(std::max(0, end - 1)));
    }
    // Only the command line has a prompt: a text box gives empty text here, and SetHostText
    // answers 0 for it.
    std::string HostText(const WindowRecord* field) override {
        if (!IsTheCommandLine(field)) return {};
        const CommandLineOpsTable* t = CommandLineTableInForce();
        auto get = t ? reinterpret_cast<CommandLineGetTextOp>(t->ops[kOpGetPrompt]) : nullptr;
        if (!get) return {};
        std::string text(kHostTextBytes, '\0');
        int32_t length = 0;
        get(0, text.data(), int32_t(text.size()), &length);
        // The prompt is asked for once, with a fixed buffer, and the length answered may be the
        // full one. A prompt of 1500 bytes comes back as its first 1024.
        text.resize(size_t(std::clamp(length, 0, int32_t(text.size()))));
        return text;
    }
    int32_t SetHostText(const WindowRecord* field, std::string_view text) override {
        if (!IsTheCommandLine(field)) return 0;
        const CommandLineOpsTable* t = CommandLineTableInForce();
        auto set = t ? reinterpret_cast<CommandLineTextOp>(t->ops[kOpSetPrompt]) : nullptr;
        return set ? set(0, text.data(), int32_t(text.size())) : 0;
    }
    int32_t HostWindow() override {
        const CommandLineOpsTable* t = CommandLineTableInForce();
        auto host = t ? reinterpret_cast<CommandLineWindowOp>(t->ops[kOpHostWindow]) : nullptr;
        return host ? host(0) : 0;
    }
};

// Declared ahead because EditThroughTable needs the text to find the end of the line.
TableCommandLine& EngineView();

// The table operation of a cursor primitive on the command line (the ends are selections).
int32_t EditThroughTable(TextBoxEdit edit) {
    const CommandLineOpsTable* t = CommandLineTableInForce();
    if (t == nullptr) return 0;
    if (edit == TextBoxEdit::kBeginLine || edit == TextBoxEdit::kEndLine) {
        // Table positions count from 1, so the end of a 5-byte text is 6. The text is read through
        // the table as well, so the end fits a host's command line too.
        const int32_t at =
            edit == TextBoxEdit::kBeginLine ? 1 : int32_t(EngineView().Text().size()) + 1;
        auto select = reinterpret_cast<CommandLineSelectOp>(t->ops[kOpSelect]);
        return select != nullptr ? select(0, at, at) : 0;
    }
    // Delete is what remains after the other tests, so a new TextBoxEdit value would delete unless
    // it gets a test of its own here.
    const int index = edit == TextBoxEdit::kLeft    ? kOpLeft
                      : edit == TextBoxEdit::kRight ? kOpRight
                      : edit == TextBoxEdit::kRubout ? kOpRubout
                                                     : kOpDelete;
    auto op = reinterpret_cast<CommandLineQueryOp>(t->ops[index]);
    return op != nullptr ? op() : 0;
}

TableCommandLine& EngineView() {
    // One object serves the whole program; RemoveMainCommandLine recognizes it by its address.
    static TableCommandLine view;
    return view;
}

}  // namespace

// For the command line the answer is the table operation's; for a text box it is 0 whatever the
// field answered.
int32_t EditTextField(const WindowRecord* field, TextBoxEdit edit) {
    if (IsTheCommandLine(field)) return EditThroughTable(edit);
    const winsys::Hwnd window = TextBoxField(field);
    switch (edit) {
        case TextBoxEdit::kBeginLine:
            SendToField(window, WM_FIELD_SELECT, 0, 0);
            return 0;
        case TextBoxEdit::kEndLine: {
            // The field counts from 0, so the end is the plain length, without the 1 that
            // EditThroughTable adds.
            const auto end = winsys::MParam(EngineView().FieldText(field).size());
            SendToField(window, WM_FIELD_SELECT, end, end);
            return 0;
        }
        case TextBoxEdit::kLeft: SendToField(window, WM_FIELD_LEFT); return 0;
        case TextBoxEdit::kRight: SendToField(window, WM_FIELD_RIGHT); return 0;
        case TextBoxEdit::kRubout: SendToField(window, WM_FIELD_RUBOUT); return 0;
        case TextBoxEdit::kDelete: SendToField(window, WM_FIELD_DELETE); return 0;
    }
    return 0;
}

int32_t InsertTextFieldText(const WindowRecord* field, std::string_view text) {
    if (IsTheCommandLine(field)) {
        const CommandLineOpsTable* t = CommandLineTableInForce();
        auto insert = t ? reinterpret_cast<CommandLineTextOp>(t->ops[kOpInsertText]) : nullptr;
        return insert != nullptr ? insert(0, text.data(), int32_t(text.size())) : 0;
    }
    SendToField(TextBoxField(field), WM_FIELD_INSERT, winsys::MParam(text.size()),
                winsys::MParam(text.data()));
    return 0;
}

namespace {

// The field whose insert mode an object has: a text box's own; the command line's while the
// program's own table is in force (a host's command line keeps its mode itself).
winsys::Hwnd InsertModeField(const WindowRecord* field) {
    if (!IsTheCommandLine(field)) return TextBoxField(field);
    // Tables are compared by address. With a hook's or a host's table in force the result is 0,
    // and SendToField then sends nothing.
    return CommandLineTableInForce() == &MainCommandLineOps() ? Field() : 0;
}

}  // namespace

int32_t QueryTextFieldInsertState(const WindowRecord* field) {
    const winsys::Hwnd window = InsertModeField(field);
    // This 1 is the answer when there is no field to ask, as for a host's command line.
    int32_t mode = 1;
    SendToField(window, WM_FIELD_GET_INSERT_MODE, 0, winsys::MParam(&mode));
    return mode;
}

void SetTextFieldInsertState(const WindowRecord* field, int32_t mode) {
    SendToField(InsertModeField(field), WM_FIELD_SET_INSERT_MODE, 1,
                winsys::MParam(mode != 0 ? 1 : 0));
}

const CommandLineOpsTable& MainCommandLineOps() {
    // Position decides which operation a slot holds, so the order must match the kOp indexes; the
    // casts in Op keep the compiler from noticing a mix-up. The table is a single static object
    // because its address tells whether the program's own table is in force.
    static const CommandLineOpsTable table{{
        Op(&Update), Op(&ShowAndFocus), Op(&HostWindow), Op(&Left), Op(&Right), Op(&Rubout),
        Op(&Delete), Op(&Select), Op(&QuerySelection), Op(&SetPrompt), Op(&SetText),
        Op(&InsertText), Op(&GetText), Op(&GetPrompt), Op(&CursorColumn), Op(&SetCursorColumn),
        Op(&Show),
    }};
    return table;
}

void InstallMainCommandLine() {
    // The whole set is read, two entries are changed and the set is written back, so the other
    // callbacks stay as they are.
    HostCallbacks host = CurrentHostCallbacks();
    host.command_line_ops = &MainCommandLineOps();
    host.ResetCommandLine = &ResetFont;
    SetHostCallbacks(host);
    // Installed last, when the table it works through is already in the callbacks.
    InstallCommandLineControl(&EngineView());
}

void RemoveMainCommandLine() {
    CommandLineControl* previous = InstallCommandLineControl(nullptr);
    // The control in place is learned only by swapping it out, so one that is not this file's own
    // is put back.
    if (previous != &EngineView()) InstallCommandLineControl(previous);
    HostCallbacks host = CurrentHostCallbacks();
    // Each entry is cleared only while it is still the one installed here; a table or callback
    // that a host has set since then stays.
    if (host.command_line_ops == &MainCommandLineOps()) host.command_line_ops = nullptr;
    if (host.ResetCommandLine == &ResetFont) host.ResetCommandLine = nullptr;
    SetHostCallbacks(host);
}

int NXGUICMDLINEINIT(uint32_t frame, uint32_t window) {
    WindowRecord* record = CommandLineRecord();
    // Without a record the handles are not kept, and the answer is 0 all the same.
    if (!record) return 0;
    record->frame_handle = frame;
    record->client_handle = window;
    return 0;
}

const CommandLineOpsTable* CommandLineTableInForce() {
    // A hook's table goes before the host callbacks' one. The choice is made at each call, so a
    // hook set or cleared counts from the next operation on. The result is null when neither is
    // set, which callers must test.
    if (const CommandLineOpsTable* t = CurrentHooks().command_line) return t;
    return CurrentHostCallbacks().command_line_ops;
}

}  // namespace desktop
