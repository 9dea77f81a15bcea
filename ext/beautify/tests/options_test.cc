#include "ext/beautify/options.h"

#include <gtest/gtest.h>

#include <string>

namespace beautify {
namespace {

// An option string applied over the defaults and range-checked, as a run does it.
OptionValues Applied(const std::string& text) {
    OptionValues values;
    values.Apply(text);
    values.CheckRanges();
    return values;
}

TEST(OptionString, ItemsSetSwitchesAndNumbers) {
    struct Case {
        const char* text;
        Option option;
        int want;
    };
    const Case cases[] = {
        {"", kBraceStyle, 1},
        {"", kSyntaxIndent, 3},
        {"", kIndentPreprocessing, 1},
        {"+bs 7", kBraceStyle, 1},  // out of range: back to the default
        {"+bs 4", kBraceStyle, 4},
        {"-ts", kTabSize, 3},       // a number without a value: its default
        {"+ts 8 -ts", kTabSize, 3},
        {"-ts 4", kTabSize, 4},
        {"+ts 4", kTabSize, 4},
        {"+ts\t 4", kTabSize, 4},
        {"+ts 4x", kTabSize, 3},    // a value not made only of digits: the default
        {"+ts -4", kTabSize, 3},    // no sign in values: -4 is another item
        {"-ip", kIndentPreprocessing, 0},
        {"-ip +ip", kIndentPreprocessing, 1},
        {"ip -ic", kIndentPreprocessing, 1},  // a word without a sign is skipped
        {"+ic", kIndentCase, 1},
        {"+INDENT-CASE", kIndentCase, 1},     // names compare in lower case
        {"+ - ic", kIndentCase, 0},           // of several signs the last counts
        {"-+ic", kIndentCase, 1},
        {"+indent-case 0", kIndentCase, 1},   // a switch ignores a value
        {"+syntax-indent 20", kSyntaxIndent, 20},
        {"+si 21", kSyntaxIndent, 3},
        {"+scc 2000", kStatementCommentCol, 2000},
        {"+scc 2001", kStatementCommentCol, 0},
        {"+ts 99999999999999999999", kTabSize, 3},  // huge: out of range
        {"+nosuch 5 +si 5", kSyntaxIndent, 5},      // unknown names are ignored
        {"+1x +si 6", kSyntaxIndent, 6},            // a name must start with a letter
    };
    for (const Case& c : cases) EXPECT_EQ(Applied(c.text)[c.option], c.want) << c.text;
}

// Every option by its long and short name; every number at both ends of its range and one past.
TEST(OptionString, EveryOptionByBothNamesAndEveryRange) {
    for (int i = 0; i < kOptionCount; ++i) {
        const OptionRow& row = kOptionTable[i];
        const auto option = Option(i);
        for (std::string_view name : {row.long_name, row.short_name}) {
            const std::string n(name);
            if (row.kind == OptionKind::kSwitch) {
                EXPECT_EQ(Applied("+" + n)[option], 1) << n;
                EXPECT_EQ(Applied("-" + n)[option], 0) << n;
                continue;
            }
            EXPECT_EQ(Applied("+" + n + " " + std::to_string(row.minimum))[option], row.minimum)
                << n;
            EXPECT_EQ(Applied("-" + n + " " + std::to_string(row.maximum))[option], row.maximum)
                << n;
            EXPECT_EQ(Applied("+" + n + " " + std::to_string(row.maximum + 1))[option],
                      row.default_value)
                << n;
            EXPECT_EQ(Applied("-" + n)[option], row.default_value) << n;
        }
    }
}

TEST(OptionString, ResetRestoresTheTable) {
    OptionValues values;
    values.Apply("+ic -ip +bs 3 +ts 8");
    values.Reset();
    for (int i = 0; i < kOptionCount; ++i)
        EXPECT_EQ(values[Option(i)], kOptionTable[i].default_value) << kOptionTable[i].long_name;
    EXPECT_EQ(FindOption("ots"), kOrigTabSize);
    EXPECT_EQ(FindOption("Orig-TabSize"), kOrigTabSize);
    EXPECT_EQ(FindOption("tab"), -1);
}

}  // namespace
}  // namespace beautify
