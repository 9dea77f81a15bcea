/*
 * Turns a compiled token program into text by walking its token array once, from token 0 through
 * last_token. The op picks a name from a table and decides which of the token's fields are shown,
 * since the same field holds a jump, a group number or a mode in different ops. Sets, both inside
 * tokens and as the first-character set, go through one map printer that builds on the range and
 * byte helpers. The state is only read.
 */
#include "common/regex/regex_dump.h"

#include <cstdio>

namespace common {

namespace {

// Indexed by the op value, so the order must follow the op constants; the assertion below catches
// a wrong count but not swapped names.
constexpr const char* kOpNames[] = {
    "lit", "split-skip", "split-enter", "jump", "any",     "cursor",  "bol",
    "eol", "open",       "close",       "not",  "end",     "set",     "reset",
    "rep", "rep-min",    "ref",         "nl",   "run-any", "run-set", "run-lit",
};
static_assert(sizeof(kOpNames) / sizeof(kOpNames[0]) == kOpCount);

// A byte as shown in a dump; inside a set the characters that shape it are escaped.
std::string Byte(int c, bool in_set = false) {
    if (in_set && (c == '\\' || c == ']' || c == '-' || c == '^')) {
        return std::string("\\") + char(c);
    }
    // A space fails this test and appears as \x20, so it can't be confused with the blanks between
    // fields.
    if (c > ' ' && c < 0x7F) return std::string(1, char(c));
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    return buf;
}

std::string Jump(int32_t j) {
    return (j >= 0 ? "+" : "") + std::to_string(j);
}

// Collects maximal runs of bytes whose membership equals `want`. A run of three or more gets a
// dash, a pair does not: a, b, c gives "a-c", but a, b gives "ab".
std::string Ranges(const uint8_t* map, bool want) {
    std::string out;
    for (int c = 0; c < 256;) {
        if (RegexMapHas(map, uint8_t(c)) != want) {
            ++c;
            continue;
        }
        int e = c;
        while (e + 1 < 256 && RegexMapHas(map, uint8_t(e + 1)) == want) ++e;
        out += Byte(c, true);
        if (e - c >= 2) out += "-";
        if (e > c) out += Byte(e, true);
        c = e + 1;
    }
    return out;
}

}  // namespace

std::string DumpRegexMap(const uint8_t* map) {
    int members = 0;
    for (int c = 0; c < 256; ++c) members += RegexMapHas(map, uint8_t(c));
    // Exactly 128 members are still listed directly; a full map gives "[^]" and an empty one "[]".
    if (members > 128) return "[^" + Ranges(map, false) + "]";
    return "[" + Ranges(map, true) + "]";
}

std::string DumpRegexProgram(const RegexState& state) {
    std::string out;
    for (int32_t i = 0; i <= state.last_token; ++i) {
        const RegexToken& t = state.tokens[i];
        std::string line = std::to_string(i) + " ";
        line += t.op < kOpCount ? kOpNames[t.op] : "?" + std::to_string(t.op);
        // Means something only for ops that carry a mode: a split with a jump of +1 also has 1
        // here, hence the has_mode test below.
        const bool multiline = t.a == 1;
        switch (t.op) {
            case kOpLiteral:
            case kOpRunLiteral:
                line += " " + Byte(t.c1);
                if (t.c2 != t.c1) line += "/" + Byte(t.c2);
                break;
            case kOpSet:
            case kOpRunSet:
                line += " " + DumpRegexMap(RegexSetMap(&t));
                break;
            case kOpSplitSkipFirst:
            case kOpSplitEnterFirst:
                line += " " + Jump(t.a) + " " + Jump(t.b);
                break;
            case kOpJump:
            case kOpNegationStart:
                line += " " + Jump(t.b);
                break;
            case kOpLineEnd:
                if (t.a == 1) line += " record";
                break;
            case kOpGroupStart:
            case kOpGroupEnd:
            case kOpBackReference:
                line += " " + std::to_string(t.a);
                break;
            case kOpCounterReset:
                line += " d" + std::to_string(t.c1);
                break;
            case kOpRepeatMax:
            case kOpRepeatMin:
                // An unlimited maximum is left blank, as in "{2,}".
                line += " d" + std::to_string(t.c1) + " " + Jump(t.a) + " " + Jump(t.b) + " {" +
                        std::to_string(t.min) + "," +
                        (t.max == kRegexUnlimited ? std::string() : std::to_string(t.max)) + "}";
                break;
            default:
                break;
        }
        const bool has_mode = t.op == kOpLiteral || t.op == kOpAny || t.op == kOpSet ||
                              t.op == kOpRunLiteral || t.op == kOpRunAny || t.op == kOpRunSet;
        if (has_mode && multiline) line += " ml";
        // Relies on the three run ops having consecutive values.
        if (t.op >= kOpRunAny && t.op <= kOpRunLiteral) {
            line += " stop=" + std::to_string(t.b);
            if (t.run) line += " run=" + std::to_string(t.run);
        }
        out += line + "\n";
        // A set's map occupies the slots after its token, which must not be read as tokens; the
        // loop's own increment supplies the last step.
        if (t.op == kOpSet || t.op == kOpRunSet) i += kRegexSetSlots - 1;
    }
    // The state keeps one byte per character here, so it is packed into bits for the map printer.
    if (state.first_set_valid && state.first_set) {
        uint8_t map[32] = {};
        for (int c = 0; c < 256; ++c) {
            if (state.first_set[c]) RegexMapAdd(map, uint8_t(c));
        }
        out += "first " + DumpRegexMap(map) + "\n";
    } else {
        out += "first none\n";
    }
    return out;
}

}  // namespace common
