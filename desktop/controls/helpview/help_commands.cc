/*
 * Carries out a viewer's command words, answers its named properties and extracts topic text for
 * the clipboard. RunHelpCommand and GetHelpProperty both pass the name through Lowered and compare
 * it down a chain of literals. The two copy words go through CopyToClipboard to ExtractHelpText,
 * which puts the range in order, clamps it and then picks one of two walks: SourceForm decodes the
 * stored text, LaidOutForm follows the lines of the current layout. The rest of the state is
 * changed through the viewer's own scroll, link and topic functions.
 */
#include "desktop/controls/helpview/help_commands.h"

#include <algorithm>
#include <cctype>

#include "common/error_codes.h"
#include "desktop/controls/helpview/help_links.h"
#include "desktop/controls/helpview/help_options.h"
#include "desktop/controls/helpview/help_paint.h"
#include "desktop/controls/helpview/help_selection.h"
#include "desktop/controls/helpview/help_topic_text.h"
#include "desktop/controls/helpview/help_view.h"
#include "winsys/core/clipboard.h"

namespace desktop {

namespace {

constexpr size_t kWordChars = 99;
constexpr const char* kInvalidArgumentText = "Invalid argument string";

std::string Lowered(std::string_view word) {
    std::string out(word.substr(0, kWordChars));
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // accept.
    for (char& c : out) c = char(std::tolower(uint8_t(c)));
    return out;
}

std::string SourceForm(const HelpViewState& s, int32_t from, int32_t to) {
    std::string out;
    int32_t pos = from;
    while (pos < to) {
        const HelpTextItem item = NextHelpTextItem(s.text.data(), s.text_length, pos);
        // This test stands before the switch because a break inside the switch would leave only
        // the switch, not the loop.
        if (item.kind == HelpItemKind::kEnd) break;
        switch (item.kind) {
        case HelpItemKind::kNewline: out += "\r\n"; break;
        case HelpItemKind::kLiteral: out += '\x01'; break;
        case HelpItemKind::kWord:
        case HelpItemKind::kTab:
            // A word that runs past the range is cut at its end: with a word at 10 to 18 and `to`
            // at 14, four bytes are copied.
            out.append(s.text.data() + item.start, size_t(std::min(item.next, to) - item.start));
            break;
        default: break;  // codes are dropped
        }
        pos = item.next;
    }
    return out;
}

// Works on the lines as last laid out, so the breaks follow the viewer's present wrapping.
// Pictures and text that no run covers leave nothing in the result.
std::string LaidOutForm(const HelpViewState& s, int32_t from, int32_t to) {
    std::string out;
    bool first_line = true;
    for (const HelpLine& line : s.lines) {
        bool contributed = false, has_newline = false, reached_end = false;
        for (const HelpRun& run : line.runs) {
            const int32_t end = run.position + run.length;
            // The range and the runs are half-open: for the range 5 to 10, a run at 2 of length 3
            // ends at 5 and is passed over.
            if (run.picture >= 0 || run.position >= to || end <= from) continue;
            contributed = true;
            if (s.text[size_t(run.position)] == '\n' && run.length == 1) {
                has_newline = true;
                out += "\r\n";
            } else {
                const int32_t a = std::max(from, run.position), b = std::min(end, to);
                out.append(s.text.data() + a, size_t(b - a));
            }
            // Each contributing run overwrites this, so after the loop it tells whether the line's
            // last copied run was taken up to its end.
            reached_end = end <= to;
        }
        if (!contributed) continue;
        // A wrapped line gets a break of its own unless its newline run already gave one. A range
        // that stops inside the first line's run adds none: in the single run "one two", 0 to 3
        // yields "one", while 0 to 7 yields "one two" and CR LF.
        if (!has_newline && (!first_line || reached_end)) out += "\r\n";
        first_line = false;
    }
    return out;
}

int32_t CopyToClipboard(const HelpViewState& state, std::string_view option, int32_t from,
                        int32_t to) {
    std::string text = ExtractHelpText(state, option, from, to);
    // CF_TEXT data ends in a zero, and the size handed over below counts it.
    text.push_back(0);
    if (!winsys::OpenClipboard(state.window)) return kErrInsufficientMemory;
    winsys::EmptyClipboard();
    const bool set = winsys::SetClipboardData(winsys::CF_TEXT, text.data(), text.size());
    // The clipboard is closed whether or not the data was accepted; left open, it would stay
    // blocked for other windows.
    winsys::CloseClipboard();
    return set ? 0 : kErrInsufficientMemory;
}

void ShowContents(HelpViewState& state) {
    const int32_t entry = state.tables.trailer.contents_entry;
    // The contents entry is an index into the keyword table taken from the file, so it is checked
    // before Keyword reads it. Without a valid one the view stays as it is.
    if (!state.HasFile() || !state.tables.Has(kHelpKeywords, entry)) return;
    const HelpKeywordEntry k = state.tables.Keyword(entry);
    ShowHelpTopic(state, k.topic, k.text_offset);
}

}  // namespace

std::string ExtractHelpText(const HelpViewState& state, std::string_view option, int32_t from,
                            int32_t to) {
    if (!state.HasTopic()) return {};
    // Equal positions mean no selection, so "copy" with nothing selected takes the whole topic.
    if (from == to) {
        from = 0;
        to = state.text_length;
    }
    // A range given backwards is accepted. For 50 to 20 in a text of 30 bytes, the swap gives 20
    // to 50 and the clamps 20 to 30.
    if (to < from) std::swap(from, to);
    from = std::clamp(from, 0, state.text_length);
    to = std::clamp(to, 0, state.text_length);
    // Only the option's first letter counts, in either case.
    const bool source = !option.empty() && std::toupper(uint8_t(option.front())) == 'N';
    return source ? SourceForm(state, from, to) : LaidOutForm(state, from, to);
}

// Only the two copy words can return anything but 0; the other words do not report whether they
// had an effect.
int32_t RunHelpCommand(HelpViewState& state, std::string_view word, std::string_view argument) {
    const std::string w = Lowered(word);
    const int32_t topics = state.tables.Count(kHelpTopics);
    if (w == "pagedown") StepHelpView(state, HelpStep::kPageDown);
    else if (w == "pageup") StepHelpView(state, HelpStep::kPageUp);
    else if (w == "scrolldown") StepHelpView(state, HelpStep::kLineDown);
    else if (w == "scrollup") StepHelpView(state, HelpStep::kLineUp);
    else if (w == "nextht") NextHelpLink(state, false);
    else if (w == "prevht") NextHelpLink(state, true);
    else if (w == "pageleft") StepHelpView(state, HelpStep::kPageLeft);
    else if (w == "pageright") StepHelpView(state, HelpStep::kPageRight);
    else if (w == "scrollleft") StepHelpView(state, HelpStep::kLineLeft);
    else if (w == "scrollright") StepHelpView(state, HelpStep::kLineRight);
    else if (w == "prevtopic") {
        if (state.current_topic > 0) ShowHelpTopic(state, state.current_topic - 1, 0);
    } else if (w == "nexttopic") {
        // HasTopic is needed here: with current_topic at -1, the sum would be 0 and topic 0 would
        // be shown.
        if (state.HasTopic() && state.current_topic + 1 < topics)
            ShowHelpTopic(state, state.current_topic + 1, 0);
    } else if (w == "gotoht") FollowHighlightedLink(state);
    else if (w == "top") ScrollHelpTo(state, 0);
    else if (w == "bottom") ScrollHelpTo(state, state.v_max);
    else if (w == "copy") {
        if (state.HasTopic()) return CopyToClipboard(state, argument, state.sel_start, state.sel_end);
    } else if (w == "copyall") {
        if (state.HasTopic()) return CopyToClipboard(state, argument, 0, state.text_length);
    } else if (w == "inifile") ReadHelpOptions(state, argument);
    else if (w == "fontstyle") SetHelpFontStyle(state, argument);
    else if (w == "contents") ShowContents(state);
    else if (w == "deselect") ClearHelpSelection(state);
    // "printtopic" is accepted and does nothing: printing has built-ins of its own.
    return 0;
}

// An unknown name yields the error text as its value, but only while a topic is shown; without one
// the result is empty for every name.
std::string GetHelpProperty(HelpViewState& state, std::string_view name, size_t capacity) {
    const std::string n = Lowered(name);
    std::string value;
    if (state.HasTopic()) {
        if (n == "topic") {
            value = std::string(state.tables.TopicTitle(state.current_topic));
        } else if (n == "offset") {
            // The hit test at the top left corner must see the text unscrolled sideways, so h_pos
            // is 0 for that one call and is then put back. When nothing is hit, the offset last
            // asked for is the answer.
            const int32_t h = state.h_pos;
            state.h_pos = 0;
            const std::optional<int32_t> at = HitTestHelpText(state, 0, 0);
            state.h_pos = h;
            value = std::to_string(at.value_or(state.requested_offset));
        } else if (n == "selactive") {
            value = state.sel_start != state.sel_end ? "1" : "0";
        } else if (n == "topicindex") {
            value = std::to_string(state.current_topic);
        } else if (n == "noftopics") {
            value = std::to_string(state.tables.Count(kHelpTopics));
        } else if (n == "showwordsthat") {
            value = std::to_string(state.show_words_that);
        } else if (n == "searchfortopicscontaining") {
            value = std::to_string(state.search_for_topics_containing);
        } else if (n == "file") {
            value = state.file_name;
        } else {
            value = kInvalidArgumentText;
        }
    }
    // The capacity counts a closing zero, so 5 leaves room for four characters. Zero is handled
    // first because the unsigned subtraction below would wrap to a huge number.
    if (capacity == 0) return {};
    if (value.size() > capacity - 1) value.resize(capacity - 1);
    return value;
}

}  // namespace desktop
