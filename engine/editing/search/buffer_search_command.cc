#include "engine/editing/search/buffer_search_command.h"

#include <cstdlib>
#include <string>

#include "common/buffer_search.h"
#include "common/chars.h"
#include "common/error_codes.h"
#include "common/regex/regex_compile.h"
#include "common/regex/regex_match.h"
#include "common/text_search.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/cursor_rows.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/cursor/view_points.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/search/replacement_text.h"
#include "engine/editing/search/search_colors.h"
#include "engine/editing/search/search_options.h"
#include "engine/editing/search/search_selection.h"
#include "engine/editing/search/search_text_source.h"
#include "engine/editing/settings/buffer_word_chars.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/read_cursor.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// What the search keeps beside its state: the compiled expression, the compiled word set
// (whose first-character set is the word-character table) and the matcher.
struct SearchMachinery {
    RegexState expression;
    RegexState word_set;
    RegexMatcher matcher;
    // The plain pattern as the scan compares it: upper-cased when case is ignored, while the
    // state keeps it lower-cased.
    std::string scan_pattern;
    // The selection an 'M' search stays inside, for the scan that runs now.
    SearchSelection selection;
};

// The memory question set at engine start, and its answer in the search running now.
struct MemoryQuestion {
    int (*ask)(void*) = nullptr;
    void (*reset)() = nullptr;
    void* context = nullptr;
    int refusal = 0;  // the question's non-zero answer, kept as the search's result
};

// While a scan runs, the read cursor asks at every block boundary whether to go on: the break
// key stops it (the search is cancelled), and so does leaving the selected lines of an 'M'
// search. The matcher polls the break key itself while it backtracks.
struct ScanWatch {
    bool selection = false;  // stop once past the selected lines
    int64_t reach = 0;       // how far a candidate extends past its start
};

// The buffer search command's one record. The machinery and the watch describe the search
// running now (a new search sets them up again); the question lives from engine start on and
// its refusal only while a search runs; the countdown goes 4 to 0 and back over the calls of
// repeats and replaces, whatever search they belong to.
struct BufferSearchCommand {
    SearchMachinery machinery;
    MemoryQuestion question;
    ScanWatch watch;
    int32_t poll_countdown = 4;  // the calls left before the next break-key poll
};
BufferSearchCommand g_search_command;

SearchMachinery& Machinery() {
    return g_search_command.machinery;
}
MemoryQuestion& Question() {
    return g_search_command.question;
}
ScanWatch& Watch() {
    return g_search_command.watch;
}

int AskMemoryQuestion(void*) {
    MemoryQuestion& q = Question();
    if (q.ask == nullptr) return 0;
    q.refusal = q.ask(q.context);
    return q.refusal;
}

void EndMemoryQuestion() {
    MemoryQuestion& q = Question();
    q.refusal = 0;
    if (q.reset != nullptr) q.reset();
}

// The cursor's 1-based physical column (its byte in the line + 1).
int32_t PhysicalCursorColumn(const PositionRecord* view) {
    return TranslateViewColumn(view, view->column + 1, 'P');
}

int CompileExpression(SearchState& state, bool record_text) {
    if (!state.regex_stale) return 0;
    RegexCompileOptions options;
    options.direction = state.direction;
    options.ignore_case = (state.flags & kSearchIgnoreCase) != 0;
    options.syntax = state.SyntaxLetter();
    options.record_text = record_text;
    const int rc = CompileRegex(&Machinery().expression, state.pattern.data(),
                                int32_t(state.pattern.size()), options);
    if (rc == 0) state.regex_stale = false;
    return rc;
}

int CompileWordSet(SearchState& state) {
    if (!state.word_set_stale) return 0;
    RegexCompileOptions options;  // forward, exact case, syntax R
    RegexState& words = Machinery().word_set;
    const int rc =
        CompileRegex(&words, state.word_set.data(), int32_t(state.word_set.size()), options);
    if (rc != 0) return rc;
    if (!words.first_set_valid) return kErrInvalidRegex;
    state.word_set_stale = false;
    return 0;
}

bool IsWordByte(int byte) {
    const RegexState& words = Machinery().word_set;
    return byte >= 0 && words.first_set[uint8_t(byte)] != 0;
}

// What a candidate's test says: accepted, rejected (the scan goes on one byte further), or
// beyond the selected text (the search ends).
enum class Verdict { kAccept, kReject, kBeyond };

// The read cursor stands on a candidate of `length` bytes; `store` holds the buffer's text.
Verdict JudgeCandidate(const SearchState& state, BufferRecord* buffer, TextStore& store,
                       int32_t length) {
    const bool hidden_test = (state.flags & kSearchHiddenLines) == 0 && store.hidden_lines > 0;
    const bool color_test = (state.flags & kSearchColor) != 0;
    LinePosition line;
    if ((hidden_test || color_test) && PosStorePosition(&line) < 0) return Verdict::kReject;
    if (state.flags & kSearchInSelection) {
        const SelectionPlace place = Machinery().selection.Place(length);
        if (place == SelectionPlace::kBeyond) return Verdict::kBeyond;
        if (place != SelectionPlace::kInside) return Verdict::kReject;
    }
    if (color_test) {
        if (!ActiveSearchColors().Accepts(buffer, line, NXPOSQCOL())) return Verdict::kReject;
    }
    if (state.flags & kSearchWholeWord) {
        const int before = PosAtBufferStart() && PosIsLineStart(0) == 1 ? -1 : PosPeekCharBack(-1);
        const int after = PosPeekChar(length);
        if (IsWordByte(before) || IsWordByte(after)) return Verdict::kReject;
    }
    if (hidden_test) {
        const int64_t flags = QueryLineFlags(TextCache(), line, store);
        if (flags >= 0 && (flags & kLineHidden) != 0) return Verdict::kReject;
    }
    return Verdict::kAccept;
}

// Places the read cursor where a scan from `start_column` begins. Nonzero when there is no
// text to search there.
int PlaceReadCursor(const SearchState& state, const PositionRecord* view, int32_t start_column) {
    BlockCache& cache = TextCache();
    TextStore& store = StoreOf(view);
    const LinePosition line = LineOf(*view);
    if (state.direction < 0 && start_column < 1) {
        int rc = PosGotoLineByte(cache, 0, line, store);
        if (rc < 0) return rc;
        if (PosAtBufferStart() && PosIsLineStart(0) == 1) return kErrStringNotFound;
        return PosBack(-1) == 0 ? 0 : kErrStringNotFound;
    }
    const int rc = PosGotoLineByte(cache, int64_t(start_column) - 1, line, store);
    return rc < 0 ? rc : 0;
}

// Runs the search routine once from the read cursor: 0 found (the cursor on the candidate),
// 1 not found, or an error.
int NextCandidate(SearchState& state, const RegexTextCallbacks& text) {
    if (state.IsRegex()) {
        const int rc = RegexSearch(&Machinery().matcher, &Machinery().expression, text);
        if (rc == kRegexNoMemory && Question().refusal != 0) return Question().refusal;
        return rc == kRegexBreakPressed ? kErrCommandCancelled : rc;
    }
    const std::string& pattern = Machinery().scan_pattern;
    const int32_t n = int32_t(pattern.size());
    return state.direction > 0 ? SearchBufferForward(text, pattern.data(), n)
                               : SearchBufferBackward(text, pattern.data(), n);
}

int StepPastCandidate(int32_t direction) {
    if (direction > 0) return PosSkip(1) == 0 ? 0 : kErrStringNotFound;
    if (PosAtBufferStart() && PosIsLineStart(0) == 1) return kErrStringNotFound;
    return PosBack(-1) == 0 ? 0 : kErrStringNotFound;
}

void RecordMatch(SearchState& state, int32_t length) {
    state.match_offset = PosQOffset();
    int64_t point = 0;
    int64_t in_line = 0;
    PosQPoint(&point, &state.match_start_down, &in_line);
    state.match_start_point = int32_t(point);
    state.match_start_in_line = int32_t(in_line);
    state.match_column = int32_t(in_line) + 1;
    state.match_length = length;
    state.match_end_point = state.match_start_point;
    state.match_end_down = state.match_start_down;
    state.match_end_in_line = state.match_start_in_line + length;
    if (state.IsRegex()) {
        const RegexState& e = Machinery().expression;
        state.match_end_point = e.end_position[0];
        state.match_end_down = e.end_position[1];
        state.match_end_in_line = e.end_position[2];
    }
}

void PlaceCursorOnMatch(SearchState& state, WindowRecord* window) {
    int64_t at = state.match_offset;
    const RegexState& e = Machinery().expression;
    if (state.IsRegex() && e.cursor_mark > 0) {
        at += e.cursor_mark - 1;
    } else if (state.flags & kSearchCursorAfter) {
        at += state.match_length;
    }
    PositionRecord* view = TextView(window);
    const int32_t from_line = view->line_number;
    const int32_t from_row = view->cursor_row;
    GotoPointAndColumn(window, at, 0, -1);
    // A near move has moved the row with the line already; a far one (or one from an unknown
    // line) sets it by the scroll style, which centres the match unless 'S' kept the window's.
    const int32_t moved = from_line >= 0 && view->line_number >= 0 ? view->line_number - from_line
                                                                   : window->text_rows + 1;
    if (std::abs(moved) > window->text_rows) {
        SetCursorRow(window, from_row + moved, moved >= 0 ? 1 : -1);
    }
    state.cursor_offset = int32_t(at - state.match_offset);
    state.cursor_column = PhysicalCursorColumn(TextView(window));
}

}  // namespace

const RegexState& LastSearchExpression() {
    return Machinery().expression;
}

void RestoreMatchGroups(uint32_t groups_set, const RegexGroupSpan* groups) {
    RegexState& e = Machinery().expression;
    e.groups_set = groups_set;
    for (int g = 0; g < kRegexGroupCount; ++g) e.groups[g] = groups[g];
}

void ReleaseSearchMemory() {
    FreeRegexStack(&Machinery().matcher);
    FreeRegexState(&Machinery().expression);
    FreeRegexState(&Machinery().word_set);
    std::string().swap(Machinery().scan_pattern);
    TheSearchState().regex_stale = true;
    TheSearchState().word_set_stale = true;
}

namespace {

// Where a scan begins: byte start_column - 1 of the view's line, or (continue mode) a buffer
// byte offset.
struct ScanStart {
    int32_t start_column = 1;
    int64_t offset = -1;  // >= 0: continue mode
};

int PlaceScanStart(const SearchState& state, const PositionRecord* view, const ScanStart& start) {
    if (start.offset < 0) return PlaceReadCursor(state, view, start.start_column);
    int rc = PosGotoLineByte(TextCache(), 0, LineOf(*view), StoreOf(view));
    if (rc < 0) return rc;
    if (PosGotoOffsetOrEnd(start.offset) != 0) return kErrStringNotFound;
    // Placed again by line and byte, so the cursor stands on the byte's own line even where
    // the offset is a line's end.
    LinePosition line;
    rc = PosStorePosition(&line);
    const int64_t in_line = rc < 0 ? rc : PosQLineOffset();
    if (in_line < 0) return int(in_line);
    rc = PosGotoLineByte(TextCache(), in_line, line, StoreOf(view));
    return rc < 0 ? rc : 0;
}

// The scroll style is 'C' (centre) for the time of a search unless 'S' keeps the window's.
class CentringScope {
  public:
    explicit CentringScope(bool keep) : saved_(Scrolling().style) {
        if (!keep) Scrolling().style = 'C';
    }
    ~CentringScope() { Scrolling().style = saved_; }
    CentringScope(const CentringScope&) = delete;
    CentringScope& operator=(const CentringScope&) = delete;

  private:
    char saved_;
};

int StopScan() {
    if (Macros().CheckBreakKey() != 0) {
        TheSearchState().cancelled = 1;
        return 1;
    }
    return Watch().selection && Machinery().selection.Left(PosQOffset(), Watch().reach) ? 1 : 0;
}

int MatcherBreakPressed(void*) {
    if (Macros().CheckBreakKey() == 0) return 0;
    TheSearchState().cancelled = 1;
    return 1;
}

class ScanScope {
  public:
    ScanScope() { SetPosStopCallback(StopScan); }
    ~ScanScope() {
        SetPosStopCallback(nullptr);
        Watch() = ScanWatch{};
    }
    ScanScope(const ScanScope&) = delete;
    ScanScope& operator=(const ScanScope&) = delete;
};

// A color search marks its colors for the time of the scan.
class ColorScope {
  public:
    ColorScope(WindowRecord* window, uint32_t flags) : on_((flags & kSearchColor) != 0) {
        set_ = (flags & kSearchColorSetMask) >> kSearchColorSetShift;
        if (on_) ActiveSearchColors().Begin(window, set_);
    }
    ~ColorScope() {
        if (on_) ActiveSearchColors().End(set_);
    }
    ColorScope(const ColorScope&) = delete;
    ColorScope& operator=(const ColorScope&) = delete;

  private:
    bool on_;
    uint32_t set_ = 0;
};

// Moves the read cursor past a rejected candidate: one byte in the search direction, or (a
// forward search over a hidden line) to the start of the next line.
int StepPast(const SearchState& state, bool whole_line) {
    if (whole_line && state.direction > 0) return NXPOSNEXTBOL(1) == 1 ? 0 : kErrStringNotFound;
    return StepPastCandidate(state.direction);
}

bool OnHiddenLine(const SearchState& state, TextStore& store) {
    if ((state.flags & kSearchHiddenLines) != 0 || store.hidden_lines == 0) return false;
    LinePosition line;
    if (PosStorePosition(&line) < 0) return false;
    const int64_t flags = QueryLineFlags(TextCache(), line, store);
    return flags >= 0 && (flags & kLineHidden) != 0;
}

// Compiles or prepares what the scan needs: the expression or the plain pattern, the word set,
// the selection of 'M'. 0 or the error.
int PrepareScan(SearchState& state, const PositionRecord* view, TextStore& store) {
    const bool record_text = store.record_length > 0;
    if (state.flags & kSearchIgnoreCase) FoldPatternCase(state.pattern, state.IsRegex());
    int rc = 0;
    if (state.IsRegex()) {
        rc = CompileExpression(state, record_text);
    } else {
        std::string& prepared = Machinery().scan_pattern;
        prepared = state.pattern;
        if (state.flags & kSearchIgnoreCase) UpperBuffer(prepared.data(), int32_t(prepared.size()));
        rc = PrepareTextSearch(prepared.data(), int32_t(prepared.size()), state.direction,
                               (state.flags & kSearchIgnoreCase) != 0, false);
        state.line_end_in_search =
            state.pattern.find(char(store.last_line_end)) != std::string::npos ? 1 : 0;
    }
    if (rc == 0 && (state.flags & kSearchWholeWord)) rc = CompileWordSet(state);
    if (rc != 0 || (state.flags & kSearchInSelection) == 0) return rc;
    SearchSelection& selection = Machinery().selection;
    if (!selection.Prepare(view, state.direction, &rc)) {
        state.flags &= ~kSearchInSelection;
        return 0;
    }
    state.block_first_column = selection.block_first_column();
    state.block_last_column = selection.block_last_column();
    if (rc == 0 && !state.IsRegex()) {
        Watch().selection = true;
        Watch().reach = int64_t(state.pattern.size());
    }
    return rc;
}

int RunSearch(WindowRecord* window, const ScanStart& start) {
    SearchState& state = TheSearchState();
    PositionRecord* view = window ? TextView(window) : nullptr;
    if (view == nullptr) return kErrNotAllowedOnObject;
    if (!state.has_pattern) return kErrStringNotFound;
    if (state.direction == 0) state.direction = 1;
    TextStore& store = StoreOf(view);
    CentringScope centring((state.flags & kSearchKeepScroll) != 0);
    ColorScope colors(window, state.flags);
    ScanScope scan;
    state.cancelled = 0;
    int rc = PrepareScan(state, view, store);
    if (rc == 0) rc = PlaceScanStart(state, view, start);
    if (rc != 0) return rc;

    Machinery().matcher.hooks.IsBreakPressed = MatcherBreakPressed;
    Machinery().matcher.hooks.MemoryHook = AskMemoryQuestion;
    const RegexTextCallbacks text =
        BindSearchText(state.direction, store.record_length > 0, start.offset >= 0);
    for (;;) {
        if (Macros().CheckBreakKey() != 0) state.cancelled = 1;
        rc = state.cancelled ? kErrCommandCancelled : NextCandidate(state, text);
        if (rc == 1) rc = kErrStringNotFound;
        if (state.cancelled) rc = kErrCommandCancelled;
        if (rc != 0) break;
        const int32_t length =
            state.IsRegex() ? Machinery().expression.match_length : int32_t(state.pattern.size());
        const Verdict verdict = JudgeCandidate(state, view->buffer, store, length);
        if (verdict == Verdict::kBeyond) {
            rc = kErrStringNotFound;
            break;
        }
        if (verdict == Verdict::kAccept) {
            RecordMatch(state, length);
            PlaceCursorOnMatch(state, window);
            break;
        }
        rc = StepPast(state, OnHiddenLine(state, store));
        if (rc != 0) break;
    }
    FreeRegexStack(&Machinery().matcher);
    EndMemoryQuestion();
    return rc;
}

}  // namespace

void SetSearchMemoryQuestion(int (*ask)(void*), void (*reset)(), void* context) {
    Question() = MemoryQuestion{ask, reset, context, 0};
}

int PollBreakEveryFifthCall() {
    int32_t& countdown = g_search_command.poll_countdown;
    if (countdown-- > 0) return 0;
    countdown = 4;
    return Macros().CheckBreakKey() != 0 ? kErrBreakKeyPressed : 0;
}

int StartSearch(WindowRecord* window, int32_t start_column) {
    ScanStart start;
    start.start_column = start_column;
    return RunSearch(window, start);
}

int ContinueSearchAt(WindowRecord* window, int64_t offset) {
    ScanStart start;
    start.offset = offset;
    return RunSearch(window, start);
}

int NewBufferSearch(WindowRecord* window, std::string_view pattern, std::string_view options) {
    SearchState& state = TheSearchState();
    PositionRecord* view = window ? TextView(window) : nullptr;
    if (view == nullptr) return kErrNotAllowedOnObject;
    state.pattern.assign(pattern);
    state.has_pattern = true;
    state.regex_stale = true;
    const int rc = ParseSearchOptions(state, options, true, BufferWordChars(view->buffer));
    if (rc != 0) return rc;
    return StartSearch(window, PhysicalCursorColumn(view));
}

int RepeatBufferSearch(WindowRecord* window, std::string_view options, int32_t start_column) {
    SearchState& state = TheSearchState();
    PositionRecord* view = window ? TextView(window) : nullptr;
    if (view == nullptr) return kErrNotAllowedOnObject;
    int rc = PollBreakEveryFifthCall();
    if (rc != 0) return rc;
    rc = ParseSearchOptions(state, options, false, BufferWordChars(view->buffer));
    if (rc != 0) return rc;
    if (start_column < 1) {
        const int32_t column = PhysicalCursorColumn(view);
        start_column = state.direction > 0 ? (state.cursor_offset == 0 ? column + 1 : column)
                                           : column - state.cursor_offset - 1;
    } else {
        start_column = TranslateViewColumn(view, start_column, 'P');  // given as imaginary
    }
    const SearchState before = state;
    rc = StartSearch(window, start_column);
    if (rc != 0) {
        // The compiled expression is the one this attempt left; it means what `before` means.
        const bool stale = state.regex_stale;
        state = before;
        state.regex_stale = stale;
    }
    return rc;
}

}  // namespace engine
