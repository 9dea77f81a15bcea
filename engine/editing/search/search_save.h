// Saving and restoring the one search state, so that a macro or an extension library can run a
// search of its own and put the user's last search back afterwards.
//
// Two forms: SavedSearchRecord, the caller-owned record of the API exports (the pattern and the
// word set are copied behind the record's fixed part), and the binary SearchStateString of
// the save and restore built-ins, which holds the match fields only (the pattern, flags and
// word set travel in variables of their own there).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/regex/regex_state.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Where the last match lies, as both saved forms carry it.
struct SavedMatch {
    int32_t match_length;
    int32_t match_column;
    int32_t cursor_offset;
    int64_t match_offset;
    int32_t match_start_point;
    int32_t match_start_down;
    int32_t match_end_point;
    int32_t match_end_down;
    int32_t match_start_in_line;
    int32_t match_end_in_line;
    int32_t line_end_in_search;
    int32_t multi_line_replace;
    uint32_t groups_set;  // tagged-group mask of the last regular-expression match
    RegexGroupSpan groups[kRegexGroupCount];
};

// The record NXSAVESEARCH fills and NXRESTORESEARCH reads. Its size is
// sizeof(SavedSearchRecord) + pattern length + word-set length; the pattern text follows the
// fixed part directly, the word-set text follows the pattern.
struct SavedSearchRecord {
    const char* pattern;  // inside this record; null when there was no pattern
    int32_t pattern_length;
    uint32_t flags;  // 0x8 is never set here: the direction has its own field
    int32_t direction;
    const char* word_set;  // inside this record
    int32_t word_set_length;
    SavedMatch match;
};

// The built-ins' state string: thirteen 32-bit fields, then ten group pairs (132 bytes), then
// the high half of the match offset, so that a match past 2 GiB comes back whole. A string of
// only the first 132 bytes is accepted (the high half is 0 then).
inline constexpr int32_t kSearchStateStringMinimum = 132;
inline constexpr int32_t kSearchStateStringLength = 136;

// Fills `record` (null: only the size is wanted) and returns the record's size.
int32_t SaveSearch(SavedSearchRecord* record);
// Puts the whole search state back from a record that SaveSearch filled. The compiled
// expressions are marked stale. 0; -3015 "Invalid argument" for a null record or one whose
// lengths are out of range.
int32_t RestoreSearch(const SavedSearchRecord* record);

// What the save built-in stores: the pattern (empty when there is none), the flags with 0x8
// for a backward search, the word set and the state string.
struct SearchSaveParts {
    std::string pattern;
    uint32_t flags = 0;
    std::string word_set;
    std::string state;  // kSearchStateStringLength bytes
};
void SaveSearchParts(SearchSaveParts* parts);
// The restore built-in: the direction from flag 0x8, the word set, the pattern and, when
// `state` is given (non-null), the match fields from it; without it the cursor offset becomes
// 0. -3015 when the word set is longer than 80 bytes or the state string is shorter than
// kSearchStateStringMinimum bytes (nothing changes then).
int32_t RestoreSearchParts(std::string_view pattern, uint32_t flags, std::string_view word_set,
                           const std::string_view* state);

// The API exports.
inline int NXSAVESEARCH(void* record) {
    return SaveSearch(static_cast<SavedSearchRecord*>(record));
}
inline int NXRESTORESEARCH(const void* record) {
    return RestoreSearch(static_cast<const SavedSearchRecord*>(record));
}

}  // namespace engine
