/*
 * Turns option letters into execute flags, hands a command text to ExecuteCommandLine and shapes
 * the answer. The library call and the macro built-in both end in ExecuteCommandWithOptions, which
 * picks the text, does the work due before the run (finishing a pending step, keeping the line for
 * retrieval, recording it) and afterwards refreshes the screen or reads rc. The retrieve list it
 * fills is the one the two stepping built-ins put back onto the command line.
 */
#include "engine/macro/commands/command_execution.h"

#include <cctype>
#include <cstring>

#include "common/error_codes.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/commands/command_line.h"
#include "engine/macro/commands/command_line_control.h"
#include "engine/macro/commands/command_retrieve_list.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "engine/macro/exports/api_table_adapters.h"

namespace engine {

namespace {

// A letter's position here is its bit number in OptionBits, so the two must change together: 'R'
// stands at 2 and gives 1 << 2 = 0x4.
constexpr char kOptionAlphabet[] = "WARZLSMD";
enum OptionBits : int32_t {
    kOptWait = 0x1,
    kOptAsynchronous = 0x2,
    kOptRecord = 0x4,
    kOptTextZ = 0x8,
    kOptTextL = 0x10,
    kOptFinishStep = 0x20,
    kOptMacroRecord = 0x40,
    kOptRefresh = 0x80,
};

// 0x221 is kExecLookupCommand, kExecCheckWindow and kExecReport; 0x225 adds kExecWait, and 0x321
// adds kRetrieveFlag.
constexpr int32_t kBaseFlags = 0x221;
constexpr int32_t kWaitFlags = 0x225;
constexpr int32_t kCommandLineFlags = 0x321;
constexpr int32_t kAsynchronousFlag = 0x80;
constexpr int32_t kRetrieveFlag = 0x100;

// Bits of the letters; -3015 for a letter outside the alphabet.
int32_t OptionLetterBits(const char* options) {
    int32_t bits = 0;
    for (const char* p = options; *p != '\0'; ++p) {
        const char upper = char(std::toupper(static_cast<unsigned char>(*p)));
        const char* at = upper != '\0' ? std::strchr(kOptionAlphabet, upper) : nullptr;
        if (at == nullptr) return kErrInvalidArgument;
        bits |= 1 << (at - kOptionAlphabet);
    }
    return bits;
}

// The result is copied out because the text may lie in the local buffer. An rc that cannot be read
// as text gives an empty string.
std::string RcText(Interpreter& in) {
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    if (ValueToText(in.vm, kRcCell, &text, &buffer) != 0 || text == nullptr) return {};
    return std::string(text->view());
}

int PopOptionalText(ValueMemory* vm, std::optional<std::string>* out) {
    const lstr* text = nullptr;
    const int status = PopString(vm, &text);
    if (status != 0) return status;
    if (text->len > 0) *out = std::string(text->view());
    return 0;
}

void ShowRetrieved(const std::string* line) {
    if (line != nullptr) SetCmdLineText(*line, -1, -1);
}

}  // namespace

CommandOutcome ExecuteCommandWithOptions(Interpreter& in, const std::optional<std::string>& text,
                                         const char* options) {
    CommandOutcome outcome;
    int32_t flags = text.has_value() ? kBaseFlags : kCommandLineFlags;
    int32_t bits = 0;
    if (options != nullptr) {
        bits = OptionLetterBits(options);
        if (bits < 0) {
            outcome.status = ReportValueError(in.vm, kErrInvalidArgument);
            return outcome;
        }
        // Letters replace the default flags instead of adding to them. With neither text nor
        // options the flags are 0x321 and the line is kept for retrieval; with no text and "W"
        // they are 0x225 and it is not, unless R is given too.
        flags = (bits & kOptWait) ? kWaitFlags : kBaseFlags;
        if (bits & kOptAsynchronous) flags |= kAsynchronousFlag;
        if (bits & kOptRecord) flags |= kRetrieveFlag;
        if (bits & kOptFinishStep) {
            if (WindowRecord* window = CurrentWindow()) FinishCommandStep(window);
        }
    }
    const bool record_macro = (bits & kOptMacroRecord) != 0 && in.commands->IsMacroRecording();
    const std::string line = text.has_value() ? *text : GetCmdLineText();
    // The line has been copied just above, so clearing the command line cannot lose it. The
    // clearing happens also when the text came from the caller.
    if (flags & kRetrieveFlag) {
        TheRetrieveList().Record(line);
        SetCmdLineText("", -1, -1);
    }
    if (record_macro) in.commands->RecordExecutedCommandLine(line);
    outcome.status = ExecuteCommandLine(in, line, flags);
    if (bits & kOptRefresh) in.commands->RefreshScreen(0);
    if (bits & (kOptTextZ | kOptTextL)) {
        outcome.answers_text = true;
        outcome.text = RcText(in);
    }
    return outcome;
}

int NXEXECUTE(int window_id, const char* command, const char* options) {
    Interpreter* in = CurrentApiInterpreter();
    if (in == nullptr) return kErrNotAllowedOnObject;
    int32_t previous = 0;
    if (window_id != 0) {
        const int32_t status = SelectWindowById(window_id, &previous);
        if (status != 0) return kErrInvalidObjectHandle;
    }
    // A null command means the command line's text, while an empty string stays an empty line; the
    // built-in below takes an empty text as none.
    const std::optional<std::string> text =
        command != nullptr ? std::optional<std::string>(command) : std::nullopt;
    const CommandOutcome outcome = ExecuteCommandWithOptions(*in, text, options);
    if (window_id != 0) RestoreCurrentWindow(previous);
    return outcome.status;
}

void OpExecuteCommand(Interpreter& in) {
    int32_t argc = in.FetchByte();
    ValueMemory* vm = in.vm;
    // The last argument is on top of the stack, so surplus ones go first, then the options, then
    // the text.
    for (; argc > 2; --argc) PopCell(vm);
    std::optional<std::string> options;
    std::optional<std::string> text;
    if (argc == 2 && PopOptionalText(vm, &options) != 0) {
        // The command text still lies below the options and has to leave the stack too.
        PopCell(vm);
        return;
    }
    if (argc >= 1 && PopOptionalText(vm, &text) != 0) return;
    const CommandOutcome outcome =
        ExecuteCommandWithOptions(in, text, options ? options->c_str() : nullptr);
    if (outcome.answers_text) {
        PushBytes(vm, outcome.text.data(), int32_t(outcome.text.size()));
    } else {
        PushInt(vm, outcome.status);
    }
}

void OpRetrievePrevious(Interpreter& in) {
    // The count byte is consumed though unused, so that the code position moves past it.
    in.FetchByte();
    if (!in.commands->CurrentIsCommandLine()) {
        in.HaltMacroWithError(kErrNotAllowedOnObject);
        return;
    }
    ShowRetrieved(TheRetrieveList().Previous());
}

void OpRetrieveNext(Interpreter& in) {
    in.FetchByte();
    if (!in.commands->CurrentIsCommandLine()) {
        in.HaltMacroWithError(kErrNotAllowedOnObject);
        return;
    }
    ShowRetrieved(TheRetrieveList().Next());
}

}  // namespace engine
