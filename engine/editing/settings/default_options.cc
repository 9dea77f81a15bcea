/*
 * Keeps the global option values in one state object and serves them by number or by letter, as
 * integers or as texts. Flag options are caught first through a table that maps a number to its
 * bit; the other integers go through a switch. The helpers that carry a change to the windows read
 * the stored state, so a value has to be stored before they run. The option built-in turns a
 * letter into its number, sets through the same functions and then reads back, so its result shows
 * the value as stored.
 */
#include "engine/editing/settings/default_options.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "common/error_codes.h"
#include "common/number_text.h"
#include "engine/editing/macro_services.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/user_interface.h"
#include "engine/storage/tab_stops.h"

namespace engine {

namespace {

constexpr int32_t kUnknown = 1;
// Option 28 reads as 1 while it holds this value, just as it does for zero or a negative value.
constexpr int32_t kMacroWordMarker = 98765432;
// One less than the built-in's local text buffer, which leaves room for the terminating zero.
constexpr int32_t kOptionTextMax = 1023;
// The letters the built-in accepts; J and M are absent. B and X pass the check but have no setting
// behind them, so they give 0.
constexpr char kLetters[] = "ABCDEFGHIKLNOPQRSTUVWXZY";

// The macro variables behind option 36.
enum SearchVar { kInitFlags, kRestoreCursor, kLeaveSelected, kReSearch, kSearchVarCount };
constexpr const char* kSearchVarNames[kSearchVarCount] = {
    "def-mfsearch-init-flags", "def-restore-cursor", "def-leave-selected", "def-re-search"};

// The editor's default options, and the names indexes of the macro variables behind option
// 36: an index is looked up while it is not positive and kept once found.
struct DefaultOptionState {
    DefaultOptions options;  // what Options() answers
    // Zero means not found yet; a positive index is used without another lookup.
    int32_t search_vars[kSearchVarCount] = {};
};
DefaultOptionState g_defaults;

// The flag-byte bit of each numbered option kept there.
struct FlagOption {
    int32_t number;
    uint8_t bit;
};
constexpr FlagOption kFlagOptions[] = {
    {8, kFlagCursorColor},     {10, kFlagTopOfFile},   {11, kFlagHorizontalScroll},
    {12, kFlagVerticalScroll}, {13, kFlagHidePointer}, {14, kFlagAltToMenu},
};

// Zero tells the callers that the number is no flag option and has to go through their switch.
uint8_t FlagBitOf(int32_t number) {
    for (const FlagOption& f : kFlagOptions) {
        if (f.number == number) return f.bit;
    }
    return 0;
}

// Changes one bit and leaves the others: with the flag byte at 0x77, clearing 0x02 gives 0x75.
void SetFlag(uint8_t bit, bool on) {
    g_defaults.options.flag_byte = on ? uint8_t(g_defaults.options.flag_byte | bit)
                                      : uint8_t(g_defaults.options.flag_byte & ~bit);
}

template <typename Fn>
void ForEachEditorWindow(Fn fn) {
    // The callback answers false for each window so that the search goes on through the whole
    // table instead of stopping at a match.
    FindWindowInTableOrder([&](WindowRecord* w) {
        if (w->object_type == kTypeForm) fn(w);
        return false;
    });
}

template <typename Fn>
void ForEachMdiChild(Fn fn) {
    WindowRecord* frame = MdiFrameObject();
    WindowRecord* first = frame ? frame->first_child : nullptr;
    if (!first) return;
    WindowRecord* w = first;
    do {
        // The next sibling is read before the callback runs, so the walk does not depend on what
        // the callback does to this window's links. The siblings may form a ring, hence the stop
        // at the first child as well as at null.
        WindowRecord* next = w->sibling_next;
        fn(w);
        w = next;
    } while (w && w != first);
}

// Runs before each read and write of option 36. A variable that was not found is looked up again
// next time, so one that macros define later is still picked up.
void LookUpSearchVars() {
    for (int i = 0; i < kSearchVarCount; ++i) {
        if (g_defaults.search_vars[i] <= 0)
            g_defaults.search_vars[i] = Macros().FindGlobalVariable(kSearchVarNames[i]);
    }
}

bool Exists(SearchVar v) {
    return g_defaults.search_vars[v] > 0;
}
// A missing variable counts as 0, so callers that only test for nonzero need no check of their
// own.
int32_t VarInt(SearchVar v) {
    return Exists(v) ? Macros().GetVariableInt(g_defaults.search_vars[v]) : 0;
}

// Builds option 36 from two sources: the macro variables give bits 0 to 2, 0x80, 0x100, 0x800 and
// 0x1000, and the default search flags word gives 0x20, 0x40 and 0x200.
int32_t ReadSearchDefaults() {
    LookUpSearchVars();
    int32_t bits = 0;
    // The mask keeps the variable's higher bits from showing up as other parts of the option.
    if (Exists(kInitFlags)) bits |= VarInt(kInitFlags) & 7;
    if (VarInt(kRestoreCursor) != 0) bits |= 0x80;
    if (Exists(kLeaveSelected)) {
        LstrWork text;
        Macros().GetVariableText(g_defaults.search_vars[kLeaveSelected], &text);
        // Compared as text, so everything but exactly "0" sets the bit, an empty value included.
        if (text.view() != "0") bits |= 0x100;
    }
    if (Exists(kReSearch)) {
        const int32_t re = VarInt(kReSearch);
        // The R syntax wins when the variable holds both bits. With neither, both option bits stay
        // clear, which a write takes as the U syntax.
        if (re & kSearchSyntaxR) {
            bits |= 0x800;
        } else if (re & kSearchSyntaxB) {
            bits |= 0x1000;
        }
    }
    const int32_t flags = g_defaults.options.search_flags;
    if (flags & kSearchIgnoreCase) bits |= 0x20;
    if (flags & kSearchMovePositions) bits |= 0x40;
    // This bit only tells that some syntax is on; which one is told by 0x800 and 0x1000, and those
    // come from the variable, not from the flags word.
    if (flags & (kSearchSyntaxR | kSearchSyntaxU | kSearchSyntaxB)) bits |= 0x200;
    return bits;
}

void WriteSearchDefaults(int32_t v) {
    LookUpSearchVars();
    if (Exists(kInitFlags)) Macros().SetVariableInt(g_defaults.search_vars[kInitFlags], v & 7);
    if ((v & 0x80) && Exists(kRestoreCursor))
        Macros().SetVariableInt(g_defaults.search_vars[kRestoreCursor], 1);
    if ((v & 0x100) && Exists(kLeaveSelected))
        Macros().SetVariableInt(g_defaults.search_vars[kLeaveSelected], 1);
    // U is used when the variable does not exist, whatever 0x800 and 0x1000 say.
    int32_t syntax = kSearchSyntaxU;
    if (Exists(kReSearch)) {
        // The variable gets the syntax even when 0x200 is clear, so the choice is remembered while
        // the syntax is off in the flags word.
        syntax = (v & 0x800) ? kSearchSyntaxR : (v & 0x1000) ? kSearchSyntaxB : kSearchSyntaxU;
        Macros().SetVariableInt(g_defaults.search_vars[kReSearch], syntax);
    }
    // Only these five flags belong to option 36; the rest of the word is kept. Clearing all three
    // syntax bits first leaves at most one set afterwards. For example, 0x220 turns on ignore case
    // and the U syntax and turns off moving positions.
    int32_t flags =
        g_defaults.options.search_flags & ~(kSearchIgnoreCase | kSearchSyntaxR | kSearchSyntaxU |
                                            kSearchMovePositions | kSearchSyntaxB);
    if (v & 0x20) flags |= kSearchIgnoreCase;
    if (v & 0x40) flags |= kSearchMovePositions;
    if (v & 0x200) flags |= syntax;
    g_defaults.options.search_flags = flags;
}

void ApplyLeftMargin() {
    const int32_t twips_per_pixel = Ui().TwipsPerPixel();
    // Whole pixels, rounded down: 100 twips at 15 twips per pixel give 6. A scale that is not
    // positive gives margin 0 and avoids a division by zero.
    const int32_t pixels =
        twips_per_pixel > 0 ? g_defaults.options.left_margin_twips / twips_per_pixel : 0;
    ForEachEditorWindow([&](WindowRecord* w) {
        w->left_margin_pixels = pixels;
        Ui().RepaintObject(w);
    });
}

// Passes both bars on each call, so a change to one sets the other again from its stored flag.
void ApplyScrollBars() {
    const bool horizontal = g_defaults.options.flag_byte & kFlagHorizontalScroll;
    const bool vertical = g_defaults.options.flag_byte & kFlagVerticalScroll;
    ForEachMdiChild([&](WindowRecord* w) { Ui().SetScrollBars(w, vertical, horizontal); });
}

void ApplyTopOfFileLine() {
    Ui().ForceTopOfFileCheck();
    ForEachEditorWindow([](WindowRecord* w) {
        // Windows without a view are skipped, since there is nothing to mark for refresh.
        if (w->current_view) MarkViewRefresh(w->current_view, 0x90);
    });
}

// A decimal integer with optional blanks or tabs around it and an optional sign; false for
// anything else, also for a value outside 32 bits.
bool ParseDecimal(std::string_view s, int32_t* out) {
    const int32_t value = ParseIntText(s.data(), int32_t(s.size()));
    // The flag belongs to the parse just made, so it is tested before anything else can parse. On
    // failure the output keeps its old value.
    if (InvalidNumberFlag) return false;
    *out = value;
    return true;
}

// The numbered option each letter of the built-in stands for; D, O, S, B and X have none.
struct LetterOption {
    char letter;
    int32_t number;
};
constexpr LetterOption kLetterOptions[] = {
    {'A', 14}, {'C', 8},  {'E', 4},    {'F', 5},  {'G', 6},    {'H', 11}, {'I', 18},
    {'K', 7},  {'L', 9},  {'N', 1000}, {'P', 13}, {'Q', 1001}, {'R', 3},  {'T', 10},
    {'U', 15}, {'V', 12}, {'W', 16},   {'Y', 19}, {'Z', 17},
};

// Zero means that the letter has no number; the caller then keeps the letter and handles it by
// itself.
int32_t NumberOfLetter(char letter) {
    for (const LetterOption& l : kLetterOptions) {
        if (l.letter == letter) return l.number;
    }
    return 0;
}

void TextResult(int32_t number, OptionBuiltinResult* result) {
    result->is_text = true;
    int32_t length = 0;
    GetDefaultOptionText(number, result->text.bytes, kLstrWorkSize, &length);
    // The reported length includes the terminator: six special characters report 7 and give 6
    // here. The cap below matches the cut made when the text was copied.
    const int32_t n = length - 1;
    result->text.len = n < kLstrWorkSize - 1 ? n : kLstrWorkSize - 1;
}

}  // namespace

DefaultOptions& Options() {
    return g_defaults.options;
}

void ResetDefaultOptions() {
    // Also forgets the macro variable indexes, so the next use of option 36 looks them up by name
    // again.
    g_defaults = DefaultOptionState{};
}

int32_t StartDefaultOptions(const lstr* product_title) {
    g_defaults.options.app_name.assign(product_title->view());
    g_defaults.options.macro_word = 0;
    // Hands option 6 to the tab-stop code, so the option has to hold its starting value before
    // this call.
    SetMaxTabColumn(g_defaults.options.max_tab_column_start);
    return g_defaults.options.max_tab_column_start;
}

int32_t QueryDefaultOption(int32_t number) {
    const DefaultOptions& o = g_defaults.options;
    // The answer is the bit itself, not 1: option 8 gives 32 when on. Callers should test for
    // nonzero.
    if (uint8_t bit = FlagBitOf(number)) return o.flag_byte & bit;
    switch (number) {
        case 1:
            return o.large_array_warning;
        case 2:
            return o.large_string_warning;
        case 3:
            return o.guide_column;
        case 4:
            return o.record_error_place;
        case 5:
            return o.open_maximized;
        case 6:
            return o.max_tab_column_start;
        case 7:
            return o.cursor_blinks;
        case 9:
            return o.left_margin_twips;
        case 15:
            return o.layout_flag;
        case 16:
            return o.short_path_length;
        case 17:
            return o.read_only_default;
        case 18:
            return o.process_cr;
        case 19:
            return o.font_variants;
        case 20:
            return static_cast<int32_t>(*Ui().OptionWord());
        case 21:
            return Ui().HasCommandLine() ? 1 : 0;
        case 22:
            return o.quiet_start;
        case 23:
            return o.status_tips;
        case 24:
            return o.status_tip_delay;
        case 25:
            return Ui().HasSetMessageLineHook() ? 1 : 0;
        case 26:
            return Ui().HasGetMessageLineHook() ? 1 : 0;
        case 27:
            return o.state_word;
        case 28:
            // With the starting value 0 this gives 1, while a stored 5 gives 5, so a read does not
            // always return what was set.
            return o.macro_word <= 0 || o.macro_word == kMacroWordMarker ? 1 : o.macro_word;
        case 29:
            return o.state_file_rejected;
        case 30:
            return o.embedded_eol_color_mode;
        case 31:
            // Options 22 and 31 share one field: a set value of 22 reads as 0 here, and 0 reads as
            // 1.
            return o.quiet_start == 0 ? 1 : 0;
        case 35:
            return o.main_frame_show;
        case 36:
            return ReadSearchDefaults();
        case 37:
            return o.trace_line_width;
        case 38:
            return o.trace_variable_limit;
        case 39:
            return o.window_list_order;
        default:
            return -1;  // unknown, and the write-only 32 to 34
    }
}

int32_t SetDefaultOption(int32_t number, int32_t value) {
    DefaultOptions& o = g_defaults.options;
    if (uint8_t bit = FlagBitOf(number)) {
        // The flag is stored first because the apply helpers below take it from the flag byte.
        // Options 8, 13 and 14 are only stored.
        SetFlag(bit, value != 0);
        if (number == 10) ApplyTopOfFileLine();
        if (number == 11 || number == 12) ApplyScrollBars();
        return 0;
    }
    // Byte-sized options keep the low 8 bits only, so 256 is stored as 0. Those that are
    // normalized to 0 or 1 test the full value instead.
    const auto byte = static_cast<uint8_t>(value);
    switch (number) {
        case 1:
            o.large_array_warning = value;
            break;
        case 2:
            o.large_string_warning = value;
            break;
        case 3:
            o.guide_column = value;
            Ui().RefreshAllViews(nullptr, 0);
            break;
        case 4:
            o.record_error_place = byte;
            break;
        case 5:
            o.open_maximized = byte;
            break;
        case 6:
            // Smaller values are raised, so setting 100 stores 256 and still answers 0.
            o.max_tab_column_start = value < 256 ? 256 : value;
            Ui().RefreshAllViews(nullptr, 0);
            break;
        case 7:
            // Only the current window's view is marked here; the new value is stored even when
            // there is no such view.
            if (WindowRecord* w = CurrentWindow(); w && w->current_view) {
                MarkViewRefresh(w->current_view, 0x1000);
            }
            o.cursor_blinks = byte;
            break;
        case 9:
            // The margin must be stored before it is applied, since the helper computes the pixels
            // from the stored twips. A negative value becomes 0.
            o.left_margin_twips = value < 0 ? 0 : value;
            ApplyLeftMargin();
            break;
        case 15:
            o.layout_flag = value != 0;
            ForEachEditorWindow([&](WindowRecord* w) {
                // Each editor window holds its own copy of the flag, so the copy is updated before
                // that window is repainted.
                w->layout_flag = o.layout_flag;
                Ui().RepaintObject(w);
            });
            break;
        case 16:
            o.short_path_length = value;
            break;
        case 17:
            o.read_only_default = value != 0;
            break;
        case 18:
            o.process_cr = value != 0;
            break;
        case 19:
            o.font_variants = value;
            ForEachEditorWindow([](WindowRecord* w) {
                // Fonts are set up again before the repaint, so that the window is drawn with the
                // new variants.
                Ui().SetupEditorWindowFonts(w);
                Ui().RepaintObject(w);
            });
            break;
        // Kept outside this state object, so a reset of the default options does not touch it.
        case 20:
            *Ui().OptionWord() = static_cast<uint32_t>(value);
            break;
        case 22:
            o.quiet_start = byte;
            break;
        case 23:
            o.status_tips = value;
            break;
        case 24:
            o.status_tip_delay = value;
            break;
        case 27:
            o.state_word = value;
            break;
        case 28:
            o.macro_word = value;
            break;
        case 29:
            o.state_file_rejected = value;
            break;
        case 30:
            o.embedded_eol_color_mode = value;
            break;
        case 31:
            o.quiet_start = value == 0;
            break;
        case 32:
        case 33:
        case 34:
            // Options 32, 33 and 34 land in elements 0, 1 and 2.
            o.write_only[number - 32] = value;
            break;
        case 35:
            o.main_frame_show = value;
            break;
        case 36:
            WriteSearchDefaults(value);
            break;
        case 37:
            o.trace_line_width = value;
            break;
        case 38:
            o.trace_variable_limit = value;
            break;
        case 39:
            o.window_list_order = byte;
            break;
        default:
            return kUnknown;  // unknown, and the read-only 21, 25, 26
    }
    return 0;
}

char* GetDefaultOptionText(int32_t number, char* buffer, int32_t size, int32_t* length) {
    std::string_view text("");
    switch (number) {
        case 1000:
            text = g_defaults.options.fill_on ? std::string_view(&g_defaults.options.fill_char, 1)
                                              : "";
            break;
        case 1001:
            // Taken with an explicit count, because the array has no terminating zero.
            text = std::string_view(g_defaults.options.special_chars, kSpecialCharCount);
            break;
        case 1002:
            text = g_defaults.options.app_name.view();
            break;
        default:
            break;
    }
    // Tells the full length even when the copy is cut, so a caller can pass a null buffer to learn
    // the size it needs.
    if (length) *length = int32_t(text.size()) + 1;
    if (buffer && size > 0) {
        // One byte is kept for the terminator: size 4 with the six special characters copies 3 and
        // a zero, while the length still says 7. A size of zero or less writes nothing.
        const size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = 0;
    }
    return buffer;
}

int32_t SetDefaultOptionText(int32_t number, const char* text) {
    // Null counts as the empty text, which switches the fill character off and clears the
    // application name.
    const std::string_view s = text ? std::string_view(text) : std::string_view("");
    switch (number) {
        case 1000:
            g_defaults.options.fill_on = !s.empty();
            g_defaults.options.fill_char = s.empty() ? 0 : s.front();
            Ui().RefreshAllViews(nullptr, 0);
            return 0;
        case 1001:
            // A wrong length still answers 0, since the number itself is known. The check also
            // keeps the loop below within the text.
            if (s.size() != kSpecialCharCount) return 0;
            for (int i = 0; i < kSpecialCharCount; ++i) {
                // A tab leaves the old character in place, except at index 2, where the tab itself
                // is stored.
                if (s[i] != '\t' || i == 2) g_defaults.options.special_chars[i] = s[i];
            }
            Ui().RefreshAllViews(nullptr, 0);
            return 0;
        case 1002:
            g_defaults.options.app_name.assign(s.substr(0, kAppNameMax));
            return 0;
        default:
            return kUnknown;
    }
}

int32_t RunOptionBuiltin(const lstr* option, const lstr* value, OptionBuiltinResult* result) {
    // The result is cleared first, so on an error return it is an integer 0 with an empty text.
    result->is_text = false;
    result->number = 0;
    result->text.len = 0;

    int32_t number = 0;
    char letter = 0;
    if (ParseDecimal(option->view(), &number)) {
        // The text "0" becomes letter T and, through the letter table, option 10.
        if (number == 0) letter = 'T';
    } else {
        const std::string_view s = option->view();
        const size_t first = s.find_first_not_of(" \t");
        if (first == std::string_view::npos) return kErrInvalidArgument;
        const char c = char(std::toupper(static_cast<unsigned char>(s[first])));
        // The count leaves out the array's terminating zero, so a zero character in the option
        // text is refused. Only the first nonblank character is looked at: " guide" selects G.
        if (!std::memchr(kLetters, c, sizeof kLetters - 1)) return kErrInvalidArgument;
        letter = c;
    }
    // A letter that stands for a numbered option behaves as that number, except for how a
    // letter-Q value is checked.
    if (letter && NumberOfLetter(letter) != 0) number = NumberOfLetter(letter);
    // Numbers from 1000 up take their value as text and skip the number check; an unknown one,
    // such as 1500, reads as the empty text.
    const bool text_option = number >= 1000;

    if (value) {
        int32_t v = 0;
        // All checks come before the first store, which is what keeps an error from changing a
        // setting.
        if (!text_option && !ParseDecimal(value->view(), &v)) return kErrInvalidNumberArgument;
        // Applies to the letter only: number 1001 with another length is no error, and the
        // characters stay as they were.
        if (letter == 'Q' && value->len != kSpecialCharCount) return kErrInvalidArgument;
        if (text_option) {
            char text[kOptionTextMax + 1];
            // Longer values are cut to 1023 characters. The copy adds the terminating zero that
            // the text setter relies on to find the end.
            const size_t n = value->len < kOptionTextMax ? size_t(value->len) : kOptionTextMax;
            std::memcpy(text, value->text(), n);
            text[n] = 0;
            SetDefaultOptionText(number, text);
        } else if (number != 0) {
            // The status is not used: an unknown number changes nothing and then reads as -1
            // below, while the built-in itself still returns 0.
            SetDefaultOption(number, v);
        } else if (letter == 'D') {
            g_defaults.options.letter_d = static_cast<uint8_t>(v);
            Ui().RepaintMainFrame();
        } else if (letter == 'O') {
            SetFlag(kFlagLetterO, v != 0);
        } else if (letter == 'S') {
            // Replaces the whole flags word, whereas option 36 changes only five of its flags.
            g_defaults.options.search_flags = v;
        }
    }

    // Reading comes after storing, so the macro sees the adjusted value: "G" with "100" gives 256.
    if (text_option) {
        TextResult(number, result);
    } else if (number != 0) {
        result->number = QueryDefaultOption(number);
    } else if (letter == 'D') {
        result->number = g_defaults.options.letter_d;
    } else if (letter == 'O') {
        // Gives 64 when on, the bit itself, as the numbered flag options do.
        result->number = g_defaults.options.flag_byte & kFlagLetterO;
    } else if (letter == 'S') {
        result->number = g_defaults.options.search_flags;
    }
    return 0;
}

}  // namespace engine
