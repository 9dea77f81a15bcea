// `MatchRegexInString`: the matcher over a string in memory. The whole string is one segment
// and one line: "^" matches only at its start, "$" and "\n" over record text only at its end.
#include <cstring>

#include "common/regex/regex_match.h"
#include "common/regex/regex_one_pass.h"
#include "common/regex/regex_required.h"

namespace common {

namespace {

struct StringSource {
    const uint8_t* start;
    const uint8_t* end;
    const uint8_t* pos;
    bool backward;
};

StringSource& S(void* context) {
    return *static_cast<StringSource*>(context);
}

void SetPosition(void* c, const uint8_t* p) {
    S(c).pos = p;
}

// Forward: -1 past the end, -2503 exactly at it. Backward: a position at or past the end is
// clamped to the last byte; -1 before the start.
int GotoPosition(void* c, const uint8_t* p) {
    StringSource& s = S(c);
    if (s.backward) {
        if (p >= s.end) p = s.end > s.start ? s.end - 1 : s.start;
        if (p < s.start) return -1;
        s.pos = p;
        return 0;
    }
    if (p > s.end) return -1;
    s.pos = p;
    return p == s.end ? kRegexAtTextEnd : 0;
}

int Skip(void* c, int32_t n) {
    StringSource& s = S(c);
    if (n > s.end - s.pos) return -1;
    s.pos += n;
    return s.pos == s.end ? kRegexAtTextEnd : 0;
}

int PeekAt(void* c, int32_t n) {
    const StringSource& s = S(c);
    if (n < s.start - s.pos || n >= s.end - s.pos) return -1;
    return s.pos[n];
}

void GetSegment(void* c, const uint8_t** current, const uint8_t** start, const uint8_t** end,
                int32_t* line) {
    const StringSource& s = S(c);
    *current = s.pos;
    *start = s.start;
    *end = s.end;
    *line = 0;
}

int NextChar(void* c) {
    StringSource& s = S(c);
    return s.pos < s.end ? *s.pos++ : -1;
}

int MoveBack(void* c, int32_t n) {
    StringSource& s = S(c);
    if (n < s.start - s.pos) {
        s.pos = s.start;
        return -1;
    }
    s.pos += n;
    return 0;
}

int MoveRelative(void* c, int32_t n) {
    return GotoPosition(c, S(c).pos + n);
}

int IsLineEnd(void* c, int32_t n, int32_t) {
    return S(c).pos + n == S(c).end ? 1 : 0;
}

int IsLineStart(void* c, int32_t n) {
    return S(c).pos + n == S(c).start ? 1 : 0;
}

// The string is one line: its end and start are the only line boundaries, reachable only from
// the side the search looks to.
int SeekLineEnd(void* c, int32_t first) {
    StringSource& s = S(c);
    if (!first || (s.backward && s.pos < s.end)) return 1;
    s.pos = s.end;
    return 0;
}

int SeekLineStart(void* c, int32_t first) {
    StringSource& s = S(c);
    if (!first || (!s.backward && s.pos != s.start)) return 1;
    s.pos = s.start;
    return 0;
}

int CharAllowed(void* c, int32_t n, int32_t) {
    return PeekAt(c, n) >= 0 ? 1 : 0;
}

int SavePosition(void* c, void* buffer) {
    if (buffer) std::memcpy(buffer, &S(c).pos, sizeof(S(c).pos));
    return int(sizeof(S(c).pos));
}

void RestorePosition(void* c, const void* buffer) {
    std::memcpy(&S(c).pos, buffer, sizeof(S(c).pos));
}

int AtTextStart(void*) {
    return 0;
}

// The string source's slots, shared by every search (each gives its own source as the context).
constexpr RegexTextCallbacks StringCallbacks() {
    RegexTextCallbacks cb;
    cb.SetPosition = SetPosition;
    cb.GotoPosition = GotoPosition;
    cb.Skip = Skip;
    cb.PeekAt = PeekAt;
    cb.GetSegment = GetSegment;
    cb.NextChar = NextChar;
    cb.MoveBack = MoveBack;
    cb.MoveRelative = MoveRelative;
    cb.IsLineEnd = IsLineEnd;
    cb.IsLineStart = IsLineStart;
    cb.SeekLineEnd = SeekLineEnd;
    cb.SeekLineStart = SeekLineStart;
    cb.CharAllowed = CharAllowed;
    cb.SavePosition = SavePosition;
    cb.RestorePosition = RestorePosition;
    cb.AtTextStart = AtTextStart;
    cb.plain_segments = 1;  // the string is one line without its line end
    cb.whole_text = 1;
    return cb;
}
constexpr RegexTextCallbacks kStringCallbacks = StringCallbacks();

// The backtracking search of a string, forward or backward, from the 0-based `from`. Out of
// line, so the one-pass path does not pay for setting it up.
[[gnu::noinline]] int32_t SearchByBacktracking(RegexMatcher* matcher, RegexState* state,
                                               const uint8_t* bytes, int32_t length, int32_t from,
                                               bool backward) {
    StringSource source{bytes, bytes + length, bytes + from, backward};
    if (RegexSearch(matcher, state, kStringCallbacks, &source) != 0) return 0;
    return int32_t(source.pos - bytes) + 1;
}

}  // namespace

int32_t MatchRegexInString(RegexMatcher* matcher, RegexState* state, int32_t start,
                           const char* text, int32_t length, bool dbcs_active) {
    // The matcher never splits a character either way: double-byte text is not supported.
    static_cast<void>(dbcs_active);
    if (length < 0) length = 0;
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    if (state->direction < 0) {
        if (start > length + 1) start = length + 1;
        if (start < 1) return 0;
        return SearchByBacktracking(matcher, state, bytes, length, start - 1, true);
    }
    if (start < 1) start = 1;
    if (start > length + 1) return 0;
    const uint8_t* from = bytes + (start - 1);
    const uint8_t* end = bytes + length;
    // A forward match lies in the bytes from the start on, and so does the string every match
    // must contain: where that string is missing, the search ends here as it would have after
    // trying the starts, with no match and no groups set.
    const uint8_t* required = nullptr;
    if (state->required.length > 0 && state->tokens && state->last_token >= 0) {
        required = FindRegexRequired(state->required, from, end);
        if (!required) {
            state->groups_set = 0;
            state->cursor_mark = 0;
            return 0;
        }
    }
    // A program with a one-pass form (regex_one_pass.h) gives the same answers without frames.
    if (state->one_pass.count > 0 && state->first_set_valid) {
        // Its attempts read nothing before their start, so the starts that cannot reach the
        // required string are passed over here, before the first attempt.
        if (required) from = FirstStartReachingRequired(state->required, from, required);
        const uint8_t* at = SearchRegexOnePass(matcher, state, bytes, from, end);
        return at ? int32_t(at - bytes) + 1 : 0;
    }
    return SearchByBacktracking(matcher, state, bytes, length, start - 1, false);
}

}  // namespace common
