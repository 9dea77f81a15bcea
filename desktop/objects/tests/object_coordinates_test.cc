// Where objects lie: twips and pixels, the scale mode and coordinate parent of each kind of
// object, rectangles on the screen, and sizes and places written back after the window system
// moved or sized an object's window.
#include "desktop/objects/windows/object_coordinates.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/tests/property_fixture.h"
#include "engine/editing/record_tables.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/testing/null_command_environment.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/manual_clock.h"

namespace desktop {

namespace {

constexpr int32_t kTwips = kScaleModeTwips;

class ObjectCoordinates : public PropertyTest {
  protected:
    // Records the events looked up; nothing is bound.
    struct Events : NullCommandEnvironment {
        // The lookup of a handler stands for raising the event: each one is noted, and the zero
        // binding says that there is no code to run.
        int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                                 int32_t* object) override {
            raised.push_back({window, code});
            *binding = 0;
            *object = window;
            return 0;
        }
        std::vector<std::pair<int32_t, int32_t>> raised;
    };

    void SetUp() override {
        PropertyTest::SetUp();
        winsys::InitOptions o;
        o.width = 320;
        o.height = 240;
        o.clock = &clock_;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        // With 15 twips to a pixel the expected values can be worked out by hand: 150 twips are 10
        // pixels and 60 pixels are 900 twips.
        g_screen_metrics.twipsPerPixelX = 15;
        g_screen_metrics.twipsPerPixelY = 15;
        // Puts the recorder in place of the interpreter's commands, so events looked up by the
        // move and size handlers end up in events_.raised.
        in.commands = &events_;
    }
    void TearDown() override {
        for (WindowRecord* w : made_) FreeWindowRecord(w);
        // The metrics are global, so they return to their defaults and the 15 does not reach other
        // tests.
        g_screen_metrics = ScreenMetricsRecord{};
        winsys::Terminate();
        PropertyTest::TearDown();
    }

    WindowRecord* Make(int32_t type, WindowRecord* parent = nullptr) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w);
        SetObjectType(w, w->property_words, type);
        // The object is a sibling ring of its own. Only the first child made is linked from its
        // parent; later ones just point to the parent, so walking the children of a parent would
        // not find them.
        w->sibling_next = w->sibling_prev = w;
        w->parent = parent;
        if (parent != nullptr && parent->first_child == nullptr) parent->first_child = w;
        return w;
    }
    // A window of its own at (x, top) in screen pixels, as the object's frame and client.
    winsys::Hwnd GiveWindow(WindowRecord* w, int32_t x, int32_t top, int32_t cx, int32_t cy) {
        // Created as a single pixel at the origin. SetWindowRectInParent then gives it its real
        // place and size, with the vertical place counted from the top.
        const winsys::Hwnd h =
            winsys::CreateWindow(winsys::kDesktop, winsys::kStaticClass, "", winsys::WS_VISIBLE, 0,
                                 0, 1, 1, 0, winsys::HWND_TOP, 1, nullptr);
        EXPECT_NE(h, 0u);
        EXPECT_TRUE(SetWindowRectInParent(h, x, top, cx, cy, 0));
        w->frame_handle = w->client_handle = h;
        return h;
    }
    void SetProp(WindowRecord* w, int32_t property, int32_t value) {
        // Properties are stored unsigned. The cast here and the one in Prop keep a negative value
        // intact both ways.
        SetPropertyField(w->property_words, property, uint32_t(value));
    }
    int32_t Prop(const WindowRecord* w, int32_t property) {
        return int32_t(GetPropertyField(w->property_words, property));
    }

    winsys::ManualClock clock_;
    Events events_;
    std::vector<WindowRecord*> made_;
};

TEST_F(ObjectCoordinates, TwipsRoundToTheNearestPixelAndOtherModesPassThrough) {
    struct Case {
        // Positive values turn at half a pixel: 22 twips give 1 and 23 give 2. Negative ones do
        // not mirror this, since -23 still gives -1, while -30 is exactly -2.
        int32_t twips, pixels;
    } cases[] = {{0, 0}, {7, 0}, {8, 1}, {15, 1}, {22, 1}, {23, 2}, {-22, -1}, {-23, -1},
                 {-30, -2}, {1500, 100}};
    for (const Case& c : cases) {
        EXPECT_EQ(TwipsToPixelsX(kTwips, c.twips), c.pixels) << c.twips;
        EXPECT_EQ(TwipsToPixelsY(kTwips, c.twips), c.pixels) << c.twips;
    }
    // Only the twips mode converts. In any other mode listed here, pixels among them, 23 stays 23
    // in both directions.
    for (int32_t mode : {0, 2, kScaleModePixels, 15}) {
        EXPECT_EQ(TwipsToPixelsX(mode, 23), 23);
        EXPECT_EQ(PixelsToTwipsY(mode, 23), 23);
    }
    int32_t x = 3, y = -4;
    // 3 × 15 is 45 and -4 × 15 is -60.
    PixelsToTwips(kTwips, &x, &y);
    EXPECT_EQ(std::pair(x, y), std::pair(45, -60));
    // A null pointer leaves that axis out: 45 goes back to 3 and y keeps its -60.
    TwipsToPixels(kTwips, &x, nullptr);
    EXPECT_EQ(std::pair(x, y), std::pair(3, -60));
    TopDownPoint points[2] = {{23, 22}, {-23, 150}};
    // The pair is converted in place, one axis after the other: (23, 22) becomes (2, 1) and (-23,
    // 150) becomes (-1, 10).
    for (TopDownPoint& p : points) TwipsToPixels(kTwips, &p.x, &p.y);
    EXPECT_EQ(std::pair(points[0].x, points[0].y), std::pair(2, 1));
    EXPECT_EQ(std::pair(points[1].x, points[1].y), std::pair(-1, 10));
    // A product beyond 32 bits saturates.
    EXPECT_EQ(PixelsToTwipsX(kTwips, std::numeric_limits<int32_t>::max() / 2),
              std::numeric_limits<int32_t>::max());
}

TEST_F(ObjectCoordinates, EachKindOfObjectHasItsScaleModeAndCoordinateParent) {
    WindowRecord* mdi_frame = Make(kTypeMdiEditor);
    // The MDI frame object is global, so the earlier one is kept and put back at the end of the
    // test.
    WindowRecord* saved_frame = MdiFrameObject();
    SetMdiFrameObject(mdi_frame);
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* frame = Make(kTypeFrame, form);
    // Differs from the mode of the form around it, which shows that the check box below takes its
    // mode from the nearest parent.
    SetProp(frame, kPropScaleMode, kScaleModePixels);
    WindowRecord* inside = Make(kTypeCheckBox, frame);
    WindowRecord* on_form = Make(kTypeCommandButton, form);
    WindowRecord* editor = Make(kTypeMdiEditor, mdi_frame);
    WindowRecord* embedded = Make(kTypeForm);
    embedded->embedded_slot = 2;
    // An embedded form has no parent here; its coordinate parent is found through the owner id.
    embedded->owner_id = editor->id;
    WindowRecord* host_owned = Make(kTypeForm);
    host_owned->object_flags = kObjectFlagHostOwned;
    WindowRecord* hidden = Make(kTypeForm);
    // A hidden form has no parent either, yet it is measured in pixels within the MDI frame.
    hidden->window_flags = kWindowHidden;
    WindowRecord* fixed = Make(kTypeFixedEngine);
    WindowRecord* editor_control = Make(kTypeEditorControl);
    struct Case {
        const char* what;
        WindowRecord* object;
        int32_t mode, parent;
    } cases[] = {
        {"form", form, kTwips, 0},
        {"in a frame: the frame's mode", inside, kScaleModePixels, frame->id},
        {"on a form", on_form, kTwips, form->id},
        {"editor window", editor, kScaleModePixels, 0},
        {"embedded form", embedded, kTwips, editor->id},
        {"host-owned form", host_owned, kScaleModePixels, 0},
        {"hidden form", hidden, kScaleModePixels, mdi_frame->id},
        {"fixed engine record", fixed, kScaleModePixels, 0},
        {"parentless editor control", editor_control, kScaleModePixels, 0},
    };
    for (const Case& c : cases) {
        // The letter selects the answer: S the scale mode, P the id of the coordinate parent, with
        // 0 where there is none.
        EXPECT_EQ(GetObjectScaleMode(c.object, 'S'), c.mode) << c.what;
        EXPECT_EQ(GetObjectScaleMode(c.object, 'P'), c.parent) << c.what;
    }
    SetMdiFrameObject(saved_frame);
}

TEST_F(ObjectCoordinates, AComboListDropsOnTheScreenUnlessTheComboIsASimpleOne) {
    WindowRecord* form = Make(kTypeForm);
    SetProp(form, kPropScaleMode, kScaleModePixels);
    WindowRecord* combo = Make(kTypeCombo, form);
    WindowRecord* list = Make(kTypeList, combo);
    // The link runs both ways: entry 1 of the combo names the list, and entry 0 of the list names
    // the combo.
    combo->combo_parts[1] = list->id;
    list->combo_parts[0] = combo->id;
    SetProp(combo, kPropScaleMode, kScaleModePixels);
    // The combo uses pixels, but a dropping list ignores that and is placed in twips without a
    // coordinate parent.
    EXPECT_EQ(GetObjectScaleMode(list, 'S'), kTwips);
    EXPECT_EQ(GetObjectScaleMode(list, 'P'), 0);
    // With style 1 the list belongs inside the combo, so it takes the combo's mode and has it as
    // coordinate parent.
    SetProp(combo, kPropStyle, 1);
    EXPECT_EQ(GetObjectScaleMode(list, 'S'), kScaleModePixels);
    EXPECT_EQ(GetObjectScaleMode(list, 'P'), combo->id);
}

TEST_F(ObjectCoordinates, AWindowlessObjectsRectangleComesFromItsProperties) {
    WindowRecord* form = Make(kTypeForm);
    GiveWindow(form, 20, 30, 200, 150);
    WindowRecord* image = Make(kTypeImage, form);
    // Only the properties place the image, as it has no window. In pixels it lies at (10, 20) in
    // the form and is 30 wide and 10 high.
    SetProp(image, kPropLeft, 150);  // twips: 10 pixels
    SetProp(image, kPropTop, 300);
    SetProp(image, kPropWidth, 450);
    SetProp(image, kPropHeight, 150);
    TopDownRect r;
    ASSERT_TRUE(GetObjectRect(image, &r, false, nullptr));
    // The form's corner (20, 30) is added: left 20 + 10, top 30 + 20, and then the 30 by 10 size
    // gives 60 and 60.
    EXPECT_EQ(r, (TopDownRect{30, 50, 60, 60}));
    ASSERT_TRUE(GetObjectRect(image, &r, true, nullptr));
    // With the third argument true the form's corner is left out and the rectangle is relative to
    // the parent.
    EXPECT_EQ(r, (TopDownRect{10, 20, 40, 30}));
    // A window of its own decides.
    ASSERT_TRUE(GetObjectRect(form, &r, false, nullptr));
    // The right and bottom edges are the corner plus the size: 20 + 200 and 30 + 150.
    EXPECT_EQ(r, (TopDownRect{20, 30, 220, 180}));
}

TEST_F(ObjectCoordinates, MovingAControlMarksItModifiedButMovingAFormDoesNot) {
    WindowRecord* form = Make(kTypeForm);
    const winsys::Hwnd form_window = GiveWindow(form, 30, 40, 60, 20);
    WindowRecord* button = Make(kTypeCommandButton, form);
    // This mode applies to what lies on the form. The form's own place is still stored in twips,
    // the button's in pixels.
    SetProp(form, kPropScaleMode, kScaleModePixels);
    const winsys::Hwnd button_window = GiveWindow(button, 5, 6, 7, 8);
    HandleObjectMove(in, form_window);
    // 30 × 15 is 450 and 40 × 15 is 600.
    EXPECT_EQ(std::pair(Prop(form, kPropLeft), Prop(form, kPropTop)), std::pair(450, 600));
    EXPECT_EQ(form->modified, 0);
    HandleObjectMove(in, button_window);
    // The place is stored as it is, because the button's mode comes from the form and is pixels.
    EXPECT_EQ(std::pair(Prop(button, kPropLeft), Prop(button, kPropTop)), std::pair(5, 6));
    EXPECT_EQ(button->modified, 1);
    // An unchanged place marks nothing; the event is raised all the same.
    button->modified = 0;
    HandleObjectMove(in, button_window);
    EXPECT_EQ(button->modified, 0);
    // One event for the form and two for the button, the second of them without any change of
    // place.
    EXPECT_EQ(events_.raised.size(), 3u);
    // A move raises the same event code as a change of size.
    for (const auto& [window, code] : events_.raised) EXPECT_EQ(code, kOnResizeEvent);
}

TEST_F(ObjectCoordinates, ANewSizeIsStoredInTheObjectsScaleMode) {
    WindowRecord* form = Make(kTypeForm);
    const winsys::Hwnd window = GiveWindow(form, 0, 0, 60, 20);
    HandleObjectResize(in, window);
    // 60 pixels are 900 twips and 20 pixels are 300.
    EXPECT_EQ(std::pair(Prop(form, kPropWidth), Prop(form, kPropHeight)), std::pair(900, 300));
    // Unlike a move, a new size marks the form as modified.
    EXPECT_EQ(form->modified, 1);
    EXPECT_EQ(form->window_state, 'N');
    ASSERT_EQ(events_.raised.size(), 1u);
    EXPECT_EQ(events_.raised[0], std::pair(form->id, kOnResizeEvent));
    // 905 twips still round to 60 pixels: not a change.
    form->modified = 0;
    SetProp(form, kPropWidth, 905);
    HandleObjectResize(in, window);
    // The sizes are compared in pixels, and the finer value already stored stays; writing back 900
    // would lose the 5 twips.
    EXPECT_EQ(Prop(form, kPropWidth), 905);
    EXPECT_EQ(form->modified, 0);
}

}  // namespace

}  // namespace desktop
