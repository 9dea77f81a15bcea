// The markup of label captions read piece by piece: what each piece is, how far it reaches,
// and that malformed markup falls back to text without reading past the end.
#include "desktop/controls/labels/html_text_markup.h"
#include "desktop/controls/testing/html_text_markup_testing.h"

#include <gtest/gtest.h>

#include <string>

namespace desktop {

namespace {

using Kind = MarkupPiece::Kind;

// Flattens the piece at the start of s into one line, so a table row checks kind, text, tag,
// value, number and reach in a single comparison.
std::string Piece(const std::string& s) {
    const MarkupPiece p = ReadMarkupPiece(s.data(), int32_t(s.size()), 0);
    std::string out;
    switch (p.kind) {
        // Returns before the length is added, so a row expecting "none" checks nothing about
        // p.length.
        case Kind::kNotMarkup:
            return "none";
        case Kind::kText:
            // textLength counts the characters produced, not the input used: the code 1 followed
            // by "&le;" takes 5 bytes and gives 2 characters.
            out = "text '" + std::string(p.text, size_t(p.textLength)) + "'";
            break;
        case Kind::kMnemonic:
            out = "mnemonic '" + std::string(p.text, size_t(p.textLength)) + "'";
            break;
        case Kind::kDropped:
            out = "dropped";
            break;
        case Kind::kTag:
            out = std::string(p.closing ? "</" : "<") + std::string(TextTagName(p.tag)) + ">";
            if (p.hasValue) out += " value '" + std::string(p.value) + "'";
            // The value must be a view into the input that ends within the piece. This holds for
            // an empty value too, as when sepchars has no '='.
            if (p.hasValue && (p.value.data() < s.data() ||
                               p.value.data() + p.value.size() > s.data() + p.length)) {
                out += " outside the tag";
            }
            // A number of 0 prints nothing, so a tag with no number and one with the number 0 look
            // the same here.
            if (p.number != 0) out += " n " + std::to_string(p.number) + (p.twips ? "T" : "");
            break;
    }
    // The length counts from the code 1 through the closing '>', so a bold tag is 4 long, not 3.
    return out + " /" + std::to_string(p.length);
}

TEST(TextMarkup, PiecesAndHowFarTheyReach) {
    const std::string c1 = "\x01";
    // In the row with 98 zeros and "65", the 99 digits read are the zeros and the 6. The value is
    // therefore 6, the length is 1 + 2 + 99 = 102, and the 5 is left for the next piece.
    struct Case {
        std::string input;
        std::string piece;
    } cases[] = {
        {"&&x", "text '&' /2"},
        {"&As", "mnemonic 'A' /2"},
        {"&", "dropped /1"},  // nothing left to underline
        {" x", "none"},
        {c1, "dropped /1"},
        {c1 + "x", "dropped /1"},
        // Entities.
        {c1 + "&#65;x", "text 'A' /6"},
        {c1 + "&#65x", "text 'A' /5"},
        {c1 + "&#300;", "text '&' /2"},  // too big: the '&' is text
        {c1 + "&#;", "text '&' /2"},
        {c1 + "&#" + std::string(150, '9'), "text '&' /2"},
        {c1 + "&#" + std::string(98, '0') + "65", "text '\x06' /102"},  // 99 digits are read
        {c1 + "&LT;", "text '<' /5"},
        {c1 + "&gt", "text '>' /4"},
        {c1 + "&le;", "text '<=' /5"},
        {c1 + "&ge", "text '>=' /4"},
        {c1 + "&amp;", "text '&' /6"},
        {c1 + "&AMP;", "text '&' /2"},  // lower case only
        {c1 + "&nbsp;", "text ' ' /7"},
        {c1 + "&times;", "text 'x' /8"},
        {c1 + "&zz;", "text '&' /2"},
        {c1 + "&", "text '&' /2"},
        // Tags.
        {c1 + "<B>bold", "<B> /4"},
        {c1 + "</b>", "</B> /5"},
        {c1 + "<strong >", "<STRONG> /10"},
        {c1 + "<BLINK>", "<BLINK> /8"},
        {c1 + "<BLINKY>", "text '<' /2"},
        {c1 + "<>", "text '<' /2"},
        {c1 + "<%>", "<%> /4"},
        {c1 + "<B class=x id='a b' hidden>", "<B> /28"},
        {c1 + "<B a=\"unclosed>", "text '<' /2"},
        {c1 + "<B", "text '<' /2"},
        {c1 + "<B x", "text '<' /2"},
        {c1 + "<B $>", "text '<' /2"},
        {c1 + "<_SEPCHARS sepchars=\"-\">", "<_SEPCHARS> value '-' /25"},
        {c1 + "<_SEPCHARS sepchars>", "<_SEPCHARS> value '' /21"},
        {c1 + "<_sepchars SEPCHARS='a&'>", "text '<' /2"},  // no '&' in the value
        {c1 + "<_SEPCHARS width=3>", "text '<' /2"},       // its one attribute only
        {c1 + "<_HANGINGINDENT>", "<_HANGINGINDENT> /17"},
        {c1 + "<_HANGINGINDENT width=150T>", "<_HANGINGINDENT> value '150' n 150T /28"},
        {c1 + "<_HANGINGINDENT width=12>", "<_HANGINGINDENT> value '12' n 12 /26"},
        {c1 + "<_HANGINGINDENT width=1x>", "text '<' /2"},
        {c1 + "<_MAXFONTFLAGS flags=1>", "<_MAXFONTFLAGS> value '1' n 1 /24"},
        {c1 + "</_MAXFONTFLAGS>", "</_MAXFONTFLAGS> /17"},
    };
    for (const Case& c : cases) EXPECT_EQ(Piece(c.input), c.piece) << c.input;
}

TEST(TextMarkup, TagTableIsFoundWithoutRegardToCase) {
    EXPECT_EQ(TextTagName(LookupTextTag("blockquote")), "BLOCKQUOTE");
    EXPECT_EQ(TextTagEffectOf(LookupTextTag("Em")), TextTagEffect::kItalic);
    EXPECT_EQ(TextTagEffectOf(LookupTextTag("kbd")), TextTagEffect::kFixedPitch);
    EXPECT_EQ(TextTagName(LookupTextTag("param")), "PARAM");
    // BLINK is in the table, so this shows that a name must match whole and not just by its
    // beginning.
    EXPECT_EQ(LookupTextTag("BLINKY"), -1);
    EXPECT_EQ(LookupTextTag(""), -1);
    // The round trip compares names, not indexes: looking up the name of entry i has to land on an
    // entry with that same name.
    for (int32_t i = 0; i < kTextTagCount; ++i)
        EXPECT_EQ(TextTagName(LookupTextTag(TextTagName(i))), TextTagName(i)) << i;
}

TEST(TextMarkup, ReadingStopsAtTheEndOfTheGivenLength) {
    // The bytes after the given length would complete the markup; they must not be read.
    const std::string full = "\x01<B>\x01&#65;&&";
    // Every prefix is read from every position, also from the middle of markup. With cut 11 the
    // last '&' stands alone, so the piece at pos 10 may be only 1 long, while the full string
    // gives 2 there.
    for (size_t cut = 1; cut <= full.size(); ++cut) {
        const std::string part = full.substr(0, cut);
        for (size_t pos = 0; pos < part.size(); ++pos) {
            // A negative length would fail as well, because the cast to size_t turns it into a
            // huge number.
            const MarkupPiece p = ReadMarkupPiece(part.data(), int32_t(part.size()), int32_t(pos));
            EXPECT_LE(size_t(p.length), part.size() - pos) << cut << " " << pos;
        }
    }
}

}  // namespace

}  // namespace desktop
