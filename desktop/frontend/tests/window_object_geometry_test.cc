/*
 * Checks scroll positions, frame extents, border sizes and text measuring of a window object
 * against a live frame window. The fixture installs an in-memory property store as the geometry
 * host and points one record at the frame. A test sets border style, twips or font in that store,
 * and the geometry functions read them back through the host. The host pointer is global, so it is
 * cleared before the store goes away.
 */
#include "desktop/frontend/windows/window_object_geometry.h"

#include <cstring>
#include <map>

#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/testing/null_object_geometry_host.h"
#include "engine/editing/window_record.h"
#include "frontend_fixture.h"

namespace desktop {

namespace {

winsys::MResult Plain(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    return DefaultWindowProc(h, m, a, b);
}

// Properties in a map, twips on request.
class MapProperties : public NullObjectGeometryHost {
  public:
    // A property that was never set reads as 0, because the map inserts a zero entry on first
    // access.
    int32_t GetIntProperty(WindowRecord*, int32_t n) override { return ints[n]; }
    void SetIntProperty(WindowRecord*, int32_t n, int32_t v) override { ints[n] = v; }
    bool UsesTwips(WindowRecord*) override { return twips; }
    // On false the key is left untouched; a test must switch font on to get one.
    bool ObjectFontKey(WindowRecord*, FontKey* key) override {
        if (!font) return false;
        *key = FontKey{};
        // The key was zeroed and the copy stops one byte short, so the face stays terminated.
        std::strncpy(key->face, "Courier", sizeof key->face - 1);
        key->size = 100;
        return true;
    }
    bool font = false;
    std::map<int32_t, int32_t> ints;
    bool twips = false;
};

int g_setpos = 0;
winsys::WindowProc g_bar_proc = nullptr;
// Counts position messages and passes every message on to the bar's own procedure, so the bar
// really moves.
winsys::MResult CountingBar(winsys::Hwnd h, uint32_t m, winsys::MParam a, winsys::MParam b) {
    if (m == winsys::SBM_SETPOS) ++g_setpos;
    return g_bar_proc(h, m, a, b);
}

class GeometryTest : public FrontendTest {
  protected:
    void SetUp() override {
        FrontendTest::SetUp();
        SetObjectGeometryHost(&props);
        ASSERT_TRUE(RegisterWindowClass("geo_client", Plain, g_window_words.object_offset + 8, 0));
        frame = CreateStdWindow(kCreateFrame, winsys::FCF_TITLEBAR | winsys::FCF_VERTSCROLL,
                                "geo_client", "t", winsys::WS_VISIBLE, 10, 10, 200, 150, 0, 0,
                                nullptr, nullptr);
        ASSERT_NE(frame, 0u);
        object.id = 7;
        object.frame_handle = frame;
        object.client_handle = winsys::WindowFromId(frame, winsys::FID_CLIENT);
        Drain();
    }
    void TearDown() override {
        SetObjectGeometryHost(nullptr);
        FrontendTest::TearDown();
    }
    MapProperties props;
    winsys::Hwnd frame = 0;
    WindowRecord object{};
};

TEST_F(GeometryTest, TheSamePositionSendsNothingToTheScrollBar) {
    const winsys::Hwnd bar = winsys::WindowFromId(frame, winsys::FID_VERTSCROLL);
    ASSERT_NE(bar, 0u);
    // The range of 0 to 100 covers positions 40 and 41 and is the maximum read back at the end.
    winsys::SendMsg(bar, winsys::SBM_SETSCROLLBAR, 0, winsys::MakeParam(0, 100));
    g_bar_proc = winsys::SubclassWindow(bar, CountingBar);
    g_setpos = 0;
    SetObjectScrollPos(&object, 40, 'V');
    EXPECT_EQ(g_setpos, 1);
    SetObjectScrollPos(&object, 40, 'V');
    EXPECT_EQ(g_setpos, 1);
    SetObjectScrollPos(&object, 41, 'V');
    EXPECT_EQ(g_setpos, 2);
    EXPECT_EQ(GetObjectScrollMax(&object, 'V'), 100);
}

TEST_F(GeometryTest, FrameExtentsAndBorderSizesByStyle) {
    const int32_t cxf = QuerySystemMetric(32), cyf = QuerySystemMetric(33);
    const int32_t cap = QuerySystemMetric(4);
    struct Case {
        int32_t style;
        int32_t ex, ey;  // frame extent
        int32_t bx, by;  // border-size difference
    };
    // For the four named styles, extent and difference add up to the sizeable frame's extent. With
    // cxf 4 and metric 5 at 1, a single border has x extent 2 and difference 6, together 2 * 4.
    // Style 9 matches none of them and gives zero for both.
    const Case cases[] = {
        {kBorderNone, 0, 0, 2 * cxf, 2 * cyf + cap},
        {kBorderSingle, 2 * QuerySystemMetric(5), QuerySystemMetric(6) + cap,
         2 * cxf - 2 * QuerySystemMetric(5), 2 * cyf - QuerySystemMetric(6)},
        {kBorderSizeable, 2 * cxf, 2 * cyf + cap, 0, 0},
        {kBorderDouble, 2 * QuerySystemMetric(7), 2 * QuerySystemMetric(8) + cap,
         2 * cxf - 2 * QuerySystemMetric(7), 2 * cyf - 2 * QuerySystemMetric(8)},
        {9, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        props.ints[kPropBorderStyle] = c.style;
        // Starting at -1 proves that a zero extent was really written.
        int32_t x = -1, y = -1;
        GetObjectFrameExtent(&object, &x, &y);
        EXPECT_EQ(x, c.ex) << c.style;
        EXPECT_EQ(y, c.ey) << c.style;
        GetObjectBorderSize(&object, &x, &y);
        EXPECT_EQ(x, c.bx) << c.style;
        EXPECT_EQ(y, c.by) << c.style;
    }
    // In twips mode the answers are twips.
    props.twips = true;
    // This style has a difference on both axes, so the scaling shows: cxf 4 at 15 twips per pixel
    // gives x 120.
    props.ints[kPropBorderStyle] = kBorderNone;
    int32_t x = 0, y = 0;
    GetObjectBorderSize(&object, &x, &y);
    EXPECT_EQ(x, 2 * cxf * g_screen_metrics.twipsPerPixelX);
    EXPECT_EQ(y, (2 * cyf + cap) * g_screen_metrics.twipsPerPixelY);
}

TEST_F(GeometryTest, WithoutAFontMeasuringGivesZeroAndTheLineHeightFallsBack) {
    EXPECT_EQ(MeasureObjectText(&object, "abc", 'P'), 0);
    EXPECT_EQ(MeasureObjectText(&object, "abc", 'I'), 0);
    EXPECT_GT(MeasureObjectText(&object, "abc", 'C'), 0);  // the space's own font
    // Order matters here: 'C' gives a width before this call and zero after it.
    EXPECT_EQ(MeasureObjectText(&object, "", 'T'), 0);
    EXPECT_EQ(MeasureObjectText(&object, "abc", 'C'), 0);  // released
    EXPECT_EQ(GetObjectLineHeight(&object), 12);
}

TEST_F(GeometryTest, MeasuringInTheObjectsFontAndUnits) {
    props.font = true;
    // Measured before twips is switched on, as the reference for both units: with 30 pixels at 15
    // twips per pixel, 'M' gives 450 and 'C' still 30.
    const int32_t pixels = MeasureObjectText(&object, "abcd", 'P');
    ASSERT_GT(pixels, 0);
    props.twips = true;
    EXPECT_EQ(MeasureObjectText(&object, "abcd", 'M'), pixels * g_screen_metrics.twipsPerPixelX);
    EXPECT_EQ(MeasureObjectText(&object, "", 'I'), 0);
    EXPECT_EQ(MeasureObjectText(&object, "abcd", 'C'), pixels) << "kept spaces answer pixels";
    MeasureObjectText(&object, "", 'T');
    EXPECT_GT(GetObjectLineHeight(&object), 0);
    ResetFontTable();
}

}  // namespace

}  // namespace desktop
