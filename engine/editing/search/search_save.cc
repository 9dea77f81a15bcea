/*
 * Copies the search state out and back in, so a caller can run other searches and then return to
 * its own. There are two forms: one memory block holding a record with its texts behind it, and
 * separate parts whose match data is a string of words. Both go through CurrentMatch when saving,
 * and through PutPatternAndFlags and PutMatch when restoring. The compiled expression is not
 * saved; restoring marks it stale.
 */
#include "engine/editing/search/search_save.h"

#include <cstring>

#include "common/error_codes.h"
#include "engine/editing/search/buffer_search_command.h"
#include "engine/editing/search/search_state.h"

namespace engine {

namespace {

SavedMatch CurrentMatch() {
    const SearchState& s = TheSearchState();
    const RegexState& e = LastSearchExpression();
    // The values are matched to SavedMatch's fields by position, so this list must follow their
    // declared order. A swap of two fields of the same type would compile unnoticed.
    SavedMatch m{s.match_length,        s.match_column,
                 s.cursor_offset,       s.match_offset,
                 s.match_start_point,   s.match_start_down,
                 s.match_end_point,     s.match_end_down,
                 s.match_start_in_line, s.match_end_in_line,
                 s.line_end_in_search,  s.multi_line_replace,
                 e.groups_set,          {}};
    std::memcpy(m.groups, e.groups, sizeof m.groups);
    return m;
}

void PutMatch(const SavedMatch& m) {
    SearchState& s = TheSearchState();
    s.match_length = m.match_length;
    s.match_column = m.match_column;
    s.cursor_offset = m.cursor_offset;
    s.match_offset = m.match_offset;
    s.match_start_point = m.match_start_point;
    s.match_start_down = m.match_start_down;
    s.match_end_point = m.match_end_point;
    s.match_end_down = m.match_end_down;
    s.match_start_in_line = m.match_start_in_line;
    s.match_end_in_line = m.match_end_in_line;
    s.line_end_in_search = m.line_end_in_search;
    s.multi_line_replace = m.multi_line_replace;
    // The groups belong to the last expression, not to the search state, so they are put back
    // separately.
    RestoreMatchGroups(m.groups_set, m.groups);
}

// Pattern (null: none), flags, direction and word set; the compiled expression is stale
// afterwards, the word set's when it changed.
void PutPatternAndFlags(const char* pattern, size_t pattern_length, uint32_t flags,
                        int32_t direction, std::string_view word_set) {
    SearchState& s = TheSearchState();
    s.has_pattern = pattern != nullptr;
    s.pattern.assign(pattern ? pattern : "", pattern ? pattern_length : 0);
    // Direction has its own field in the live state, so the backward bit exists only in saved
    // flags and is stripped here.
    s.flags = flags & ~kSearchBackwardSaved;
    s.direction = direction < 0 ? -1 : 1;
    s.regex_stale = true;
    if (s.word_set != word_set) {
        s.word_set.assign(word_set);
        s.word_set_stale = true;
    }
}

// The state string is a run of 32-bit little-endian words.
void AppendWord(std::string& out, uint32_t word) {
    // Shifting makes the byte order independent of the machine: 0x01020304 is written as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i) out.push_back(char((word >> (8 * i)) & 0xff));
}
uint32_t WordAt(std::string_view text, size_t index) {
    uint32_t word = 0;
    // The index counts words, so word 33 is read from bytes 132 to 135. The caller must have
    // checked the length. The cast to uint8_t keeps a byte above 0x7f from being sign-extended
    // over the others.
    for (int i = 0; i < 4; ++i) word |= uint32_t(uint8_t(text[index * 4 + size_t(i)])) << (8 * i);
    return word;
}
// Word 33, past the 132 bytes: the high half of the match offset.
constexpr size_t kOffsetHighWord = 33;

}  // namespace

int32_t SaveSearch(SavedSearchRecord* record) {
    const SearchState& s = TheSearchState();
    const size_t pattern_length = s.has_pattern ? s.pattern.size() : 0;
    const size_t size = sizeof(SavedSearchRecord) + pattern_length + s.word_set.size();
    // A first call with null gives the size to allocate and a second one fills the block. The
    // search state must not change in between, or the size may no longer fit.
    if (record == nullptr) return int32_t(size);
    // The pattern lies right behind the record and the word set right behind the pattern, neither
    // zero-terminated. The record's pointers lead into this same block, so they do not follow it
    // if it is copied elsewhere.
    char* text = reinterpret_cast<char*>(record + 1);
    std::memcpy(text, s.pattern.data(), pattern_length);
    std::memcpy(text + pattern_length, s.word_set.data(), s.word_set.size());
    record->pattern = s.has_pattern ? text : nullptr;
    record->pattern_length = int32_t(pattern_length);
    record->flags = s.flags & ~kSearchBackwardSaved;
    record->direction = s.direction < 0 ? -1 : 1;
    record->word_set = text + pattern_length;
    record->word_set_length = int32_t(s.word_set.size());
    record->match = CurrentMatch();
    return int32_t(size);
}

int32_t RestoreSearch(const SavedSearchRecord* record) {
    // All checks come before the first write, so a refused record leaves the current search as it
    // was.
    if (record == nullptr || record->pattern_length < 0 || record->word_set_length < 0 ||
        record->word_set_length > kSearchWordSetMax ||
        (record->word_set_length > 0 && record->word_set == nullptr)) {
        return kErrInvalidArgument;
    }
    const std::string_view word_set(record->word_set ? record->word_set : "",
                                    size_t(record->word_set_length));
    PutPatternAndFlags(record->pattern, size_t(record->pattern_length), record->flags,
                       record->direction, word_set);
    PutMatch(record->match);
    return 0;
}

void SaveSearchParts(SearchSaveParts* parts) {
    const SearchState& s = TheSearchState();
    parts->pattern = s.has_pattern ? s.pattern : std::string();
    // This form has no direction field, so a backward search is carried as a flag bit.
    parts->flags = (s.flags & ~kSearchBackwardSaved) | (s.direction < 0 ? kSearchBackwardSaved : 0);
    parts->word_set = s.word_set;
    const SavedMatch m = CurrentMatch();
    std::string& out = parts->state;
    out.clear();
    // The position in this list is the word's index in the string, which RestoreSearchParts reads
    // by number. An offset of 0x100000010 puts 0x10 in word 3 and 1 in word 33.
    for (const int32_t word :
         {m.match_length, m.match_column, m.cursor_offset, int32_t(uint32_t(m.match_offset)),
          m.match_start_point, m.match_start_down, m.match_end_point, m.match_end_down,
          m.match_start_in_line, m.match_end_in_line, m.line_end_in_search, m.multi_line_replace}) {
        AppendWord(out, uint32_t(word));
    }
    AppendWord(out, m.groups_set);
    // The ten groups fill words 13 to 32, start before end.
    for (const RegexGroupSpan& g : m.groups) {
        AppendWord(out, uint32_t(g.start));
        AppendWord(out, uint32_t(g.end));
    }
    AppendWord(out, uint32_t(uint64_t(m.match_offset) >> 32));
}

int32_t RestoreSearchParts(std::string_view pattern, uint32_t flags, std::string_view word_set,
                           const std::string_view* state) {
    // Both lengths are checked before any state is changed.
    if (word_set.size() > size_t(kSearchWordSetMax)) return kErrInvalidArgument;
    if (state && state->size() < size_t(kSearchStateStringMinimum)) return kErrInvalidArgument;
    const int32_t direction = (flags & kSearchBackwardSaved) ? -1 : 1;
    // The save built-in stores an empty pattern when there was none.
    PutPatternAndFlags(pattern.empty() ? nullptr : pattern.data(), pattern.size(), flags, direction,
                       word_set);
    if (state == nullptr) {
        // Without a state string the other match fields and the groups stay as they are.
        TheSearchState().cursor_offset = 0;
        return 0;
    }
    const std::string_view text = *state;
    auto word = [&](size_t i) { return int32_t(WordAt(text, i)); };
    // A string without the extra word gets a high half of 0.
    const uint64_t high =
        text.size() >= size_t(kSearchStateStringLength) ? WordAt(text, kOffsetHighWord) : 0;
    // The low half is read unsigned through WordAt: as an int32_t, 0x80000000 would be
    // sign-extended and overwrite the high half with ones.
    SavedMatch m{word(0),          word(1), word(2),  int64_t((high << 32) | WordAt(text, 3)),
                 word(4),          word(5), word(6),  word(7),
                 word(8),          word(9), word(10), word(11),
                 WordAt(text, 12), {}};
    for (size_t g = 0; g < size_t(kRegexGroupCount); ++g) {
        // Group 2, for example, is read from words 17 and 18.
        m.groups[g] = RegexGroupSpan{word(13 + 2 * g), word(14 + 2 * g)};
    }
    PutMatch(m);
    return 0;
}

}  // namespace engine
