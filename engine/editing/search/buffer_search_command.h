// Searching the current view's buffer: a new search from the cursor, a repeated search from
// one byte past the last match, and the placing of the cursor on a match.
//
// The search runs over the text storage through the read cursor (search_text_source.h), a
// plain pattern with the buffer search of text_search.h, a regular expression with the matcher.
// The compiled expression lives beside the one search state and is compiled again only when
// the state marks it stale. A candidate is accepted unless it lies on a hidden line (without
// 'H') or, with 'W', is not a whole word by the word set (the buffer's word characters unless
// 'W=' names others), with 'M' lies outside the active selection, or in a color search has a
// color outside the set; a rejected candidate moves the scan one byte on in the search
// direction. The scroll style is 'C' while a search runs unless 'S' keeps it, and the break
// key ends a long scan with -2038 "Command cancelled".
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/editing/search/search_state.h"
#include "engine/editing/window_record.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// Resets the flags, parses `options` and searches for `pattern` from the cursor of `window`'s
// view. 0 with the cursor on the match; -3022 "String not found", -3030 "Invalid option",
// a compile error, or -2073 when the window has no view.
int NewBufferSearch(WindowRecord* window, std::string_view pattern, std::string_view options);

// Repeats the last search with `options` applied on top. `start_column` (1-based, physical)
// below 1 means one byte past the last match in the search direction. A failed repeat puts
// the state back as it was after the options were applied, so the previous match stays.
int RepeatBufferSearch(WindowRecord* window, std::string_view options, int32_t start_column);

// Searches from byte start_column - 1 of the view's line with the current state and, when
// found, records the match and places the cursor ('>' after the match, a cursor mark of the
// expression where it points, else the match start).
int StartSearch(WindowRecord* window, int32_t start_column);

// The same from a buffer byte offset (the search going on after a replacement).
int ContinueSearchAt(WindowRecord* window, int64_t offset);

// Repeats and replaces poll the break key every fifth call: 0, or -3020 "Break key pressed.
// Macro halted" when it was pressed.
int PollBreakEveryFifthCall();

// The compiled expression of the last search (its groups after a regular-expression match).
const RegexState& LastSearchExpression();
// Puts back the tagged groups of a saved match.
void RestoreMatchGroups(uint32_t groups_set, const RegexGroupSpan* groups);

// The question a search asks when its backtracking stack grows very large: `ask` (with
// `context`) is the matcher's memory hook, whose non-zero answer refuses the growth and becomes
// the search's result; `reset` runs when each search ends, so the next one asks again. Set once
// at engine start; null functions ask nothing (the growth is refused only when memory runs out).
void SetSearchMemoryQuestion(int (*ask)(void* context), void (*reset)(), void* context);

}  // namespace engine
