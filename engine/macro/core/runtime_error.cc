// What a reported status does to the running macro, and the stack trace.
//
// An ordinary status only sets rc and leaves its text for the message line. A status whose
// message entry carries the interpreter flag (0x40) or the fatal flag (0x20), or any status
// reported through HaltMacroWithError, halts the macro: the trace file "nxstack" is written,
// the hook "_on_norvc_error" is called when it exists and is not already running (never for
// the four resource errors), the interpreter unwinds to the nearest level opened for a key or
// event command or a DLL callback, and, outside a trap level, the error box "Reze-R Error"
// shows the message with the module and code offset. Inside a trap level nothing is shown and
// execution resumes after the trap's opening built-in with rc holding the status.
//
// The trace file "nxstack" lives in the per-user temporary directory ($TMPDIR, else /tmp, in
// "norvex-<uid>", mode 0700); it is created anew for each trace with mode 0600, never through
// a symbolic link. Its layout (every line ends with a line feed):
//   1  " Reze-R STACK TRACE ******************************"
//   2  " Edit module and type "st -f <offset>" to get the"
//   3  " run-time error position"
//   4  empty
//   5  for a status other than 0: " error code=<status>"
//   6  for a negative status: a blank and the message text (at most 999 characters)
//   7  for a status other than 0: empty
//   then one entry per frame, innermost first: "<module> <offset> <procedure>(<arguments>)"
#include <string>

#include "common/error_codes.h"
#include "common/messages.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/settings/default_options.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/modules/module_loader.h"
#include "platform/os/os_file.h"
#include "platform/os/os_path.h"
#include "platform/os/os_private_file.h"

namespace engine {

namespace {

constexpr const char* kErrorTitle = "Reze-R Error";
constexpr const char* kWarningTitle = "Reze-R Warning";
constexpr const char* kHookName = "-on-norvc-error";  // stored form of "_on_norvc_error"
constexpr size_t kMaxMessageInTrace = 999;
constexpr size_t kMaxModuleName = 256;

bool IsResourceError(int32_t status) {
    return status == kErrExpressionStackOverflow || status == kErrOutOfStringSpace ||
           status == kErrRecursionTooDeep || status == kErrInterpreterOutOfMemory;
}

struct TraceFile {
    int fd = -1;
    bool echo = false;
    MacroHost* host = nullptr;
};

void WriteTraceLine(void* context, std::string_view line) {
    auto* t = static_cast<TraceFile*>(context);
    if (t->echo) t->host->DebugWindowPrint(line);
    if (t->fd >= 0) {
        std::string out(line);
        out += '\n';
        const char* p = out.data();
        int64_t left = int64_t(out.size());
        while (left > 0) {
            const int64_t n = OsWrite(t->fd, p, left);
            if (n <= 0)
                return;  // a trace that cannot be written is dropped; error handling goes on
            p += n;
            left -= n;
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reporting

int32_t Interpreter::ReportMacroError(int32_t status) {
    return HandleMacroError(status, false);
}

int32_t Interpreter::HaltMacroWithError(int32_t status) {
    return HandleMacroError(status, true);
}

int32_t Interpreter::SetMacroRc(int32_t value) {
    return engine::SetMacroRc(vm, value);
}

int32_t Interpreter::StopKeyboardMacroPlayback(int32_t status) {
    host->StopKeyboardMacro();
    return status;
}

int32_t Interpreter::HandleMacroError(int32_t status, bool force_halt) {
    if (status == 0) {
        bool show = false, located = false;
        HandleRunTimeError(0, &show, &located);
        StopKeyboardMacroPlayback(0);
        vm->last_status = 0;
        return 0;
    }
    uint32_t flags = 0;
    std::string text = GetErrorMessage(status, &flags);
    int32_t result = status;
    if (!(flags & (kMessageMacroError | kMessageSystemFault)) && !force_halt) {
        if (frames.depth > base_depth && frame->module && Options().record_error_place) {
            RecordErrorPosition();
        }
        RecordPendingError(status);
    } else {
        bool show = false, located = false;
        result = HandleRunTimeError(status, &show, &located);
        if (result == 0) return 0;
        MessageLine().pending_status = 0;
        if (show && host->MouseCaptureState() == kMouseCapturedForObject) {
            // No box while the mouse is captured: the message line takes the text.
            host->SetMessageLine(text);
        } else if (show) {
            host->KillFailingMacroTimer();
            host->ReleaseMouseCapture();
            if (located) {
                text +=
                    "\n\nfile=" + errors.module_name + " offset=" + std::to_string(errors.offset);
            }
            host->ShowErrorBox(kErrorTitle, text, status);
            errors.error_box_shown = true;
        } else {
            RecordPendingError(status);
        }
        StopKeyboardMacroPlayback(status);
    }
    vm->last_status = status;
    if (!errors.storing_rc) {
        errors.storing_rc = true;
        SetMacroRc(status);
        errors.storing_rc = false;
    }
    return result;
}

int32_t Interpreter::HandleRunTimeError(int32_t status, bool* show_box, bool* located) {
    const int32_t halt =
        (status == kErrBreakKeyPressed && CurrentLevel().break_marker == -1) ? 0 : 1;
    *located = false;
    *show_box = halt && !(level_count > 0 && CurrentLevel().tag == kLevelTrap);
    const bool resource = IsResourceError(status);

    if (status != 0 && *show_box) {
        const int32_t hook =
            resource
                ? 0
                : FindNameBytes(names, kHookName, int32_t(std::strlen(kHookName)), kNameProcedure);
        if (hook && !errors.hook_active) {
            std::string file_name;
            WriteStackTrace(true, false, status, 0, &file_name);
            errors.hook_active = true;
            break_checking = false;
            CallProcedureNested(hook, status, file_name);
            break_checking = true;
            errors.hook_active = false;
        } else {
            WriteStackTrace(true, true, status, 0, nullptr);
        }
    }
    if (!halt) return 0;
    ++vm->halts;

    if (frame->kind != kFramePcode) {
        // Reported while a DLL function ran: it runs on to its return, then the run halts.
        frame->kind = kFrameDllAborted;
        UnwindToLevelBase();
        return 1;
    }
    if (frames.depth > base_depth && frame->module && status != 0) {
        *located = true;
        RecordErrorPosition();
    }
    UnwindToLevelBase();
    const bool passes_traps = resource;
    if (resource || status == kErrBreakKeyPressed) {
        TrimEvalStack(vm);
        frames.ShrinkTo(frames.depth + 1);
        FollowFrameDepth();  // the entries may have moved
    }
    while (level_count > 0 &&
           (CurrentLevel().tag == kLevelPlain || CurrentLevel().tag == kLevelModuleStart ||
            (CurrentLevel().tag == kLevelTrap && passes_traps))) {
        PopInterpreterLevel();
    }
    UnwindToLevelBase();
    if (!resource && level_count > 0 && CurrentLevel().tag == kLevelTrap &&
        CurrentLevel().break_marker == 0) {
        PopInterpreterLevel();  // execution resumes right after the trap's opening built-in
    }
    return 1;
}

void Interpreter::RecordErrorPosition() {
    if (frame->module && frame->kind == kFramePcode) {
        errors.module_name =
            std::string(NameOf(frame->module->names_index).substr(0, kMaxModuleName));
        errors.offset = int32_t(frame->ip - frame->module->bytes);
    } else {
        errors.module_name.clear();
    }
}

bool Interpreter::AskMacroWarning(int32_t status) {
    return host->AskYesNo(kWarningTitle, GetErrorMessage(status, nullptr));
}

// ---------------------------------------------------------------------------------------------
// The stack trace

void Interpreter::WriteStackTrace(bool to_file, bool echo, int32_t status, int32_t skip,
                                  std::string* file_name) {
    TraceFile trace;
    trace.echo = echo;
    trace.host = host;
    if (to_file) {
        std::string dir;
        if (OsPrivateTempDirectory(&dir) == 0) {
            const std::string path = dir + "/nxstack";
            OsDeleteFile(path.c_str());  // created anew: a link planted there goes, unfollowed
            trace.fd = OsCreatePrivateFile(path.c_str());
            if (trace.fd >= 0 && file_name) *file_name = path;
        }
    }
    if (trace.fd >= 0 || echo) {
        WriteTraceLine(&trace, " Reze-R STACK TRACE ******************************");
        WriteTraceLine(&trace, " Edit module and type \"st -f <offset>\" to get the");
        WriteTraceLine(&trace, " run-time error position");
        WriteTraceLine(&trace, "");
        if (status != 0) WriteTraceLine(&trace, " error code=" + std::to_string(status));
        if (status < 0) {
            std::string text = GetErrorMessage(status, nullptr);
            if (text.size() > kMaxMessageInTrace) text.resize(kMaxMessageInTrace);
            WriteTraceLine(&trace, " " + text);
        }
        if (status != 0) WriteTraceLine(&trace, "");
    }
    WalkFrames(WriteTraceLine, &trace, skip, false);
    if (trace.fd >= 0) OsClose(trace.fd);
}

void Interpreter::WalkFrames(TraceSink sink, void* context, int32_t skip, bool keep_first) {
    auto describe = [&](const CallFrame& f) {
        if (skip > 0) {
            --skip;
            return;
        }
        DescribeFrame(f, sink, context, keep_first);
    };
    describe(*frame);
    int32_t c = frames.depth;
    int32_t b = base_depth;
    int32_t n = level_count;
    for (;;) {
        // Entry [c - 1] is the frame that called the procedure at depth c.
        for (; c > b + 1; --c) describe(frames[c - 1]);
        if (n <= 1) break;
        describe(levels[n].saved_frame);
        c = b;
        b = levels[n].saved_base_depth;
        --n;
    }
}

std::string Interpreter::TraceValueText(int32_t cell) {
    cell = Deref(vm, cell);
    const int32_t type = Cell(vm, cell).type;
    if (type == kCellDeleted) return "<free>";
    if (type == kCellEmpty) return "<empty>";
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    if (ValueToText(vm, cell, &text, &buffer) != 0) return "?";
    return std::string(text->view());
}

void Interpreter::TraceElements(int32_t container, const std::string& prefix, int32_t depth,
                                int32_t* lines, TraceSink sink, void* context) {
    // Nesting is followed a bounded number of levels; the line budget is shared by all of them.
    constexpr int32_t kMaxTraceNesting = 16;
    const ValueCell c = Cell(vm, container);
    const void* block = PayloadBlock(vm, c.payload);
    if (!block) return;
    auto element = [&](int32_t cell, const std::string& bracket) {
        cell = Deref(vm, cell);
        const int32_t type = Cell(vm, cell).type;
        if ((type == kCellArray || type == kCellHash) && depth + 1 < kMaxTraceNesting) {
            TraceElements(cell, prefix + bracket, depth + 1, lines, sink, context);
        } else {
            ++*lines;
            sink(context, prefix + bracket + "=" + TraceValueText(cell));
        }
    };
    if (c.type == kCellArray) {
        const auto* array = static_cast<const ArrayBlock*>(block);
        int32_t index = -1;
        while (*lines < Options().trace_variable_limit) {
            const int32_t cell = NextArrayElement(vm, array, &index);
            if (cell == 0) break;
            std::string bracket = "[";  // built in steps: g++ 12 misreads "[" + text + "]"
            bracket += std::to_string(index);
            bracket += ']';
            element(cell, bracket);
        }
    } else {
        const auto* table = static_cast<const HashTableBlock*>(block);
        std::string key;
        bool first = true;
        while (*lines < Options().trace_variable_limit) {
            const lstr* next = nullptr;
            const int32_t cell = NextHashElement(vm, table, &next, first ? nullptr : key.data(),
                                                 int32_t(key.size()));
            if (cell == 0 || next == nullptr) break;
            first = false;
            key.assign(next->view());
            element(cell, ":[" + key + "]");
        }
    }
}

std::string Interpreter::EventHandlerName(const ModuleImage* m, int32_t n, int32_t code) {
    const uint8_t* s = m->SymbolAt(n);
    if (uint8_t(GetU16(s + 2) & kSymbolKindMask) != kSymbolEventBinding) return {};
    const int32_t target = GetU16(s + 6);
    if (target < kFirstSymbol || target > m->LastSymbol()) return {};
    const uint8_t* t = m->SymbolAt(target);
    if (uint8_t(GetU16(t + 2) & kSymbolKindMask) != kSymbolStaticProcedure ||
        GetU16(t + 6) != code) {
        return {};
    }
    std::string key = host->EventName(SlotToEventCode(GetU16(s + 4)), 'S');
    if (key.size() > kEventNameMax) key.resize(kEventNameMax);
    return std::string(NameOf(GetU16(s))) + "." + key;
}

void Interpreter::DescribeFrame(const CallFrame& f, TraceSink sink, void* context,
                                bool keep_first) {
    if (f.kind == kFramePcode && !f.module) return;
    // Lines are built with a leading blank that the trace file drops.
    std::string line = " ";
    if (f.kind != kFramePcode) {
        // DLL-call frames come with the binding of extension libraries.
        line += "? 0x0 " + std::string(NameOf(f.dll_function)) + "(";
    } else {
        const ModuleImage* m = f.module;
        const int32_t offset = int32_t(f.ip - m->bytes);
        int32_t best = 0;
        std::string procedure;
        for (int32_t e = 0; e < 3; ++e) {
            const int32_t entry = m->Word(e == 0   ? kImageDefmain
                                          : e == 1 ? kImageDefinit
                                                   : kImageDefload);
            if (entry && entry < offset && entry > best) {
                best = entry;
                procedure = kEntryNames[e];
            }
        }
        for (int32_t n = kFirstSymbol; n <= m->LastSymbol(); ++n) {
            const uint8_t* s = m->SymbolAt(n);
            const uint8_t kind = uint8_t(GetU16(s + 2) & kSymbolKindMask);
            if (kind != kSymbolProcedure && kind != kSymbolCommand &&
                kind != (kSymbolCommand | kSymbolKindExtra) && kind != kSymbolStaticProcedure) {
                continue;
            }
            const int32_t code = GetU16(s + 6);
            if (code && code < offset && code > best) {
                best = code;
                procedure =
                    kind == kSymbolStaticProcedure ? "static" : std::string(NameOf(GetU16(s)));
            }
        }
        // An event handler is a static procedure bound to a slot by a kind-44 symbol: it is
        // named "table.key" after the first binding whose procedure holds the offset.
        for (int32_t n = kFirstSymbol; n <= m->LastSymbol() && best; ++n) {
            const std::string handler = EventHandlerName(m, n, best);
            if (!handler.empty()) {
                procedure = handler;
                break;
            }
        }
        line += std::string(NameOf(m->names_index)) + " " + std::to_string(offset) + " ";
        line += best ? procedure + "(" : "Unknown?(";
    }
    // Names back in their written form.
    RestoreNameUnderscores(line.data(), int32_t(line.size()));

    // Arguments inline while they fit; then one line per argument, and an array or hash table
    // as one line per element.
    bool per_line = false;
    for (int32_t i = 0; i < f.args.arg_count; ++i) {
        const int32_t cell = Deref(vm, SlotCell(f.argument_base + i));
        const int32_t type = Cell(vm, cell).type;
        const bool container = type == kCellArray || type == kCellHash;
        const std::string value = container ? std::string() : TraceValueText(cell);
        if (!per_line && (container || int32_t(line.size() + value.size() + 1) >
                                           Options().trace_line_width + 1)) {
            per_line = true;
            sink(context, keep_first ? std::string_view(line) : std::string_view(line).substr(1));
            line.clear();
        }
        if (!per_line) {
            if (i > 0) line += ",";
            line += value;
            continue;
        }
        const std::string prefix = "   " + std::to_string(i + 1) + ":   ";
        if (container) {
            int32_t lines = 0;
            TraceElements(cell, prefix, 0, &lines, sink, context);
        } else {
            sink(context, prefix + value);
        }
    }
    if (per_line) return;
    line += ")";
    sink(context, keep_first ? std::string_view(line) : std::string_view(line).substr(1));
}

}  // namespace engine
