#include "engine/macro/builtins/values/string_builtins.h"

#include <algorithm>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/regex/regex_compile.h"
#include "engine/macro/builtins/values/large_search_question.h"
#include "engine/macro/core/eval_stack.h"

namespace engine {

StringBuiltins::~StringBuiltins() {
    FreeRegexState(&search.regex);
    FreeRegexState(&parse.regex);
    FreeRegexStack(&matcher);
    tables.Release();
}

namespace {

// A new string of n bytes filled by `fill(char* bytes)`, pushed. -3012 reported when no cell or
// block can be had.
template <typename Fill>
int PushNewString(ValueMemory* vm, int64_t n, Fill fill) {
    if (n > INT32_MAX - 8) return ReportValueError(vm, kErrOutOfStringSpace);
    // A block of its own (often a spare): `fill` may read the popped arguments, whose cells
    // the push reuses.
    const int32_t slot = NewStringPayload(vm, nullptr, int32_t(n));
    if (slot == 0) return ReportValueError(vm, kErrOutOfStringSpace);
    fill(static_cast<lstr*>(PayloadBlock(vm, slot))->text());
    return PushStringPayload(vm, slot);
}

// The top entry as a string of its own that a built-in may change in place (a reference's
// target is copied, never changed; a block shared with other cells is copied first).
int TopStringInPlace(ValueMemory* vm, lstr** out) {
    const lstr* text = nullptr;
    int status = PeekString(vm, &text);
    if (status != 0) return status;
    const int32_t top = StackTopCell(vm);
    if (IsStringShared(vm, top) && (status = SetCellBytes(vm, top, text->text(), text->len))) {
        return HaltValueError(vm, status);
    }
    *out = CellString(vm, top);
    return 0;
}

// Texts up to this many bytes past the start are searched by FindShortForward: its worst case
// (every window a candidate) stays a few thousand byte comparisons, and below it the prepared
// tables' set-up and calls cost more than the search.
constexpr int64_t kShortSearchText = 256;

// The 0-based start of the first occurrence of the pattern (n >= 2 bytes) in text[first,
// length), or -1. Windows whose first and last bytes match are found 16 at a time and then
// compared whole; the windows of a last partial block are taken by one block that overlaps
// the one before.
int64_t FindShortForward(const char* text, int64_t length, int64_t first, const char* pattern,
                         int32_t n) {
    const int64_t lastWindow = length - n;
    int64_t i = first;
    auto rest = [&](int64_t at) {
        return std::memcmp(text + at + 1, pattern + 1, size_t(n - 2)) == 0;
    };
#if defined(__SSE2__)
    const __m128i head = _mm_set1_epi8(pattern[0]);
    const __m128i tail = _mm_set1_epi8(pattern[n - 1]);
    // Candidate bits of the 16 windows starting at `at` (every byte read lies in the text).
    auto candidates = [&](int64_t at) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + n - 1));
        return uint32_t(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(a, head), _mm_cmpeq_epi8(b, tail))));
    };
    auto tryBlock = [&](int64_t at, uint32_t m, int64_t* found) {
        for (; m != 0; m &= m - 1) {
            const int64_t window = at + __builtin_ctz(m);
            if (rest(window)) return *found = window, true;
        }
        return false;
    };
    if (lastWindow - first >= 15) {
        int64_t found = -1;
        for (; i + 15 < lastWindow; i += 16) {
            if (const uint32_t m = candidates(i); m != 0 && tryBlock(i, m, &found)) return found;
        }
        // The last block ends at the last window; it skips the windows already tried.
        const int64_t at = lastWindow - 15;
        const uint32_t m = candidates(at) & (~0u << (i - at));
        return m != 0 && tryBlock(at, m, &found) ? found : -1;
    }
#endif
    for (; i <= lastWindow; ++i) {
        if (text[i] == pattern[0] && text[i + n - 1] == pattern[n - 1] && rest(i)) return i;
    }
    return -1;
}

char SyntaxOf(int32_t options) {
    if (options & kStringSearchSyntaxB) return 'B';
    if (options & kStringSearchSyntaxU) return 'U';
    if (options & kStringSearchSyntaxR) return 'R';
    return 0;
}

}  // namespace

// ---- Search ----------------------------------------------------------------------------------

int32_t SearchString(StringBuiltins* s, RegexState* regex, const char* pattern,
                     int32_t patternLength, const char* text, int32_t textLength, int32_t start,
                     int32_t options, int32_t direction, int32_t* matchStart,
                     int32_t* matchLength) {
    *matchStart = 0;
    *matchLength = 0;
    const bool ignoreCase = (options & kStringSearchIgnoreCase) != 0;
    const char syntax = SyntaxOf(options);
    if (syntax != 0) {
        RegexCompileOptions compile;
        compile.direction = direction;
        compile.ignore_case = ignoreCase;
        compile.syntax = syntax;
        compile.record_text = true;  // a string: "\n" matches only at its end
        if (CompileRegex(regex, pattern, patternLength, compile) != 0) return -1;
        const int32_t found =
            MatchRegexInString(&s->matcher, regex, start, text, textLength, false);
        ResetLargeSearchQuestion();  // each match asks anew
        if (found <= 0) return 0;
        *matchStart = found;
        *matchLength = regex->match_length;
        // A cursor mark moves the answer, not the recorded match.
        return regex->cursor_mark != 0 ? found + regex->cursor_mark - 1 : found;
    }
    if (patternLength == 1 && !ignoreCase && direction > 0) {
        // One byte forward (a separator, most often): the scan's answer straight from memchr.
        const int64_t first = start < 1 ? 0 : int64_t(start) - 1;
        if (first >= textLength) return 0;
        const void* hit = std::memchr(text + first, pattern[0], size_t(textLength - first));
        if (hit == nullptr) return 0;
        *matchStart = int32_t(static_cast<const char*>(hit) - text) + 1;
        *matchLength = 1;
        return *matchStart;
    }
    if (patternLength >= 2 && !ignoreCase && direction > 0) {
        // A word in a line, most often: searched directly, the tables left as they are.
        const int64_t first = start < 1 ? 0 : int64_t(start) - 1;
        if (textLength - first <= kShortSearchText) {
            const int64_t at = FindShortForward(text, textLength, first, pattern, patternLength);
            if (at < 0) return 0;
            *matchStart = int32_t(at) + 1;
            *matchLength = patternLength;
            return *matchStart;
        }
    }
    // Plain text: a case-insensitive search takes the pattern upper-cased, in a copy.
    std::string upper;
    if (ignoreCase) {
        upper.assign(pattern, size_t(std::max(patternLength, 0)));
        for (char& c : upper) c = char(UpperByte(uint8_t(c)));
        pattern = upper.data();
    }
    const std::string_view prepared(pattern, size_t(std::max(patternLength, 0)));
    const int32_t way = direction < 0 ? -1 : 1;
    if (s->prepared_direction != way || s->prepared_ignore_case != ignoreCase ||
        s->prepared_pattern != prepared) {
        s->prepared_direction = 0;
        if (s->tables.Prepare(pattern, patternLength, direction, ignoreCase, false) != 0) return 0;
        s->prepared_pattern.assign(prepared);
        s->prepared_direction = way;
        s->prepared_ignore_case = ignoreCase;
    }
    const int32_t found =
        direction > 0 ? s->tables.ScanForward(start, pattern, patternLength, text, textLength)
                      : s->tables.ScanBackward(start, pattern, patternLength, text, textLength);
    if (found > 0) {
        *matchStart = found;
        *matchLength = patternLength;
    }
    return found;
}

void GetMatchGroupRange(const RegexState& regex, std::string_view query, int32_t* start,
                        int32_t* length, int32_t matchStart, int32_t matchLength, bool unixGroups) {
    *start = matchStart;
    *length = matchLength;
    if (query.empty()) return;
    const char first = char(UpperByte(uint8_t(query[0])));
    const bool sForm = first == 'S';
    char digit = 0;
    if (sForm && query.size() > 1 && query[1] >= '0' && query[1] <= '9') {
        digit = query[1];
    } else if (!sForm && first >= '0' && first <= '9') {
        digit = first;
    }
    if (digit == 0) {
        if (sForm) *start = 0;  // "S" alone: the match itself, from its start
        return;
    }
    int32_t k = digit - '0';
    if (unixGroups) k = k == 0 ? 9 : k - 1;
    if (k < kRegexGroupCount && (regex.groups_set >> k) & 1u) {
        *start = regex.groups[k].start;
        *length = regex.groups[k].end - regex.groups[k].start;
    } else {
        *start = sForm ? 1 : 0;
        *length = 0;
    }
}

namespace {

int32_t ApiSearch(StringBuiltins* s, const char* pattern, int32_t patternLength, const char* text,
                  int32_t textLength, int32_t start, int32_t options, int32_t direction) {
    // A library may hand in no text at all: it reads as empty.
    if (pattern == nullptr) {
        pattern = "";
        patternLength = 0;
    }
    if (text == nullptr) {
        text = "";
        textLength = 0;
    }
    if (patternLength < 0) patternLength = int32_t(std::strlen(pattern));
    if (textLength < 0) textLength = int32_t(std::strlen(text));
    s->search.option_bits = options;
    MacroSearchState& st = s->search;
    return SearchString(s, &st.regex, pattern, patternLength, text, textLength, start, options,
                        direction, &st.match_start, &st.match_length);
}

bool UnixGroups(int32_t options) {
    return (options & (kStringSearchSyntaxU | kStringSearchSyntaxB)) != 0;
}

// Group n of the last search as the digit form of a query names it.
void LastGroupRange(const StringBuiltins* s, int32_t n, int32_t* start, int32_t* length) {
    const MacroSearchState& st = s->search;
    if (n > 9) {
        *start = 0;
        *length = 0;
        return;
    }
    const char digit = char('0' + n);
    GetMatchGroupRange(st.regex, std::string_view(&digit, 1), start, length, st.match_start,
                       st.match_length, UnixGroups(st.option_bits));
}

}  // namespace

int32_t NxStrPos(StringBuiltins* s, const char* pattern, int32_t patternLength, const char* text,
                 int32_t textLength, int32_t start, int32_t options) {
    return ApiSearch(s, pattern, patternLength, text, textLength, start, options, 1);
}

int32_t NxStrLastPos(StringBuiltins* s, const char* pattern, int32_t patternLength,
                     const char* text, int32_t textLength, int32_t start, int32_t options) {
    return ApiSearch(s, pattern, patternLength, text, textLength, start, options, -1);
}

int32_t NxStrPosMatchStart(const StringBuiltins* s, int32_t n) {
    if (n < 0) return s->search.match_start;
    int32_t start = 0;
    int32_t length = 0;
    LastGroupRange(s, n, &start, &length);
    return start + s->search.match_start;
}

int32_t NxStrPosMatchLength(const StringBuiltins* s, int32_t n) {
    if (n < 0) return s->search.match_length;
    int32_t start = 0;
    int32_t length = 0;
    LastGroupRange(s, n, &start, &length);
    return length;
}

// ---- Built-ins -------------------------------------------------------------------------------

int BuiltinStringLength(ValueMemory* vm) {
    // A string (the usual case) is measured where it stands and the entry becomes its length.
    const int32_t top = StackTopCell(vm);
    const int32_t value = Deref(vm, top);
    if (top != 0 && Cell(vm, value).type == kCellString) {
        SetCellInt(vm, top, CellString(vm, value)->len);
        return 0;
    }
    LstrBuf<16> buffer;
    const lstr* text = nullptr;
    const int status = ValueToText(vm, PopCell(vm), &text, &buffer);
    if (status != 0) return HaltValueError(vm, status);
    return PushInt(vm, text->len);
}

namespace {

// Pushes substr's answer: `length` bytes (below 0: to the end) from a start of 1 or more,
// padded with `pad` past the text's end.
int PushSubstring(ValueMemory* vm, const lstr* text, int32_t start, int32_t length, char pad) {
    const int32_t available = start > text->len ? 0 : text->len - (start - 1);
    const int32_t n = length < 0 ? available : length;
    const int32_t copied = std::min(n, available);
    return PushNewString(vm, n, [&](char* out) {
        std::memcpy(out, text->text() + (start - 1), size_t(copied));
        if (n > copied) std::memset(out + copied, pad, size_t(n - copied));
    });
}

}  // namespace

int BuiltinSubstring(ValueMemory* vm, int32_t argc) {
    // The usual call, a string with a start and a length given as integers, read where its
    // arguments stand.
    const int32_t top = vm->stack.position;
    if (argc == 3 && top >= 3) {
        const int32_t* slots = vm->stack.slots;
        const ValueCell start = Cell(vm, slots[top - 1]);
        const ValueCell length = Cell(vm, slots[top]);
        const int32_t text = slots[top - 2];
        if (start.type == kCellInt && length.type == kCellInt && start.payload >= 1 &&
            Cell(vm, text).type == kCellString) {
            vm->stack.position = top - 3;
            return PushSubstring(vm, CellString(vm, text), start.payload, length.payload, ' ');
        }
    }
    char pad = ' ';
    int32_t length = -1;
    int32_t start = 0;
    const lstr* text = nullptr;
    int status = 0;
    if (argc >= 4) {
        const lstr* padText = nullptr;
        status = PopString(vm, &padText);
        if (status != 0) return status;
        pad = padText->len > 0 ? padText->text()[0] : '\0';
    }
    if (argc >= 3 && (status = PopInt(vm, &length)) != 0) return status;
    if ((status = PopInt(vm, &start)) != 0) return status;
    if ((status = PopString(vm, &text)) != 0) return status;
    if (start < 1) return ReportValueError(vm, kErrInvalidArgument);
    return PushSubstring(vm, text, start, length, pad);
}

int BuiltinCentre(ValueMemory* vm, int32_t argc) {
    const lstr* padText = nullptr;
    int32_t width = 0;
    const lstr* text = nullptr;
    int status = 0;
    if (argc >= 3 && (status = PopString(vm, &padText)) != 0) return status;
    if ((status = PopInt(vm, &width)) != 0) return status;
    if ((status = PopString(vm, &text)) != 0) return status;
    if (padText != nullptr && padText->len != 1) return ReportValueError(vm, kErrInvalidArgument);
    const char pad = padText != nullptr ? padText->text()[0] : ' ';
    if (width < 0) width = 0;
    const int64_t d = int64_t(width) - text->len;
    if (d >= 0) {
        const int64_t before = d / 2;
        return PushNewString(vm, width, [&](char* out) {
            std::memset(out, pad, size_t(before));
            std::memcpy(out + before, text->text(), size_t(text->len));
            std::memset(out + before + text->len, pad, size_t(d - before));
        });
    }
    const int64_t dropFront = -d / 2;
    return PushNewString(
        vm, width, [&](char* out) { std::memcpy(out, text->text() + dropFront, size_t(width)); });
}

int BuiltinStrip(ValueMemory* vm, int32_t argc) {
    const lstr* chars = nullptr;
    char option = 'B';
    int status = 0;
    if (argc >= 3 && (status = PopString(vm, &chars)) != 0) return status;
    const int optionStatus = argc >= 2 ? PopOptionLetter(vm, &option, "BTL") : 0;
    lstr* text = nullptr;
    if ((status = TopStringInPlace(vm, &text)) != 0) return status;
    char byte = ' ';
    bool noTab = false;
    if (chars != nullptr) {
        if (chars->len == 1) {
            byte = chars->text()[0];
            noTab = true;  // exactly that character
        } else if (!(chars->len == 2 && chars->text()[0] == ' ' && chars->text()[1] == '\t')) {
            PopCell(vm);
            return ReportValueError(vm, kErrInvalidArgument);
        }
    }
    if (optionStatus != 0) {
        PopCell(vm);
        return ReportValueError(vm, kErrInvalidArgument);
    }
    StripLstr(text, option, byte, noTab);
    text->text()[text->len] = '\0';
    return 0;
}

int BuiltinTranslate(ValueMemory* vm, int32_t argc) {
    const lstr* padText = nullptr;
    const lstr* input = nullptr;
    const lstr* output = nullptr;
    int status = 0;
    if (argc >= 4 && (status = PopString(vm, &padText)) != 0) return status;
    if (argc >= 3 && (status = PopOptionalString(vm, &input)) != 0) return status;
    if (argc >= 2 && (status = PopOptionalString(vm, &output)) != 0) return status;
    if (padText != nullptr && padText->len != 1) {
        PopCell(vm);
        return ReportValueError(vm, kErrInvalidArgument);
    }
    const char pad = padText != nullptr ? padText->text()[0] : ' ';
    // Each byte's 1-based position in the input table (first occurrence), 0 when absent.
    int32_t position[256];
    for (int c = 0; c < 256; ++c) position[c] = input == nullptr ? c + 1 : 0;
    if (input != nullptr) {
        for (int32_t i = input->len - 1; i >= 0; --i) {
            position[uint8_t(input->text()[i])] = i + 1;
        }
    }
    lstr* text = nullptr;
    if ((status = TopStringInPlace(vm, &text)) != 0) return status;
    char* bytes = text->text();
    for (int32_t i = 0; i < text->len; ++i) {
        const uint8_t c = uint8_t(bytes[i]);
        const int32_t p = position[c];
        if (p == 0) continue;
        if (output == nullptr) {
            bytes[i] = char(UpperByte(c));
        } else {
            bytes[i] = p - 1 < output->len ? output->text()[p - 1] : pad;
        }
    }
    return 0;
}

int BuiltinUpperCase(ValueMemory* vm) {
    lstr* text = nullptr;
    const int status = TopStringInPlace(vm, &text);
    if (status == 0) LstrToUpper(text);
    return status;
}

int BuiltinLowerCase(ValueMemory* vm) {
    lstr* text = nullptr;
    const int status = TopStringInPlace(vm, &text);
    if (status == 0) LstrToLower(text);
    return status;
}

int BuiltinCharCode(ValueMemory* vm) {
    const lstr* text = nullptr;
    const int status = PopString(vm, &text);
    if (status != 0) return status;
    if (text->len != 1) return ReportValueError(vm, kErrInvalidArgument);
    return PushInt(vm, uint8_t(text->text()[0]));
}

int BuiltinCharFromCode(ValueMemory* vm) {
    int32_t code = 0;
    const int status = PopInt(vm, &code);
    if (status != 0) return status;
    const char byte = char(uint32_t(code) & 0xFFu);
    return PushBytes(vm, &byte, 1);
}

int BuiltinCompareStrings(ValueMemory* vm) {
    const lstr* top = nullptr;
    const lstr* below = nullptr;
    int status = PopString(vm, &top);
    if (status == 0) status = PopString(vm, &below);
    if (status != 0) return status;
    // As zero-terminated texts: a NUL ends either one (string blocks end in one).
    const int order = std::strcmp(top->text(), below->text());
    return PushInt(vm, order < 0 ? -1 : order > 0 ? 1 : 0);
}

int BuiltinAppendToVariable(ValueMemory* vm, int32_t variable) {
    const lstr* text = nullptr;
    int status = PopString(vm, &text);
    if (status != 0) return status;
    variable = Deref(vm, variable);
    if (Cell(vm, variable).type != kCellString &&
        (status = ConvertCellToString(vm, variable)) != 0) {
        return status;
    }
    const int32_t old = CellString(vm, variable)->len;
    const int64_t length = int64_t(old) + text->len;
    lstr* grown = length > INT32_MAX - 8 ? nullptr : GrowStringKeep(vm, variable, int32_t(length));
    if (grown == nullptr) return HaltValueError(vm, kErrInterpreterOutOfMemory);
    std::memcpy(grown->text() + old, text->text(), size_t(text->len));
    grown->len = int32_t(length);
    grown->text()[length] = '\0';
    return 0;
}

int BuiltinVerify(ValueMemory* vm, int32_t argc) {
    int32_t start = 1;
    char option = 0;
    const lstr* set = nullptr;
    const lstr* text = nullptr;
    int status = 0;
    if (argc >= 4 && (status = PopInt(vm, &start)) != 0) return status;
    const int optionStatus = argc >= 3 ? PopOptionLetter(vm, &option, "M") : 0;
    if ((status = PopString(vm, &set)) != 0) return status;
    if ((status = PopString(vm, &text)) != 0) return status;
    if (start < 1 || optionStatus != 0) return ReportValueError(vm, kErrInvalidArgument);
    return PushInt(vm, SpanCharSet(text->text(), text->len, set, option == 'M', start));
}

namespace {

// The start argument of pos and lastpos: an integer as it is; a text read as an integer that
// must be above 0; an empty text (or an empty value) keeps the default.
int PopSearchStart(ValueMemory* vm, int32_t* start) {
    const int32_t cell = PopCell(vm);
    const ValueCell& value = Cell(vm, Deref(vm, cell));
    if (value.type == kCellInt) {
        *start = value.payload;
        return 0;
    }
    if (value.type == kCellEmpty) return 0;
    const lstr* text = nullptr;
    int status = CellAsString(vm, cell, &text);
    if (status != 0) return status;
    if (text->len == 0) return 0;
    int32_t n = 0;
    if ((status = TextToIntChecked(vm, text, &n)) != 0) return status;
    if (n < 1) return ReportValueError(vm, kErrInvalidArgument);
    *start = n;
    return 0;
}

// Searches with the popped arguments (their cells unchanged until the push) and pushes the
// answer; the search state records the options and the match.
int SearchAndPush(ValueMemory* vm, StringBuiltins* s, const lstr* pattern, const lstr* text,
                  int32_t start, int32_t options, int32_t direction) {
    MacroSearchState& st = s->search;
    st.option_bits = options;  // cleared when no options were given
    const int32_t found =
        SearchString(s, &st.regex, pattern->text(), pattern->len, text->text(), text->len, start,
                     options, direction, &st.match_start, &st.match_length);
    return PushInt(vm, found);
}

int PosOrQuery(ValueMemory* vm, StringBuiltins* s, int32_t argc, int32_t direction) {
    MacroSearchState& st = s->search;
    int status = 0;
    if (argc == 1) {
        const lstr* query = nullptr;
        if ((status = PopString(vm, &query)) != 0) return status;
        int32_t start = 0;
        int32_t length = 0;
        GetMatchGroupRange(st.regex, query->view(), &start, &length, st.match_start,
                           st.match_length, UnixGroups(st.option_bits));
        const bool startQuery = query->len > 0 && UpperByte(uint8_t(query->text()[0])) == 'S';
        return PushInt(vm, startQuery ? start + st.match_start : length);
    }
    int32_t options = 0;
    int32_t start = direction > 0 ? 1 : INT32_MAX;
    // A bad argument still consumes the others: the operation pushes nothing.
    auto dropRest = [vm](int32_t n) {
        for (int32_t i = 0; i < n; ++i) PopCell(vm);
    };
    if (argc >= 4 && (status = PopOptionBits(vm, &options, kSearchOptionLetters)) != 0) {
        dropRest(argc - 1);
        return status;
    }
    if (argc >= 3 && (status = PopSearchStart(vm, &start)) != 0) {
        dropRest(2);
        return status;
    }
    const lstr* text = nullptr;
    const lstr* pattern = nullptr;
    if ((status = PopString(vm, &text)) != 0) return status;
    if ((status = PopString(vm, &pattern)) != 0) return status;
    return SearchAndPush(vm, s, pattern, text, start, options, direction);
}

}  // namespace

int BuiltinPos(ValueMemory* vm, StringBuiltins* s, int32_t argc) {
    // The usual call, a string sought in a string (from a start given as a number), read where
    // its arguments stand.
    const int32_t top = vm->stack.position;
    if ((argc == 2 || argc == 3) && top >= argc) {
        const int32_t* slots = vm->stack.slots;
        const ValueCell start = argc == 3 ? Cell(vm, slots[top]) : ValueCell{kCellInt, 1};
        const int32_t text = slots[top - argc + 2];
        const int32_t pattern = slots[top - argc + 1];
        if (start.type == kCellInt && Cell(vm, text).type == kCellString &&
            Cell(vm, pattern).type == kCellString) {
            vm->stack.position = top - argc;
            return SearchAndPush(vm, s, CellString(vm, pattern), CellString(vm, text),
                                 start.payload, 0, 1);
        }
    }
    return PosOrQuery(vm, s, argc, 1);
}

int BuiltinLastPos(ValueMemory* vm, StringBuiltins* s, int32_t argc) {
    return PosOrQuery(vm, s, argc, -1);
}

// ---- The parse statement ---------------------------------------------------------------------

namespace {

// The subject of the parse going on; null when none is: a template element run outside a parse
// statement (p-code the compiler did not make) finds no subject cell, or one that a store
// turned into something other than text.
const lstr* ParseSubject(ValueMemory* vm, const MacroParseState& p) {
    if (p.subject_cell <= 0 || Cell(vm, p.subject_cell).type != kCellString) return nullptr;
    return CellString(vm, p.subject_cell);
}

}  // namespace

int BuiltinParseBegin(ValueMemory* vm, StringBuiltins* s) {
    MacroParseState& p = s->parse;
    const lstr* subject = nullptr;
    int status = PeekString(vm, &subject);
    if (status != 0) return status;
    p.subject_cell = StackTopCell(vm);
    p.capacity = std::max(subject->len, 1);
    if (p.capacity > INT32_MAX - 8 || PushBytes(vm, nullptr, p.capacity + 4) != 0) {
        return HaltValueError(vm, kErrInterpreterOutOfMemory);
    }
    p.word_cell = StackTopCell(vm);
    p.current = 1;
    p.end = 1;
    p.piece_start = 1;
    p.pending = false;
    return 0;
}

int BuiltinParseEnd(ValueMemory* vm, StringBuiltins* s) {
    MacroParseState& p = s->parse;
    SetCellInt(vm, PopCell(vm), 0);  // the word buffer
    SetCellInt(vm, PopCell(vm), 0);  // the subject
    p.subject_cell = 0;
    p.word_cell = 0;
    p.pending = false;
    return 0;
}

bool ParsePieceBegin(StringBuiltins* s) {
    MacroParseState& p = s->parse;
    if (p.pending) {
        p.current = INT32_MAX;
        p.end = INT32_MAX;
        p.pending = false;
        return false;
    }
    p.pending = true;
    p.piece_start = p.current;
    return true;
}

int ParsePieceEnd(ValueMemory* vm, StringBuiltins* s, const int32_t* variables, int32_t count) {
    MacroParseState& p = s->parse;
    p.pending = false;
    const lstr* subject = ParseSubject(vm, p);
    if (subject == nullptr) return HaltValueError(vm, kErrInvalidArgument);
    // The piece: [piece_start, end - 1], capped at the subject.
    const int64_t first = std::max<int64_t>(p.piece_start, 1) - 1;
    const int64_t last = std::min<int64_t>(int64_t(p.end) - 1, subject->len);
    const char* piece = subject->text() + std::min<int64_t>(first, subject->len);
    const int32_t pieceLength = int32_t(std::max<int64_t>(last - first, 0));
    int32_t at = 0;
    for (int32_t v = 0; v < count; ++v) {
        const int32_t variable = Deref(vm, variables[v]);
        int status = 0;
        if (v + 1 < count) {
            // The next blank-delimited word, at most the word buffer's capacity.
            while (at < pieceLength && IsBlankOrTab(piece[at])) ++at;
            const int32_t wordStart = at;
            while (at < pieceLength && !IsBlankOrTab(piece[at])) ++at;
            lstr* word = CellString(vm, p.word_cell);
            const int32_t n = std::min(at - wordStart, p.capacity);
            std::memcpy(word->text(), piece + wordStart, size_t(n));
            word->len = n;
            status = AssignLstr(vm, variable, word);
            // The rest of the piece starts at the next word.
            while (at < pieceLength && IsBlankOrTab(piece[at])) ++at;
        } else {
            status = SetCellBytes(vm, variable, piece + at, pieceLength - at);
        }
        if (status != 0) return HaltValueError(vm, status);
        subject = CellString(vm, p.subject_cell);
        piece = subject->text() + std::min<int64_t>(first, subject->len);
    }
    return 0;
}

int BuiltinParsePattern(ValueMemory* vm, StringBuiltins* s) {
    MacroParseState& p = s->parse;
    int32_t options = 0;
    const lstr* pattern = nullptr;
    int status = PopOptionBits(vm, &options, kSearchOptionLetters);
    if (status == 0) status = PopString(vm, &pattern);
    if (status != 0) return status;
    const lstr* subject = ParseSubject(vm, p);
    if (subject == nullptr) return HaltValueError(vm, kErrInvalidArgument);
    int32_t matchStart = 0;
    int32_t matchLength = 0;
    const int32_t found =
        SearchString(s, &p.regex, pattern->text(), pattern->len, subject->text(), subject->len,
                     p.current, options, 1, &matchStart, &matchLength);
    if (found > 0) {
        // An R or U expression that marked the cursor says where the next piece begins.
        const char syntax = SyntaxOf(options);
        const bool marked = (syntax == 'R' || syntax == 'U') && p.regex.cursor_mark != 0;
        p.end = matchStart;
        p.current = marked ? found : matchStart + matchLength;
    } else {
        p.end = subject->len + 1;
        p.current = p.end;
    }
    p.pending = false;
    return 0;
}

int BuiltinParseRelativePosition(ValueMemory* vm, StringBuiltins* s) {
    MacroParseState& p = s->parse;
    int32_t n = 0;
    const int status = PopInt(vm, &n);
    if (status != 0) return status;
    const int64_t position = std::clamp<int64_t>(int64_t(p.end) + n, 1, INT32_MAX);
    p.end = int32_t(position);
    p.current = p.end;
    p.pending = false;
    return 0;
}

int BuiltinParseAbsolutePosition(ValueMemory* vm, StringBuiltins* s) {
    MacroParseState& p = s->parse;
    int32_t n = 0;
    const int status = PopInt(vm, &n);
    if (status != 0) return status;
    p.end = std::max(n, 1);
    p.current = p.end;
    p.pending = false;
    return 0;
}

}  // namespace engine
