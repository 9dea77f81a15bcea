// The font table, the translations and the matching passes over a fixed font list.
#include <algorithm>
#include <cstring>

#include "frontend_fixture.h"
#include <memory>
#include <string>
#include <vector>

#include "common/error_codes.h"

#include "desktop/frontend/fonts/font_chooser.h"
#include "desktop/frontend/fonts/font_matching.h"
#include "desktop/frontend/fonts/font_services.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "winsys/testing/message_loop_testing.h"

namespace desktop {

namespace {

// Checks the font layer against a hand-made screen list, so that results do not depend on the
// machine's fonts. The fixture loads that list and empties the font table and the translations
// around each test. A test then goes in either with a FontKey through FindOrAddFont, which yields
// an index to read attributes by, or with a LogFontRecord straight into MatchLogicalFont. The
// match numbers in the list show which entry won, even between two sizes of one face. Some tests
// add entries, or mark the list dirty to have it rebuilt, and the dialog test feeds ChooseFont
// injected keys.
FontListEntry Raster(const char* face, int32_t points, int32_t match, bool fixed,
                     uint16_t res = 96) {
    FontListEntry e;
    e.face = face;
    e.pointSize = points;
    e.match = match;
    // Points come in tenths, so pixels are points * res / 720, cut to a whole number: 80 at 96
    // gives 10 high and 5 wide, 140 at 120 gives 23 high and 11 wide. The cell-size test relies on
    // the first pair.
    e.maxBaselineExt = points * res / 720;
    e.avgWidth = e.maxBaselineExt / 2;
    e.xRes = e.yRes = res;
    e.type = fixed ? 1 : 0;
    return e;
}

// Sets no size or match number, because an outline face is scaled to the request; matching has to
// work out the height itself.
FontListEntry Outline(const char* face) {
    FontListEntry e;
    e.face = face;
    e.outline = 1;
    return e;
}

class FontsTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        ResetFontTable();
        ResetFontTranslations();
        // A fixed list: what matching sees, whatever this machine has.
        g_font_lists.screen = {
            Raster("System Proportional", 100, 1, false),
            Raster("System Monospaced", 100, 2, true),
            Raster("Helv", 80, 11, false),
            Raster("Helv", 100, 12, false),
            Raster("Courier", 100, 13, true),
            Raster("Tms Rmn", 120, 14, false),
            Raster("Tms Rmn", 140, 15, false, 120),
            Outline("DejaVu Sans"),
        };
        // Built and not dirty together keep EnumPSFonts from replacing the fixed list with the
        // screen's own. A test that wants the real list sets dirty again.
        g_font_lists.screenBuilt = true;
        g_font_lists.dirty = false;
    }
    void TearDown() override {
        ResetFontTable();
        ResetFontTranslations();
        g_font_lists = {};
        FrontendTest::TearDown();
    }
    // The size here is in whole points, unlike the tenths that Match and the list use: Key("Helv",
    // 10) ends at the entry of 100 tenths, match 12.
    static FontKey Key(const char* face, int32_t size, uint32_t style = 0, uint32_t charSet = 0) {
        FontKey k;
        std::strncpy(k.face, face, sizeof k.face - 1);
        k.size = size;
        k.style = style;
        k.charSet = charSet;
        return k;
    }
    // Goes past the font table and its translations, so a result depends on the list alone. The
    // check inside is an EXPECT because gtest's ASSERT macros need a function that returns void.
    winsys::FontAttrs Match(const char* face, int32_t tenths, bool outline = false) {
        LogFontRecord r;
        InitLogFont(&r, face, tenths, 400, 0, 0, 0, 0, 0, 1, outline ? kOutlinePrecision : 0, 0, 0);
        winsys::FontAttrs a;
        EXPECT_EQ(MatchLogicalFont(&a, &r, false), 1) << face;
        return a;
    }
};

TEST_F(FontsTest, TheSameKeyGivesTheSameIndex) {
    int32_t a = FindOrAddFont(Key("Helv", 10));
    int32_t b = FindOrAddFont(Key("Helv", 10));
    int32_t c = FindOrAddFont(Key("Helv", 10, 0, 1));
    int32_t d = FindOrAddFont(Key("Helv", 10, kFontStyleBold));
    EXPECT_GE(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_NE(c, a) << "another character set is another entry";
    EXPECT_NE(d, a);
    EXPECT_EQ(FindOrAddFont(Key("Helv", 10)), a);  // past the last hit, by search
    // Three entries, indexes 0 to 2, and nothing past them.
    EXPECT_EQ(std::max({a, c, d}), 2);
    // The highest index in use is 2, so 3 is the first one past the end and must give null, as
    // must a negative index.
    EXPECT_EQ(GetFontAttrs(3), nullptr);
    ASSERT_NE(GetFontAttrs(d), nullptr);
    EXPECT_TRUE(GetFontAttrs(d)->selection & winsys::FATTR_SEL_BOLD);
    const winsys::FontAttrs* first = GetFontAttrs(a);
    // The copy goes to storage of its own, so the attributes behind first must still read match 12
    // after this call.
    const winsys::FontAttrs* second = GetFontAttrsCopy(d);
    EXPECT_EQ(first->match, 12);
    EXPECT_NE(first, second) << "two results held at once";
    EXPECT_EQ(GetFontAttrs(-1), nullptr);
    EXPECT_EQ(GetFontAttrs(99), nullptr);
}

TEST_F(FontsTest, MatchingPassesAndFallbacks) {
    struct Case {
        const char* face;
        int32_t tenths;
        const char* face2;  // the face matched
        // Needed besides the face where one face has several entries: the two Tms Rmn rows differ
        // only in 14 and 15.
        int32_t match;
    };
    const Case cases[] = {
        {"helv", 80, "Helv", 11},                     // any case, exact size
        {"Tms Rmn", 120, "Tms Rmn", 14},              // the screen's resolution
        {"Tms Rmn", 140, "Tms Rmn", 15},              // second pass: another resolution
        {"Tms Rmn", 80, "Helv", 11},                  // a proportional face lacking the size
        {"Missing", 100, "Courier", 13},              // a missing face: Courier ...
        {"Missing", 90, "System Monospaced", 2},      // ... then System Monospaced at 10 points
        {"Tms Rmn", 90, "System Proportional", 1},    // ... nor Helv: System Proportional
        {"System", 90, "System Proportional", 1},     // a system name, then its own size chain
    };
    for (const Case& c : cases) {
        // Tracing Tms Rmn at 90: its entries are 120 and 140, Helv has 80, 100 and no 90 either,
        // so the chain ends at System Proportional. At 80 it stops one step earlier, at Helv.
        winsys::FontAttrs a = Match(c.face, c.tenths);
        EXPECT_EQ(a.face, c.face2) << c.face << " " << c.tenths;
        if (c.match) EXPECT_EQ(a.match, c.match) << c.face << " " << c.tenths;
    }
    // Outline requests take the first outline face of the name, sized from the points.
    winsys::FontAttrs o = Match("dejavu sans", 120, true);
    EXPECT_TRUE(o.outline);
    EXPECT_EQ(o.face, "DejaVu Sans");
    EXPECT_EQ(o.height, 16);  // 12 points at 96 pixels per inch
    // The winner's code page comes along.
    EXPECT_EQ(Match("helv", 80).codePage, winsys::kCodePageText);
    // SetUp puts DejaVu Sans last, so back() is the outline entry. A test that appends entries
    // first would change the wrong one here.
    g_font_lists.screen.back().codePage = winsys::kCodePageSymbol;
    EXPECT_EQ(Match("DejaVu Sans", 120, true).codePage, winsys::kCodePageSymbol);
}

TEST_F(FontsTest, TranslationsAndSystemNames) {
    // The arguments are kind, old face and size, new face and size. An old size of 0 stands for
    // any size, and a new size of 0 acts differently in an exact row and in an any-size row, as
    // the two calls below show.
    AddFontTranslation(0, "Courier", 100, "Tms Rmn", 0);
    AddFontTranslation(0, "Helv", 0, "Tms Rmn", 0);
    AddFontTranslation(0, "MS Sans Serif", 0, "Tms Rmn", 140);
    // Lower case on purpose: the row says "Courier", so the lookup has to ignore case.
    char face[kFaceNameBytes] = "courier";
    int32_t size = 100;
    TranslateFontBySubstitution(0, face, &size);
    EXPECT_STREQ(face, "Tms Rmn");
    EXPECT_EQ(size, 0) << "an exact row sets its size, 0 included";
    std::strcpy(face, "Helv");
    size = 80;
    TranslateFontBySubstitution(0, face, &size);
    EXPECT_STREQ(face, "Tms Rmn");
    EXPECT_EQ(size, 80) << "a row for any size with no size keeps it";
    std::strcpy(face, "MS Sans Serif");
    size = 80;
    // The row for MS Sans Serif would give Tms Rmn at 140. Getting System Proportional at the
    // default size instead shows that system names are settled before the substitution rows.
    TranslateFontName(0, nullptr, face, &size, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ(face, "System Proportional");
    EXPECT_EQ(size, g_screen_metrics.defaultPointSize) << "the tables are not consulted";
    std::strcpy(face, "fixed-ansi");
    EXPECT_TRUE(TranslateFontFaceName(face));
    EXPECT_STREQ(face, "System Monospaced");
    // Kind 2 applies to printer fonts shown on the screen only.
    AddFontTranslation(2, "Helv", 0, "Courier", 0);
    // The any-size row turns Helv into Tms Rmn and keeps 10 points. The list has no Tms Rmn of 100
    // tenths, so matching falls back to Helv, and the result looks untranslated although a row
    // applied.
    int32_t screen = FindOrAddFont(Key("Helv", 10));
    int32_t printer = FindOrAddFont(Key("Helv", 10, kFontStylePrinter));
    EXPECT_EQ(GetFontAttrs(screen)->face, "Helv") << "kind 0 maps Helv to Tms Rmn 10, missing";
    EXPECT_EQ(GetFontAttrs(printer)->face, "Courier");
}

TEST_F(FontsTest, LogicalFontSizesAndStyles) {
    LogFontRecord r;
    InitLogFont(&r, "Helv", 125, 700, 2 | 4 | 8, 2, 1, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(r.pointSize, 125) << "tenths of a point are kept";
    EXPECT_EQ(r.height, 0);
    EXPECT_EQ(r.italic + r.strikeOut + r.underline, 3);
    // The arguments 2 and 1 are packed as (2 << 4) | 1 = 0x21.
    EXPECT_EQ(r.pitchAndFamily, 0x21);
    // The top bit marks the size as a character cell rather than points: the low 16 bits are the
    // height and the bits from 16 up the width. Here 0x8007000F gives 15 and 7, and the point size
    // stays 0.
    InitLogFont(&r, "Helv", int32_t(0x80000000u | (7u << 16) | 15u), 400, 0, 0, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_EQ(r.height, 15);
    EXPECT_EQ(r.width, 7);
    EXPECT_EQ(r.pointSize, 0);
    winsys::FontAttrs a;
    a.face = "Helv";
    a.selection = winsys::FATTR_SEL_BOLD | winsys::FATTR_SEL_UNDERSCORE;
    // The record still holds weight 400 from the call above, so 700 must come from the bold
    // selection bit.
    FontAttrsToLogFont(a, &r, 100);
    EXPECT_EQ(r.weight, 700);
    EXPECT_EQ(r.underline, 1);
    EXPECT_EQ(r.italic, 0);
    // A cell-size request matches by height and width.
    LogFontRecord cell;
    InitLogFont(&cell, "Helv", int32_t(0x80000000u | (5u << 16) | 10u), 400, 0, 0, 0, 0, 0, 1, 0,
                0, 0);
    winsys::FontAttrs m;
    ASSERT_EQ(MatchLogicalFont(&m, &cell, false), 1);
    EXPECT_EQ(m.match, 11);  // Helv 8 points: 10 pixels high, 5 wide in this list
}

// Without the fixed list: the screen's own list holds the built-in faces.
TEST_F(FontsTest, TheScreenListHoldsTheBuiltInFaces) {
    // Drops the fixed list: the next EnumPSFonts call builds a new one. The null argument asks for
    // the screen's fonts.
    g_font_lists.dirty = true;
    const FontList* list = EnumPSFonts(nullptr);
    ASSERT_NE(list, nullptr);
    int builtins = 0;
    for (const FontListEntry& e : *list)
        if (!e.outline && (e.face == "System Monospaced" || e.face == "Courier")) ++builtins;
    EXPECT_EQ(builtins, 2);
    // Compares addresses, not contents: a second call without a dirty mark hands back the same
    // list object.
    EXPECT_EQ(EnumPSFonts(nullptr), list) << "kept until the table is dirty";
    winsys::FontAttrs a;
    LogFontRecord r;
    InitLogFont(&r, "No Such Face At All", 100, 400, 0, 0, 0, 0, 0, 1, 0, 0, 0);
    ASSERT_EQ(MatchLogicalFont(&a, &r, false), 1);
    EXPECT_EQ(a.face, "Courier");
}

// The context must point to a vector of strings. Each text is copied into it, so the results do
// not depend on the lstr after the callback returns.
void Collect(const lstr* text, void* context) {
    static_cast<std::vector<std::string>*>(context)->emplace_back(text->view());
}

TEST_F(FontsTest, FontNamesSizesAndTypes) {
    FontListEntry cell = Raster("Fixedsys", 120, 20, true);
    cell.avgWidth = 8;
    cell.maxBaselineExt = 16;
    FontListEntry mono = Outline("Mono Outline");
    mono.type = 1;
    g_font_lists.screen.push_back(cell);
    g_font_lists.screen.push_back(mono);
    std::vector<std::string> got;
    // No entry of this name is in the list, yet one size comes back, and the lower-case spelling
    // does no harm.
    EnumFontNames(0, "ms sans serif", Collect, &got);
    EXPECT_EQ(got, (std::vector<std::string>{" 8"}));
    got.clear();
    EnumFontNames(8, "Fixedsys", Collect, &got);
    EXPECT_EQ(got, (std::vector<std::string>{"  8 x 16"}));
    got.clear();
    EnumFontNames(0, "Helv", Collect, &got);
    // Sizes are listed in whole points after a space, so 80 and 100 tenths become " 8" and " 10".
    EXPECT_EQ(got, (std::vector<std::string>{" 8", " 10"}));
    got.clear();
    EnumFontNames(0, "DejaVu Sans", Collect, &got);
    EXPECT_TRUE(got.empty()) << "an outline face has no sizes to list";
    got.clear();
    // Without a face, names are listed instead of sizes, and this mode keeps to fixed-pitch faces:
    // Helv, Tms Rmn, System Proportional and DejaVu Sans are left out. The rest follow list order
    // after the OEM name.
    EnumFontNames(1 | 4, nullptr, Collect, &got);
    EXPECT_EQ(got, (std::vector<std::string>{" OEM Fixed Font", " System Monospaced", " Courier",
                                             " Fixedsys", " Mono Outline"}));
    // The flags add up: 0x100 for an outline face, 8 for fixed pitch, 1 for a raster face. Fixed
    // outline is 0x108, raster Courier 9, raster Helv 1, and an unknown face 0.
    EXPECT_EQ(FontTypeFlags("Mono Outline", 0), 0x108u);
    EXPECT_EQ(FontTypeFlags("Courier", 0), 9u);
    EXPECT_EQ(FontTypeFlags("Helv", 0), 1u);
    EXPECT_EQ(FontTypeFlags("Missing", 0), 0u);
    EXPECT_EQ(FontTypeFlags("dejavu sans", 0) & 0x100, 0x100u);  // the face without regard to case
    EXPECT_EQ(FontTypeFlags("Fixed-OEM", 1) & 0x100, 0u);  // System Monospaced: raster
}

// The font presentation parameter: "points.face", parsed and printed back.
TEST_F(FontsTest, FontPresParamsParseAndPrintBack) {
    winsys::Hwnd w = winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", 0, 0, 0, 10,
                                          10, 0, winsys::HWND_TOP, 0, nullptr);
    char face[32];
    // Starts third at 7 so that the 0 expected below shows the call wrote it.
    int32_t size = 0, third = 7;
    EXPECT_EQ(QueryFontPresParam(w, face, &size, &third), 0);
    const char text[] = "10.Helv";
    winsys::SetPresParam(w, winsys::PP_FONTNAMESIZE, text, sizeof text);
    ASSERT_EQ(QueryFontPresParam(w, face, &size, &third), 1);
    EXPECT_STREQ(face, "Helv");
    EXPECT_EQ(size, 100);
    EXPECT_EQ(third, 0);
    // The text form holds whole points, so 125 tenths are written as "12." and read back as 120.
    // The half point is lost on the round trip.
    SetFontPresParam(w, "Tms Rmn", 125);
    char back[32] = {};
    winsys::QueryPresParam(w, winsys::PP_FONTNAMESIZE, back, sizeof back);
    EXPECT_STREQ(back, "12.Tms Rmn");
    QueryFontPresParam(w, face, &size, &third);
    EXPECT_STREQ(face, "Tms Rmn");
    EXPECT_EQ(size, 120);
}

// The font dialog answered by a script through the idle hook.
TEST_F(FontsTest, ChooseFontAnsweredByAScript) {
    auto answer = [](std::vector<std::pair<uint16_t, uint16_t>> keys) {
        // The hook's lambda is not mutable and may be copied, so the position lives behind a
        // shared pointer and all copies advance together.
        auto next = std::make_shared<size_t>(0);
        winsys::SetIdleHook([keys, next] {
            // One key goes in per idle call, when the dialog has handled the previous ones. False
            // tells the loop that nothing more was queued.
            if (*next >= keys.size()) return false;
            if (*next + 1 == keys.size())  // the dialog as the user sees it before the last key
                winsys::DumpDesktopPng(::testing::TempDir() + "font_dialog.png");
            winsys::KeyEvent k;
            k.virtualKey = keys[*next].first;
            k.character = keys[*next].second;
            ++*next;
            winsys::InjectKey(k);
            return true;
        });
    };
    // ChooseFont below starts at Helv 12 points, a size the fixed list lacks.
    g_font_lists.screen.push_back(Raster("Helv", 120, 16, false));
    LstrBuf<31> face;
    face.assign("Helv");
    int32_t size = 12;
    uint32_t style = kFontStyleBold, charSet = 0;
    answer({{winsys::VK_ENTER, 0}});
    ASSERT_EQ(ChooseFont(0, face.get(), 31, &size, &style, &charSet, 0x0000FF), 0);
    EXPECT_EQ(face.view(), "Helv");
    EXPECT_EQ(size, 120) << "points in, tenths out";
    EXPECT_EQ(style, kFontStyleBold);
    EXPECT_EQ(charSet, 1u);
    // Another face (the one after Helv in the list) and a typed size of 14.5 points.
    answer({{winsys::VK_DOWN, 0}, {0, '1'}, {0, '4'}, {0, '.'}, {0, '5'}, {winsys::VK_ENTER, 0}});
    size = 12;
    // Typing "14.5" gives 145 tenths, a size no raster entry has, so the size field is not bound
    // to the list. The first argument 2 puts the printer bit into style; the 0 in the next call
    // takes it out again.
    ASSERT_EQ(ChooseFont(2, face.get(), 31, &size, &style, &charSet, 0), 0);
    EXPECT_EQ(face.view(), "Courier");
    EXPECT_EQ(size, 145);
    EXPECT_EQ(style, kFontStyleBold | kFontStylePrinter);
    // Cancelled: nothing changes but the printer bit.
    answer({{winsys::VK_ESC, 0}});
    size = 9;
    EXPECT_EQ(ChooseFont(0, face.get(), 31, &size, &style, &charSet, 0), kErrSystemCallFailed);
    EXPECT_EQ(face.view(), "Courier");
    EXPECT_EQ(size, 9);
    EXPECT_EQ(style, kFontStyleBold);
    // A used-up script stays installed and just returns false, so the hook is taken out by hand.
    winsys::SetIdleHook(nullptr);
}

// A repeated selection of the same id in the same state makes no call; another space or none
// in between does.
TEST_F(FontsTest, CachedCharSetSelection) {
    winsys::Hwnd w =
        winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", winsys::WS_VISIBLE, 0, 0,
                             40, 40, 0, winsys::HWND_TOP, 0, nullptr);
    PaintContext c;
    ASSERT_TRUE(GetWindowPS(&c, w));
    winsys::FontAttrs mono;
    mono.face = "System Monospaced";
    winsys::CreateLogFont(c.state->ps, 3, mono);
    // Empties the cache first, so the following selection is sure to reach the presentation space.
    SetCharSetCached(nullptr, 0);
    SetCharSetCached(&c, 3);
    EXPECT_EQ(winsys::QueryCharSet(c.state->ps), 3);
    // Changes the real selection without telling the cache. If the next cached call did reach the
    // system, the query would give 3 instead of 0.
    winsys::SetCharSet(c.state->ps, 0);  // behind the cache's back
    SetCharSetCached(&c, 3);
    EXPECT_EQ(winsys::QueryCharSet(c.state->ps), 0) << "the same state and id: no call";
    SetCharSetCached(nullptr, 0);
    SetCharSetCached(&c, 3);
    EXPECT_EQ(winsys::QueryCharSet(c.state->ps), 3);
    // The cache remembers the state it last selected into, so it is emptied before that state is
    // given back.
    SetCharSetCached(nullptr, 0);
    ReleasePS(&c);
}

}  // namespace

}  // namespace desktop
