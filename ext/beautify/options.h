// The beautifier's named options: one table of 26 rows (long name, short name, switch or
// number, default, accepted range), the values of one run, and the option string that sets them
// ("+bs 2 -ip +syntax-indent 4").
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace beautify {

// Row numbers of the option table; values are addressed by them.
enum Option : int {
    kIndentCase,
    kIndentFirstLevel,
    kIndentWithTabs,
    kPadCondition,
    kNopadCondition,
    kNospaceBeforeParen,
    kEatBlankLines,
    kIndentPreprocessing,
    kCuddleElse,
    kBestyleOnFunctions,
    kNospaceBeforeBrace,
    kEatPreprocessingSpace,
    kIndentStandaloneComments,
    kIndentTrailingCommentsRelative,
    kAlignOnParens,
    kAlignOnEqual,
    kIndentCol1Comments,
    kParensOnReturn,
    kBraceStyle,
    kSyntaxIndent,
    kBraceIndent,
    kStatementCommentCol,
    kDeclCommentCol,
    kTabSize,
    kOrigTabSize,
    kContinuationIndent,
    kOptionCount,
};

enum class OptionKind : uint8_t { kSwitch = 1, kNumber = 2 };

struct OptionRow {
    std::string_view long_name;
    std::string_view short_name;
    OptionKind kind;
    int default_value;
    int minimum;  // numbers only: a value outside minimum..maximum is reset to the default
    int maximum;
};

extern const std::array<OptionRow, kOptionCount> kOptionTable;

// The option values of one run.
class OptionValues {
  public:
    OptionValues() { Reset(); }
    int operator[](Option option) const { return values_[option]; }
    void Set(Option option, int value) { values_[option] = value; }
    // Every option to its default.
    void Reset();
    // Applies an option string over the current values (unknown names are ignored, a word
    // without '+' or '-' is skipped).
    void Apply(std::string_view text);
    // Numbers outside their range go back to their defaults (done when a run starts).
    void CheckRanges();

  private:
    std::array<int, kOptionCount> values_{};
};

// The row of a long or short name (compared in lower case), or -1.
int FindOption(std::string_view name);

}  // namespace beautify
