/*
 * Cuts an edit command into words and turns each option word into changes of an EditCommandOptions
 * and, where a buffer is to be shown, an action for the caller to run. ApplyEditOption picks a
 * helper by the character after the sign; a helper whose option takes more words moves the
 * caller's `rest` past them, so the next TakeEditWord goes on behind them. Order counts, because
 * ParseEditCommand runs each word before it reads the next: an option reaches only the names after
 * it. A malformed word gives kErrInvalidOption, which ends that loop.
 */
#include "engine/editing/files/edit_options.h"

#include <charconv>

#include "common/error_codes.h"

namespace engine {

namespace {

constexpr bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

constexpr char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The whole of `text` as a decimal number (an optional '-' first); false for anything else,
// an empty text or a number that does not fit 32 bits.
bool ParseNumber(std::string_view text, int32_t* out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, *out);
    // For "12x" `*out` already holds 12 when the end test fails, so a caller must not use the
    // number after false.
    return ec == std::errc() && ptr == end;
}

void SetBit(EditCommandOptions* o, uint32_t bit, bool on) {
    if (on) {
        o->word |= bit;
    } else {
        o->word &= ~bit;
    }
}

// The letters whose minus form only clears their bit.
uint32_t PlainLetterBit(char letter) {
    switch (letter) {
        case 'M': return kEditDoNotRemember;
        case 'D': return kEditDuplicate;
        case 'C': return kEditNewView;
        case 'S': return kEditKeepChunks;
        case 'Q': return kEditQuiet;
        case 'R': return kEditReplace;
        case 'N': return kEditLock;
        case 'A': return kEditReadOnlyWhole;
        default: return 0;
    }
}

// "+f" and "+t" arguments: a line-end letter or a decimal character code. False for anything
// else; `*code` tells which it was.
bool ApplyLineEnd(std::string_view arg, EditCommandOptions* o, bool* code) {
    *code = false;
    if (arg.size() == 1) {
        switch (Upper(arg[0])) {
            case 'D': o->first_line_end = 13; o->last_line_end = 10; return true;
            case 'M': o->first_line_end = o->last_line_end = 13; return true;
            case 'U': o->first_line_end = o->last_line_end = 10; return true;
            case 'R': return true;  // the pair stays as it is
            default: break;
        }
    }
    // A single digit falls through the switch to here: "7" sets both bytes to 7. The range check
    // keeps the cast to uint8_t from losing bits.
    int32_t value;
    if (!ParseNumber(arg, &value) || value < 0 || value > 255) return false;
    o->first_line_end = o->last_line_end = uint8_t(value);
    *code = true;
    return true;
}

int32_t ApplyLineEndWord(bool plus, std::string_view arg, EditCommandOptions* o) {
    if (arg.empty()) return 0;  // "+f" or "-f" alone does nothing
    bool code;
    if (!ApplyLineEnd(arg, o, &code)) return kErrInvalidOption;
    // The sign decides only this bit; "-fU" still sets the pair to 10, 10.
    SetBit(o, kEditLineEndsGiven, plus);
    return 0;
}

int32_t ApplyNewFileWord(std::string_view arg, std::string_view rest, EditCommandOptions* o,
                         EditOptionAction* action) {
    if (!arg.empty()) {
        bool code;
        if (!ApplyLineEnd(arg, o, &code)) return kErrInvalidOption;
        // Only a numeric code marks the line ends as given here: "+t10" does, "+tU" changes the
        // pair alone. ApplyLineEndWord marks them for both forms.
        if (code) o->word |= kEditLineEndsGiven;
    }
    // No option word clears this bit, so each later file name in the command is made as a new file
    // too.
    o->word |= kEditNewFile;  // whatever the sign
    std::string_view word;
    // `rest` is a copy, so this only looks ahead. With "+t a.c" the name stays for the caller's
    // loop to edit; when nothing follows, an unnamed buffer is asked for.
    if (!TakeEditWord(&rest, &word)) action->kind = EditOptionKind::kNewUnnamed;
    return 0;
}

// "+e", "+e:N", "-e" and the same for "u"; N at least `minimum`.
int32_t ApplyCountWord(bool plus, std::string_view arg, uint32_t bit, int32_t minimum,
                       int32_t* value, EditCommandOptions* o) {
    if (arg.empty()) {
        SetBit(o, bit, plus);
        return 0;
    }
    int32_t n;
    // "+e:4" arrives as ":4" and gives 4; "+e:1" is below the minimum of 2, and "-e:4" is refused
    // because the minus form takes no number. `*value` is written only after all checks pass.
    if (!plus || arg[0] != ':' || !ParseNumber(arg.substr(1), &n) || n < minimum) {
        return kErrInvalidOption;
    }
    *value = n;
    o->word |= bit;
    return 0;
}

int32_t ApplyLoadLetters(bool plus, std::string_view letters, EditCommandOptions* o) {
    EditLoadLetters& l = o->load;
    if (letters.empty()) {
        SetBit(o, kEditReadWhole, plus);
        if (!plus) l.stop_at_ctrl_z = l.split_at_once = false;
        return 0;
    }
    // Letters apply from left to right, so order matters: "+lCF" ends with split_at_once off,
    // "+lFC" with it on.
    for (char c : letters) {
        switch (Upper(c)) {
            case 'B': l.binary = plus; break;
            case 'E': l.keep_ctrl_z = plus; break;
            case 'N': l.show_line_ends = plus; break;
            case 'F':
                l.count_lines = plus;
                if (plus) l.split_at_once = false;
                break;
            case 'W':
                if (plus) l.binary = l.show_line_ends = l.keep_ctrl_z = true;
                break;
            case 'C':
            case 'Z':
                if (plus) {
                    (Upper(c) == 'C' ? l.split_at_once : l.stop_at_ctrl_z) = true;
                    o->word |= kEditReadWhole;
                } else {
                    // The minus form of either letter undoes both, since they share
                    // kEditReadWhole.
                    l.split_at_once = l.stop_at_ctrl_z = false;
                    o->word &= ~kEditReadWhole;
                }
                break;
            default: break;  // other letters of an "l" word mean nothing
        }
    }
    return 0;
}

// "+i", "+i:x y w h S", "-i".
int32_t ApplyWindowWord(bool plus, std::string_view arg, std::string_view* rest,
                        EditCommandOptions* o) {
    // Every "i" word, "-i" too, cancels an earlier "+w".
    o->word &= ~kEditShowWhereShown;
    if (!plus) {
        if (!arg.empty()) return kErrInvalidOption;
        o->new_window_pending = false;
        return 0;
    }
    o->new_window_pending = true;
    // Drops the placement of an earlier "+i:", so a plain "+i" gets the default one.
    o->geometry = EditWindowGeometry{};
    if (arg.empty()) return 0;
    if (arg[0] != ':') return kErrInvalidOption;
    std::string_view first = arg.substr(1);
    // The first number may touch the colon or be the next word: "+i:10 20 300 200 N" and "+i: 10
    // 20 300 200 N" mean the same.
    if (first.empty() && !TakeEditWord(rest, &first)) return kErrInvalidOption;
    EditWindowGeometry g;
    std::string_view y, w, h, state;
    // The || chain reads x, y, width, height and state in that order. They go into the local `g`,
    // so a bad word leaves o->geometry at its defaults.
    if (!ParseNumber(first, &g.x) || !TakeEditWord(rest, &y) || !ParseNumber(y, &g.y) ||
        !TakeEditWord(rest, &w) || !ParseNumber(w, &g.width) || !TakeEditWord(rest, &h) ||
        !ParseNumber(h, &g.height) || !TakeEditWord(rest, &state)) {
        return kErrInvalidOption;
    }
    g.state = Upper(state[0]);
    if (g.state != 'M' && g.state != 'I' && g.state != 'N') return kErrInvalidOption;
    g.given = true;
    o->geometry = g;
    return 0;
}

// "+b name...", "+bb name...", "+bd name...", "+bi id", "+bp", "-bp".
int32_t ApplyBufferWord(bool plus, std::string_view arg, std::string_view* rest,
                        EditCommandOptions* o, EditOptionAction* action) {
    // Two or more letters become '?', which matches no form and is refused below.
    const char sub = arg.size() == 1 ? Upper(arg[0]) : arg.empty() ? 0 : '?';
    // Tested before the sign because "bp" is the one form that has a minus.
    if (sub == 'P') {
        SetBit(o, kEditRingFollow, plus);
        return 0;
    }
    if (!plus) return kErrInvalidOption;
    if (sub == 'I') {
        std::string_view id;
        if (!TakeEditWord(rest, &id) || !ParseNumber(id, &action->number)) {
            return kErrInvalidOption;
        }
        action->kind = EditOptionKind::kShowById;
        return 0;
    }
    if (sub == 'B') {
        action->flags = kMatchNoDocumentNames;
    } else if (sub == 'D') {
        action->flags = kMatchNoFileNames;
    } else if (sub != 0) {
        return kErrInvalidOption;
    }
    // The name is all the rest of the command, inner blanks included, so it needs no quotes and
    // nothing can follow it.
    std::string_view name = *rest;
    while (!name.empty() && IsBlank(name.front())) name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back())) name.remove_suffix(1);
    if (name.empty()) return kErrInvalidOption;
    *rest = {};
    action->kind = EditOptionKind::kShowByName;
    action->text = name;
    return 0;
}

// "+v" with an optional view id as the next word (the sign does not matter).
int32_t ApplyViewWord(std::string_view arg, std::string_view* rest, EditCommandOptions* o,
                      EditOptionAction* action) {
    if (!arg.empty()) return kErrInvalidOption;
    o->word |= kEditViewGiven;
    std::string_view after = *rest, id;
    // Tried on a copy, so a next word that is no number, as in "+v a.c", stays in `rest` as a file
    // name. "-3" is taken as an id, not an option: RunAction accepts only negative ids and looks
    // up ~id, here 2.
    if (TakeEditWord(&after, &id) && ParseNumber(id, &action->number)) {
        *rest = after;
        action->kind = EditOptionKind::kShowView;
    } else {
        action->kind = EditOptionKind::kShowCurrentView;
    }
    return 0;
}

}  // namespace

void StartEditCommand(EditCommandOptions* options) {
    *options = EditCommandOptions{};
}

// Gives views into the command's own text, so that text must outlive them. The result, not an
// empty word, marks the end, since "" in quotes is a word of length 0. `*quoted` lets the caller
// take "+x" in quotes as a file name.
bool TakeEditWord(std::string_view* rest, std::string_view* word, bool* quoted) {
    std::string_view s = *rest;
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    if (s.empty()) {
        *rest = s;
        return false;
    }
    size_t end;
    if (s.front() == '"') {
        size_t close = s.find('"', 1);
        *word = s.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
        // A missing closing quote makes the word run to the end of the command. Quotes count only
        // at the start of a word; elsewhere they are ordinary characters.
        end = close == std::string_view::npos ? s.size() : close + 1;
        if (quoted != nullptr) *quoted = true;
    } else {
        end = 0;
        while (end < s.size() && !IsBlank(s[end])) ++end;
        *word = s.substr(0, end);
        if (quoted != nullptr) *quoted = false;
    }
    *rest = s.substr(end);
    return true;
}

int32_t ApplyEditOption(std::string_view word, std::string_view* rest, EditCommandOptions* o,
                        EditOptionAction* action) {
    *action = EditOptionAction{};
    // Also guards the read of word[1] below.
    if (word.size() < 2) return kErrInvalidOption;  // a sign alone
    const bool plus = word[0] == '+';
    const char letter = Upper(word[1]);
    const std::string_view arg = word.substr(2);
    if (IsDigit(word[1])) {
        int32_t length;
        if (!ParseNumber(word.substr(1), &length)) return kErrInvalidOption;
        // The sign is ignored: "+80" and "-80" both set 80, and "+0" is raised to 1.
        o->record_length = length < 1 ? 1 : length;
        return 0;
    }
    if (uint32_t bit = PlainLetterBit(letter); bit != 0) {
        if (!arg.empty()) return kErrInvalidOption;
        SetBit(o, bit, plus);
        return 0;
    }
    switch (letter) {
        case 'W':
            if (!arg.empty()) return kErrInvalidOption;
            SetBit(o, kEditShowWhereShown, plus);
            // ChooseWindowShowing does nothing while a new window is pending, so "+w" has to
            // withdraw an earlier "+i".
            if (plus) o->new_window_pending = false;
            return 0;
        case 'F': return ApplyLineEndWord(plus, arg, o);
        case 'T': return ApplyNewFileWord(arg, *rest, o, action);
        case 'E': return ApplyCountWord(plus, arg, kEditExpandTabs, 2, &o->tab_width, o);
        case 'U': return ApplyCountWord(plus, arg, kEditUndoSteps, 0, &o->undo_steps, o);
        case 'L': return ApplyLoadLetters(plus, arg, o);
        case 'I': return ApplyWindowWord(plus, arg, rest, o);
        case 'B': return ApplyBufferWord(plus, arg, rest, o, action);
        case 'V': return ApplyViewWord(arg, rest, o, action);
        default: return kErrInvalidOption;
    }
}

}  // namespace engine
