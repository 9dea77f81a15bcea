// Characters beyond ISO-8859-1: UTF-8 text draws each sequence as one character at its first
// byte; the built-in faces borrow CJK and emoji glyphs from fallback fonts; a character no font
// has is a box, never nothing.
#include <string>

#include "winsys/base/surface.h"
#include "winsys/core/font.h"
#include "winsys/testing/png_io.h"
#include "winsys/testing/pres_space_testing.h"
#include "winsys_fixture.h"

namespace {

using namespace winsys;

class CharGlyphs : public WinsysTest {
  protected:
    void SetUp() override {
        WinsysTest::SetUp();
        hps = CreateMemoryPS(kWidth, kHeight);
        bitmap = CreateBitmap(kWidth, kHeight, nullptr);
        SetBitmap(hps, bitmap);
        SetRgbMode(hps, true);
        FontAttrs attrs;
        attrs.face = std::string(kSystemMonospaced);
        attrs.match = kMatchSystemMonospaced;
        CreateLogFont(hps, 1, attrs);
        SetCharSet(hps, 1);
        SetColor(hps, 0x000000);
        FillRect(hps, {0, 0, kWidth, kHeight}, 0xFFFFFF);
    }
    void TearDown() override {
        SetBitmap(hps, 0);
        DeleteBitmap(bitmap);
        DestroyPS(hps);
        WinsysTest::TearDown();
    }
    // Dark pixels between x = left and right (exclusive), over the whole height.
    int32_t InkIn(int32_t left, int32_t right) const {
        const Surface& s = *BitmapSurface(bitmap);
        int32_t ink = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = left; x < right; ++x)
                if ((s.Row(y)[x] & 0xFFFFFF) != 0xFFFFFF) ++ink;
        return ink;
    }
    // Draws at x with the current position following the advances; where it ends.
    int32_t Draw(int32_t x, const std::string& text, uint32_t options) {
        CharStringPosAt(hps, {x, 6}, nullptr, options, text, nullptr);
        return QueryCurrentPosition(hps).x;
    }

    static constexpr int32_t kWidth = 200, kHeight = 20;
    Hps hps = 0;
    Hbitmap bitmap = 0;
};

TEST_F(CharGlyphs, Utf8SequencesAreOneCharacterAndStrayBytesStayLatin1) {
    // é as UTF-8 is one 8-pixel cell; the same bytes drawn as single bytes are two Latin-1
    // glyphs.
    EXPECT_EQ(Draw(0, "\xC3\xA9", 0), 8);
    EXPECT_EQ(Draw(0, "\xC3\xA9", CHS_BYTES), 16);
    // A combining acute takes no width: it marks the e before it.
    EXPECT_EQ(QueryCharWidth(hps, U'\u0301'), 0);
    EXPECT_EQ(Draw(0, "e\xCC\x81", 0), 8);
    // A byte of no valid sequence inside UTF-8 text is its ISO-8859-1 glyph.
    EXPECT_EQ(Draw(0, "a\xE9z", 0), 24);
    // 中 comes from a fallback font, about two cells wide, and is drawn.
    const int32_t zhong = QueryCharWidth(hps, U'\u4E2D');
    EXPECT_GE(zhong, 12);
    const int32_t end = Draw(40, "\xE4\xB8\xAD", 0);
    EXPECT_EQ(end, 40 + zhong);
    EXPECT_GT(InkIn(40, end), 20);
    // An emoji too.
    const int32_t smile = Draw(80, "\xF0\x9F\x98\x80", 0);
    EXPECT_GT(InkIn(80, smile), 20);
    // A character no font has (a private-use one of plane 16) is a visible box.
    const int32_t box = Draw(120, "\xF4\x8F\xBF\xBD", 0);
    EXPECT_EQ(box - 120, QueryCharWidth(hps, char32_t(0x10FFFD)));
    EXPECT_GT(InkIn(120, box), 10);
    // Given increments space the bytes: a sequence's other bytes move by theirs (0 here).
    const int32_t increments[] = {16, 0, 0, 8};
    CharStringPosAt(hps, {160, 6}, nullptr, CHS_VECTOR, "\xE4\xB8\xADx", increments);
    EXPECT_EQ(QueryCurrentPosition(hps).x, 184);
    EXPECT_GT(InkIn(176, 184), 0);  // the x after the two cells
    EXPECT_TRUE(WritePng(::testing::TempDir() + "char_glyphs.png", *BitmapSurface(bitmap)));
}

}  // namespace
