/*
 * Parses an option string into a fixed array of integers, one for each table row. The row found
 * for a name decides both the slot to write and how the text is read: a switch takes its value
 * from the sign, a number from the word after the name. Parsing stores numbers without looking at
 * their limits, so the range check has to run after it and before the values are used.
 */
#include "ext/beautify/options.h"

#include <climits>
#include <string>

namespace beautify {

// Row order must match the Option enum, since a row's index is also its slot in the values.
// Leaving a row out would still compile, with later rows shifted and the last one zero-filled.
// Names must be lower case here, because a lookup lowers only the name it is given.
const std::array<OptionRow, kOptionCount> kOptionTable = {{
    {"indent-case", "ic", OptionKind::kSwitch, 0, 0, 0},
    {"indent-first-level", "if", OptionKind::kSwitch, 1, 0, 0},
    {"indent-with-tabs", "it", OptionKind::kSwitch, 0, 0, 0},
    {"pad-condition", "pc", OptionKind::kSwitch, 0, 0, 0},
    {"nopad-condition", "npc", OptionKind::kSwitch, 0, 0, 0},
    {"nospace-before-paren", "nsp", OptionKind::kSwitch, 0, 0, 0},
    {"eat-blank-lines", "eb", OptionKind::kSwitch, 0, 0, 0},
    {"indent-preprocessing", "ip", OptionKind::kSwitch, 1, 0, 0},
    {"cuddle-else", "ce", OptionKind::kSwitch, 0, 0, 0},
    {"bestyle-on-functions", "bf", OptionKind::kSwitch, 0, 0, 0},
    {"nospace-before-brace", "nsb", OptionKind::kSwitch, 0, 0, 0},
    {"eat-preprocessing-space", "eps", OptionKind::kSwitch, 0, 0, 0},
    {"indent-standalone-comments", "isc", OptionKind::kSwitch, 1, 0, 0},
    {"indent-trailing-comments-relative", "icr", OptionKind::kSwitch, 1, 0, 0},
    {"align-on-parens", "ap", OptionKind::kSwitch, 1, 0, 0},
    {"align-on-equal", "ae", OptionKind::kSwitch, 1, 0, 0},
    {"indent-col1-comments", "ic1", OptionKind::kSwitch, 0, 0, 0},
    {"parens-on-return", "pr", OptionKind::kSwitch, 0, 0, 0},
    {"brace-style", "bs", OptionKind::kNumber, 1, 0, 4},
    {"syntax-indent", "si", OptionKind::kNumber, 3, 0, 20},
    {"brace-indent", "bi", OptionKind::kNumber, 0, 0, 20},
    {"statement-comment-col", "scc", OptionKind::kNumber, 0, 0, 2000},
    {"decl-comment-col", "dcc", OptionKind::kNumber, 0, 0, 2000},
    {"tabsize", "ts", OptionKind::kNumber, 3, 0, 20},
    {"orig-tabsize", "ots", OptionKind::kNumber, 8, 0, 20},
    {"continuation-indent", "ci", OptionKind::kNumber, 0, 0, 20},
}};

namespace {

// Longer than any name in the table, so a name cut to this length still matches nothing.
constexpr size_t kMaxNameChars = 100;
constexpr size_t kMaxValueChars = 99;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '-' || c == '_'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The decimal value of a text made only of digits (saturated, so that a huge value fails the
// range check), or -1 for any other text.
int DigitsValue(std::string_view text) {
    // 64 bits wide, so that INT_MAX * 10 + 9 fits before it is cut back to INT_MAX.
    long long value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return -1;
        value = std::min<long long>(value * 10 + (c - '0'), INT_MAX);
    }
    return int(value);
}

}  // namespace

int FindOption(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = Lower(c);
    for (int i = 0; i < kOptionCount; ++i)
        if (kOptionTable[i].long_name == lower || kOptionTable[i].short_name == lower) return i;
    return -1;
}

void OptionValues::Reset() {
    for (int i = 0; i < kOptionCount; ++i) values_[i] = kOptionTable[i].default_value;
}

// A number out of range becomes the default, not the nearest limit: brace-style 9 turns into 1,
// not 4. Switch rows hold 0 for both limits, so checking them too would undo a switch set to 1.
void OptionValues::CheckRanges() {
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionRow& row = kOptionTable[i];
        if (row.kind == OptionKind::kNumber &&
            (values_[i] < row.minimum || values_[i] > row.maximum))
            values_[i] = row.default_value;
    }
}

// Later options override earlier ones. In "+bs 2 -ip" the first round reads '+', bs and 2 and sets
// brace-style to 2; the second finds no value and sets indent-preprocessing to 0.
void OptionValues::Apply(std::string_view text) {
    size_t i = 0;
    const size_t n = text.size();
    auto skip_blanks = [&] {
        while (i < n && IsBlank(text[i])) ++i;
    };
    auto skip_word = [&] {
        while (i < n && !IsBlank(text[i])) ++i;
    };
    while (true) {
        skip_blanks();
        if (i >= n) return;
        if (text[i] != '+' && text[i] != '-') {
            skip_word();
            continue;
        }
        // Signs, with blanks between them and the name; the last one counts.
        char sign = text[i];
        // "+ -ip" leaves this loop with '-', so the switch goes off.
        for (;;) {
            if (i < n && (text[i] == '+' || text[i] == '-')) {
                sign = text[i++];
                continue;
            }
            if (i < n && IsBlank(text[i])) {
                ++i;
                continue;
            }
            break;
        }
        if (i >= n || !IsLetter(text[i])) {
            skip_word();
            continue;
        }
        const size_t name_start = i;
        while (i < n && IsNameChar(text[i])) ++i;
        std::string_view name = text.substr(name_start, std::min(i - name_start, kMaxNameChars));
        // "+bs=2" yields the name bs and drops "=2", so brace-style gets its default instead of 2.
        skip_word();  // anything glued to the name belongs to its word
        skip_blanks();
        int value = -1;
        bool has_value = false;
        // A value must start with a digit: in "+bs -2" the '-' begins a new option, and bs gets
        // its default.
        if (i < n && IsDigit(text[i])) {
            const size_t value_start = i;
            skip_word();
            has_value = true;
            value = DigitsValue(text.substr(value_start, std::min(i - value_start, kMaxValueChars)));
        }
        const int row = FindOption(name);
        // The number after an unknown name has been consumed by now and is dropped with it.
        if (row < 0) continue;
        // A switch ignores a number, so "+ip 0" still turns it on. For a number the sign has no
        // effect: "-bs 2" stores 2, while "-bs" alone or "+bs 2x" stores the default 1.
        if (kOptionTable[row].kind == OptionKind::kSwitch)
            values_[row] = sign == '+' ? 1 : 0;
        else
            values_[row] = has_value && value >= 0 ? value : kOptionTable[row].default_value;
    }
}

}  // namespace beautify
