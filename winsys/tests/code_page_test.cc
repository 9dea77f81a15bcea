// Code pages decide whether a face counts as an exact match: text faces take every code page
// but the symbol one, and the face's own (0).
#include "winsys/core/font.h"
#include "winsys_fixture.h"

namespace {

using namespace winsys;

TEST_F(WinsysTest, ATextFaceMatchesExactlyInEveryCodePageButTheSymbolOne) {
    Hps ps = GetScreenPS();
    struct Case {
        uint16_t codePage;
        int32_t want;
    };
    for (const Case& c : {Case{kCodePageFaceOwn, FONT_MATCH}, Case{kCodePageText, FONT_MATCH},
                          Case{437, FONT_MATCH}, Case{kCodePageSymbol, FONT_DEFAULT}}) {
        FontAttrs a;
        a.face = "System Monospaced";
        a.codePage = c.codePage;
        EXPECT_EQ(CreateLogFont(ps, 5, a), c.want) << c.codePage;
        // The face is bound either way: its glyphs draw whatever the code page.
        ASSERT_TRUE(SetCharSet(ps, 5));
        FontMetrics m;
        ASSERT_TRUE(QueryFontMetrics(ps, &m));
        EXPECT_EQ(m.match, kMatchSystemMonospaced);
        EXPECT_EQ(m.codePage, kCodePageText);
    }
    EXPECT_EQ(CreateLogFont(ps, 255, FontAttrs{}), FONT_ERROR);
    ReleasePS(ps);
}

}  // namespace
