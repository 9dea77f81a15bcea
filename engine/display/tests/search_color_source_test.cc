// A color search through the display's colors: candidates are taken only where the color
// coding gives their first column a color of the search's set.
#include "engine/display/coloring/search_color_source.h"

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/color_maps.h"
#include "engine/display/testing/color_maps_testing.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/screen/color_pool.h"
#include "engine/editing/modified_range.h"
#include "engine/editing/search/search_colors.h"
#include "engine/editing/search/search_state.h"
#include "engine/editing/testing/buffer_search_command_testing.h"
#include "engine/editing/tests/text_view_fixture.h"

namespace engine {

namespace {

// The word "int" is a keyword here and both comment forms are defined, so the same three letters
// can take a keyword, a comment or a plain color depending on where they stand.
const char* const kC =
    "[c]\n"
    "IDCHARS=a-zA-Z_ a-zA-Z0-9_\n"
    "CASE-SENSITIVE=y\n"
    "KEYWORDS=int return if\n"
    "MLCOMMENT=/* */\n"
    "LINECOMMENT=//\n";

// Each test starts with an empty search state, one lexer bound to the buffer and a freshly filled
// color pool, and TearDown undoes all of it because these are shared by the whole process.
class DisplaySearchColors : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        TheSearchState() = SearchState{};
        ResetLexerRegistryForTests();
        ASSERT_EQ(LoadLexerText(kC, "test.qlx"), 0);
        buffer_->lexer = FindLexerByName("c", false);
        ASSERT_NE(buffer_->lexer, nullptr);
        ResetColorMaps();
        // The indexes must come out as 1 to 70 in order, so colors left allocated by an earlier
        // test would stop the setup here.
        for (int32_t i = 1; i <= 70; ++i) ASSERT_EQ(AllocColorIndex(), i);
        InstallDisplaySearchColors();
    }
    void TearDown() override {
        InstallSearchColors(nullptr);
        ReleaseSearchMemory();
        TheSearchState() = SearchState{};
        ReleaseColorPool();
        BeginLexing(nullptr, nullptr, false);
        ResetLexerRegistryForTests();
        TextViewTest::TearDown();
    }
    std::vector<int64_t> AllMatches(const std::string& pattern, const std::string& options) {
        GoLine(1);
        std::vector<int64_t> found;
        int rc = NewBufferSearch(window_, pattern, options);
        while (rc == 0 && found.size() < 100) {
            found.push_back(TheSearchState().match_offset);
            rc = RepeatBufferSearch(window_, "", 0);
        }
        EXPECT_EQ(rc, kErrStringNotFound);
        return found;
    }
};

TEST_F(DisplaySearchColors, KeywordsCommentsAndPlainText) {
    Load("int a; // int\nint /* int */ b;\nprint\n");
    ResetModifiedRange(buffer_);
    EXPECT_EQ(AllMatches("int", "CK"), (std::vector<int64_t>{0, 14}));
    EXPECT_EQ(AllMatches("int", "CC"), (std::vector<int64_t>{10, 21}));
    EXPECT_EQ(AllMatches("int", "CO"), (std::vector<int64_t>{33}));  // inside "print"
    // The search flags are cleared again afterwards.
    for (int32_t c = 1; c <= 70; ++c) EXPECT_EQ(GetColorSearchFlag(c), 0) << c;
}

}  // namespace

}  // namespace engine
