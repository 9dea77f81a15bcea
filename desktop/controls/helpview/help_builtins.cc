/*
 * Connects the macro language's help viewer calls to the functions that open, search, show and
 * print help files. A table pairs each opcode with a body, and installation hands these pairs to
 * the interpreter. A body first takes its arguments off the evaluation stack, then finds the
 * viewer from the current window, and then runs the matching help function. Results go back as a
 * pushed value or as the macro return code, depending on the call. Bodies that work on a list make
 * the list's window current for a while, so they must have found the viewer before that.
 */
#include "desktop/controls/helpview/help_builtins.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/controls/helpview/help_commands.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_keyword_lines.h"
#include "desktop/controls/helpview/help_print.h"
#include "desktop/controls/helpview/help_selection.h"
#include "desktop/controls/helpview/help_view.h"
#include "desktop/controls/helpview/help_viewer_window.h"
#include "desktop/controls/helpview/help_word_index.h"
#include "desktop/objects/properties/property_api.h"
#include "engine/editing/cursor/line_primitives.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_switch.h"
#include "engine/macro/builtins/installed/help_viewer_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr size_t kFileNameChars = 255;
constexpr size_t kArgumentChars = 1023;
constexpr size_t kPropertyBuffer = 1024;
constexpr size_t kListLineChars = 1023;
// The list's count of selected lines.

// The arguments of one call as texts by position, popped last first; positions not given stay
// empty. A value that cannot be read as text ends the call with its status.
struct Arguments {
    // Index 0 holds the first argument. An empty optional means not given, which some bodies treat
    // differently from an empty text. No call may ask for more than four.
    std::optional<std::string> at[4];
    int status = 0;
};

// Surplus arguments lie on top of the stack and are dropped first: with argc 5 and wanted 2, three
// cells go, then positions 2 and 1 are read. With argc 1 and wanted 2, only at[0] is filled. After
// a failed read the loop stops and the earlier arguments are not popped.
Arguments PopTexts(Interpreter& in, int32_t argc, int32_t wanted, size_t limit) {
    Arguments a;
    for (int32_t i = argc; i > wanted; --i) PopCell(in.vm);
    for (int32_t position = std::min(argc, wanted); position >= 1 && a.status == 0; --position) {
        const lstr* text = nullptr;
        a.status = PopString(in.vm, &text);
        // The text is copied, cut to the limit, before the next pop, so the bodies don't depend on
        // the interpreter's string.
        if (a.status == 0) a.at[position - 1] = std::string(text->view().substr(0, limit));
    }
    return a;
}

// Only a missing argument gives no number, so a caller's value_or default applies to that case
// alone. Given text without leading digits counts as 0, and "12abc" gives 12.
std::optional<int32_t> Number(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(text->c_str(), &end, 10);
    return int32_t(v);
}

bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

// The viewer of the current object, or none after halting the macro with -2073.
HelpViewState* CurrentViewer(Interpreter& in) {
    WindowRecord* w = CurrentWindow();
    HelpViewState* state = w != nullptr && w->object_type == kTypeHelpViewer
                               ? GetHelpViewState(winsys::Hwnd(w->client_handle))
                               : nullptr;
    // This also covers a viewer window for which no state is found. The macro is halted here, so
    // callers only have to return the error.
    if (state == nullptr) in.HaltMacroWithError(kErrNotAllowedOnObject);
    return state;
}

// Titles need not be unique: the lowest topic number wins. Gives -1 when no title matches.
int32_t FirstTopicTitled(const HelpViewState& s, std::string_view title) {
    for (int32_t t = 0; t < s.tables.Count(kHelpTopics); ++t)
        if (SameNoCase(s.tables.TopicTitle(t), title)) return t;
    return -1;
}

// Makes the list window current for `fill`, and the viewer's window current again after it,
// on every path. 0, or the error already reported or halted.
int WithListWindow(Interpreter& in, const std::optional<std::string>& id_text,
                   const std::function<void()>& fill) {
    WindowRecord* saved = CurrentWindow();
    // A missing, empty or non-numeric id becomes 0 and is refused below, before any window has
    // been switched.
    const int32_t id = Number(id_text).value_or(0);
    WindowRecord* list = id != 0 ? GetWindowRecord(id) : nullptr;
    if (list == nullptr) return in.ReportMacroError(kErrInvalidArgument);
    // The type is checked only after the switch, so the refusal below has to bring the earlier
    // window back itself.
    ActivateWindow(list, 0);
    if (list->object_type != kTypeList && list->object_type != kTypeEditorControl) {
        if (saved != nullptr) ActivateWindow(saved, 0);
        return in.HaltMacroWithError(kErrInvalidArgument);
    }
    // The line functions take no window argument and act on the current one, which is why the list
    // has to be current during this call.
    fill();
    if (saved != nullptr && CurrentWindow() != saved) ActivateWindow(saved, 0);
    return 0;
}

// The first byte of a list line is its mark, '>' for selected or a blank, and ApplyWords reads it
// back from there. The text after it is cut to 1023 bytes.
void InsertListLine(char mark, std::string_view text) {
    std::string line(1, mark);
    line += text.substr(0, kListLineChars);
    NXINSERTLINE(line.data(), int32_t(line.size()));
}

// ---- The bodies -------------------------------------------------------------------------------

int OpenFile(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 1, kFileNameChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    return PushInt(in.vm, OpenHelpFile(*s, a.at[0].value_or("")));
}

int CloseFile(Interpreter& in, int32_t argc) {
    PopTexts(in, argc, 0, 0);
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    CloseHelpFile(*s);
    return 0;
}

// Pushes 0 when no file is open, -1 when no entry fits, and otherwise what ShowHelpTopic returns.
// One keyword may have several entries; without a title the first is shown, and with a title the
// first whose topic is the one FirstTopicTitled finds.
int ShowKeyword(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    if (!s->HasFile()) return PushInt(in.vm, 0);
    const std::string keyword = a.at[0].value_or("");
    const int32_t wanted_topic = a.at[1] ? FirstTopicTitled(*s, *a.at[1]) : -1;
    for (int32_t k = 0; k < s->tables.Count(kHelpKeywords); ++k) {
        if (!SameNoCase(s->tables.KeywordName(k), keyword)) continue;
        const HelpKeywordEntry e = s->tables.Keyword(k);
        if (a.at[1] && e.topic != wanted_topic) continue;
        return PushInt(in.vm, ShowHelpTopic(*s, e.topic, e.text_offset));
    }
    return PushInt(in.vm, -1);
}

int Property(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 1, kFileNameChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    const std::string value = GetHelpProperty(*s, a.at[0].value_or(""), kPropertyBuffer);
    return PushBytes(in.vm, value.data(), int32_t(value.size()));
}

int MousePress(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 3, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    char letter = ' ';
    // The cast keeps bytes above 127 from reaching toupper as negative values, for which its
    // behavior is undefined. A missing or empty third argument leaves the blank.
    if (a.at[2] && !a.at[2]->empty()) letter = char(std::toupper(uint8_t(a.at[2]->front())));
    HelpMousePress(*s, Number(a.at[0]).value_or(0), Number(a.at[1]).value_or(0), letter);
    return 0;
}

int Command(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    // The command's result becomes the macro return code; nothing is pushed.
    SetMacroRc(in.vm, RunHelpCommand(*s, a.at[0].value_or(""), a.at[1].value_or("")));
    return 0;
}

int ListKeywords(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    // Must come before WithListWindow: once the list is current, this lookup would fail and halt
    // the macro.
    if (s == nullptr) return kErrNotAllowedOnObject;
    const int rc = WithListWindow(in, a.at[0], [&] { InsertHelpKeywordLines(s->tables); });
    if (rc == 0) SetMacroRc(in.vm, 0);
    return rc;
}

int KeywordTopics(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    // Without a keyword the return code is 1 and the list is not touched. A keyword that matches
    // nothing also adds no lines, but returns 0.
    if (!a.at[1]) {
        SetMacroRc(in.vm, 1);
        return 0;
    }
    const int rc = WithListWindow(in, a.at[0], [&] {
        for (int32_t k = 0; k < s->tables.Count(kHelpKeywords); ++k) {
            if (!SameNoCase(s->tables.KeywordName(k), *a.at[1])) continue;
            const HelpKeywordEntry e = s->tables.Keyword(k);
            // Each matching entry gives one line: the mark, the topic's title, a tab and the text
            // offset, so offset 120 in a topic "Copying" reads " Copying", tab, "120".
            std::string line(s->tables.TopicTitle(e.topic));
            line += '\t';
            line += std::to_string(e.text_offset);
            InsertListLine(' ', line);
        }
    });
    if (rc == 0) SetMacroRc(in.vm, 0);
    return rc;
}

// Pushes 0 when no file is open and 1 when no topic has the title; otherwise the result of
// ShowHelpTopic. A missing offset means 0.
int ShowTopic(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    if (!s->HasFile()) return PushInt(in.vm, 0);
    const int32_t topic = FirstTopicTitled(*s, a.at[0].value_or(""));
    if (topic < 0) return PushInt(in.vm, 1);
    return PushInt(in.vm, ShowHelpTopic(*s, topic, Number(a.at[1]).value_or(0)));
}

// The margins are accepted and not used: the print layer's page is its printable area.
int PrintTopic(Interpreter& in, int32_t argc) {
    if (argc > 2) {
        // All arguments are taken off before halting, so the stack is left without this call's
        // cells.
        for (int32_t i = 0; i < argc; ++i) PopCell(in.vm);
        return in.HaltMacroWithError(kErrInvalidArgument);
    }
    // The second argument lies on top and has to go before the title can be read; PopTexts is then
    // told of one argument at most.
    if (argc == 2) PopCell(in.vm);
    Arguments a = PopTexts(in, std::min(argc, 1), 1, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    return PushInt(in.vm, PrintHelpTopic(*s, a.at[0].value_or("")));
}

int OpenIndex(Interpreter& in, int32_t argc) {
    PopTexts(in, argc, 0, 0);
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    return PushInt(in.vm, OpenHelpWordIndex(*s));
}

int ListTopics(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    // The status of the list switch is the only outcome; unlike ListKeywords, this sets no macro
    // return code.
    return WithListWindow(in, a.at[0], [&] {
        ListMatchingTopics(*s, [](std::string_view title) { InsertListLine(' ', title); });
    });
}

int ListWords(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    int32_t selected = 0;
    const int rc = WithListWindow(in, a.at[0], [&] {
        ListTermWords(*s, Number(a.at[1]).value_or(0), [&](const std::string& text, bool on) {
            InsertListLine(on ? '>' : ' ', text);
            selected += on ? 1 : 0;
        });
    });
    // The count is known only after the list has been filled. The property is set by the list's
    // id, since the viewer is current again by now, and is left alone if the list was refused.
    if (rc == 0) object_api::NXPROPSETI(Number(a.at[0]).value_or(0), kPropSelectionCount, selected);
    return rc;
}

int TermAt(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    return PushInt(in.vm, TermAtPosition(*s, a.at[0].value_or(""), Number(a.at[1]).value_or(0)));
}

// The marks of a list: its lines from the first on, a line starting with ">" being selected.
// The list's cursor line is where it was afterwards.
int ApplyWords(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    return WithListWindow(in, a.at[0], [&] {
        // Both counters record cursor steps so that the position can be restored. The climb ends
        // when NXUP reports that it can't move.
        int32_t up = 0, down = 0;
        while (NXUP(1) == 0) ++up;
        char line[4] = {};
        // Each call moves down one line before reading it, and returning false at the end of the
        // list stops the selection. Only the mark is needed, so a four-byte buffer is enough.
        ApplyWordSelection(*s, Number(a.at[1]).value_or(0), [&](bool* selected) {
            if (NXDOWN(1) != 0) return false;
            ++down;
            NXGETLINE(line, int32_t(sizeof(line)));
            *selected = line[0] == '>';
            return true;
        });
        // The difference leads back to the starting line: after 5 steps up and 8 down the cursor
        // goes up 3, and after 5 up and 2 down it goes down 3.
        if (down > up) NXUP(down - up);
        else if (up > down) NXDOWN(up - down);
    });
}

int QuerySettings(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 3, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    // A missing setting is passed as -1, while an empty or non-numeric one arrives as 0.
    SetQuerySettings(*s, Number(a.at[0]).value_or(-1), Number(a.at[1]).value_or(-1));
    return 0;
}

int Query(Interpreter& in, int32_t argc) {
    Arguments a = PopTexts(in, argc, 2, kArgumentChars);
    if (a.status != 0) return a.status;
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    return PushInt(in.vm, RunHelpQuery(*s, a.at[0].value_or("")));
}

int HitRanges(Interpreter& in, int32_t argc) {
    PopTexts(in, argc, 0, 0);
    HelpViewState* s = CurrentViewer(in);
    if (s == nullptr) return kErrNotAllowedOnObject;
    const int32_t count = HelpHitRanges(*s);
    // The whole window is marked for repainting once the ranges have been computed. A state
    // without a window skips this and still pushes the count.
    if (s->window != 0) winsys::InvalidateRect(s->window, nullptr, false);
    return PushInt(in.vm, count);
}

struct Row {
    int32_t opcode;
    HelpViewerBody body;
};

// A new call needs its opcode and body paired here; the installation loop picks up every row.
constexpr Row kRows[] = {
    {kOpHelpOpen, OpenFile},
    {kOpHelpClose, CloseFile},
    {kOpHelpShowKeyword, ShowKeyword},
    {kOpHelpProperty, Property},
    {kOpHelpMousePress, MousePress},
    {kOpHelpCommand, Command},
    {kOpHelpListKeywords, ListKeywords},
    {kOpHelpKeywordTopics, KeywordTopics},
    {kOpHelpShowTopic, ShowTopic},
    {kOpHelpPrintTopic, PrintTopic},
    {kOpHelpOpenIndex, OpenIndex},
    {kOpHelpListTopics, ListTopics},
    {kOpHelpListWords, ListWords},
    {kOpHelpTermAt, TermAt},
    {kOpHelpApplyWords, ApplyWords},
    {kOpHelpQuerySettings, QuerySettings},
    {kOpHelpQuery, Query},
    {kOpHelpHitRanges, HitRanges},
};

}  // namespace

void InstallHelpViewerBuiltins() {
    for (const Row& row : kRows) SetHelpViewerBuiltin(row.opcode, row.body);
}

}  // namespace desktop
