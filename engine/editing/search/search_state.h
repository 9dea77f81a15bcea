// The editor's one search state: the last search's pattern, its flags and direction, the word
// set of whole-word searches and where the last match lies. The search front end, the replace
// operations, the search built-ins and the API exports all read and write it; a repeated search
// copies it whole before searching and puts the copy back when the search fails, so a failed
// repeat leaves the previous match in place.
#pragma once

#include <cstdint>
#include <string>

#include "common/regex/regex_state.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Search flag bits, with the option letters that set them.
inline constexpr uint32_t kSearchIgnoreCase = 0x1;       // I (set), E (clear), V (set)
inline constexpr uint32_t kSearchInSelection = 0x2;      // M
inline constexpr uint32_t kSearchCursorAfter = 0x4;      // > (set), < (clear)
inline constexpr uint32_t kSearchBackwardSaved = 0x8;    // only in the saved flag word
inline constexpr uint32_t kSearchSyntaxR = 0x10;         // R (set), N (clear)
inline constexpr uint32_t kSearchWholeWord = 0x20;       // W
inline constexpr uint32_t kSearchSyntaxU = 0x40;         // U
inline constexpr uint32_t kSearchQuiet = 0x80;           // @
inline constexpr uint32_t kSearchMovePositions = 0x400;  // P
inline constexpr uint32_t kSearchHiddenLines = 0x800;    // H
inline constexpr uint32_t kSearchKeepScroll = 0x1000;    // S
inline constexpr uint32_t kSearchBinary = 0x2000;        // Y
inline constexpr uint32_t kSearchSyntaxB = 0x4000;       // B
inline constexpr uint32_t kSearchPreserveCase = 0x8000;  // V
inline constexpr uint32_t kSearchColorSetMask = 0x7fff0000;   // bits 16-30: C, X
inline constexpr int kSearchColorSetShift = 16;
inline constexpr uint32_t kSearchColor = 0x80000000u;         // C, X
// The three syntax letters exclude one another; any of them makes the search a regular one.
inline constexpr uint32_t kSearchSyntaxMask = kSearchSyntaxR | kSearchSyntaxU | kSearchSyntaxB;

// The longest word set that 'W=' accepts.
inline constexpr int32_t kSearchWordSetMax = 80;

// The color letters of 'C' and 'X': bit k of the color set is letter k.
inline constexpr char kSearchColorLetters[] = "OEKNSCPL1234FVA";
inline constexpr int kSearchColorCount = 15;

struct SearchState {
    bool has_pattern = false;  // false until the first search
    std::string pattern;
    uint32_t flags = 0;
    int32_t direction = 1;  // 1 forward, -1 backward
    // The compiled expression is reused until a change that alters its meaning marks it stale.
    bool regex_stale = true;
    std::string word_set;  // at most kSearchWordSetMax bytes
    bool word_set_stale = true;
    int32_t block_first_column = 0;  // the block selection's columns searched with 'M'
    int32_t block_last_column = 0;
    // The last match.
    int64_t match_offset = 0;
    int32_t match_start_point = 0;
    int32_t match_start_down = 0;
    int32_t match_start_in_line = 0;
    int32_t match_column = 0;  // match_start_in_line + 1
    int32_t match_end_point = 0;
    int32_t match_end_down = 0;
    int32_t match_end_in_line = 0;
    int32_t match_length = 0;
    int32_t cursor_offset = 0;  // where the search left the cursor, from the match start
    int32_t cursor_column = 0;
    int32_t line_end_in_search = 0;
    int32_t multi_line_replace = 0;
    int32_t cancelled = 0;

    bool IsRegex() const { return (flags & kSearchSyntaxMask) != 0; }
    // The compiler's syntax letter: 'B' wins over 'U', which wins over 'R'.
    char SyntaxLetter() const {
        return (flags & kSearchSyntaxB) ? 'B' : (flags & kSearchSyntaxU) ? 'U' : 'R';
    }
};

// The one search state of the editor.
SearchState& TheSearchState();

}  // namespace engine
