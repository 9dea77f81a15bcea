/*
 * Runs the macro language's print commands: printing the current buffer, choosing a printer and
 * cancelling. PrintBuiltin pops its arguments, builds a PrintJob from them and the buffer, opens a
 * document on the host and lets PrintDocument make both passes over a BufferPrintSource, reporting
 * progress to the macro's callback. The shared print state carries the flags that refuse a nested
 * print and signal a cancel. Argument errors halt or report at once, while the outcome of the
 * print itself goes to the macro's rc.
 */
#include "engine/display/printing/print_builtins.h"

#include <string>

#include "common/error_codes.h"
#include "engine/display/coloring/recolor.h"
#include "engine/display/printing/print_buffer_source.h"
#include "engine/display/printing/print_options.h"
#include "engine/display/printing/print_pages.h"
#include "engine/display/printing/print_state.h"
#include "engine/display/printing/print_word_chars.h"
#include "engine/display/screen/color_pool.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/window_call.h"
#include "engine/editing/window_record.h"
#include "engine/macro/builtins/installed/print_cells.h"
#include "engine/macro/commands/command_calls.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/value_cell.h"
#include "platform/os/os_local_time.h"

namespace engine {

namespace {
constexpr int32_t kPlainTextColor = 2;
constexpr int kPrintArgumentCount = 11;

// The texts of the arguments, in argument order; absent ones are empty.
struct PrintArguments {
    std::string text[kPrintArgumentCount + 1];  // 1-based; 3 (the callback) unused
    CallTargetValue callback;
    bool has_callback = false;
};

// The last argument is on top of the stack, so popping counts down from argc; with argc 4, texts 5
// to 11 simply stay empty. The second argument and those past the eleventh are popped and dropped
// to keep the stack in step.
int PopPrintArguments(ValueMemory* vm, int32_t argc, PrintArguments* out) {
    for (int32_t i = argc; i >= 1; --i) {
        if (i > kPrintArgumentCount || i == 2) {
            PopCell(vm);
            continue;
        }
        if (i == 3) {
            const int status = PopCallTarget(vm, &out->callback.is_index, &out->callback.value, true);
            if (status != 0) return status;
            // Index 0 means that no callback was given.
            out->has_callback = !(out->callback.is_index && out->callback.value == 0);
            continue;
        }
        const lstr* text = nullptr;
        const int status = PopString(vm, &text);
        if (status != 0) return status;
        // Copied into the argument's own string, so the print does not depend on the popped value.
        out->text[i].assign(text->view());
    }
    return 0;
}

// "face,size,style": size 10 unless given, style bits 1 bold, 2 italic, 4 strike-out,
// 8 underline. False for a size or style that is not a number.
bool ParsePrintFont(std::string_view spec, PrintJob* job) {
    // Set first because ReadPrintNumber leaves its target alone for a blank field: "Mono,,2" keeps
    // size 10 and gets style 2 (italic).
    job->size = 10;
    job->style = 0;
    const size_t first = spec.find(',');
    job->face = std::string(spec.substr(0, first));
    if (first == std::string_view::npos) return true;
    const std::string_view rest = spec.substr(first + 1);
    const size_t second = rest.find(',');
    if (!ReadPrintNumber(rest.substr(0, second), &job->size)) return false;
    // Everything after the second comma must be one number, so a fourth field makes the spec
    // invalid.
    return second == std::string_view::npos || ReadPrintNumber(rest.substr(second + 1), &job->style);
}

std::string FileNamePart(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    // "src/a.txt" gives "a.txt"; a path without a slash is returned whole.
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Tells the callback and notes that it runs, so a print it starts is refused.
class PrintCallback : public PrintPageCallback {
  public:
    PrintCallback(Interpreter& in, int32_t window, const PrintArguments& args)
        : in_(in), window_(window), args_(args) {}
    void PageBegins(int32_t page, int32_t pages) override {
        // The first integer tells the macro which event this is: 0 started (with the title), 2
        // page begins (with page and page count), 1 ended.
        const CallArgument a[3] = {{kArgInt, 2}, {kArgInt, page}, {kArgInt, pages}};
        Call(a, 3);
    }
    void Started(const std::string& title) {
        const CallArgument a[2] = {{kArgInt, 0}, {kArgZText, 0, title.c_str()}};
        Call(a, 2);
        started_ = true;
    }
    void Ended() {
        const CallArgument a[1] = {{kArgInt, 1}};
        // Sent just when Started was reached, so a document that could not be opened gives the
        // macro no end event.
        if (started_) Call(a, 1);
    }
    bool given() const { return args_.has_callback; }

  private:
    void Call(const CallArgument* a, int32_t n) {
        if (!args_.has_callback) return;
        // PrintBuiltin tests this flag and refuses to run while it is set.
        Printing().in_callback = true;
        CallTargetInWindow(in_, window_, args_.callback, false, n, a);
        Printing().in_callback = false;
    }
    Interpreter& in_;
    int32_t window_;
    const PrintArguments& args_;
    bool started_ = false;
};

// Both passes on the started document, with color 2 black on white for a buffer that is not
// color-coded.
int PrintDocument(PrintJob& job, BufferRecord* buffer, PrintDevice& device,
                  PrintPageCallback* callback) {
    // The job's margins arrive in twips and are overwritten in place with printer pixels, so this
    // must happen once per job and before PrintPages uses them.
    device.TwipsToUnits(&job.left, &job.top);
    device.TwipsToUnits(&job.right, &job.bottom);
    // TwipsToUnits converts an x and y pair; the column space is horizontal, so its y partner is a
    // dummy.
    int32_t unused = 0;
    device.TwipsToUnits(&job.column_space, &unused);
    for (int32_t* v : {&job.left, &job.top, &job.right, &job.bottom, &job.column_space})
        if (*v < 0) *v = 0;
    device.PageSize(&job.width, &job.height);
    int32_t fg = 0, bg = 0, font = 0;
    // The pool entry is shared state: it is saved here and put back after the passes. There is no
    // early return in between, so it is restored on a failed print too.
    GetColorEntry(kPlainTextColor, &fg, &bg, &font);
    if (buffer->lexer == nullptr) SetColorEntry(kPlainTextColor, kBlackRgb, kWhiteRgb, 0);
    BufferPrintSource source(buffer);
    int32_t pages = 0;
    int rc = PrintPages(0, job, source, device, callback, &pages);
    // The second pass receives the same source and the same pages variable as the first, and is
    // skipped if the first one failed.
    if (rc == 0) rc = PrintPages(1, job, source, device, callback, &pages);
    SetColorEntry(kPlainTextColor, fg, bg, font);
    return rc;
}
}  // namespace

int PrintBuiltin(Interpreter& in, int32_t argc) {
    ValueMemory* vm = in.vm;
    PrintArguments args;
    // Arguments come off the stack before any check that can refuse the print.
    int status = PopPrintArguments(vm, argc, &args);
    if (status != 0) return status;
    PrintState& p = Printing();
    // Both flags are tested, as a second print would share the queue, the cancel flag and the host
    // with the running one.
    if (p.in_callback || p.printing) return HaltValueError(vm, kErrInvalidOption);
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = TextView(window);
    if (view == nullptr || view->buffer == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    BufferRecord* buffer = view->buffer;

    PrintOptions options;
    if ((status = ParsePrintOptions(args.text[7], &options)) != 0) return ReportValueError(vm, status);
    PrintJob job;
    if (!ParsePrintFont(args.text[4], &job)) return ReportValueError(vm, kErrInvalidNumberArgument);
    // A font asked for by name goes through the printer translations; without one (an absent
    // or empty argument) the print takes the printer's default face unchanged.
    if (!args.text[4].empty() && p.host != nullptr) p.host->TranslatePrintFont(&job.face, &job.size);
    job.header_left = args.text[5];
    job.footer_left = args.text[6];
    // The centre texts were added to the argument list after the left ones and before the right
    // ones, hence 5, 6, then 8, 9, then 10, 11, with the options at 7.
    job.header_centre = args.text[8];
    job.footer_centre = args.text[9];
    job.header_right = args.text[10];
    job.footer_right = args.text[11];
    job.flags = options.flags;
    job.line_number_interval = options.line_number_interval;
    job.first_line = options.first_line;
    job.left = options.left;
    job.top = options.top;
    job.right = options.right;
    job.bottom = options.bottom;
    job.column_space = options.column_space;
    job.word_chars = BuildWordCharTable(buffer);
    job.title = FileNamePart(buffer->file_name.view());
    // Date and time are read once, before the document opens, so both passes work from the same
    // stamp.
    job.date = OsFormatLocalNow("%x");
    job.time = OsFormatLocalNow("%X");
    const std::string job_name = args.text[1].empty() ? job.title : args.text[1];

    if (buffer->lexer != nullptr) {
        RelexModifiedRange(window);
    } else {
        FlushModifiedRange(window);
    }
    PrintCallback callback(in, window->id, args);
    // This result stands when there is no host to print on; the callback then hears nothing.
    int rc = kErrUnableToStartPrinter;
    if (p.host != nullptr) {
        p.printing = true;
        // Clears a cancel left from before this print, which would otherwise end it at once.
        p.cancel = false;
        p.host->SetPrintModal(true);
        PrintDevice* device = nullptr;
        rc = p.host->StartDocument(p.queue, job_name, &device);
        if (rc == 0) {
            callback.Started(job.title);
            // A cancel may already have been raised by the callback that was just told of the
            // start; in that case no page is printed.
            if (p.cancel) rc = kErrCommandCancelled;
            if (rc == 0) rc = PrintDocument(job, buffer, *device, callback.given() ? &callback : nullptr);
            // A started document is ended even after an error or a cancel, and the earlier error
            // takes precedence over the one from ending it.
            const int end = p.host->EndDocument();
            if (rc == 0) rc = end;
        }
        p.host->SetPrintModal(false);
        // Called while printing is still set, so the end event cannot start another print either.
        callback.Ended();
        p.printing = false;
    }
    // A failed print is not a failed built-in: the macro carries on and finds the code in rc.
    SetMacroRc(vm, rc);
    return 0;
}

int PrinterSetupBuiltin(ValueMemory* vm, int32_t argc) {
    int32_t result_cell = 0;
    // Popped first because it is the last argument; with fewer than three, the index stays 0 and
    // no result is stored.
    if (argc >= 3) result_cell = PopCellIndex(vm);
    char option = 'S';
    if (argc >= 2 && PopOptionLetter(vm, &option, "RISP") != 0)
        return HaltValueError(vm, kErrInvalidArgument);
    std::string spec;
    if (argc >= 1) {
        const lstr* text = nullptr;
        const int status = PopString(vm, &text);
        if (status != 0) return status;
        spec.assign(text->view());
    }
    std::string chosen;
    // For P the spec is popped but not applied, and the empty string then clears the result
    // variable.
    if (option != 'P') chosen = ApplyPrinterSpec(spec, option);
    if (result_cell != 0) {
        const int status = SetCellBytes(vm, result_cell, chosen.data(), int32_t(chosen.size()));
        if (status != 0) return ReportValueError(vm, status);
    }
    return PushInt(vm, 0);
}

int CancelPrintBuiltin(ValueMemory*) {
    // Nothing is stopped here; the running print has to notice the flag.
    Printing().cancel = true;
    return 0;
}

void InstallPrintBuiltins() {
    // Works on the returned set, so entries other than these three are handed back unchanged.
    PrintBuiltins builtins = SetPrintBuiltins({});
    builtins.print = PrintBuiltin;
    builtins.printer_setup = PrinterSetupBuiltin;
    builtins.cancel_print = CancelPrintBuiltin;
    SetPrintBuiltins(builtins);
}

}  // namespace engine
