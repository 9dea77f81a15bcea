#include "ext/pasdig/pasdig_exports.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/error_codes.h"
#include "common/file_io.h"
#include "common/property_numbers.h"
#include "ext/pasdig/pascal_parser.h"
#include "ext/pasdig/pascal_tokens.h"
#include "ext/pasdig/tag_output.h"
#include "ext/tokenizer/scanner.h"

using namespace ::common;
using namespace ::platform;

namespace pasdig {
namespace {

constexpr int kCurrentWindow = 0;
constexpr int kGlobalVariableKind = 4;
constexpr int kSavedPositionBytes = 256;

// Everything the library keeps between calls.
struct PasdigLibrary {
    SymstoreBinding symstore;
    tokenizer::LexerState pascal{};  // built at the first use, kept until the end
    tokenizer::Scanner scanner;
    PascalParser parser{&scanner};
    TagOutput output{&symstore.entries};
    int64_t read_offset = 0;  // of the buffer reader
    // Whether the scanner's input is a search's over the current buffer, which a search with
    // restart 0 may go on with (a listing's input, a file or a closed one, may not).
    bool search_input = false;
};

PasdigLibrary* g_library = nullptr;

PasdigLibrary& Library() {
    return *g_library;
}

// An lstr is a 32-bit length, then the bytes.
std::string_view LstrText(const lstr* text) {
    if (text == nullptr) return {};
    int32_t length = 0;
    std::memcpy(&length, text, sizeof length);
    if (length <= 0) return {};
    return {reinterpret_cast<const char*>(text) + sizeof length, size_t(length)};
}

// Argument n (from 1) as an integer; 0 when the macro passed fewer.
int IntArgument(int n) {
    return NXARG(0) >= n ? NXHVARGETI(NXARG(n)) : 0;
}

std::string CurrentBufferName() {
    std::array<char, 4096> name{};
    int full_length = 0;
    if (NXPROPGETZ(kCurrentWindow, kPropBufferName, name.data(), int(name.size()),
                   &full_length) < 0)
        return {};
    return std::string(name.data());
}

// The macro variable def_proctree_flags, -1 when the macros do not define it.
int ProctreeMask() {
    const int index = NXFINDINDEX("def_proctree_flags", kGlobalVariableKind);
    return index > 0 ? NXHVARGETI(NXGETVAR(index)) : -1;
}

int32_t ReadBuffer(void* source, char* destination, int32_t maximum) {
    auto* library = static_cast<PasdigLibrary*>(source);
    // NXGETTEXT2 ends what it copies with a zero: it gets room for one more byte.
    std::array<char, tokenizer::kInputBufferSize + 1> text;
    const int32_t asked = std::min<int32_t>(maximum, tokenizer::kInputBufferSize);
    int passed = 0;
    const int got = NXGETTEXT2(kCurrentWindow, asked, int(library->read_offset), text.data(),
                               &passed);
    if (got <= 0) return 0;
    const int32_t n = std::min<int32_t>(got, asked);
    std::memcpy(destination, text.data(), size_t(n));
    library->read_offset += n;
    return n;
}

int32_t ReadFile(void* source, char* destination, int32_t maximum) {
    const int got = ::NXFILEREAD(*static_cast<int*>(source), destination, maximum);
    return got < 0 ? 0 : std::min<int32_t>(got, maximum);
}

// The scan's line number and offset base from the cursor, when a start offset was given.
void StartAtCursor(tokenizer::Scanner* scanner, int start_offset) {
    if (start_offset == 0) return;
    scanner->SetLineNumber(NXPROPGETI(kCurrentWindow, kPropRealLineNumber));
    scanner->SetPosition(NXQROFFSET(kCurrentWindow));
}

int ListWorker(int target, NXPSZ file_argument, bool locals) {
    PasdigLibrary& lib = Library();
    lib.search_input = false;
    OutputSettings settings;
    settings.target = target;
    const bool from_file = file_argument != nullptr && file_argument[0] != '\0';
    settings.file_name = from_file ? std::string(file_argument) : CurrentBufferName();
    settings.output_flags = NXARG(0) > 3 ? uint32_t(IntArgument(4)) : 0;
    settings.control = IntArgument(5);
    const int start_offset = IntArgument(7);
    const int stop_offset = IntArgument(8);
    settings.proctree_mask = ProctreeMask();
    settings.locals_output = locals;

    if (const int rc = PascalLexerSetUp(&lib.pascal); rc != 0) return rc;
    // The file is opened before anything is cleared, so a file that cannot be read changes
    // nothing.
    int file = -1;
    if (from_file) {
        file = ::NXFILEOPEN(file_argument, kOpenReadDenyWrite);
        if (file < 0) return file;
    }
    const SymstoreEntries& symstore = lib.symstore.entries;
    if (settings.output_flags & kOutputContext) {
        if (locals && symstore.clear_locals) symstore.clear_locals(0);
        if (!locals && symstore.clear_context) symstore.clear_context();
    }
    lib.output.Begin(std::move(settings));
    lib.output.ClearContexts();
    lib.parser.Reset();
    lib.parser.SetSink(&lib.output);
    lib.parser.SetLocalsMode(locals);
    lib.parser.SetSearchMode(false);
    lib.parser.SetStopOffset(stop_offset);

    if (from_file) {
        lib.scanner.BeginLexing(&lib.pascal, &ReadFile, &file);
    } else {
        lib.read_offset = start_offset;
        lib.scanner.BeginLexing(&lib.pascal, &ReadBuffer, &lib);
        char saved[kSavedPositionBytes] = {};
        NXSAVEPOS(kCurrentWindow, saved, int(sizeof saved));
        NXENDLINE(kCurrentWindow);
        NXRESTOREPOS(kCurrentWindow, saved);
    }
    StartAtCursor(&lib.scanner, start_offset);
    lib.parser.StartInput(&lib.pascal);
    if (locals)
        lib.parser.ParseLocals();
    else
        lib.parser.ParseFile();
    if (from_file) {
        ::NXFILECLOSE(file);
        // The input is finished; nothing may read the closed file again.
        lib.scanner.BeginLexing(&lib.pascal, nullptr, nullptr);
    }
    return lib.output.last_insertion();
}

int SearchWorker(NXHREFVAR description, int restart, bool locals) {
    PasdigLibrary& lib = Library();
    if (lib.pascal.keywords == nullptr || !lib.search_input) restart = 1;
    OutputSettings settings;
    settings.search = true;
    settings.locals_output = locals;
    settings.file_name = CurrentBufferName();
    settings.wanted = SearchDescription::Parse(LstrText(NXHVARGETLSTR(description)));
    lib.output.Begin(std::move(settings));
    lib.parser.SetSink(&lib.output);
    lib.parser.SetLocalsMode(locals);
    lib.parser.SetSearchMode(true);
    if (restart != 0) {
        const int start_offset = IntArgument(4);
        lib.parser.SetStopOffset(IntArgument(5));
        lib.output.ClearContexts();
        lib.parser.Reset();
        if (const int rc = PascalLexerSetUp(&lib.pascal); rc != 0) return rc;
        lib.read_offset = start_offset;
        lib.scanner.BeginLexing(&lib.pascal, &ReadBuffer, &lib);
        StartAtCursor(&lib.scanner, start_offset);
        lib.parser.StartInput(&lib.pascal);
        lib.search_input = true;
    }
    if (locals)
        lib.parser.ParseLocals();
    else
        lib.parser.ParseFile();
    if (!lib.output.Found()) return kErrStringNotFound;
    NXHVARSETZ(description, lib.output.answer().c_str());
    return 0;
}

}  // namespace

void StartPasdigLibrary() {
    delete g_library;
    g_library = new PasdigLibrary;
    dllglue::BindSymstore(&g_library->symstore, dllglue::SymstoreSearch::kEditorsModuleFirst);
}

void StopPasdigLibrary() {
    if (g_library == nullptr) return;
    dllglue::UnbindSymstore(&g_library->symstore);
    tokenizer::ReleaseLexerState(&g_library->pascal);
    delete g_library;
    g_library = nullptr;
}

SymstoreBinding& BoundSymstore() {
    return Library().symstore;
}

}  // namespace pasdig

extern "C" {

int PAS_PROC_SEARCH(NXHREFVAR description, int restart) {
    return pasdig::SearchWorker(description, restart, false);
}

int NXPAS_LIST_TAGS(int target, NXPSZ file_name, NXPSZ) {
    return pasdig::ListWorker(target, file_name, false);
}

int PAS_LVAR_SEARCH(NXHREFVAR description, int restart) {
    return pasdig::SearchWorker(description, restart, true);
}

int PAS_LIST_LOCALS(int target, NXPSZ file_name, NXPSZ) {
    return pasdig::ListWorker(target, file_name, true);
}

void PASDIG_VERSION() {
    NXMESSAGE(pasdig::kVersionText);
}

}  // extern "C"
