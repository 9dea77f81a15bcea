// Formatting the C sources of a project written at test time: nothing but whitespace changes,
// every comment is kept, and formatting again changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "c_project.h"
#include "ext/beautify/format_run.h"
#include "ext/beautify/tests/format_text.h"

namespace beautify {
namespace {

using beautify_test::FormatText;

using beautify_test::CommentsOf;
using beautify_test::CProjectWriter;
using beautify_test::WithoutWhitespace;

// The first line where two texts differ, with its neighbours, or "" when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
    if (a == b) return "";
    size_t at = 0, line = 1;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        if (a[at] == '\n') ++line;
        ++at;
    }
    const size_t from = a.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    const size_t back = a.rfind('\n', start >= 2 ? start - 2 : 0);
    const size_t shown = back == std::string::npos ? 0 : back + 1;
    return "line " + std::to_string(line) + ":\n[" + a.substr(shown, at - shown + 80) + "]\nvs\n[" +
           b.substr(shown, at - shown + 80) + "]";
}

TEST(ProjectFixture, OnlyWhitespaceChangesAndEveryCommentStays) {
    int lines = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const std::string source = CProjectWriter(seed).File(12);
        lines += int(std::count(source.begin(), source.end(), '\n'));
        // Output read again is measured with the tab size it was written with.
        for (const char* options : {"", "+bs 2 +ic +it +ts 4 +ots 4", "+bs 4 +bi 2 +ce -ap -ae +ci 2",
                                    "+bs 0 -isc -icr +eb +scc 50"}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " options [" + options + "]");
            std::string error;
            const std::string once = FormatText(Language::kC, source, options, &error);
            ASSERT_EQ(error, "");
            EXPECT_EQ(FirstDifference(WithoutWhitespace(once), WithoutWhitespace(source)), "");
            EXPECT_TRUE(CommentsOf(once) == CommentsOf(source));
            const std::string twice = FormatText(Language::kC, once, options, &error);
            ASSERT_EQ(error, "");
            EXPECT_EQ(FirstDifference(twice, once), "") << "formatting again changed the text";
        }
    }
    EXPECT_GT(lines, 2000);
}

}  // namespace
}  // namespace beautify
