/*
 * Walks a buffer line by line from the cursor and finds the first character whose color is, or is
 * not, marked in a set of colors, or reports on the cursor's own character. GetColoredLineImage
 * turns a line into expanded text, one color per character and the states at both ends; the
 * search, the column query and the cursor tests read that image. The marks are flags shared
 * through the color pool, so an answer depends on the set marked beforehand. BeginLexing has to
 * run before line images are built. The line-flag built-in works on the stored flags alone and
 * shares just the installation.
 */
#include "engine/display/coloring/color_search.h"

#include <algorithm>
#include <new>

#include "common/error_codes.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/recolor.h"
#include "engine/display/screen/color_pool.h"
#include "engine/display/screen/display_hooks.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_call.h"
#include "engine/macro/builtins/installed/recolor_cells.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/storage/block_image.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

constexpr uint8_t kPlainColor = 2;
constexpr uint8_t kStringColor = 20;
constexpr uint8_t kCommentColor = 21;
constexpr uint8_t kImaginaryColor = 27;
constexpr int32_t kEmbeddedStates = 32;  // states from here on lie inside embedded text
// Strips the embedded part of a state: 61 (32 + 29) becomes 29, so one test serves host text and
// embedded text alike.
constexpr int32_t kStateBits = 0x1F;
constexpr int32_t kTreatAsCommentOption = 30;
constexpr uint32_t kLexStateMask = 0xFF;
constexpr uint32_t kLineFlagBits = 0x7FFFFF;
// Bits 9 to 22, the ones a caller of LineFlagsBuiltin can set. The bits below them come from the
// line's old flags.
constexpr uint32_t kTakenFromValue = 0x7FFE00;
constexpr uint32_t kLineHiddenFlag = 0x1000;
constexpr uint32_t kViewRefreshLine = 0x50;

struct SearchBit {
    int32_t bit;
    uint8_t color;
};
// Colors do not rise with the bits (0x1000 is 28, 0x2000 is 27) and bit 0x2 has no entry, so a set
// has to be translated through this table; a set of 0x2 alone marks nothing.
constexpr SearchBit kSearchColors[] = {
    {0x1, 2},     {0x4, 17},    {0x8, 19},    {0x10, 20},   {0x20, 21},
    {0x40, 22},   {0x80, 18},   {0x100, 23},  {0x200, 24},  {0x400, 25},
    {0x800, 26},  {0x1000, 28}, {0x2000, 27}, {0x4000, 32},
};

// Default option 30: 1 treats text where both states are embedded as comment, 2 text where
// either is not.
bool TreatAsComment(int32_t start_state, int32_t tail_state) {
    const int32_t option = QueryDefaultOption(kTreatAsCommentOption);
    const bool start_embedded = start_state >= kEmbeddedStates;
    const bool tail_embedded = tail_state >= kEmbeddedStates;
    // With start state 0 and tail state 40, option 1 says no because the start is not embedded,
    // and option 2 says yes for the same reason. Other option values leave the colors as they are.
    return (option == 1 && start_embedded && tail_embedded) ||
           (option == 2 && (!start_embedded || !tail_embedded));
}

// The color past the end of the line's text.
uint8_t ColorPastText(const ColoredLineImage& line) {
    if (TreatAsComment(line.start_state, line.tail_state)) return kCommentColor;
    // The low five bits decide: 0 is plain, 1 to 28 comment, 29 to 31 string. A tail state of 61
    // gives 29 and so string; 32 gives 0 and so plain, although it is embedded.
    const int32_t state = line.tail_state & kStateBits;
    if (state == 0) return kPlainColor;
    return state >= 29 ? kStringColor : kCommentColor;
}

// Clears the color marks however the search ends.
struct SearchMarks {
    // The destructor clears the same set without looking at earlier values, so two of these with
    // common colors must not overlap in time: the inner one would wipe the outer one's marks.
    explicit SearchMarks(int32_t set) : set_(set) { SetColorSearchFlags(set_, 1); }
    ~SearchMarks() { SetColorSearchFlags(set_, 0); }
    int32_t set_;
};

// The color buffer of a walk grows to one and a half times the need (at least 1024 bytes), so
// that a walk over lines of slowly rising length does not reallocate at every line. False when
// it cannot grow.
bool GrowColorBuffer(std::vector<uint8_t>* colors, size_t need) {
    if (colors->capacity() >= need) return true;
    try {
        // A need of 100 reserves 1024 bytes and a need of 2000 reserves 3000. Only capacity
        // changes here; the callers' assign afterwards then fits without a further allocation.
        colors->reserve(std::max<size_t>(1024, need + need / 2));
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

void SetColorSearchFlags(int32_t search_set, uint8_t value) {
    for (const SearchBit& b : kSearchColors) {
        // Colors outside the set keep their flag, so clearing one set does not disturb marks made
        // for others.
        if ((search_set & b.bit) != 0) SetColorSearchFlag(b.color, value);
    }
}

uint8_t ColorSearchFlagOfPair(uint8_t color, int32_t start_state, int32_t tail_state) {
    // The states belong to the whole line, so when the option applies, each character of the line
    // answers with the comment color's flag, whatever its own color is.
    if (TreatAsComment(start_state, tail_state)) color = kCommentColor;
    return GetColorSearchFlag(color);
}

namespace {

int32_t NumberOfLine(BufferRecord* buffer, LinePosition line) {
    // A negative number means it is not yet known. The position is a copy, so the computed number
    // is not kept in the caller's position; a failed computation gives 0.
    if (line.line_number >= 0) return line.line_number;
    if (ComputeLineNumber(TextCache(), &line, *buffer->text, LineNumberMode::kRead, nullptr) != 0)
        return 0;
    return line.line_number;
}

// The colors the buffer's first line-coloring hook gives the line, carried through the tab
// expansion of the line's text (one per character of `expanded`); the hook's tail state.
int HookLineColors(BufferRecord* buffer, const LinePosition& line, uint32_t flags, size_t expanded,
                   std::vector<uint8_t>* colors, int32_t* tail) {
    const uint8_t* text = nullptr;
    const int64_t length = GetLineText(TextCache(), &text, false, line, *buffer->text);
    if (length < 0) return int(length);
    // The length is narrowed to int32_t for the hook call below; this bound keeps that conversion
    // exact.
    if (length > INT32_MAX / 2) return kErrInsufficientMemory;
    std::vector<uint8_t> raw(text, text + length);  // the cache may move during the call
    // The extra byte gives the hook a valid address just past the last color, even for an empty
    // line.
    std::vector<uint8_t> hooked(size_t(length) + 1, 0);
    auto hook = reinterpret_cast<LineColorHook>(DisplayHook(*buffer, kLineColorHook));
    WindowRecord* window = CurrentWindow();
    PositionRecord* view = window != nullptr ? window->current_view : nullptr;
    // A view on another buffer is left alone, because a line position of this buffer would mean
    // nothing in it.
    if (view != nullptr && view->buffer != buffer) view = nullptr;
    const PositionRecord saved = view != nullptr ? *view : PositionRecord{};
    // The current view stands on the colored line while the hook runs. The whole record is put
    // back afterwards, which also undoes changes the hook made to it.
    if (view != nullptr) SetLine(view, line);
    const int32_t number = NumberOfLine(buffer, line);
    *tail = hook(buffer->id, window != nullptr ? window->id : 0, number, number, flags,
                 hooked.data(), int32_t(length), hooked.data() + length, 0);
    if (view != nullptr) *view = saved;
    colors->assign(expanded, 0);
    size_t at = 0;
    for (int64_t i = 0; i < length && at < expanded; ++i) {
        size_t end = at + 1;
        if (raw[size_t(i)] == '\t') {
            // The expanded length of the first i + 1 characters is the column where the tab ends.
            // For "a", tab, "b" with a tab reaching column 8 and hook colors 5, 6, 7, column 0
            // gets 5, columns 1 to 7 get 6 and column 8 gets 7.
            end = size_t(ExpandTabsInText(nullptr, raw.data(), i + 1, 1, -1, 'E',
                                          &buffer->tab_stops, nullptr));
        }
        // The second test keeps the copy inside `colors` if the expansion here comes out longer
        // than the text the caller read.
        for (; at < end && at < expanded; ++at) (*colors)[at] = hooked[size_t(i)];
    }
    return 0;
}

}  // namespace

// For an imaginary line or a missing lexer, out->colors keeps whatever an earlier line left there,
// so check the result before reading colors. ColorLine starts from the state stored in the line's
// flags, which means that state must be current.
int GetColoredLineImage(BufferRecord* buffer, const LinePosition& line, ColoredLineImage* out) {
    if (!ReadLineForColoring(buffer, line, &out->text)) return kErrReadFault;
    const int64_t flags = QueryLineFlags(TextCache(), line, *buffer->text);
    // Errors travel as negative values in the 64-bit result, so this test comes before the value
    // is narrowed to flag bits.
    if (flags < 0) return int(flags);
    if ((uint32_t(flags) & kLineImaginary) != 0) return kImaginaryLine;
    out->start_state = int32_t(uint32_t(flags) & kLexStateMask);
    if (HasDisplayHook(*buffer, kLineColorHook)) {
        // The hook's colors, over the color coding's where the buffer is color-coded.
        std::vector<uint8_t> hooked;
        int32_t tail = 0;
        const int rc =
            HookLineColors(buffer, line, uint32_t(flags), out->text.size(), &hooked, &tail);
        if (rc != 0) return rc;
        if (!IsColorCoded(*buffer)) {
            // Without color coding the hook is the only source: its zeros stay in the image and
            // its tail state becomes the line's.
            out->colors = std::move(hooked);
            out->tail_state = tail;
            return kColoredLine;
        }
        // ColorLine gets one entry more than the text has characters; the resize after it cuts
        // that entry off, so that colors and text match index for index.
        if (!GrowColorBuffer(&out->colors, out->text.size() + 1)) return kErrInsufficientMemory;
        out->colors.assign(out->text.size() + 1, 0);
        out->tail_state = ColorLine(reinterpret_cast<const char*>(out->text.data()),
                                    int32_t(out->text.size()), out->colors.data(),
                                    out->start_state);
        out->colors.resize(out->text.size());
        for (size_t i = 0; i < hooked.size(); ++i) {
            // Zero from the hook means it has no color for that character, so the coded color
            // stays. The tail state is the coding's too; the hook's is dropped in this case.
            if (hooked[i] != 0) out->colors[i] = hooked[i];
        }
        return kColoredLine;
    }
    if (buffer->lexer == nullptr) return kNoLexer;
    if (!GrowColorBuffer(&out->colors, out->text.size() + 1)) return kErrInsufficientMemory;
    out->colors.assign(out->text.size() + 1, 0);
    out->tail_state = ColorLine(reinterpret_cast<const char*>(out->text.data()),
                                int32_t(out->text.size()), out->colors.data(), out->start_state);
    out->colors.resize(out->text.size());
    return kColoredLine;
}

// Sets no marks itself: the answer reflects the flags the caller set through SetColorSearchFlags.
// Column 1 reads colors[0]; a column below 1 or beyond the text gets the color past the text.
uint8_t GetColorAtColumn(BufferRecord* buffer, const LinePosition& line, int32_t column) {
    BeginLexing(const_cast<LexerDefinition*>(buffer->lexer), nullptr, true);
    ColoredLineImage image;
    const int rc = GetColoredLineImage(buffer, line, &image);
    if (rc == kImaginaryLine) return GetColorSearchFlag(kImaginaryColor);
    // Read errors and a missing lexer are answered as plain text, since a flag leaves no room for
    // an error code.
    if (rc != kColoredLine) return GetColorSearchFlag(kPlainColor);
    if (column >= 1 && column <= int32_t(image.text.size()))
        return ColorSearchFlagOfPair(image.colors[size_t(column - 1)], image.start_state,
                                     image.tail_state);
    return GetColorSearchFlag(ColorPastText(image));
}

namespace {

// The value "T" pushes for the cursor position.
int32_t TestValue(const ColoredLineImage& image, int32_t column, int32_t set) {
    // Inside the text the result is the flag itself. Past the text it is a bit of the set instead:
    // with tail state 61 the low bits are 29, giving 16, which a set of 0x30 keeps and a set of
    // 0x20 turns into 0.
    if (column < int32_t(image.text.size()))
        return ColorSearchFlagOfPair(image.colors[size_t(column)], image.start_state,
                                     image.tail_state);
    if (TreatAsComment(image.start_state, image.tail_state)) return 32 & set;
    const int32_t state = image.tail_state & kStateBits;
    const int32_t value = (state == 29 || state == 30) ? 16 : (image.tail_state != 0 ? 32 : 0);
    return value & set;
}

// The color index "G" pushes for the cursor position.
int32_t GetValue(const ColoredLineImage& image, int32_t column) {
    const bool comment = TreatAsComment(image.start_state, image.tail_state);
    if (column < int32_t(image.text.size()))
        return comment ? kCommentColor : image.colors[size_t(column)];
    if (comment) return kCommentColor;
    const int32_t state = image.tail_state & kStateBits;
    // -1 says that there is no color at all past the text, which differs from the plain color's
    // index.
    if (state == 0) return -1;
    return state >= 29 ? kStringColor : kCommentColor;
}

// The hit column on one colored line, or -1. `from` is the first column looked at (forward)
// or the last (backward); -1 backward from the line's end.
int32_t FindOnLine(const ColoredLineImage& image, int32_t from, bool backward, bool want_set) {
    const int32_t count = int32_t(image.text.size());
    // An empty line has no character to test, yet it counts as a hit for "not in the set" when no
    // comment or string is open past it. Inside an open comment it is passed over.
    if (!want_set && count == 0 && (image.tail_state & kStateBits) == 0) return 0;
    const int32_t step = backward ? -1 : 1;
    // On a line of 10 characters, backward from 80 starts at 9 and backward from -1 also at 9.
    // Forward from 12 stays 12, so the loop does not run and the result is -1.
    int32_t c = backward ? (from < 0 ? count - 1 : std::min(from, count - 1)) : std::max(from, 0);
    for (; c >= 0 && c < count; c += step) {
        const bool set = ColorSearchFlagOfPair(image.colors[size_t(c)], image.start_state,
                                               image.tail_state) != 0;
        if (set == want_set) return c;
    }
    return -1;
}

}  // namespace

int ColorSearch(PositionRecord* view, int32_t search_set, int32_t options, int32_t* value) {
    const int32_t kinds = options & (kSearchFind | kSearchFindNot | kSearchTest | kSearchGet);
    // Exactly one kind must be given. kinds & (kinds - 1) removes the lowest bit: 0x6 leaves 0x4
    // and is refused, 0x2 leaves 0 and passes.
    if (kinds == 0 || (kinds & (kinds - 1)) != 0) return kErrStringNotFound;
    BufferRecord* buffer = view->buffer;
    if (buffer == nullptr || buffer->text == nullptr) return kErrStringNotFound;
    const bool coded = IsColorCoded(*buffer);
    if (!coded && !HasDisplayHook(*buffer, kLineColorHook)) return kErrStringNotFound;
    WindowRecord* window = CurrentWindow();
    // Line images start from the stored states, so edits still pending in the current window are
    // worked in before the first line is read.
    if (window != nullptr) {
        if (coded)
            RelexModifiedRange(window);
        else
            FlushModifiedRange(window);
    }
    const bool get = kinds == kSearchGet;
    // G reports a color index and never asks for a flag, so it marks nothing.
    const int32_t marked = get ? 0 : search_set;
    SearchMarks marks(marked);
    const bool backward = (options & kSearchBackward) != 0;
    BeginLexing(const_cast<LexerDefinition*>(buffer->lexer), nullptr, true);
    BlockCache& cache = TextCache();
    TextStore& store = *buffer->text;
    LinePosition line = LineOf(*view);
    LinePosition zero;
    InitPositionAtBufferStart(&zero, store);
    // Backward starts one character left of the cursor, forward at the cursor itself, so a forward
    // search can hit where it stands. To repeat a forward search, the caller has to move the
    // cursor first.
    int32_t from = backward ? view->column - 1 : view->column;
    bool first = true;
    ColoredLineImage image;
    for (;;) {
        // The buffer's start position comes before the first line and has no text: T gives 0 and G
        // gives -1 there, and a forward search goes on to the first line.
        if (!SameLine(line, zero)) {
            const int rc = GetColoredLineImage(buffer, line, &image);
            if (rc < 0) return rc;
            if (rc == kImaginaryLine) {
                const bool comment = (search_set & kSearchComment) != 0;
                if (kinds == kSearchTest) return *value = search_set & kSearchComment, 1;
                if (kinds == kSearchGet) return *value = kCommentColor, 1;
                // An imaginary line counts as all comment. It is a hit for "find" when the set has
                // the comment bit, and for "find not" when it lacks it.
                if (comment == (kinds == kSearchFind)) {
                    SetLine(view, line);
                    view->column = 0;
                    return 0;
                }
            } else {
                if (kinds == kSearchTest) return *value = TestValue(image, view->column, search_set), 1;
                if (kinds == kSearchGet) return *value = GetValue(image, view->column), 1;
                // At column 0 nothing lies before the cursor, and FindOnLine would take -1 as
                // "from the line's end", so the first line is skipped.
                if (!(backward && first && from < 0)) {
                    const int32_t hit = FindOnLine(image, first ? from : (backward ? -1 : 0),
                                                   backward, kinds == kSearchFind);
                    if (hit >= 0) {
                        // The view moves only on a hit; a search that fails leaves the cursor
                        // where it was.
                        SetLine(view, line);
                        view->column = hit;
                        return 0;
                    }
                }
            }
        } else if (kinds == kSearchTest || kinds == kSearchGet) {
            return *value = kinds == kSearchGet ? -1 : 0, 1;
        }
        first = false;
        const int step = backward ? PrevLine(cache, &line, store) : NextLine(cache, &line, store);
        // Running out of lines and a failed step end the same way. Backward, arriving at the start
        // position is also the end, as no text is left above it.
        if (step != 0 || (backward && SameLine(line, zero))) return kErrStringNotFound;
    }
}

int ColorSearchBuiltin(ValueMemory* vm, int32_t argc) {
    int32_t options = kSearchFind;
    int status = 0;
    // Arguments come off the stack last first, so the options are popped before the set.
    if (argc >= 2 && (status = PopOptionBits(vm, &options, "-ONTG")) != 0) return status;
    int32_t set = 0;
    if ((status = PopInt(vm, &set)) != 0) return status;
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr) return HaltValueError(vm, kErrNotAllowedOnObject);
    int32_t value = 0;
    const int rc = ColorSearch(view, set, options, &value);
    // ColorSearch returns 1 only when `value` holds the answer. Otherwise its own code is pushed,
    // so "not found" is an ordinary result to the macro and does not halt it.
    return PushInt(vm, rc == 1 ? value : rc);
}

int LineFlagsBuiltin(ValueMemory* vm, int32_t argc) {
    int32_t value = 0, mask = 0;
    int status = 0;
    if (argc >= 2 && (status = PopInt(vm, &mask)) != 0) return status;
    if (argc >= 1 && (status = PopInt(vm, &value)) != 0) return status;
    // With one argument the value is its own mask, which adds bits and removes none: old 0x400 and
    // value 0x200 give 0x600. Value 0x200 with mask 0x600 gives 0x200.
    if (argc == 1) mask = value;
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr || view->buffer == nullptr || view->buffer->text == nullptr)
        return HaltValueError(vm, kErrNotAllowedOnObject);
    const LinePosition line = LineOf(*view);
    const int64_t old = QueryLineFlags(TextCache(), line, *view->buffer->text);
    if (old < 0) return HaltValueError(vm, int32_t(old));
    if (argc == 0) return PushInt(vm, int32_t(uint32_t(old) & kLineFlagBits));
    // The low eight bits stay the old ones whatever the arguments say, because they hold the
    // lexer's start state for the line. Bit 0x100 can be cleared through the mask but not set.
    uint32_t flags = (uint32_t(value) & kTakenFromValue) |
                     (uint32_t(old) & (~uint32_t(mask) | kLexStateMask));
    flags &= kLineFlagBits;
    LinePosition zero;
    InitPositionAtBufferStart(&zero, *view->buffer->text);
    // The position before the first line must not become hidden.
    if (SameLine(line, zero)) flags &= ~kLineHiddenFlag;
    view->refresh_flags |= kViewRefreshLine;
    BufferEdit edit(view->buffer);
    const int rc = SetLineFlagBits(edit.edit(), line, flags, 0, 0);
    if (rc < 0) return HaltValueError(vm, rc);
    return PushInt(vm, int32_t(flags));
}

void InstallRecolorBuiltins() {
    RecolorBuiltins builtins;
    builtins.color_search = ColorSearchBuiltin;
    builtins.line_flags = LineFlagsBuiltin;
    SetRecolorBuiltins(builtins);
}

}  // namespace engine
