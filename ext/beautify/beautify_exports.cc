#include "ext/beautify/beautify_exports.h"

#include <array>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/file_replace.h"
#include "common/property_numbers.h"
#include "ext/beautify/format_run.h"
#include "ext/beautify/input_files.h"

using namespace ::common;
using namespace ::platform;

namespace beautify {
namespace {

constexpr int kTraceToCommand = 0x1000;
constexpr int kTraceToFile = 0x2000;
constexpr char kTraceFile[] = "log";

struct LanguageSlot {
    tokenizer::LexerState state{};
    bool built = false;
};

// The library's state between calls (the library is not re-entrant).
struct BeautifyLibrary {
    Formatter formatter;
    std::array<LanguageSlot, 3> languages;
    std::string result;  // the text of the last NXPSZ result
    // The input file's read block, kept between runs: a large input then reads into memory
    // that is already there instead of fresh pages for every run.
    std::vector<char> input_block;
};

BeautifyLibrary*& Library() {
    static BeautifyLibrary* library = nullptr;
    return library;
}

BeautifyLibrary& TheLibrary() {
    if (!Library()) Library() = new BeautifyLibrary;
    return *Library();
}

std::string_view Text(const char* text) { return text ? std::string_view(text) : std::string_view(); }

// ---- Readers ----

// The current buffer from a byte offset on, through `view` when it is not 0.
struct BufferInput {
    int view = 0;
    int64_t offset = 0;
    static int32_t Read(void* source, char* destination, int32_t maximum) {
        auto* self = static_cast<BufferInput*>(source);
        if (self->offset > INT_MAX) return 0;
        const int previous = self->view ? NXPROPGETI(0, kPropCurrentView) : 0;
        if (self->view) NXPROPSETI(0, kPropCurrentView, self->view);
        // NXGETTEXT ends the copy with a zero: ask for one byte less than there is room for.
        const int got = NXGETTEXT(0, maximum - 1, int(self->offset), destination);
        if (self->view) NXPROPSETI(0, kPropCurrentView, previous);
        if (got <= 0) return 0;
        self->offset += got;
        return got;
    }
};

// ---- Outputs ----

// A new file beside the target, renamed over it only when the run succeeds. The writer hands
// over its output in large blocks, which go to the file as they come.
struct FileOutput {
    FileReplacement file;

    int Open(std::string_view name) { return file.Open(name); }
    static int Write(void* context, const char* text, int32_t length) {
        return static_cast<FileOutput*>(context)->file.Write(text, int64_t(length));
    }
    int Commit() { return file.Commit(); }
    void Discard() { file.Discard(); }
};

// Collected in memory, inserted at the cursor only when the run succeeds.
struct BufferOutput {
    std::string text;
    static int Write(void* context, const char* bytes, int32_t length) {
        try {
            static_cast<BufferOutput*>(context)->text.append(bytes, size_t(length));
        } catch (const std::bad_alloc&) {
            return kErrNotEnoughMemory;
        }
        return 0;
    }
    int Insert(std::string_view line_end) const {
        const char first = line_end.empty() ? '\n' : line_end[0];
        const char second = line_end.size() > 1 ? line_end[1] : first;
        for (size_t at = 0; at < text.size();) {
            const size_t n = std::min(text.size() - at, size_t(INT_MAX / 2));
            const int rc = NXINSERTTEXT(0, text.data() + at, int(n), 0, first, second);
            if (rc < 0) return rc;
            at += n;
        }
        return 0;
    }
};

// ---- The trace ----

void TraceLine(void* context, std::string_view line) {
    const int flags = *static_cast<int*>(context);
    const std::string text(line);
    if (flags & kTraceToCommand) NXEXECUTE(0, text.c_str(), "");
    if (flags & kTraceToFile) AppendTraceLine(kTraceFile, text);
}

int FormatRun(Language language, const char* input_file, int input_view, const char* output_file,
              int initial_indent, int old_line, const char* options, int flags) {
    BeautifyLibrary& library = TheLibrary();
    LanguageSlot& slot = library.languages[size_t(language)];
    if (!slot.built) {
        if (BuildLanguage(language, &slot.state) != 0) return kErrNotEnoughMemory;
        slot.built = true;
    }
    int input_handle = -1;
    BufferInput buffer_input{input_view, 0};
    const bool from_file = !Text(input_file).empty();
    if (from_file) {
        input_handle = OpenInputFile(input_file);
        if (input_handle < 0) return input_handle;
    }
    BlockedFileInput file_input(input_handle, &library.input_block);
    FileOutput file_output;
    BufferOutput buffer_output;
    const bool to_file = !Text(output_file).empty();
    if (to_file) {
        const int rc = file_output.Open(Text(output_file));
        if (rc < 0) {
            if (from_file) CloseInputFile(input_handle);
            return rc;
        }
    }
    int trace_flags = flags;
    RunRequest request;
    request.language = language;
    request.read = from_file ? &BlockedFileInput::Read : &BufferInput::Read;
    request.source = from_file ? static_cast<void*>(&file_input) : static_cast<void*>(&buffer_input);
    request.sink = to_file ? OutputSink{&FileOutput::Write, &file_output}
                           : OutputSink{&BufferOutput::Write, &buffer_output};
    if (flags & (kTraceToCommand | kTraceToFile)) request.trace = TraceSink{&TraceLine, &trace_flags};
    request.initial_indent = initial_indent;
    request.old_line = to_file ? 0 : old_line;
    request.options = Text(options);
    Formatter& f = library.formatter;
    int result = RunFormat(f, slot.state, request);
    if (from_file) CloseInputFile(input_handle);
    if (f.error != 0 || result != 0) {
        // Nothing of a failed run reaches the target file or the buffer.
        if (to_file) file_output.Discard();
        if (f.error == kErrNotEnoughMemory) return 1;
        return f.error < 0 ? f.error : result;  // a failed write is no success
    }
    const int applied = to_file ? file_output.Commit() : buffer_output.Insert(f.line_end);
    if (applied < 0) {
        f.error = applied;
        return applied;
    }
    return 0;
}

// No exception leaves the library: memory that runs out anywhere is the system's -2029.
int Format(Language language, const char* input_file, int input_view, const char* output_file,
           int initial_indent, int old_line, const char* options, int flags) {
    try {
        return FormatRun(language, input_file, input_view, output_file, initial_indent, old_line,
                         options, flags);
    } catch (const std::bad_alloc&) {
        return kErrNotEnoughMemory;
    }
}

}  // namespace

void StartBeautifyLibrary() {}

void StopBeautifyLibrary() {
    BeautifyLibrary* library = Library();
    if (!library) return;
    for (LanguageSlot& slot : library->languages)
        if (slot.built) tokenizer::ReleaseLexerState(&slot.state);
    delete library;
    Library() = nullptr;
}

}  // namespace beautify

extern "C" {

int NXC_FORMAT(NXPSZ input_file, int input_view, NXPSZ output_file, int initial_indent,
               int old_line, NXPSZ options, int flags) {
    return beautify::Format(beautify::Language::kC, input_file, input_view, output_file,
                            initial_indent, old_line, options, flags);
}

int NXJAVA_FORMAT(NXPSZ input_file, int input_view, NXPSZ output_file, int initial_indent,
                  int old_line, NXPSZ options, int flags) {
    return beautify::Format(beautify::Language::kJava, input_file, input_view, output_file,
                            initial_indent, old_line, options, flags);
}

int NXNORVC_FORMAT(NXPSZ input_file, int input_view, NXPSZ output_file, int initial_indent,
                   int old_line, NXPSZ options, int flags) {
    return beautify::Format(beautify::Language::kRezeR, input_file, input_view, output_file,
                            initial_indent, old_line, options, flags);
}

NXPSZ NXCF_ISERROR() {
    static char none[] = "";
    beautify::BeautifyLibrary* library = beautify::Library();
    if (!library) return none;  // no run yet
    try {
        library->result = beautify::DescribeError(library->formatter);
        return library->result.data();
    } catch (const std::bad_alloc&) {
        return none;
    }
}

int NXCF_ADJUSTED_LINENUM() {
    const beautify::BeautifyLibrary* library = beautify::Library();
    return library ? library->formatter.out.TranslatedLine() : 0;
}

int NXCF_QLINELENGTH() {
    return NXQLINELENGTH(0, 1);
}

void BEAUTIFY_VERSION() {
    NXMESSAGE("beautify.dll Revision 11");
}

}  // extern "C"
