/*
 * Answers API exports by running macros or reading global macro variables of the interpreter whose
 * library call is in progress. An export that runs a macro collects its arguments in a MacroCall,
 * runs the macro by name in the chosen window, then reads the return cell and any by-reference
 * variables before the MacroCall goes away and frees them. CallForResult wraps this for exports
 * that need just the integer result. Values are read through QuietText and QuietInt, which turn
 * unusable values into false or 0 instead of reporting an error.
 */
#include "engine/macro/exports/macro_bridge_exports.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "common/command_words.h"
#include "common/error_codes.h"
#include "common/text_out.h"
#include "engine/editing/buffer_record.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/values/names_builtins.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/exports/api_table_adapters.h"

namespace engine {

namespace {

// Layout of the print settings record: element n's offset and whether it is a text.
struct PrintField {
    int offset;
    bool text;
};
// Elements are numbered 0 to 18; both print exports walk them in that order, so PrintFieldOf must
// have an answer for each.
constexpr int kPrintElements = 19;
constexpr int kPrintTextBytes = 256;

// The fields lie end to end: text 0 fills bytes 0 to 255, numbers 1 to 3 start at 256, 260 and
// 264, texts 4 to 9 start at 268, and numbers 10 to 18 start at 1804. Element 5, for example, is
// at 268 + 256 = 524, and element 18 at 1804 + 32 = 1836, ending at 1840. Changing one size shifts
// all the offsets after it.
PrintField PrintFieldOf(int element) {
    if (element == 0) return {0, true};
    if (element <= 3) return {256 + (element - 1) * 4, false};
    if (element <= 9) return {268 + (element - 4) * kPrintTextBytes, true};
    return {1804 + (element - 10) * 4, false};
}

void PutText(std::string_view text, char* buffer, int size, int* length) {
    CopyTextOut(text, buffer, size, length);
}

// Accepts a null buffer, a size of 0 and a null length, so exports can call it before checking
// what the caller passed.
void PutNoText(char* buffer, int size, int* length) {
    if (buffer != nullptr && size > 0) buffer[0] = '\0';
    if (length != nullptr) *length = 0;
}

// A value's text without reporting anything: false for values that have no text.
bool QuietText(Interpreter& in, int32_t cell, std::string* out) {
    // Follows a reference to the value it stands for first; the tests below then look at that
    // value's type.
    cell = Deref(in.vm, cell);
    if (cell == 0 || ArrayOf(in.vm, cell) != nullptr || HashOf(in.vm, cell) != nullptr) {
        return false;
    }
    if (Cell(in.vm, cell).type == kCellInt) {
        *out = std::to_string(Cell(in.vm, cell).payload);
        return true;
    }
    // Anything that is neither integer nor string stops here, including the kCellEmpty a fresh
    // by-reference variable starts with. A variable the macro never set therefore reads as no
    // text, and as 0 through QuietInt.
    if (Cell(in.vm, cell).type != kCellString) return false;
    out->assign(CellString(in.vm, cell)->view());
    return true;
}

// A value as an integer without reporting anything: 0 for values that are no number.
int32_t QuietInt(Interpreter& in, int32_t cell) {
    std::string text;
    if (!QuietText(in, cell, &text) || text.empty()) return 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a decimal number: "-7" gives -7, but "12x" leaves end on the x and
    // gives 0. A result of 0 can thus mean either zero or no number.
    return *end == '\0' ? int32_t(value) : 0;
}

// Returns 0 when no global of that name is known, which callers treat like a variable without a
// value.
int32_t GlobalCell(Interpreter& in, const char* name) {
    const int32_t index = FindNameBytes(in.names, name, int32_t(std::strlen(name)), kNameGlobal);
    return index != 0 ? GlobalVariableCell(in.vm, in.names, index) : 0;
}

int GlobalTextExport(const char* name, char* buffer, int size, int* length) {
    Interpreter* in = CurrentApiInterpreter();
    std::string text;
    const int32_t cell = in != nullptr ? GlobalCell(*in, name) : 0;
    // The order matters: cell is 0 whenever there is no interpreter, so the dereference of in is
    // reached only with a valid one.
    if (cell == 0 || !QuietText(*in, cell, &text)) {
        PutNoText(buffer, size, length);
        return 0;
    }
    PutText(text, buffer, size, length);
    return 0;
}

int GlobalIntExport(const char* name) {
    Interpreter* in = CurrentApiInterpreter();
    const int32_t cell = in != nullptr ? GlobalCell(*in, name) : 0;
    return cell != 0 ? QuietInt(*in, cell) : 0;
}

// The arguments of one macro call; variables it hands out are freed with it.
class MacroCall {
  public:
    explicit MacroCall(Interpreter& in) : in_(in) {}
    ~MacroCall() {
        // Runs on early returns too, so an export must copy what it needs out of its variables
        // before the MacroCall leaves scope.
        for (const int32_t cell : variables_) FreeCell(in_.vm, cell);
    }
    MacroCall(const MacroCall&) = delete;
    MacroCall& operator=(const MacroCall&) = delete;

    void Int(int32_t value) { arguments_.push_back({kArgInt, value, nullptr}); }
    // Stores just the pointer, so the text must stay alive until Run has returned. A null text
    // becomes an empty one and still takes up its argument position.
    void Text(const char* text) { arguments_.push_back({kArgZText, 0, text != nullptr ? text : ""}); }
    // A new empty variable passed by reference (the macro may set it); 0 when none can be had.
    int32_t Variable() {
        // The argument is added even when no cell could be had, so the arguments after it keep
        // their positions. Callers must test the returned cell for 0 before reading it.
        const int32_t cell = AllocCell(in_.vm);
        if (cell != 0) {
            Cell(in_.vm, cell) = ValueCell{kCellEmpty, 0};
            variables_.push_back(cell);
        }
        arguments_.push_back({kArgReference, cell, nullptr});
        return cell;
    }
    // Runs the macro of that name in the window (0: the current one). False when it does not
    // exist; -2088 in *status for a window id that names no window (nothing runs).
    bool Run(int32_t window, std::string_view name, uint32_t kinds, bool host_callbacks,
             int32_t* status) {
        *status = 0;
        // A bad window counts as handled: the result is true with the error in *status, so callers
        // look at the return value first, then at *status, and only then at Result().
        if (window != 0 && GetWindowRecord(window) == nullptr) {
            *status = kErrInvalidObjectHandle;
            return true;
        }
        // Looked up before the window is switched, so an unknown command returns with the window
        // selection untouched.
        const int32_t index = FindCommandToRun(in_, name, kinds, false);
        if (index == 0) return false;
        CommandEnvironment* env = in_.commands;
        const int32_t previous = env->SelectWindow(window);
        // Command-line operations of the command reach this window's host.
        if (host_callbacks) env->SelectHostCallbacks();
        // Runs between SelectWindow and RestoreWindow; the previous selection must be put back
        // afterwards, or later calls would act on the macro's window.
        CallIndexInWindow(in_, 0, index, false, int32_t(arguments_.size()), arguments_.data());
        env->RestoreWindow(previous);
        return true;
    }
    // What the macro returned.
    int32_t Result() { return QuietInt(in_, kRcCell); }

  private:
    Interpreter& in_;
    std::vector<CallArgument> arguments_;
    std::vector<int32_t> variables_;
};

// Runs a macro whose integer return value is the export's result: the status of a bad window,
// `missing` when the macro does not exist.
int CallForResult(int window, std::string_view name, uint32_t kinds, bool host_callbacks,
                  int missing, void (*add)(MacroCall&, const void*), const void* data) {
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return missing;
    MacroCall call(*in);
    // The adder is a plain function pointer, which a lambda can become only if it captures
    // nothing. That is why the callers' values travel through the untyped data pointer, and each
    // lambda must cast it back to exactly the type its caller passed.
    if (add != nullptr) add(call, data);
    int32_t status = 0;
    if (!call.Run(window, name, kinds, host_callbacks, &status)) return missing;
    return status != 0 ? status : call.Result();
}

// The word exports: the text of the returned word and the variable's integer.
int CurrentWordResult(MacroCall& call, bool ran, int32_t status, int32_t variable, char* buffer,
                      int size, int* start, int* length, Interpreter& in) {
    // Clearing comes first, so each failure below leaves the caller an empty text and length 0.
    // *start is written only on success.
    PutNoText(buffer, size, length);
    if (!ran) return 1;
    if (status != 0) return status;
    std::string word;
    // A macro that ran but returned no word gives 1, the same answer as a macro that does not
    // exist.
    if (!QuietText(in, kRcCell, &word) || word.empty()) return 1;
    PutText(word, buffer, size, length);
    if (start != nullptr) *start = variable != 0 ? QuietInt(in, variable) : 0;
    return 0;
}

}  // namespace

extern "C" {

int NXGETPROJECTNAME(char* buffer, int size, int* length) {
    return GlobalTextExport("_project_name", buffer, size, length);
}
int NXGETEMULATION(char* buffer, int size, int* length) {
    return GlobalTextExport("def-keys", buffer, size, length);
}
int NXMACROGETFILENAME(char* buffer, int size, int* length) {
    return GlobalTextExport("_macro_filename", buffer, size, length);
}
int NXCLIPBOARDQNOFINTERNAL() {
    return GlobalIntExport("Nofclipboards");
}
int NXMACROQDEFINING() {
    return GlobalIntExport("_defining_macro");
}
int NXMACROQDEFINED() {
    return GlobalIntExport("_macro_defined");
}
int NXQMFLAST_ENABLED() {
    const int32_t id = GlobalIntExport("_grep_buffer");
    // The variable may still hold the id of a buffer that is gone, so a nonzero id alone is not
    // enough.
    return id != 0 && IsBufferIdValid(id) ? 1 : 0;
}
int NXQNEXTOCCURRENCEENABLED() {
    char first[101];
    GlobalTextExport("old_search_string", first, int(sizeof first), nullptr);
    // The answer is the first byte of the search text, not 1: a text starting with "a" gives 97.
    // An unset or empty text gives 0, because the buffer is then just a terminator.
    return uint8_t(first[0]);
}
int NXQDEFAULTEVENTTAB() {
    Interpreter* in = CurrentApiInterpreter();
    // 12 is the length of "default-keys" and must change along with the name.
    return in != nullptr ? FindNameBytes(in->names, "default-keys", 12, kNameEventTable) : 0;
}

int NXQMFNEXTOCCURRENCEENABLED(int value) {
    return CallForResult(
        0, "_mffindActive", kNameCallable, false, 0,
        [](MacroCall& c, const void* v) { c.Int(*static_cast<const int*>(v)); }, &value);
}

int NXDELETETEMPVIEW(int view, int flag) {
    const int pair[2] = {view, flag};
    CallForResult(
        0, "_delete_temp_view", kNameProcedure, false, 0,
        [](MacroCall& c, const void* v) {
            c.Int(static_cast<const int*>(v)[0]);
            c.Int(static_cast<const int*>(v)[1]);
        },
        pair);
    // The macro's result is dropped; a missing macro looks the same as a successful call.
    return 0;
}

int NXOPENTEMPVIEW(int window, const char* file, int* temp_view, int* previous_view,
                   const char* options) {
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return 1;
    MacroCall call(*in);
    call.Text(file);
    const int32_t temp = call.Variable();
    const int32_t before = call.Variable();
    // Left out altogether when null, so the macro sees three arguments instead of four. The order
    // of the calls on `call` is the order of the macro's parameters.
    if (options != nullptr) call.Text(options);
    int32_t status = 0;
    if (!call.Run(window, "_open_temp_view", kNameProcedure, false, &status)) return 1;
    if (status != 0) return status;
    // Reached only when the macro ran; on the earlier returns both outputs keep what the caller
    // had in them.
    if (temp_view != nullptr) *temp_view = temp != 0 ? QuietInt(*in, temp) : 0;
    if (previous_view != nullptr) *previous_view = before != 0 ? QuietInt(*in, before) : 0;
    return call.Result();
}

int NXBUFCREATETEMPVIEW(int buffer_id, int* temp_view, int* previous_view) {
    // Buffer 12 becomes the text "+bi 12", passed in place of a file name. The string is a local
    // that outlives the call, as the argument holds just its pointer.
    const std::string command = "+bi " + std::to_string(buffer_id);
    return NXOPENTEMPVIEW(0, command.c_str(), temp_view, previous_view, nullptr);
}

int NXBUFDELETETEMPVIEW(int temp_view, int view) {
    NXDELETETEMPVIEW(temp_view, 0);
    // The answer is that of activating the view; the deletion before it reports nothing.
    return NXACTIVATEVIEW(view);
}

int NXCURWORD(int window, char* buffer, int size, int* start, int kind, int* length) {
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return PutNoText(buffer, size, length), 1;
    MacroCall call(*in);
    const int32_t variable = call.Variable();
    // kind is split into two flags: 1 gives (1, 0), 2 gives (0, 1), and any other value gives (0,
    // 0).
    call.Int(kind == 1);
    call.Int(kind == 2);
    int32_t status = 0;
    const bool ran = call.Run(window, "cur_word", kNameCallable, false, &status);
    return CurrentWordResult(call, ran, status, variable, buffer, size, start, length, *in);
}

int NXMOUCURWORD(int window, int a, int b, int c, int d, char* buffer, int size, int* start,
                 int last, int* length) {
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return PutNoText(buffer, size, length), 1;
    MacroCall call(*in);
    // The macro expects the four numbers first, then the variable for the start, then `last`.
    for (const int value : {a, b, c, d}) call.Int(value);
    const int32_t variable = call.Variable();
    call.Int(last);
    int32_t status = 0;
    const bool ran = call.Run(window, "_MouCurWord", kNameCallable, false, &status);
    return CurrentWordResult(call, ran, status, variable, buffer, size, start, length, *in);
}

int NXSELECTEDITMODE(int window, const char* mode, int) {
    const int status = CallForResult(
        window, "select_edit_mode", kNameCallable, false, 0,
        [](MacroCall& c, const void* v) { c.Text(static_cast<const char*>(v)); }, mode);
    // Only the bad-handle code gets out; whatever else the macro returned is answered as 0.
    return status == kErrInvalidObjectHandle ? status : 0;
}

int NXBUFEDIT(int a, int b, int c, int d, int e) {
    const int values[5] = {a, b, c, d, e};
    // Without the macro or an interpreter the answer is kErrStringNotFound, not 0, so the caller
    // can tell that nothing was run.
    return CallForResult(
        0, "_BufEdit", kNameProcedure, false, kErrStringNotFound,
        [](MacroCall& call, const void* v) {
            for (int i = 0; i < 5; ++i) call.Int(static_cast<const int*>(v)[i]);
        },
        values);
}

int NXCOMMANDSAVE(int window, const char* file, const char* options) {
    std::string argument;
    // File and options are joined into one argument, the file quoted as a single command word
    // followed by a space. Without a file the options stand alone, with no leading space.
    if (file != nullptr && *file != '\0') argument = QuoteCommandWord(file) + " ";
    if (options != nullptr) argument += options;
    return CallForResult(
        window, "save", kNameCallable, true, 0,
        [](MacroCall& c, const void* v) { c.Text(static_cast<const std::string*>(v)->c_str()); },
        &argument);
}

int NXCOMMANDNAME(int window, const char* name) {
    const std::string argument = QuoteCommandWord(name != nullptr ? name : "");
    const int status = CallForResult(
        window, "name", kNameCallable, true, 0,
        [](MacroCall& c, const void* v) { c.Text(static_cast<const std::string*>(v)->c_str()); },
        &argument);
    return status == kErrInvalidObjectHandle ? status : 0;
}

int NXCOMMANDFIND(int window, const char* search, const char* options) {
    // Both texts are passed in any case, a null one as empty, so the options stay the second
    // argument.
    const char* texts[2] = {search, options};
    return CallForResult(
        window, "find", kNameCallable, true, 0,
        [](MacroCall& c, const void* v) {
            c.Text(static_cast<const char* const*>(v)[0]);
            c.Text(static_cast<const char* const*>(v)[1]);
        },
        texts);
}

int NXCOMMANDREPLACE(int window, const char* search, const char* replacement,
                     const char* options) {
    const char* texts[3] = {search, replacement, options};
    return CallForResult(
        window, "replace", kNameCallable, true, 0,
        [](MacroCall& c, const void* v) {
            for (int i = 0; i < 3; ++i) c.Text(static_cast<const char* const*>(v)[i]);
        },
        texts);
}

int NXSAVEPOS(int window, char* buffer, int size) {
    PutNoText(buffer, size, nullptr);
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return 0;
    MacroCall call(*in);
    const int32_t variable = call.Variable();
    int32_t status = 0;
    if (!call.Run(window, "save_pos", kNameCallable, false, &status)) return 0;
    if (status != 0) return status;
    std::string text;
    if (variable != 0 && QuietText(*in, variable, &text)) {
        // Cut to kSavedPositionBytes before the copy, whatever size the caller gives; the copy
        // then gets that size as its own limit.
        if (text.size() > size_t(kSavedPositionBytes)) text.resize(kSavedPositionBytes);
        PutText(text, buffer, size, nullptr);
    }
    return 0;
}

int NXRESTOREPOS(int window, const char* saved) {
    const int status = CallForResult(
        window, "restore_pos", kNameCallable, false, 0,
        [](MacroCall& c, const void* v) { c.Text(static_cast<const char*>(v)); }, saved);
    return status == kErrInvalidObjectHandle ? status : 0;
}

int NXSAVEPOS2(int window, int* out) {
    if (out != nullptr) *out = 0;
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return 0;
    MacroCall call(*in);
    const int32_t variable = call.Variable();
    int32_t status = 0;
    if (!call.Run(window, "_save_pos2", kNameCallable, false, &status)) return 0;
    if (status != 0) return status;
    // Read while `call` still exists, since its destructor frees the variable.
    if (out != nullptr && variable != 0) *out = QuietInt(*in, variable);
    return 0;
}

int NXRESTOREPOS2(int window, int value) {
    const int status = CallForResult(
        window, "_restore_pos2", kNameCallable, false, 0,
        [](MacroCall& c, const void* v) { c.Int(*static_cast<const int*>(v)); }, &value);
    return status == kErrInvalidObjectHandle ? status : 0;
}

int NXPRINTGETCONFIG(int window, void* record) {
    if (record == nullptr) return 0;
    auto* bytes = static_cast<uint8_t*>(record);
    // Zeroed before anything can fail, so the record must have room for kPrintConfigBytes bytes,
    // and elements the macro leaves out read as 0 or empty text.
    std::memset(bytes, 0, kPrintConfigBytes);
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return 0;
    MacroCall call(*in);
    const int32_t variable = call.Variable();
    int32_t status = 0;
    if (!call.Run(window, "_PrintGetConfig", kNameCallable, false, &status)) return 0;
    if (status != 0) return status;
    // The macro answers by turning its by-reference variable into an array; anything else leaves
    // the record zeroed.
    if (variable == 0 || ArrayOf(in->vm, variable) == nullptr) return 0;
    for (int element = 0; element < kPrintElements; ++element) {
        int32_t cell = 0;
        FindArrayElement(in->vm, variable, element, false, &cell);
        if (cell == 0) continue;
        const PrintField field = PrintFieldOf(element);
        if (field.text) {
            std::string text;
            if (QuietText(*in, cell, &text)) {
                PutText(text, reinterpret_cast<char*>(bytes + field.offset), kPrintTextBytes,
                        nullptr);
            }
        } else {
            const int32_t value = QuietInt(*in, cell);
            // Copied bytewise, as the caller's record comes in as an untyped pointer with no
            // promise of alignment.
            std::memcpy(bytes + field.offset, &value, 4);
        }
    }
    return 0;
}

int NXPRINTSETCONFIG(int window, const void* record) {
    if (record == nullptr) return 0;
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return 0;
    const auto* bytes = static_cast<const uint8_t*>(record);
    MacroCall call(*in);
    const int32_t variable = call.Variable();
    if (variable == 0) return 0;
    for (int element = 0; element < kPrintElements; ++element) {
        const int32_t cell = GetArrayElement(in->vm, variable, element);
        // Gives up before the macro is called, so it never receives a partly filled array.
        if (cell == 0) return 0;
        const PrintField field = PrintFieldOf(element);
        if (field.text) {
            const char* text = reinterpret_cast<const char*>(bytes + field.offset);
            // The length is bounded by the field, so a text that fills all 256 bytes without a
            // terminator does not run on into the next field.
            SetCellBytes(in->vm, cell, text, int32_t(strnlen(text, kPrintTextBytes)));
        } else {
            int32_t value = 0;
            std::memcpy(&value, bytes + field.offset, 4);
            SetCellInt(in->vm, cell, value);
        }
    }
    int32_t status = 0;
    call.Run(window, "_PrintSetConfig", kNameCallable, false, &status);
    return status == kErrInvalidObjectHandle ? status : 0;
}

int NXBUFGETNAME(int buffer_id, char* buffer, int size, int* length) {
    // Must come before the record lookup below, whose result is dereferenced without a test.
    if (!IsBufferIdValid(buffer_id)) {
        PutNoText(buffer, size, length);
        return kErrInvalidObjectHandle;
    }
    PutText(BufferRecordByHandle(buffer_id)->file_name.view(), buffer, size, length);
    return 0;
}

}  // extern "C"

}  // namespace engine
