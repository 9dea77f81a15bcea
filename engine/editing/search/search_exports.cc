/*
 * Entry points that turn a window id and C strings into calls on the search and replace commands.
 * The functions that take a window id resolve it through WindowCall and stop at CheckWindow's
 * error before touching anything. The NXMATCH functions take no window: they read the shared
 * search state and the last expression, so their answers describe the most recent match, whichever
 * window it was in.
 */
#include "engine/editing/search/search_exports.h"

#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "engine/editing/search/buffer_search_command.h"
#include "engine/editing/search/replace.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/window_call.h"

namespace engine {

namespace {

// Null text becomes an empty view, and any negative length means the text is measured up to its
// terminator.
std::string_view TextOf(const char* text, int32_t length) {
    if (text == nullptr) return {};
    return length < 0 ? std::string_view(text) : std::string_view(text, size_t(length));
}

// The window of an export's call, or the error to return.
int CheckWindow(const WindowCall& call, int32_t window_id) {
    if (call.window() == nullptr) {
        // With id 0 the caller named no window, so the handle itself cannot be called invalid.
        return window_id == 0 ? kErrNotAllowedOnObject : kErrInvalidObjectHandle;
    }
    return call.view() == nullptr ? kErrNotAllowedOnObject : 0;
}

// The internal group number of an export's group number.
int InternalGroup(int32_t group) {
    if (TheSearchState().SyntaxLetter() == 'U' && TheSearchState().IsRegex()) {
        // The same numbering as in replacements: 1 becomes 0 and 0 becomes 9.
        return group == 0 ? 9 : group - 1;
    }
    return group;
}

// The group's span, or false when the group took no part in the last match.
bool GroupSpan(int32_t group, RegexGroupSpan* span) {
    const RegexState& e = LastSearchExpression();
    const int g = InternalGroup(group);
    // The range test precedes the shift, which would be undefined for a negative group number.
    if (!TheSearchState().IsRegex() || g < 0 || g > 9 || (e.groups_set & (1u << g)) == 0) {
        return false;
    }
    *span = e.groups[g];
    return true;
}

}  // namespace

int NXSEARCH(int32_t window_id, const char* pattern, int32_t pattern_length, const char* options,
             const char* replacement, int32_t replacement_length, int32_t* count) {
    WindowCall call(window_id);
    if (const int rc = CheckWindow(call, window_id); rc != 0) return rc;
    const std::string_view option_text = TextOf(options, -1);
    // Only a null replacement means a plain search, and `count` is then left untouched. An empty
    // but non-null one goes on to replace matches with nothing.
    if (replacement == nullptr) {
        return NewBufferSearch(call.window(), TextOf(pattern, pattern_length), option_text);
    }
    int32_t replaced = 0;
    const int rc = SearchAndReplace(call.window(), TextOf(pattern, pattern_length), option_text,
                                    TextOf(replacement, replacement_length), &replaced);
    // Written even when rc is an error, so the caller learns how many replacements were reported.
    if (count) *count = replaced;
    return rc;
}

int NXREPEATSEARCH(int32_t window_id, const char* options, int32_t start_column) {
    WindowCall call(window_id);
    if (const int rc = CheckWindow(call, window_id); rc != 0) return rc;
    return RepeatBufferSearch(call.window(), TextOf(options, -1), start_column);
}

int NXSEARCHREPLACE(int32_t window_id, const char* replacement, int32_t length, int32_t find_next) {
    WindowCall call(window_id);
    if (const int rc = CheckWindow(call, window_id); rc != 0) return rc;
    return ReplaceMatch(call.window(), TextOf(replacement, length), find_next != 0);
}

int NXMATCHLENGTH(int32_t group) {
    if (group < 0) return TheSearchState().match_length;
    RegexGroupSpan span{};
    // A group that took no part gives 0, the same as a group that matched empty text.
    return GroupSpan(group, &span) ? span.end - span.start : 0;
}

int NXMATCHSTART(int32_t group) {
    const int64_t start = TheSearchState().match_offset;
    if (group < 0) return int(start);
    RegexGroupSpan span{};
    // Spans are relative to the match: a match at 100 with a group starting at 3 gives 103.
    // Without a usable group the start of the whole match is returned.
    return GroupSpan(group, &span) ? int(start + span.start) : int(start);
}

int NXMATCHCURSORLENGTH() {
    return TheSearchState().cursor_offset;
}

}  // namespace engine
