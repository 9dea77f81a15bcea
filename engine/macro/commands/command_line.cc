/*
 * Cuts a line into a name and an argument text and runs the name as a command or, failing that, as
 * a program or macro file. ExecuteCommandLine decides by the first character how the line is cut,
 * and RunNamed then does the lookup. With kExecCheckWindow a found command first passes the window
 * checks and may be moved to another window, which is undone after the run. The entry points
 * differ mainly in their flags: without kExecLookupCommand the names table is not searched for a
 * command.
 */
#include "engine/macro/commands/command_line.h"

#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/number_text.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"

namespace engine {

namespace {

constexpr size_t kNameCopyMax = 1024;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

void StripLeadingBlanks(std::string* s) {
    size_t n = 0;
    while (n < s->size() && IsBlank((*s)[n])) ++n;
    s->erase(0, n);
}

bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// A character of a command or program name. '/' stands beside '\' so that paths of this
// system read as one name.
bool IsNameChar(unsigned char c, bool quoted) {
    if (IsLetter(c) || IsDigit(c) || c >= 0x80) return true;
    if (c == ' ') return quoted;
    // strchr also matches the terminator of its list, so a zero byte is ruled out separately.
    return std::strchr("\\:$%#@!_-.{}~'`/", c) != nullptr && c != '\0';
}

// The first character starts a name.
bool StartsName(std::string_view line) {
    // The line must not be empty. A '.' starts a name only where it begins a relative path.
    const unsigned char c = static_cast<unsigned char>(line[0]);
    return IsLetter(c) || c == '"' || c == '\\' || line.starts_with(".\\") ||
           line.starts_with("..\\") || line.starts_with("./") || line.starts_with("../");
}

// The first word of the line: a word in double quotes or up to the first blank.
std::string_view FirstWord(std::string_view line) {
    if (line.starts_with('"')) {
        const size_t close = line.find('"', 1);
        return close == std::string_view::npos ? line : line.substr(0, close + 1);
    }
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    return line.substr(0, end);
}

bool IsPlainDecimal(std::string_view word) {
    if (word.empty() || word.size() > 10) return false;
    for (char c : word) {
        if (!IsDigit(static_cast<unsigned char>(c))) return false;
    }
    // The call is made for InvalidNumberFlag alone. Ten digits can exceed 2147483647, the largest
    // int32_t, so the length test above does not settle whether the number fits.
    ParseIntText(word.data(), int32_t(word.size()));
    return InvalidNumberFlag == 0;
}

// Splits `line` into the command name and its argument text (the line's rest).
void ParseName(const std::string& line, std::string* name, std::string* rest) {
    const std::string_view text = std::string_view(line).substr(0, kNameCopyMax);
    // "c:" and "c: x" change the drive, but in "c:\x" the colon is an ordinary name character and
    // the scan below goes on past it.
    if (text.size() >= 2 && static_cast<unsigned char>(text[0]) < 0x80 && text[1] == ':' &&
        (text.size() == 2 || text[2] == ' ')) {
        *name = "change-drive";
        *rest = std::string(TrimBlanksAndTabs(line));
        return;
    }
    const bool quoted = text[0] == '"';
    size_t end = 1;
    while (end < text.size() && IsNameChar(static_cast<unsigned char>(text[end]), quoted)) ++end;
    *name = std::string(text.substr(0, end));
    *rest = line.substr(end);
    StripLeadingBlanks(rest);
    // The scan ran from the opening quote up to the closing one, so the name still holds the first
    // and the rest starts with the second; both are removed here.
    if (quoted) {
        name->erase(0, 1);
        if (rest->starts_with('"')) rest->erase(0, 1);
    }
}

// The value of rc when it holds a number, else 0.
int32_t RcNumber(Interpreter& in) {
    int32_t value = 0;
    return ValueToIntNumber(in.vm, kRcCell, &value) == 0 ? value : 0;
}

// Step 6 of running a found command: the window it runs in and the checks of the current
// window. 0 to go on, or the status that ends the run (already in rc where the checks say so).
int32_t PrepareCommandWindow(Interpreter& in, int32_t index, bool* selected, int32_t* previous) {
    CommandEnvironment* env = in.commands;
    const int32_t flags = GetCommandFlags(in, index);
    // A command that does not run on the command line moves to the window its host names. Without
    // a host it is refused if it needs an edit window, else it gets the first edit window. The
    // checks below then look at the window selected here.
    if (env->CurrentIsCommandLine() && (flags & (kCmdOnCommandLine | kCmdOnCommandLine2)) == 0) {
        int32_t window = env->CommandLineHostWindow();
        if (!window) {
            if (flags & kCmdNeedsEditWindow) {
                in.ReportMacroError(kErrNoEditWindows);
                return kErrNoEditWindows;
            }
            window = kFirstEditWindowId;
        }
        *previous = env->SelectWindow(window);
        *selected = true;
    }
    if (env->CurrentShowsEditorText()) {
        if (const int32_t rc = CheckCommandPreconditions(in, index); rc != 0) {
            in.SetMacroRc(rc);
            return rc;
        }
        if (env->CurrentTopDetached() && !(flags & kCmdKeepsCursorRow) &&
            (flags & kCmdNeedsEditWindow)) {
            env->UpdateCursorRow();
        }
        if ((flags & kCmdNeedsEditWindow) && !(flags & kCmdReadOnlyAllowed) &&
            env->CurrentReadOnly()) {
            // rc is set after the handler has run, so it ends as the read-only error whatever the
            // handler left there.
            env->CallReadOnlyHandler();
            in.SetMacroRc(kErrReadOnlyMode);
            return kErrReadOnlyMode;
        }
        // This follows the checks that can refuse the command, so a command refused here keeps its
        // selection. One bit of the mask is enough to keep it too.
        if ((flags & kCmdNeedsEditWindow) && !(flags & kCmdKeepsSelectionMask)) {
            env->DeselectInCurrent();
        }
    }
    env->SelectHostCallbacks();
    return 0;
}

// Runs found command `index` with the argument text.
int32_t RunFoundCommand(Interpreter& in, int32_t index, const std::string& rest, int32_t flags) {
    bool selected = false;
    int32_t previous = 0;
    int32_t status = 0;
    if (flags & kExecCheckWindow) status = PrepareCommandWindow(in, index, &selected, &previous);
    if (status == 0) {
        LastIndexRegisters& live = in.last_index->live;
        live.w = (flags & kExecReport) ? 4 : 0;
        live.pending_w = 0;
        // Both stores are declared out here because argument.text points into one of them until
        // the call below is over.
        LstrWork buffer;
        std::string heap;
        CallArgument argument{kArgLstr, 0, nullptr};
        if (!rest.empty()) {
            // The argument as an lstr: the work buffer, or a heap copy for a longer text.
            if (rest.size() <= size_t(kLstrWorkSize)) {
                buffer.assign(rest);
                argument.text = buffer.get();
            } else {
                heap.resize(sizeof(lstr) + rest.size());
                const int32_t n = int32_t(rest.size());
                std::memcpy(heap.data(), &n, sizeof n);
                std::memcpy(heap.data() + sizeof(lstr), rest.data(), rest.size());
                argument.text = heap.data();
            }
        }
        // Without argument text the count is 0 and the argument is ignored. Splitting matters to
        // library functions, whose parameters are cut from this one text.
        status = CallIndexNested(in, index, rest.empty() ? 0 : 1, &argument, true, true);
    }
    // The window is put back also when a check failed after the switch.
    if (selected) in.commands->RestoreWindow(previous);
    // A run that ends with 0 answers the number the command left in rc, so an rc of 7 gives 7; a
    // failed one overwrites rc with its status.
    if (status == 0) return RcNumber(in);
    in.SetMacroRc(status);
    return status;
}

// Looks the name up as a command; runs it, or the program or macro file of that name.
int32_t RunNamed(Interpreter& in, const std::string& name, const std::string& rest,
                 int32_t flags) {
    const int32_t index = (flags & kExecLookupCommand)
                              ? FindCommandToRun(in, name, kNameCommand, true)
                              : 0;
    if (index > 0) return RunFoundCommand(in, index, rest, flags);
    const int32_t status = RunProgramOrMacroFile(in, name, rest, flags);
    in.SetMacroRc(status);
    return status;
}

}  // namespace

int32_t ExecuteCommandLine(Interpreter& in, std::string line, int32_t flags) {
    const bool lookup = flags & kExecLookupCommand;
    StripLeadingBlanks(&line);
    if (line.empty()) {
        if (lookup) return in.SetMacroRc(0);
        return RunProgramOrMacroFile(in, "", "", flags);
    }
    std::string name, rest;
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (StartsName(line)) {
        ParseName(line, &name, &rest);
    } else if (IsDigit(first)) {
        // With lookup, "12" runs command "0" with "12", and "12 copy a" drops the number and gives
        // "copy" with "a". "12ab x" holds no plain number and gives the name "12ab".
        const std::string_view word = FirstWord(line);
        if (!IsPlainDecimal(word)) {
            ParseName(line, &name, &rest);
        } else if (word.size() == line.size() && lookup) {
            name = "0";
            rest = line;
        } else {
            line.erase(0, word.size());
            StripLeadingBlanks(&line);
            if (line.empty()) return ExecuteCommandLine(in, std::string(), flags);
            // The remainder is not examined again: in "12 34" the 34 becomes the name.
            ParseName(line, &name, &rest);
        }
    } else if (lookup) {
        name = std::string(1, line[0]);
        rest = line;
        // A path of this system starts with '/': while no command is named by that one
        // character, the line names a program by its full path.
        if (line[0] == '/' && FindCommandToRun(in, name, kNameCommand, false) <= 0) {
            // The probe passes record as false, so it does not shift the last-index registers.
            // "/bin/ls -l" now gives "/bin/ls" and "-l" in place of "/" and the whole line.
            ParseName(line, &name, &rest);
        }
    } else {
        ParseName(line, &name, &rest);
    }
    return RunNamed(in, name, rest, flags);
}

int32_t ExecuteCommandInWindow(Interpreter& in, int32_t window, std::string_view line,
                               int32_t flags, bool refresh) {
    CommandEnvironment* env = in.commands;
    env->SetLastEventCode(0, false);
    if (env->CurrentWindow() != window) env->SelectWindow(window);
    // Nothing is recorded while no recording is on, so no test is needed. Because this comes
    // before the run, a line that fails is recorded too.
    env->RecordExecutedCommandLine(line);
    if (flags & kExecRecordSource) {
        in.last_index->live.pending_record_source = env->IsMacroRecording() ? 1 : 0;
    }
    // kExecCheckWindow is not added, so the window checks are made only when the caller's flags
    // ask for them.
    const int32_t status =
        ExecuteCommandLine(in, std::string(line), flags | kExecLookupCommand | kExecInWindow);
    env->ClearMacroRunningFlag();
    if (refresh) env->RefreshScreen(0);
    return status;
}

int32_t ExecuteCommandString(Interpreter& in, std::string_view line, const char* options) {
    int32_t flags = 0;
    for (const char* p = options; p && *p; ++p) {
        // Clearing 0x20 folds a letter to upper case ('p' 0x70 becomes 'P' 0x50) but turns a space
        // into 0, so the default case tests the unchanged character.
        switch (*p & ~0x20) {
            case 'P':
                flags |= kExecProgramsOnly;
                break;
            case 'Q':
                flags |= kExecInvisible;
                break;
            case 'W':
                flags |= kExecWait;
                break;
            case 'A':
                flags |= kExecAsynchronous;
                break;
            case 'E':
                break;
            default:
                if (!IsBlank(*p)) return kErrInvalidArgument;
        }
    }
    // No letter sets kExecLookupCommand, so the line names a program or macro file here, not a
    // command.
    return ExecuteCommandLine(in, std::string(line), flags);
}

int32_t CheckCommandPreconditions(Interpreter& in, int32_t index) {
    CommandEnvironment* env = in.commands;
    // Index 0 names no command and is checked as one that needs an edit window.
    const int32_t flags = index == 0 ? kCmdNeedsEditWindow : GetCommandFlags(in, index);
    if (!(flags & kCmdNeedsEditWindow)) return 0;
    if (!CheckCommandWindowFlags(in, flags) || !env->CurrentHasCommandLineRecord()) return 0;
    int32_t status = 0;
    if (env->CurrentIsPlaceholder()) {
        status = kErrNoEditWindows;
    } else if (env->CurrentIsMinimised() && !(flags & kCmdWhileMinimised)) {
        status = kErrWindowIconized;
    }
    if (status) in.ReportMacroError(status);
    return status;
}

bool CheckCommandWindowFlags(Interpreter& in, int32_t flags) {
    return !(in.commands->CurrentIsCommandLine() &&
             (flags & (kCmdOnCommandLine | kCmdOnCommandLine2)));
}

void OpExecuteShell(Interpreter& in) {
    const int32_t n = in.FetchByte();
    if (n >= 3) PopCell(in.vm);
    int32_t flags = 0;
    if (n >= 2) {
        int32_t bits = 0;
        if (PopOptionBits(in.vm, &bits, "PEQWAN") != 0) return;
        // Entry i belongs to letter i of "PEQWAN", so both orders must agree: "QN" sets bits 2 and
        // 5 and gives 0x8 | 0x400 = 0x408. E adds nothing.
        constexpr int32_t kMap[6] = {kExecProgramsOnly, 0, kExecInvisible, kExecWait,
                                     kExecAsynchronous, kExecKeepRedirection};
        for (int32_t i = 0; i < 6; ++i) {
            if (bits & (1 << i)) flags |= kMap[i];
        }
    }
    const lstr* line = nullptr;
    if (PopString(in.vm, &line) != 0) return;
    std::string copy(line->view());
    in.SetMacroRc(ExecuteCommandLine(in, std::move(copy), flags));
}

}  // namespace engine
