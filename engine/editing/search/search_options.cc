/*
 * Reads an option string from left to right and applies each letter at once to the search state,
 * so later letters override earlier ones. Most letters set or clear one flag. The colour letters
 * and 'W=' take further characters as their argument, and so move the read position or end the
 * parse. Changes that affect compiled data only set a stale mark here; nothing is compiled.
 */
#include "engine/editing/search/search_options.h"

#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"

namespace engine {

namespace {

// The color index bit of a color letter, or -1 when the character is no color letter.
int ColorBit(char upper) {
    // strchr also finds the terminating zero, which would otherwise pass for a color one past the
    // last.
    if (upper == '\0') return -1;
    const char* at = std::strchr(kSearchColorLetters, upper);
    return at ? int(at - kSearchColorLetters) : -1;
}

uint32_t ColorSet(uint32_t flags) {
    return (flags & kSearchColorSetMask) >> kSearchColorSetShift;
}

// 'C' adds colors to the current set (empty while color search is off), 'X' removes them
// from it (all colors while it is off); both stop at the first non-color character and turn
// color search on. Returns the index of the first character not consumed.
size_t ParseColors(SearchState& state, std::string_view options, size_t i, bool add) {
    const bool on = (state.flags & kSearchColor) != 0;
    // With color search off, "CO" starts from the empty set and ends as just bit 0, while "XO"
    // starts from all colors and ends as all but bit 0.
    uint32_t set = on ? ColorSet(state.flags) : (add ? 0u : (1u << kSearchColorCount) - 1);
    for (; i < options.size(); ++i) {
        const int bit = ColorBit(char(UpperByte(uint8_t(options[i]))));
        // A character that is a color letter is always taken as a color here, even if it is also
        // an option letter; a ',' ends the run.
        if (bit < 0) break;
        if (add) {
            set |= 1u << bit;
        } else {
            set &= ~(1u << bit);
        }
    }
    state.flags = (state.flags & ~kSearchColorSetMask) | (set << kSearchColorSetShift) |
                  kSearchColor;
    return i;
}

void SetSyntax(SearchState& state, uint32_t bit) {
    // The old syntax bit is cleared first, so the last syntax letter wins. 'N' passes 0 and leaves
    // no syntax set.
    state.flags = (state.flags & ~kSearchSyntaxMask) | bit;
    state.regex_stale = true;
}

void SetWordSet(SearchState& state, std::string_view set) {
    // Cut before the comparison, so giving the same overlong set again does not mark it stale.
    if (set.size() > size_t(kSearchWordSetMax)) set = set.substr(0, kSearchWordSetMax);
    if (state.word_set != set) {
        state.word_set.assign(set);
        state.word_set_stale = true;
    }
}

}  // namespace

int ParseSearchOptions(SearchState& state, std::string_view options, bool new_search,
                       std::string_view buffer_word_chars) {
    if (new_search) {
        state.flags = 0;
        state.direction = 1;
    }
    size_t i = 0;
    while (i < options.size()) {
        const char c = char(UpperByte(uint8_t(options[i++])));
        switch (c) {
            case '*':
            case ',':
                break;
            case '+':
            case '-':
                state.direction = c == '+' ? 1 : -1;
                state.regex_stale = true;
                break;
            case 'I':
                state.flags |= kSearchIgnoreCase;
                state.regex_stale = true;
                break;
            case 'E':
                // Only the case flag is cleared: "VE" still preserves case but compares exactly,
                // while "EV" ignores case.
                state.flags &= ~kSearchIgnoreCase;
                state.regex_stale = true;
                break;
            case 'Y':
                state.flags |= kSearchBinary;
                state.regex_stale = true;
                break;
            case 'V':
                // Case preservation compares without regard to case.
                state.flags |= kSearchPreserveCase | kSearchIgnoreCase;
                state.regex_stale = true;
                break;
            case 'M': state.flags |= kSearchInSelection; break;
            case '>': state.flags |= kSearchCursorAfter; break;
            case '<': state.flags &= ~kSearchCursorAfter; break;
            case '@': state.flags |= kSearchQuiet; break;
            case 'P': state.flags |= kSearchMovePositions; break;
            case 'H': state.flags |= kSearchHiddenLines; break;
            case 'S': state.flags |= kSearchKeepScroll; break;
            case 'R': SetSyntax(state, kSearchSyntaxR); break;
            case 'U': SetSyntax(state, kSearchSyntaxU); break;
            case 'B': SetSyntax(state, kSearchSyntaxB); break;
            case 'N': SetSyntax(state, 0); break;
            case 'C':
            // Parsing resumes at the character that ended the color run, which is then read as an
            // ordinary option.
            case 'X': i = ParseColors(state, options, i, c == 'C'); break;
            case 'W':
                state.flags |= kSearchWholeWord;
                if (i < options.size() && options[i] == '=') {
                    // Everything after '=' belongs to the set, commas and option letters included,
                    // so 'W=' has to be the last option.
                    SetWordSet(state, options.substr(i + 1));
                    return 0;
                }
                // In a repeated search a bare 'W' keeps the word set already in the state.
                if (new_search) {
                    // Buffer characters "a-z0-9" become the set "[a-z0-9]".
                    std::string set = "[";
                    set.append(buffer_word_chars);
                    set += ']';
                    SetWordSet(state, set);
                }
                break;
            default: return kErrInvalidOption;
        }
    }
    return 0;
}

}  // namespace engine
