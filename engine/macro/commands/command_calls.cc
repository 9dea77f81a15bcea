/*
 * Turns a name, a names index or a function value into a running procedure or a library call.
 * Targets up to 0xFFFF are names indexes; larger ones hold a module's index in the high 16 bits
 * and a local symbol in the low 16. Resolving gives a module image and code offset, and a null
 * image with status 0 means there is no macro code to enter. Nested calls then push an interpreter
 * level, stack the arguments there, run the macro loop and drop the level. The window and event
 * calls wrap this in a change of current window and do not pass on the status of the run.
 */
#include "engine/macro/commands/command_calls.h"

#include <cstdlib>
#include <string>

#include "common/error_codes.h"
#include "common/messages.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/dll_call.h"
#include "engine/macro/modules/dll_prototype.h"

namespace engine {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The procedure or command entry of a names index; null for anything else.
const NameEntry* CallableEntryOf(Interpreter& in, int32_t index) {
    // Larger values are module and symbol pairs, not names indexes, so they never reach the table.
    const NameEntry* entry = index > 0xFFFF ? nullptr : GetNameEntry(in.names, index);
    return entry != nullptr && (entry->kind & kNameCallable) ? entry : nullptr;
}

// The code offset of module-local procedure `symbol` of the image; 0 when it names none.
int32_t StaticProcedureOffset(const ModuleImage* image, int32_t symbol) {
    if (symbol < kFirstSymbol || symbol > image->LastSymbol()) return 0;
    const uint8_t* s = image->SymbolAt(symbol);
    if ((GetU16(s + 2) & kSymbolKindMask) != kSymbolStaticProcedure) return 0;
    // Since 0 also means "none", a procedure cannot be recognised at offset 0.
    return GetU16(s + 6);
}

// Parameter count and types of a library function's prototype; false when it has none.
bool PrototypeTypes(Interpreter& in, const NameEntry& entry, int32_t* count, uint8_t* types) {
    const lstr* record = NameHeapLstr(in.names->heap, EntryHigh16(entry.data));
    // The header must be complete before the count in it can be read; the length is checked again
    // below, because one type byte per parameter follows the header.
    if (!record || record->len < kDllPrototypeHeader) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(record->text());
    *count = bytes[2];
    if (*count > kDllMaxParameters || record->len < kDllPrototypeHeader + *count) return false;
    for (int32_t i = 0; i < *count; ++i) types[i] = bytes[kDllPrototypeHeader + i];
    return true;
}

// Takes the first blank-delimited word off the text (blanks before it skipped, and the one
// blank after it).
std::string TakeWord(std::string* text) {
    size_t start = 0;
    while (start < text->size() && IsBlank((*text)[start])) ++start;
    size_t end = start;
    while (end < text->size() && !IsBlank((*text)[end])) ++end;
    std::string word = text->substr(start, end - start);
    // Only one blank goes with the word: "  ab  cd" gives "ab" and leaves " cd". The next call
    // skips what remains.
    text->erase(0, end < text->size() ? end + 1 : end);
    return word;
}

// One split word pushed as the parameter's value: an empty word is the int 0 for numbers and a
// null pointer, the empty text for texts and variables.
int32_t PushSplitWord(Interpreter& in, const std::string& word, uint8_t type) {
    // A word with text is pushed as text whatever the parameter's type.
    if (!word.empty()) return PushBytes(in.vm, word.data(), int32_t(word.size()));
    if (type == kDllInt || type == kDllLong || type == kDllPvoid) return PushInt(in.vm, 0);
    return PushBytes(in.vm, "", 0);
}

// Replaces the (at most one) stacked argument by the function's parameters, split from its
// text. The number of values now stacked, or a negative error.
int32_t SplitArgumentText(Interpreter& in, const NameEntry& entry, int32_t argc) {
    int32_t count = 0;
    uint8_t types[kDllMaxParameters] = {};
    if (!PrototypeTypes(in, entry, &count, types)) return kErrInvalidArgument;
    // A function without parameters leaves the stack alone, so an argument given to it stays and
    // is still counted.
    if (count == 0) return argc;
    std::string text;
    if (argc == 1) {
        const int32_t cell = StackTopCell(in.vm);
        if (const int rc = ConvertCellToString(in.vm, Deref(in.vm, cell)); rc != 0) return rc;
        const lstr* s = CellString(in.vm, Deref(in.vm, cell));
        if (!s) return kErrInvalidArgument;
        // The text is copied out before its cell is popped, because the words pushed below take
        // its place on the stack.
        text.assign(s->view());
        PopCell(in.vm);
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string word;
        // Each parameter but the last takes one word; the last takes the whole rest, blanks inside
        // and at the end included. For two parameters, "a  b c" gives "a" and "b c". When the text
        // runs out, the parameters left over get their empty values.
        if (i + 1 < count) {
            word = TakeWord(&text);
        } else {
            size_t start = 0;
            while (start < text.size() && IsBlank(text[start])) ++start;
            word = text.substr(start);
        }
        if (const int32_t rc = PushSplitWord(in, word, types[i]); rc != 0) return rc;
    }
    return count;
}

}  // namespace

int32_t FindCommandToRun(Interpreter& in, std::string_view name, uint32_t kinds, bool record) {
    if (name.empty() || name.size() > size_t(kNameTextMax)) return 0;
    std::string stored(name);
    // Dashes are normalised in a copy, since this changes the bytes in place and the caller's name
    // is only a view.
    NormalizeNameDashes(stored.data(), int32_t(stored.size()));
    const int32_t index = FindNameBytes(in.names, stored.data(), int32_t(stored.size()), kinds);
    // Only commands are recorded as last command, not other callable names, and only when the
    // caller asks.
    if (index > 0 && record && (IsValidNameIndex(in.names, index) & kNameCommand)) {
        RecordLastCommand(in.last_index->live, index);
    }
    return index;
}

// The flags are the second comma-separated field of the name's info. From "1,0x10,5" the text
// after the first comma is cut at the next one to "0x10", which base 0 reads as 16. Without a
// second comma the whole rest is used; without any comma, or without info, the answer is 0.
int32_t GetCommandFlags(Interpreter& in, int32_t index) {
    char info[kNameTextMax + 1];
    const int32_t n = GetNameInfo(in.names, index, info, sizeof info);
    const std::string_view text(info, size_t(n > 0 ? n : 0));
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return 0;
    std::string field(text.substr(comma + 1));
    field.resize(std::min(field.find(','), field.size()));
    return int32_t(std::strtol(field.c_str(), nullptr, 0));
}

// Three kinds of answer: 0 with an image to enter, or with a null image when there is no macro
// code; 1 when the module named by a pair is not a module; a negative error. Callers halt the
// macro only for the negative ones.
int32_t ResolveCallTarget(Interpreter& in, int32_t target, ModuleImage** image, int32_t* offset) {
    *image = nullptr;
    *offset = 0;
    if (target > 0xFFFF) {
        // For example, 0x00050012 is symbol 0x12 of the module with names index 5.
        const int32_t module = int32_t(uint32_t(target) >> 16);
        if (!(IsValidNameIndex(in.names, module) & kNameModule)) return 1;
        ModuleImage* m = in.ModuleData(module);
        if (!m) return kErrReadingFile;
        *image = m;
        *offset = StaticProcedureOffset(m, target & 0xFFFF);
        return 0;
    }
    const NameEntry* entry = CallableEntryOf(in, target);
    // Unknown names and library functions both end here with a null image, so callers that must
    // tell them apart check the entry's kind themselves.
    if (!entry || (entry->kind & kNameDllFunction)) return 0;
    const int32_t module = EntryLink16(entry->data);
    // The procedure's name is known but no module is linked to it; the name is stored as message
    // text 1 to go with the error.
    if (module <= 0) {
        SetMessageString(1, std::string(in.NameOf(target)).c_str());
        return kErrCommandNotFound;
    }
    // Module and offset are both taken from the entry before ModuleData is called; the entry is
    // not read after it.
    const int32_t code = EntryHigh16(entry->data);
    ModuleImage* m = in.ModuleData(module);
    if (!m) return kErrReadingFile;
    *image = m;
    *offset = code;
    return 0;
}

// Stricter than ResolveCallTarget: an index that is not callable, or a pair that leads to no
// procedure, is an invalid function pointer instead of a quiet 0 or 1. A library function still
// gives 0 with a null image.
int32_t ResolveFunctionTarget(Interpreter& in, int32_t value, ModuleImage** image,
                              int32_t* offset) {
    if (value <= 0xFFFF) {
        if (!CallableEntryOf(in, value)) return kErrInvalidFunctionPointer;
        return ResolveCallTarget(in, value, image, offset);
    }
    const int32_t module = int32_t(uint32_t(value) >> 16);
    ModuleImage* m = (IsValidNameIndex(in.names, module) & kNameModule) ? in.ModuleData(module)
                                                                         : nullptr;
    const int32_t code = m ? StaticProcedureOffset(m, value & 0xFFFF) : 0;
    // Covers a wrong module, module data that cannot be had, and a symbol that is no procedure, as
    // all three leave the offset at 0.
    if (!code) return kErrInvalidFunctionPointer;
    *image = m;
    *offset = code;
    return 0;
}

// Returns how many values were stacked, which becomes the argument count of the call, or the error
// of the push that failed. A negative argc asks for the argument words of the current event
// instead of `args`.
int32_t PushCallArguments(Interpreter& in, int32_t argc, const CallArgument* args) {
    ValueMemory* vm = in.vm;
    if (argc < 0) {
        const std::vector<int32_t> words = in.commands->EventArguments();
        for (int32_t w : words) {
            if (const int rc = PushInt(vm, w)) return rc;
        }
        return int32_t(words.size());
    }
    for (int32_t i = 0; i < argc; ++i) {
        const CallArgument& a = args[i];
        int rc = 0;
        switch (a.kind) {
            case kArgInt:
                rc = PushInt(vm, a.value);
                break;
            case kArgIntAsText:
                rc = PushIntAsString(vm, a.value);
                break;
            case kArgReference:
                rc = PushReference(vm, a.value);
                break;
            case kArgZText:
                rc = PushZString(vm, a.text ? static_cast<const char*>(a.text) : "");
                break;
            case kArgLstr:
                // A missing lstr becomes an empty value, while a missing zero-terminated text
                // above becomes an empty string.
                rc = a.text ? PushLstr(vm, static_cast<const lstr*>(a.text)) : PushEmpty(vm);
                break;
            case kArgCellCopy:
                // The cell may have gone since the argument was set up; 0 then takes its place.
                rc = IsLiveCell(vm, a.value) ? PushCellCopy(vm, a.value) : PushInt(vm, 0);
                break;
            default:
                // An unknown kind still pushes a value, so the number stacked agrees with argc.
                rc = PushInt(vm, 0);
                break;
        }
        if (rc) return rc;
    }
    return argc;
}

// Runs a procedure to its end on an interpreter level of its own. The status tells whether the
// procedure could be entered; it is not a result computed by the macro.
int32_t RunProcedureNested(Interpreter& in, ModuleImage* image, int32_t offset, int32_t argc,
                           const CallArgument* args, bool allow_reloads) {
    const int32_t levels = in.level_count;
    // Read before the new level is pushed, while the current frame is still the caller's; a
    // library call there means this run is a callback.
    const bool from_library = in.frame->kind == kFrameDllCall;
    if (const int32_t rc = in.PushInterpreterLevel()) {
        in.vm->last_status = rc;
        return rc;
    }
    if (from_library) in.SetLevelTag(kLevelDllCallback);
    // The level must be pushed first, so that the arguments land on it. `status` holds their count
    // until CallEntryByIndex replaces it with its own status.
    int32_t status = PushCallArguments(in, argc, args);
    if (status >= 0) {
        status = in.CallEntryByIndex(uint32_t(offset), image, status);
        if (status == 0) in.RunMacroLoop(allow_reloads);
    }
    in.vm->last_status = status;
    // The level may already be gone after the run; popping without this test would then take away
    // one of the caller's.
    if (in.level_count > levels) in.PopInterpreterLevel();
    return status;
}

// Expects the arguments on the stack already. A macro procedure is only entered here: the loop
// that is running carries it on, unlike in RunProcedureNested. `split` matters for library
// functions alone.
int32_t CallNameIndex(Interpreter& in, int32_t index, int32_t argc, bool split) {
    const NameEntry* entry = CallableEntryOf(in, index);
    if (entry && (entry->kind & kNameDllFunction)) {
        if (split) {
            // Splitting starts from a single text, so more than one argument cannot be split.
            if (argc > 1) return kErrInvalidArgument;
            // A copy keeps the entry's fields steady while values are converted and pushed.
            const NameEntry copy = *entry;
            argc = SplitArgumentText(in, copy, argc);
            if (argc < 0) return in.HaltMacroWithError(argc), argc;
        }
        return CallDllFunction(in, argc, 1, index);
    }
    ModuleImage* image = nullptr;
    int32_t offset = 0;
    if (const int32_t rc = ResolveCallTarget(in, index, &image, &offset)) {
        // A positive 1 is handed back without halting the macro.
        if (rc < 0) in.HaltMacroWithError(rc);
        return rc;
    }
    if (!image) return 0;
    return in.CallEntryByIndex(uint32_t(offset), image, argc);
}

int32_t CallIndexNested(Interpreter& in, int32_t index, int32_t argc, const CallArgument* args,
                        bool split, bool allow_reloads) {
    const NameEntry* entry = CallableEntryOf(in, index);
    // A command starting: the keyboard-macro record-source flag last set comes into force.
    if (entry && (entry->kind & kNameCommand)) TakeRecordSourceForCommand();
    if (entry && (entry->kind & kNameDllFunction)) {
        // A library function needs no level of its own: its arguments go on the current stack and
        // it is called directly.
        const int32_t pushed = PushCallArguments(in, argc, args);
        if (pushed < 0) return pushed;
        return CallNameIndex(in, index, pushed, split);
    }
    ModuleImage* image = nullptr;
    int32_t offset = 0;
    if (const int32_t rc = ResolveCallTarget(in, index, &image, &offset)) {
        if (rc < 0) in.HaltMacroWithError(rc);
        return rc;
    }
    if (!image) return 0;
    return RunProcedureNested(in, image, offset, argc, args, allow_reloads);
}

int32_t CallValueTarget(Interpreter& in, const CallTargetValue& target, int32_t argc,
                        const CallArgument* args, bool split) {
    // An index is run as it is, without the function pointer checks that a plain value goes
    // through below.
    if (target.is_index) return CallIndexNested(in, target.value, argc, args, split, false);
    ModuleImage* image = nullptr;
    int32_t offset = 0;
    if (const int32_t rc = ResolveFunctionTarget(in, target.value, &image, &offset)) {
        in.HaltMacroWithError(rc);
        return rc;
    }
    // Resolved without an image, the value is the names index of a library function, which
    // CallIndexNested calls.
    if (!image) return CallIndexNested(in, target.value, argc, args, split, false);
    return RunProcedureNested(in, image, offset, argc, args, false);
}

namespace {

// Runs `call` with the window current, then makes the previous window current again.
template <typename Call>
int32_t InWindow(Interpreter& in, int32_t window, bool refresh, Call call) {
    CommandEnvironment* env = in.commands;
    const int32_t previous = env->SelectWindow(window);
    const int32_t status = call();
    // Runs whatever status the call gave, so a failed command does not leave another window
    // current. The refresh comes afterwards, with the previous window back in place.
    env->RestoreWindow(previous);
    if (refresh) env->RefreshScreen(0);
    return status;
}

}  // namespace

// The status of the command is dropped: the answer is 0 even when it failed.
int32_t CallIndexInWindow(Interpreter& in, int32_t window, int32_t index, bool refresh,
                          int32_t argc, const CallArgument* args) {
    InWindow(in, window, refresh,
             [&] { return CallIndexNested(in, index, argc, args, false, false); });
    return 0;
}

int32_t CallNameInWindow(Interpreter& in, int32_t window, std::string_view name, bool refresh,
                         int32_t argc, const CallArgument* args) {
    // Looked up without recording, so the last command stays as it was. The 1 below means that no
    // such name exists; once found, the answer is 0.
    const int32_t index = FindCommandToRun(in, name, kNameCallable, false);
    if (!index) return 1;
    return CallIndexInWindow(in, window, index, refresh, argc, args);
}

int32_t CallTargetInWindow(Interpreter& in, int32_t window, const CallTargetValue& target,
                           bool refresh, int32_t argc, const CallArgument* args) {
    InWindow(in, window, refresh, [&] { return CallValueTarget(in, target, argc, args, false); });
    return 0;
}

int32_t CallEventCommand(Interpreter& in, int32_t window, int32_t code, bool refresh, int32_t argc,
                         const CallArgument* args) {
    CommandEnvironment* env = in.commands;
    // Finding the handler may change the last-index registers. They are put back before the status
    // is tested, so a failed search leaves no trace in them either.
    const LastIndexRegisters saved = in.last_index->live;
    int32_t binding = 0;
    int32_t object = window;
    const int32_t status = env->FindEventHandler(window, code, &binding, &object);
    in.last_index->live = saved;
    if (status != 0) return status;
    // An event without a handler is no error.
    if (binding == 0) return 0;
    env->SetLastEventCode(code, argc >= 0);
    // Runs in the window of the object that FindEventHandler named, which starts out as the
    // event's own window. The refresh is held back here and decided below.
    InWindow(in, object, false,
             [&] { return CallIndexNested(in, binding, argc, args, false, false); });
    // Only with no macro frame active; an event raised while a macro runs does not refresh the
    // screen here.
    if (refresh && in.frames.depth == 0) env->RefreshScreen(1);
    return 0;
}

}  // namespace engine
