// Event names: a few tables and the rules that combine a group prefix with a key name. The
// groups and their first codes are those of event_codes.h.
#include "desktop/frontend/input/event_names.h"

#include <array>
#include <cctype>
#include <string_view>

#include "desktop/frontend/input/event_codes.h"

namespace desktop {

namespace {

using namespace event_codes;

enum class Style { kShort, kMixed, kLong, kOther };

// The match is case-sensitive, so 's' or 'l' ends in kOther like an unknown letter. kOther shares
// prefixes and mixed-case names with kMixed, but the explicit kMixed tests below do not take it.
Style StyleOf(char letter) {
    switch (letter) {
        case 'S': return Style::kShort;
        case 'C': return Style::kMixed;
        case 'L': return Style::kLong;
        default: return Style::kOther;
    }
}

bool UpperNames(Style s) {
    return s == Style::kShort;
}

struct Prefixes {
    std::string_view ctrl, alt, shift, ctrl_shift, ctrl_alt;
};
// AltCharacterName cuts p.ctrl.size() characters off a finished name, 2 for "C-" and 5 for
// "Ctrl+", so a change of the ctrl entry has to reach the names CharacterName builds as well.
constexpr Prefixes kShortPrefixes{"C-", "A-", "S-", "C-S-", "C-A-"};
constexpr Prefixes kLongPrefixes{"Ctrl+", "Alt+", "Shift+", "Ctrl+Shift+", "Ctrl+Alt+"};

const Prefixes& PrefixesOf(Style s) {
    return s == Style::kLong ? kLongPrefixes : kShortPrefixes;
}

struct TwoNames {
    std::string_view upper, mixed;
};

// Indexed by the distance from a modifier group's first code, so the rows must keep the order of
// the codes. A missing row would still compile and leave an empty name at the end; a surplus row
// does not compile.
constexpr std::array<TwoNames, kSpecialKeyCount> kSpecialKeyNames{{
    {"ENTER", "Enter"}, {"TAB", "Tab"}, {"ESC", "Esc"}, {"BACKSPACE", "Backspace"},
    {"PAD-STAR", "PadStar"}, {"PAD-PLUS", "PadPlus"}, {"PAD-MINUS", "PadMinus"},
    {"HOME", "Home"}, {"END", "End"}, {"LEFT", "Left"}, {"RIGHT", "Right"}, {"UP", "Up"},
    {"DOWN", "Down"}, {"PAD-5", "Pad5"}, {"PGUP", "PgUp"}, {"PGDN", "PgDn"}, {"DEL", "Del"},
    {"INS", "Ins"}, {"PAD-SLASH", "PadSlash"},
}};

constexpr std::array<TwoNames, kMouseEventCount> kMouseNames{{
    {"LBUTTON-DOWN", "LButtonDn"}, {"RBUTTON-DOWN", "RButtonDn"},
    {"MBUTTON-DOWN", "MButtonDn"}, {"LBUTTON-DOUBLE-CLICK", "LDoubleClick"},
    {"RBUTTON-DOUBLE-CLICK", "RDoubleClick"}, {"MBUTTON-DOUBLE-CLICK", "MDoubleClick"},
    {"LBUTTON-TRIPLE-CLICK", "LTripleClick"}, {"RBUTTON-TRIPLE-CLICK", "RTripleClick"},
    {"MBUTTON-TRIPLE-CLICK", "MTripleClick"}, {"LBUTTON-UP", "LButtonUp"},
    {"RBUTTON-UP", "RButtonUp"}, {"MBUTTON-UP", "MButtonUp"}, {"MOUSE-MOVE", "MouseMove"},
}};

// On-events are named alike in every style; the last five codes have the empty name.
constexpr std::array<std::string_view, kLastEventCode - kFirstOnEvent + 1> kOnEventNames{{
    "ON-SELECT", "ON-NUM-LOCK", "ON-CLOSE", "ON-GOT-FOCUS", "ON-LOST-FOCUS", "ON-CHANGE",
    "ON-RESIZE", "ON-TIMER", "ON-PAINT", "ON-VSB-LINE-UP", "ON-VSB-LINE-DOWN",
    "ON-VSB-PAGE-UP", "ON-VSB-PAGE-DOWN", "ON-VSB-THUMB-TRACK", "ON-VSB-THUMB-POS",
    "ON-VSB-TOP", "ON-VSB-BOTTOM", "ON-HSB-LINE-UP", "ON-HSB-LINE-DOWN", "ON-HSB-PAGE-UP",
    "ON-HSB-PAGE-DOWN", "ON-HSB-THUMB-TRACK", "ON-HSB-THUMB-POS", "ON-HSB-TOP",
    "ON-HSB-BOTTOM", "ON-SB-END-SCROLL", "ON-DROP-DOWN", "ON-DRAG-DROP", "ON-DRAG-OVER",
    "ON-SCROLL-LOCK", "ON-DROP-FILES", "ON-CREATE", "ON-DESTROY", "ON-CREATE2", "ON-DESTROY2",
    "ON-SPIN-UP", "ON-SPIN-DOWN", "ON-SCROLL", "ON-CHANGE2", "ON-LOAD", "ON-INIT-MENU",
    "ON-KEYSTATECHANGE", "", "", "", "", "",
}};

// 65536 ... 65548 in the styles S, C and L; the other style takes the C names.
struct ThreeNames {
    std::string_view s, c, l;
};
// 65536 is row 0, so 65539 picks row 3, "C-." or "Ctrl+.". In the short style a space key is the
// space character itself: trimming "S- " would leave the bare Shift prefix.
constexpr std::array<ThreeNames, kCtrlBreak - kShiftSpace + 1> kFixedNames{{
    {"S- ", "S-Space", "Shift+Space"},
    {"C-CTRL", "C-Ctrl", "Ctrl+Ctrl"},
    {"A-ALT", "A-Alt", "Alt+Alt"},
    {"C-.", "C-.", "Ctrl+."},
    {"C-,", "C-,", "Ctrl+,"},
    {"C-=", "C-=", "Ctrl+="},
    {"C-/", "C-/", "Ctrl+/"},
    {"C-S-,", "C-S-,", "Ctrl+Shift+,"},
    {"C-S-.", "C-S-.", "Ctrl+Shift+."},
    {"C-S- ", "C-S-Space", "Ctrl+Shift+Space"},
    {"Context", "Context", "Context"},
    {"C-S-\\", "C-S-Backslash", "Ctrl+Shift+Backslash"},
    {"C-Break", "C-Break", "Ctrl+Break"},
}};
constexpr ThreeNames kCtrlSpaceName{"C- ", "C-Space", "Ctrl+Space"};

std::string_view Pick(const ThreeNames& n, Style s) {
    switch (s) {
        case Style::kShort: return n.s;
        case Style::kLong: return n.l;
        default: return n.c;
    }
}

std::string_view Pick(const TwoNames& n, Style s) {
    return UpperNames(s) ? n.upper : n.mixed;
}

// toupper accepts EOF and unsigned char values; a plain char above 127 may be negative, hence the
// inner cast.
char Upper(int c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}
char Lower(int c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
bool IsUpperLetter(int c) {
    return c >= 'A' && c <= 'Z';
}

// Codes below 65536.
std::string CharacterName(int32_t code, Style s) {
    const Prefixes& p = PrefixesOf(s);
    // Adding 64 turns a control code into its letter: 1 gives 65, 'A', named "C-A" in S, "C-a" in
    // C and "Ctrl+A" in L. Code 0 is outside this range and ends as a string of one NUL character,
    // not as an empty one.
    if (code >= 1 && code <= 31) {
        // 31 + 64 is 95, an underscore. These two styles show a minus sign instead, with the long
        // prefix even in C; the others go on to "C-_".
        if (code == 31 && (s == Style::kMixed || s == Style::kLong)) return "Ctrl+-";
        const char c = static_cast<char>(code + 64);
        return std::string(p.ctrl) + (s == Style::kMixed ? Lower(c) : c);
    }
    if (code == ' ' && s != Style::kShort) return "Space";
    return std::string(1, static_cast<char>(code & 0xFF));
}

// Alt plus character c (0-127).
std::string AltCharacterName(int32_t c, Style s) {
    // The length tells the cases apart: a plain character gives one character, a control name at
    // least three ("C-A"), "Space" five. In the short style a space stays " " and is caught after
    // this block.
    const std::string n = CharacterName(c, s);
    if (n.size() > 2) {  // a control character, or "Space"
        // Replacing the leading "C" by "C-A" inserts the Alt part: "C-B" leaves "-B" and becomes
        // "C-A-B".
        if (s == Style::kShort) return "C-A" + n.substr(1);
        if (c == ' ') return std::string(Pick(kCtrlSpaceName, s));
        // Must come before the cut below: in the C style 31 is named "Ctrl+-", and taking the 2
        // characters of "C-" off it would leave "rl+-".
        if (c == 31) return "Ctrl+Alt+-";
        const Prefixes& p = PrefixesOf(s);
        return std::string(p.ctrl_alt) + n.substr(p.ctrl.size());
    }
    if (c == ' ') return std::string(Pick(kCtrlSpaceName, s));
    // In L and C a capital letter means that Shift is held too: 'A' gives "Alt+Shift+A" and
    // "A-S-a", 'a' gives "Alt+A" and "A-a". The other styles keep the character's case and add no
    // Shift part.
    switch (s) {
        case Style::kLong:
            if (IsUpperLetter(c)) return "Alt+Shift+" + std::string(1, static_cast<char>(c));
            return "Alt+" + std::string(1, Upper(c));
        case Style::kMixed:
            if (IsUpperLetter(c)) return "A-S-" + std::string(1, Lower(c));
            if (c == '-') return "Alt+-";
            return "A-" + std::string(1, static_cast<char>(c));
        default: return "A-" + std::string(1, static_cast<char>(c));
    }
}

std::string MouseName(int32_t code, Style s) {
    const Prefixes& p = PrefixesOf(s);
    struct Group {
        int32_t start;
        std::string_view prefix;
    };
    // The first group whose start is not above the code wins, so the groups must stand from the
    // highest start down; with kMousePlain first, a Ctrl event would match it and index past the
    // names. The index is not checked here and relies on the caller's range test.
    const Group groups[] = {{kMouseCtrlShift, p.ctrl_shift}, {kMouseCtrl, p.ctrl},
                            {kMouseAlt, p.alt}, {kMouseShift, p.shift}, {kMousePlain, ""}};
    for (const Group& g : groups)
        if (code >= g.start) return std::string(g.prefix) + std::string(Pick(kMouseNames[code - g.start], s));
    return {};
}

std::string SpecialKeyName(int32_t code, Style s) {
    const Prefixes& p = PrefixesOf(s);
    struct Group {
        int32_t start;
        std::string_view prefix;
    };
    const Group groups[] = {{kSpecialCtrlShift, p.ctrl_shift}, {kSpecialCtrlAlt, p.ctrl_alt},
                            {kSpecialShift, p.shift}, {kSpecialCtrl, p.ctrl},
                            {kSpecialAlt, p.alt}, {kSpecialPlain, ""}};
    for (const Group& g : groups)
        if (code >= g.start)
            return std::string(g.prefix) + std::string(Pick(kSpecialKeyNames[code - g.start], s));
    return {};
}

std::string FunctionKeyName(int32_t code, Style s) {
    const Prefixes& p = PrefixesOf(s);
    struct Group {
        int32_t start;
        std::string_view prefix;
    };
    // Highest start first again. A group's first code is F1, so the Ctrl group's start + 4 is
    // "C-F5" or "Ctrl+F5".
    const Group groups[] = {{kFunctionCtrlShift, p.ctrl_shift}, {kFunctionCtrl, p.ctrl},
                            {kFunctionAlt, p.alt}, {kFunctionShift, p.shift},
                            {kFunctionPlain, ""}};
    for (const Group& g : groups)
        if (code >= g.start) return std::string(g.prefix) + "F" + std::to_string(code - g.start + 1);
    return {};
}

}  // namespace

std::string EventCodeToName(int32_t code, char style) {
    const Style s = StyleOf(style);
    const Prefixes& p = PrefixesOf(s);
    if (code < 0) return {};
    if (code < kShiftSpace) return CharacterName(code, s);
    if (code >= kFirstOnEvent && code <= kLastEventCode)
        return std::string(kOnEventNames[code - kFirstOnEvent]);
    // The lower bound comes from the test against kShiftSpace above, so this line cannot move
    // ahead of it.
    if (code <= kCtrlBreak) return std::string(Pick(kFixedNames[code - kShiftSpace], s));
    if (code >= kMousePlain && code <= kMouseLast) return MouseName(code, s);
    // The Ctrl+Shift group has its own range: a code after kSpecialCtrlAltLast but before
    // kSpecialCtrlShift would fall into the Ctrl+Alt group with an index beyond its keys.
    if ((code >= kSpecialPlain && code <= kSpecialCtrlAltLast) ||
        (code >= kSpecialCtrlShift && code < kSpecialCtrlShift + kSpecialKeyCount))
        return SpecialKeyName(code, s);
    if (code >= kFunctionPlain && code <= kFunctionLast) return FunctionKeyName(code, s);
    if (code >= kCtrlDigit && code < kCtrlDigit + 10)
        return std::string(p.ctrl) + static_cast<char>('0' + code - kCtrlDigit);
    if (code >= kCtrlShiftDigit && code < kCtrlShiftDigit + 10)
        return std::string(p.ctrl_shift) + static_cast<char>('0' + code - kCtrlShiftDigit);
    // The base is added to the letter's ASCII code, so subtracting it gives the letter back: base
    // + 'B' is "C-S-B" in S, "C-S-b" in C and "Ctrl+Shift+B" in L.
    if (code >= kCtrlShiftLetterBase + 'A' && code <= kCtrlShiftLetterBase + 'Z') {
        const char letter = static_cast<char>(code - kCtrlShiftLetterBase);
        return std::string(p.ctrl_shift) + (s == Style::kMixed ? Lower(letter) : letter);
    }
    if (code >= kAltBase && code <= kLastAltCode) return AltCharacterName(code - kAltBase, s);
    return {};
}

int32_t EventCodeToChar(int32_t code) {
    if (code < 0) return 0;
    if (code < kShiftSpace) return code;
    struct Equivalent {
        int32_t code;
        char character;
    };
    // Navigation keys without Shift are not listed and give 0; Shift+HOME gives '7'. The offset
    // added to a group's start is the row that SpecialKeyName reads from kSpecialKeyNames.
    static constexpr Equivalent kEquivalents[] = {
        {kSpecialPlain + kPadSlash, '/'},  {kSpecialPlain + kPadStar, '*'},
        {kSpecialPlain + kPadMinus, '-'},  {kSpecialPlain + kPadPlus, '+'},
        {kSpecialShift + kLeft, '4'},      {kSpecialShift + kRight, '6'},
        {kSpecialShift + kUp, '8'},        {kSpecialShift + kDown, '2'},
        {kSpecialShift + kPageUp, '9'},    {kSpecialShift + kPageDown, '3'},
        {kSpecialShift + kHome, '7'},      {kSpecialShift + kEnd, '1'},
        {kSpecialShift + kPad5, '5'},      {kSpecialShift + kInsert, '0'},
        {kSpecialShift + kDelete, '.'},
    };
    for (const Equivalent& e : kEquivalents)
        if (e.code == code) return e.character;
    return 0;
}

}  // namespace desktop
