#include "engine/display/coloring/lexer_registry.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/handle_table.h"
#include "common/small_file.h"
#include "common/suballoc.h"
#include "engine/display/coloring/lexer_error_hook.h"
#include "engine/display/coloring/lexer_words.h"

namespace engine {

namespace {

// The registry of lexer definitions. Records are LexerDefinition; they never move
// (handle_table.h). The plain definition, made on first use, is one of the records; name
// look-ups pass it by.
struct LexerRegistry {
    HandleTable definitions = HandleTable::Make(sizeof(LexerDefinition), 16);
    LexerDefinition* plain = nullptr;
};
LexerRegistry g_lexers;

bool EqualName(std::string_view a, const char* b, bool exact_case) {
    const size_t n = std::strlen(b);
    if (n != a.size()) return false;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t x = uint8_t(a[i]), y = uint8_t(b[i]);
        if (exact_case ? x != y : UpperByte(x) != UpperByte(y)) return false;
    }
    return true;
}

void StoreName(LexerDefinition* d, std::string_view name) {
    const size_t n = std::min(name.size(), size_t(kLexerNameSize - 1));
    std::memcpy(d->name, name.data(), n);
    d->name[n] = '\0';
}

LexerDefinition* NewDefinition() {
    return static_cast<LexerDefinition*>(AllocHandle(&g_lexers.definitions));
}

void ReleaseFile(LexerFileText* file) {
    if (file != nullptr && --file->references == 0) delete file;
}

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

// The next section line at or after `at`: its name (blanks stripped from both ends), whether the
// line closes it with "]" (a damaged file may not), and the offset after the line and its CR/LF
// run. False when no section follows.
bool NextLexerSection(std::string_view text, size_t* at, std::string_view* name, bool* closed) {
    size_t p = *at;
    while (p < text.size()) {
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
        if (p < text.size() && text[p] == '[') {
            const size_t start = p + 1;
            size_t end = start;
            while (end < text.size() && text[end] != ']' && !IsLineEnd(text[end]) &&
                   end - start < 1023) {
                ++end;
            }
            *closed = end < text.size() && text[end] == ']';
            std::string_view n = text.substr(start, end - start);
            while (!n.empty() && (n.front() == ' ' || n.front() == '\t')) n.remove_prefix(1);
            while (!n.empty() && (n.back() == ' ' || n.back() == '\t')) n.remove_suffix(1);
            *name = n;
            while (end < text.size() && !IsLineEnd(text[end])) ++end;
            while (end < text.size() && IsLineEnd(text[end])) ++end;
            *at = end;
            return true;
        }
        while (p < text.size() && !IsLineEnd(text[p])) ++p;
        while (p < text.size() && IsLineEnd(text[p])) ++p;
    }
    *at = p;
    return false;
}

}  // namespace

LexerDefinition* FindLexerByName(std::string_view name, bool exact_case) {
    for (int32_t h = 0; h < g_lexers.definitions.high_water; ++h) {
        auto* d = static_cast<LexerDefinition*>(GetHandleRecord(&g_lexers.definitions, h));
        if (d != nullptr && d != g_lexers.plain && EqualName(name, d->name, exact_case)) return d;
    }
    return nullptr;
}

LexerDefinition* PlainLexer() {
    return g_lexers.plain;
}

LexerDefinition* EnsurePlainLexer() {
    if (g_lexers.plain == nullptr) {
        g_lexers.plain = NewDefinition();
        if (g_lexers.plain == nullptr) return nullptr;
        g_lexers.plain->case_sensitive = true;
        ClearScanners(g_lexers.plain);
    }
    return g_lexers.plain;
}

void ClearPendingSection(LexerDefinition* d) {
    ReleaseFile(d->pending_file);
    d->pending_file = nullptr;
    d->pending_offset = 0;
}

LexerDefinition* ResetLexerDefinition(std::string_view name, bool case_sensitive,
                                      std::string_view start_set, std::string_view other_set) {
    if (EnsurePlainLexer() == nullptr) return nullptr;
    LexerDefinition* d = FindLexerByName(name, false);
    if (d != nullptr) {
        FreeLexerWords(d);
        // Clear everything but the handle and the embedded slots (and a pending section,
        // which belongs to the parse under way or to a later load).
        EmbeddedSlot slots[kEmbeddedSlots];
        std::memcpy(slots, d->slots, sizeof slots);
        LexerFileText* file = d->pending_file;
        const uint32_t offset = d->pending_offset;
        const int32_t handle = d->handle;
        std::memset(static_cast<void*>(d), 0, sizeof *d);
        d->handle = handle;
        std::memcpy(d->slots, slots, sizeof slots);
        d->pending_file = file;
        d->pending_offset = offset;
    } else {
        d = NewDefinition();
        if (d == nullptr) return nullptr;
    }
    d->words = new (std::nothrow) LexerWords;
    if (d->words == nullptr) return nullptr;
    ClearScanners(d);
    d->case_sensitive = case_sensitive;
    StoreName(d, name);
    ApplyIdChars(d, start_set, 1);
    ApplyIdChars(d, other_set, 2);
    for (int c = '0'; c <= '9'; ++c) d->scanners[c] = ScannerKind::kNumber;
    return d;
}

int32_t LoadLexerText(std::string_view text, std::string_view file_name) {
    if (!text.empty() && text.back() == 26) text.remove_suffix(1);
    auto* file = new (std::nothrow) LexerFileText;
    if (file == nullptr) return kErrLexerOutOfMemory;
    file->text.assign(text);
    file->file_name.assign(file_name);
    file->references = 1;  // held by this load until its sections are registered
    size_t at = 0;
    std::string_view name;
    bool closed = true;
    int32_t status = 0;
    while (NextLexerSection(file->text, &at, &name, &closed)) {
        if (!closed || name.empty()) {
            // A damaged section line: what follows it defines no lexer, and the user is told
            // instead of losing its color coding without a word.
            size_t end = at;
            while (end > 0 && IsLineEnd(file->text[end - 1])) --end;
            ReportLexerError(file->file_name, kErrLexerInvalidName, name, "", "",
                             LexerLineNumber(file->text, end > 0 ? end - 1 : 0));
            continue;
        }
        LexerDefinition* d = FindLexerByName(name, false);
        if (d == nullptr) {
            d = NewDefinition();
            if (d == nullptr) {
                status = kErrLexerOutOfMemory;
                break;
            }
            StoreName(d, name);
        }
        ClearPendingSection(d);
        FreeLexerWords(d);  // the old words are rebuilt by the next parse
        ++file->references;
        d->pending_file = file;
        d->pending_offset = uint32_t(at);
        ClearScanners(d);
    }
    ReleaseFile(file);
    return status;
}

int32_t LoadLexerFile(const char* file_name) {
    char* buffer = nullptr;
    int32_t length = 0;
    const int status = ReadSmallFile(file_name, &buffer, &length, true);
    if (status != 0) return status == kErrInsufficientMemory ? kErrLexerOutOfMemory : status;
    const int32_t result = LoadLexerText(std::string_view(buffer, size_t(length)), file_name);
    PoolFree(buffer);
    return result;
}

void ResetLexerRegistryForTests() {
    for (int32_t h = 0; h < g_lexers.definitions.high_water; ++h) {
        auto* d = static_cast<LexerDefinition*>(GetHandleRecord(&g_lexers.definitions, h));
        if (d == nullptr) continue;
        FreeLexerWords(d);
        ClearPendingSection(d);
    }
    ReleaseHandleTable(&g_lexers.definitions);
    g_lexers.plain = nullptr;
}

}  // namespace engine
