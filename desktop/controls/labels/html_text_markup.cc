/*
 * Decodes the markup at one break character of a caption and reports what it means and how many
 * bytes it takes. The entry point looks at the byte after '&' or code 1 and passes entities and
 * tags to their own readers. A tag's name is found through a hash table over a fixed list, and its
 * attributes are then checked against the effect of that tag. A reader that fails falls back to a
 * two-byte piece holding the literal '&' or '<', so the rest is read again as ordinary text. The
 * only state kept between calls is the hash table, filled by the first look-up.
 */
#include "desktop/controls/labels/html_text_markup.h"

#include <array>

#include "common/chars.h"
#include "common/hash_table.h"

namespace desktop {

namespace {

struct TextTag {
    const char* name;
    TextTagEffect effect;
};

using E = TextTagEffect;
// In table order; PARAM stands twice, as it always has.
constexpr std::array<TextTag, kTextTagCount> kTextTagTable = {{
    {"%", E::kNone},         {"A", E::kNone},          {"ABBREV", E::kNone},
    {"ACRONYM", E::kNone},   {"ADDRESS", E::kNone},    {"APP", E::kNone},
    {"APPLET", E::kNone},    {"AREA", E::kNone},       {"AU", E::kNone},
    {"B", E::kBold},         {"BANNER", E::kNone},     {"BASE", E::kNone},
    {"BASEFONT", E::kNone},  {"BDO", E::kNone},        {"BGSOUND", E::kNone},
    {"BIG", E::kNone},       {"BLINK", E::kNone},      {"BLOCKQUOTE", E::kNone},
    {"BODY", E::kNone},      {"BQ", E::kNone},         {"BR", E::kNone},
    {"CAPTION", E::kNone},   {"CENTER", E::kNone},     {"CITE", E::kItalic},
    {"CODE", E::kFixedPitch}, {"COL", E::kNone},       {"COLGROUP", E::kNone},
    {"CREDIT", E::kNone},    {"DD", E::kNone},         {"DEL", E::kNone},
    {"DFN", E::kNone},       {"DIR", E::kNone},        {"DIV", E::kNone},
    {"DL", E::kNone},        {"DT", E::kNone},         {"EM", E::kItalic},
    {"EMBED", E::kNone},     {"FIG", E::kNone},        {"FN", E::kNone},
    {"FONT", E::kNone},      {"FORM", E::kNone},       {"FRAME", E::kNone},
    {"FRAMESET", E::kNone},  {"H", E::kNone},          {"HEAD", E::kNone},
    {"HP", E::kNone},        {"HR", E::kNone},         {"HTML", E::kNone},
    {"I", E::kItalic},       {"IMG", E::kNone},        {"INPUT", E::kNone},
    {"INS", E::kNone},       {"ISINDEX", E::kNone},    {"JAVA", E::kNone},
    {"KBD", E::kFixedPitch}, {"KEYGEN", E::kNone},     {"LANG", E::kNone},
    {"LAYER", E::kNone},     {"LH", E::kNone},         {"LI", E::kNone},
    {"LINK", E::kNone},      {"LISTING", E::kNone},    {"MAP", E::kNone},
    {"MARQUEE", E::kNone},   {"MENU", E::kNone},       {"META", E::kNone},
    {"MULTICOL", E::kNone},  {"NEXTID", E::kNone},     {"NOBR", E::kNone},
    {"NOEMBED", E::kNone},   {"NOFRAMES", E::kNone},   {"NOLAYER", E::kNone},
    {"NOSCRIPT", E::kNone},  {"NOTE", E::kNone},       {"OBJECT", E::kNone},
    {"OL", E::kNone},        {"OPTION", E::kNone},     {"OVERLAY", E::kNone},
    {"P", E::kParagraph},    {"PARAM", E::kNone},      {"PARAM", E::kNone},
    {"PERSON", E::kNone},    {"PLAINTEXT", E::kNone},  {"PRE", E::kFixedPitch},
    {"Q", E::kNone},         {"S", E::kNone},          {"SAMP", E::kNone},
    {"SCRIPT", E::kNone},    {"SELECT", E::kNone},     {"SERVER", E::kNone},
    {"SERVLET", E::kNone},   {"SMALL", E::kNone},      {"SPACER", E::kNone},
    {"SPAN", E::kNone},      {"STRIKE", E::kNone},     {"STRONG", E::kBold},
    {"STYLE", E::kNone},     {"SUB", E::kNone},        {"SUP", E::kNone},
    {"TAB", E::kNone},       {"TABLE", E::kNone},      {"TBODY", E::kNone},
    {"TD", E::kNone},        {"TEXTAREA", E::kNone},   {"TFOOT", E::kNone},
    {"TH", E::kNone},        {"THEAD", E::kNone},      {"TITLE", E::kNone},
    {"TR", E::kNone},        {"TT", E::kNone},         {"U", E::kUnderline},
    {"UL", E::kNone},        {"VAR", E::kNone},        {"WBR", E::kNone},
    {"XMP", E::kNone},       {"_HANGINGINDENT", E::kHangingIndent},
    {"_SEPCHARS", E::kSepChars}, {"_MAXFONTFLAGS", E::kMaxFontFlags},
}};

constexpr uint32_t kTagBuckets = 200;
constexpr int32_t kTagLoadPercent = 75;
constexpr int32_t kMaxEntityDigits = 99;

struct TagHashEntry {
    HashEntry link;  // first, so that a HashEntry* is the entry
    int32_t index;
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperByte(uint8_t(a[i])) != UpperByte(uint8_t(b[i]))) return false;
    return true;
}

// Returns nonzero for a match, not an ordering. The key is a pointer to a string_view, and the
// cast back to the entry holds only while the link is the first member.
int CompareTag(const void* key, const HashEntry* entry) {
    const auto* e = reinterpret_cast<const TagHashEntry*>(entry);
    return EqualNoCase(*static_cast<const std::string_view*>(key), kTextTagTable[size_t(e->index)].name);
}

// The hashed tag table, filled on the first lookup (`filled` set from then on); the table links
// the entries, and both live to the end of the program.
struct TagHash {
    ChainedHashTable table;
    std::array<TagHashEntry, kTextTagCount> entries;
    bool filled = false;
};
TagHash g_tag_hash;

const ChainedHashTable& TagHashTable() {
    TagHash& h = g_tag_hash;
    if (!h.filled) {
        InitHashTable(&h.table, kTagBuckets, kTagLoadPercent);
        // Entries must be hashed with the same case-blind sum that the look-up uses, or names
        // would land in buckets that are never searched. The two PARAM entries share a hash and a
        // name; either may be found, and both have no effect.
        for (int32_t i = 0; i < kTextTagCount; ++i) {
            h.entries[size_t(i)].index = i;
            const std::string_view name = kTextTagTable[size_t(i)].name;
            InsertHashEntry(&h.table, &h.entries[size_t(i)].link,
                            SumBytesNoCase(name.data(), name.size()));
        }
        h.filled = true;
    }
    return h.table;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWhite(char c) {
    return c == '\t' || c == '\n' || c == '\r' || c == ' ';
}
bool IsAttributeNameChar(char c) {
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '_';
}

// The length counts the source bytes consumed, not the characters produced. Entity callers pass 0
// because the real length is known only after the optional ';'.
MarkupPiece TextPiece(int32_t length, char c) {
    MarkupPiece p;
    p.kind = MarkupPiece::Kind::kText;
    p.length = length;
    p.text[0] = c;
    p.textLength = 1;
    return p;
}

MarkupPiece TwoCharPiece(int32_t length, char a, char b) {
    MarkupPiece p = TextPiece(length, a);
    p.text[1] = b;
    p.textLength = 2;
    return p;
}

MarkupPiece DroppedPiece(int32_t length) {
    MarkupPiece p;
    p.kind = MarkupPiece::Kind::kDropped;
    p.length = length;
    return p;
}

// Code 1 and '&' at text[pos]: an entity, or the '&' as text.
MarkupPiece ReadEntity(const char* text, int32_t length, int32_t pos) {
    // The fallback covers just code 1 and '&'. For an unknown name such as "foo;" the '&' is shown
    // and the caller goes on reading at the 'f'.
    const MarkupPiece ampersand = TextPiece(2, '&');
    int32_t i = pos + 2;
    auto withSemicolon = [&](MarkupPiece p, int32_t end) {
        // With code 1 at position 10 followed by "&lt;", the name ends at 14, where the ';'
        // stands. The end becomes 15 and the piece is 5 bytes long.
        if (end < length && text[end] == ';') ++end;
        p.length = end - pos;
        return p;
    };
    if (i < length && text[i] == '#') {
        ++i;
        int32_t value = 0;
        int32_t digits = 0;
        // Digits are still consumed after the value has stopped growing. The largest value
        // reachable is 2559, from 255 followed by a 9, so a long run of digits cannot overflow.
        while (i < length && IsDigit(text[i]) && digits < kMaxEntityDigits) {
            if (value < 256) value = value * 10 + (text[i] - '0');  // saturates above 255
            ++i;
            ++digits;
        }
        // "&#;" has no digits and "&#300;" is no byte, so both show the '&' and leave the rest as
        // text.
        if (digits == 0 || value >= 256) return ampersand;
        return withSemicolon(TextPiece(0, char(uint8_t(value))), i);
    }
    const int32_t start = i;
    while (i < length && IsLetter(text[i])) ++i;
    // The name is the whole run of letters, so "&ltd" is looked up as "ltd" and is not taken as
    // "&lt" followed by a 'd'.
    const std::string_view name(text + start, size_t(i - start));
    if (EqualNoCase(name, "lt")) return withSemicolon(TextPiece(0, '<'), i);
    if (EqualNoCase(name, "gt")) return withSemicolon(TextPiece(0, '>'), i);
    if (name == "le") return withSemicolon(TwoCharPiece(0, '<', '='), i);
    if (name == "ge") return withSemicolon(TwoCharPiece(0, '>', '='), i);
    if (name == "amp") return withSemicolon(TextPiece(0, '&'), i);
    if (name == "nbsp") return withSemicolon(TextPiece(0, ' '), i);
    if (name == "times") return withSemicolon(TextPiece(0, 'x'), i);
    return ampersand;
}

// Reads a value of the effect tags into the piece; false when it is not acceptable.
bool TakeTagValue(MarkupPiece* p, std::string_view attribute, std::string_view value) {
    switch (TextTagEffectOf(p->tag)) {
        case TextTagEffect::kSepChars:
            if (!EqualNoCase(attribute, "sepchars")) return false;
            if (value.find_first_of("\r\n&<") != std::string_view::npos) return false;
            break;
        case TextTagEffect::kHangingIndent: {
            if (!EqualNoCase(attribute, "width")) return false;
            // "720T" sets the twips flag and leaves "720" for the digit check below. A lone "T"
            // leaves nothing and is refused there as empty.
            if (!value.empty() && (value.back() == 'T' || value.back() == 't')) {
                p->twips = true;
                value.remove_suffix(1);
            }
            break;
        }
        case TextTagEffect::kMaxFontFlags:
            if (!EqualNoCase(attribute, "flags")) return false;
            break;
        default:
            // This also lets a tag such as B carry attributes without being rejected; hasValue
            // stays as it was.
            return true;  // any attribute, and nothing is kept of it
    }
    if (TextTagEffectOf(p->tag) != TextTagEffect::kSepChars) {
        if (value.empty()) return false;
        int64_t n = 0;
        for (char c : value) {
            if (!IsDigit(c)) return false;
            // Growth stops once the number reaches the 32-bit maximum. One more step from just
            // below it still fits in 64 bits, and the clamp below brings the result back into
            // range. Signs and spaces fail the digit test, so the number is never negative.
            if (n < 0x7FFFFFFF) n = n * 10 + (c - '0');
        }
        p->number = int32_t(n > 0x7FFFFFFF ? 0x7FFFFFFF : n);
    }
    p->hasValue = true;
    // The view points into the caption, so it is valid only as long as the caller's text; a twips
    // suffix has already been removed from it.
    p->value = value;
    return true;
}

// The attributes from text[i] up to the closing '>'; the position after it, or -1 when the
// tag is malformed.
int32_t ReadTagAttributes(const char* text, int32_t length, int32_t i, MarkupPiece* p) {
    // Each turn either returns or consumes at least one byte of an attribute name, so the loop
    // ends.
    while (true) {
        while (i < length && IsWhite(text[i])) ++i;
        if (i >= length) return -1;
        if (text[i] == '>') return i + 1;
        const int32_t nameStart = i;
        while (i < length && IsAttributeNameChar(text[i])) ++i;
        // A '/' cannot start a name, so "<BR/>" is malformed and its '<' is shown as text.
        if (i == nameStart) return -1;
        const std::string_view attribute(text + nameStart, size_t(i - nameStart));
        while (i < length && IsWhite(text[i])) ++i;
        // An attribute without '=' has the empty value, where it would have stood.
        std::string_view value(text + i, 0);
        // White space is allowed on both sides of the '=', so "width = 10" reads the same as
        // "width=10".
        if (i < length && text[i] == '=') {
            ++i;
            while (i < length && IsWhite(text[i])) ++i;
            if (i >= length) return -1;
            if (text[i] == '"' || text[i] == '\'') {
                const char quote = text[i++];
                const int32_t valueStart = i;
                while (i < length && text[i] != quote) ++i;
                // Without the closing quote the tag has no end. The quoted value may hold '>' or
                // the other kind of quote.
                if (i >= length) return -1;
                value = std::string_view(text + valueStart, size_t(i - valueStart));
                ++i;
            } else {
                const int32_t valueStart = i;
                // A bare value that stops at '<' or '=' makes the tag malformed, because the next
                // turn finds no attribute name there. The value may also be empty, as in
                // "width=>", which the numeric tags refuse.
                while (i < length && !IsWhite(text[i]) && text[i] != '<' && text[i] != '=' &&
                       text[i] != '>')
                    ++i;
                value = std::string_view(text + valueStart, size_t(i - valueStart));
            }
        }
        if (!TakeTagValue(p, attribute, value)) return -1;
    }
}

// Code 1 and '<' at text[pos]: a tag of the table, or the '<' as text.
MarkupPiece ReadTag(const char* text, int32_t length, int32_t pos) {
    // Returned for every failure below. Only code 1 and '<' are consumed, so entities or mnemonics
    // further on in the failed tag are still read.
    const MarkupPiece lessThan = TextPiece(2, '<');
    int32_t i = pos + 2;
    MarkupPiece p;
    p.kind = MarkupPiece::Kind::kTag;
    if (i < length && text[i] == '/') {
        p.closing = true;
        ++i;
    }
    const int32_t nameStart = i;
    // '%' is a complete name by itself and does not join the letters after it.
    if (i < length && text[i] == '%') {
        ++i;
    } else {
        while (i < length && (IsLetter(text[i]) || text[i] == '_')) ++i;
    }
    // Digits end the name, so "<H1>" is read as the tag H with an attribute "1", which is accepted
    // because H has no effect.
    p.tag = LookupTextTag(std::string_view(text + nameStart, size_t(i - nameStart)));
    if (p.tag < 0) return lessThan;
    // Closing tags take the same path, so their attributes are checked as well.
    const int32_t end = ReadTagAttributes(text, length, i, &p);
    if (end < 0) return lessThan;
    // Code 1 and "<B>" at position 0 end at 4, giving a length of 4 that includes the code 1.
    p.length = end - pos;
    return p;
}

}  // namespace

int32_t LookupTextTag(std::string_view name) {
    // An empty name comes from text such as "<>" or "< B>", which therefore stays text.
    if (name.empty()) return -1;
    const HashEntry* e =
        FindHashEntry(&TagHashTable(), &name, CompareTag, SumBytesNoCase(name.data(), name.size()));
    return e != nullptr ? reinterpret_cast<const TagHashEntry*>(e)->index : -1;
}

std::string_view TextTagName(int32_t index) {
    return index >= 0 && index < kTextTagCount ? kTextTagTable[size_t(index)].name : "";
}

// The range test matters because a piece that is not a tag carries -1, which would otherwise index
// before the table.
TextTagEffect TextTagEffectOf(int32_t index) {
    return index >= 0 && index < kTextTagCount ? kTextTagTable[size_t(index)].effect
                                               : TextTagEffect::kNone;
}

MarkupPiece ReadMarkupPiece(const char* text, int32_t length, int32_t pos) {
    const char c = text[pos];
    if (c == '&') {
        if (pos + 1 >= length) return DroppedPiece(1);
        if (text[pos + 1] == '&') return TextPiece(2, '&');
        // Whatever byte follows is taken as the mnemonic, even a space or code 1, so no markup can
        // begin there.
        MarkupPiece p = TextPiece(2, text[pos + 1]);
        p.kind = MarkupPiece::Kind::kMnemonic;
        return p;
    }
    // The default piece has length 0: the caller must step over the break character itself or it
    // would read the same position forever.
    if (c != kMarkupIntroducer) return MarkupPiece{};
    if (pos + 1 >= length) return DroppedPiece(1);
    if (text[pos + 1] == '&') return ReadEntity(text, length, pos);
    if (text[pos + 1] == '<') return ReadTag(text, length, pos);
    // Only the code 1 is consumed; the byte after it is left for the caller's next step, so it can
    // still act as a break character.
    return DroppedPiece(1);
}

}  // namespace desktop
