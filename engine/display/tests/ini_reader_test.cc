// The ini readers over small texts: sections found without regard to case, keys and values
// taken verbatim, comment and blank lines, and the stop at the next section.
#include "engine/display/coloring/ini_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {

namespace {

struct Pair {
    std::string key;
    std::string value;
};

// Reads all pairs of a section in file order. A missing section gives an empty list, the same as a
// section without lines.
std::vector<Pair> ReadSection(const std::string& text, const char* section) {
    std::vector<Pair> out;
    const int32_t start = IniFindSection(text.data(), uint32_t(text.size()), section);
    if (start < 0) return out;
    uint32_t position = uint32_t(start);
    char key[kIniKeySize];
    char value[64];
    // Each call moves `position` past the line it took; any result but 0 ends the section.
    while (IniNextKeyValue(text.data(), uint32_t(text.size()), &position, key, value,
                           sizeof value) == 0) {
        out.push_back({key, value});
    }
    return out;
}

TEST(IniReader, FindsSectionsWithoutRegardToCase) {
    const std::string text = "x=1\r\n[Other]\nk=v\n  [MACRO Variables]\r\n\r\nA=1\n";
    // The offset returned is that of the first line with content: the blank line after the header
    // is skipped, \r\n counts as a line end, and the header itself may be indented.
    EXPECT_EQ(IniFindSection(text.data(), uint32_t(text.size()), "macro variables"),
              int32_t(text.find("A=1")));
    EXPECT_EQ(IniFindSection(text.data(), uint32_t(text.size()), "missing"), -1);
    EXPECT_EQ(IniFindSection(text.data(), uint32_t(text.size()), "Other"),
              int32_t(text.find("k=v")));
}

TEST(IniReader, KeysAndValuesAreTakenVerbatimAndKeysUpperCased) {
    const std::string text =
        "[s]\n"
        "  key = value \n"
        "; a comment\n"
        "\n\n"
        "NoEquals\n"
        "   \n"
        "Empty=\n"
        "\tTabbed=x=y\n"
        "[next]\n"
        "z=1\n";
    const std::vector<Pair> got = ReadSection(text, "S");
    // Blanks before a key are dropped but those around "=" are kept, hence "KEY " and " value ".
    // Only the first "=" splits, so "\tTabbed=x=y" has the value "x=y". Empty and comment lines
    // give nothing, yet the line of three blanks gives a pair with both parts empty.
    const std::vector<Pair> want = {
        {"KEY ", " value "}, {"NOEQUALS", ""}, {"", ""}, {"EMPTY", ""}, {"TABBED", "x=y"}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].key, want[i].key) << i;
        EXPECT_EQ(got[i].value, want[i].value) << i;
    }
}

TEST(IniReader, StopsAtTheNextSectionAgainAndAgain) {
    const std::string text = "[a]\nline one\n;skip\n  indented  \n[b]\nother\n";
    uint32_t position = uint32_t(IniFindSection(text.data(), uint32_t(text.size()), "a"));
    // Room for seven characters and the zero: "line one" becomes "line on". The rest of a cut line
    // is dropped and does not come back as the next line.
    char line[8];
    std::vector<std::string> lines;
    while (IniNextRawLine(text.data(), uint32_t(text.size()), &position, line, sizeof line) == 0) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"line on", "indente"}));  // cut to fit
    const uint32_t at_bracket = position;
    EXPECT_EQ(text[at_bracket], '[');
    EXPECT_EQ(IniNextRawLine(text.data(), uint32_t(text.size()), &position, line, sizeof line), -1);
    // The reader stays on the "[" and does not step over it, so further calls also return -1 and
    // never run into section b.
    EXPECT_EQ(position, at_bracket);
}

TEST(IniReader, TextWithoutTerminatorOrLineEndEnds) {
    const std::string text = "[s]\nk=v";
    uint32_t position = uint32_t(IniFindSection(text.data(), uint32_t(text.size()), "s"));
    char key[kIniKeySize], value[8];
    ASSERT_EQ(IniNextKeyValue(text.data(), uint32_t(text.size()), &position, key, value, 8), 0);
    EXPECT_STREQ(value, "v");
    EXPECT_EQ(IniNextKeyValue(text.data(), uint32_t(text.size()), &position, key, value, 8), -1);
    // The last line counts without a line end, and the position then rests at the size of the
    // text.
    EXPECT_EQ(position, text.size());
    // A section name running to the end of the text without "]".
    const std::string open = "[abc";
    // The name matches although the "]" is missing, and the offset is the end of the text, where
    // there is nothing left to read.
    EXPECT_EQ(IniFindSection(open.data(), uint32_t(open.size()), "abc"), int32_t(open.size()));
}

}  // namespace

}  // namespace engine
