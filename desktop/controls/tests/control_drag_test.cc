// Dragging controls in the form editor through built-in 398: the start step reports what the
// pointer hit, moves draw exclusive-or outlines snapped to the design grid, terminate moves the
// controls and cancel leaves them; the snapping rule as a table; the grid built-ins. The
// outlines are written as PNGs to look at.
#include "desktop/controls/forms/control_drag.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "common/property_numbers.h"
#include "desktop/controls/design_mode.h"
#include "desktop/controls/forms/drag_outline.h"
#include "desktop/controls/testing/drag_outline_testing.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "winsys/testing/png_io.h"

namespace desktop {

namespace {

constexpr const char* kMacros = R"(
listing 1
global rc
global hit = -1
global cnt = -1
global obj = -1
proc drag params 1
    push_var 0
    push_ref hit
    push_ref cnt
    push_ref obj
    drag_controls 4
    push_short 0
    return
endproc
proc gethit
    push_var hit
    return
endproc
proc getcnt
    push_var cnt
    return
endproc
proc getobj
    push_var obj
    return
endproc
proc gridx params 1
    push_var 0
    design_grid_x 1
    return
endproc
proc readgridy
    design_grid_y 0
    return
endproc
)";

constexpr int32_t kGridPixels = 10;

class ControlDrag : public ControlWindows {
  protected:
    WindowRecord* form = nullptr;
    WindowRecord* a = nullptr;
    WindowRecord* b = nullptr;
    DesignGrid grid_before;

    void SetUp() override {
        ControlWindows::SetUp();
        if (HasFatalFailure()) return;
        InstallControlDragBuiltins();
        ASSERT_TRUE(m.Load(kMacros));
        grid_before = DesignGridSpacing();
        form = NewObject(kTypeForm, nullptr);
        SetPropertyField(form->property_words, kPropScaleMode, kScaleModePixels);
        MakeWindow(form, "nx_form", 0, 0, 240, 180);
        a = Control(30, 30);
        b = Control(30, 80);
        for (WindowRecord* w : {form, a, b}) w->design_mode = 1;
        DesignGridSpacing() = {kGridPixels * TwipsPerPixelX(), kGridPixels * TwipsPerPixelY()};
        SetCurrentWindow(a);
        Drain();
    }
    void TearDown() override {
        EndOutlineDrawing();
        AddDragRectangle(true, 0, 0, 0, 0);  // the process-wide outline list starts empty
        DesignGridSpacing() = grid_before;
        SetCurrentWindow(nullptr);
        ControlWindows::TearDown();
    }
    WindowRecord* Control(int32_t x, int32_t y) {
        WindowRecord* w = NewObject(kTypeCommandButton, form);
        constexpr int32_t kPlace[4] = {40, 41, 39, 36};  // x, y, width, height
        const int32_t rect[4] = {x, y, 60, 24};
        for (int32_t i = 0; i < 4; ++i) {
            SetPropertyField(w->property_words, kPlace[i], uint32_t(rect[i]));
        }
        MakeWindow(w, "nx_control", x, y, 60, 24);
        return w;
    }
    // The pointer at a point of the form's client.
    void PointerAt(int32_t x, int32_t y) {
        TopDownPoint p{x, y};
        ASSERT_TRUE(MapPointsTopDown(winsys::Hwnd(form->client_handle), winsys::kDesktop, &p, 1));
        FrontEndInput().click.x = p.x;
        FrontEndInput().click.y = p.y;
    }
    void Step(const char* letter) { m.Run("drag", {letter}); }
    winsys::Surface Shot() { return winsys::CaptureWindow(winsys::Hwnd(form->client_handle)); }
    static int32_t X(const WindowRecord* w) {
        return int32_t(GetPropertyField(w->property_words, kPropLeft));
    }
    static int32_t Y(const WindowRecord* w) {
        return int32_t(GetPropertyField(w->property_words, kPropTop));
    }
    // The number of pixels of a form-client row (top-down) between x0 and x1 that differ.
    static int32_t ChangedInRow(const winsys::Surface& before, const winsys::Surface& after,
                                int32_t y, int32_t x0, int32_t x1) {
        int32_t n = 0;
        for (int32_t x = x0; x < x1; ++x) n += before.Row(y)[x] != after.Row(y)[x];
        return n;
    }
};

TEST(SnapToGrid, SnapsButKeepsTheUnalignedStartWhileThePointerIsNearIt) {
    struct Case {
        int32_t value, start, spacing, expected;
    };
    const Case cases[] = {
        {50, 45, 60, 45},    // the start is nearer than half a step
        {80, 45, 60, 60},    // past it: the grid
        {40, 45, 60, 45},    // below the start, still near it
        {20, 45, 60, 0},     // nearer the multiple below
        {100, 45, 60, 120},  // the start lies a step away: plain grid
        {61, 60, 60, 60},    // an aligned start is a multiple itself
        {29, 0, 60, 0},
        {30, 0, 60, 60},
        {-40, 0, 60, -60},   // below zero the nearest multiple too
        {-20, 0, 60, 0},
        {123, 7, 1, 123},    // spacing 1 is no grid
        {123, 7, 0, 123},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapToGrid(c.value, c.start, c.spacing), c.expected)
            << c.value << " from " << c.start << " by " << c.spacing;
    }
    EXPECT_EQ(RoundToGrid(29, 60), 0);
    EXPECT_EQ(RoundToGrid(30, 60), 60);
    EXPECT_EQ(RoundToGrid(-30, 60), -60);
    EXPECT_EQ(RoundToGrid(-29, 60), 0);
    EXPECT_EQ(RoundToGrid(-29, 1), -29);
}

TEST_F(ControlDrag, GridBuiltinsStoreASpacingBelowTwoPixelsAsNoGrid) {
    const int32_t per_pixel = TwipsPerPixelX();
    EXPECT_EQ(m.Run("gridx", {4 * per_pixel}), 4 * per_pixel);
    if (per_pixel > 1) {
        EXPECT_EQ(m.Run("gridx", {2 * per_pixel - 1}), 1);
    }
    EXPECT_EQ(m.Run("gridx", {-5}), DesignGridSpacing().x_twips);  // only reads
    EXPECT_EQ(m.Run("readgridy"), kGridPixels * TwipsPerPixelY());
}

TEST_F(ControlDrag, OneControlSnapsToTheGridAndMovesOnTerminate) {
    a->design_selected = 1;
    PointerAt(60, 42);
    Step("I");
    EXPECT_EQ(m.Run("gethit"), 0);
    EXPECT_EQ(m.Run("getcnt"), 1);
    EXPECT_EQ(m.Run("getobj"), a->id);
    const winsys::Surface before = Shot();

    PointerAt(60 + 13, 42 + 4);  // x 43 snaps to 40; y 34 stays at the start 30
    Step("M");
    const winsys::Surface first = Shot();
    winsys::WritePng(::testing::TempDir() + "drag_one_outline.png", first);
    EXPECT_GT(ChangedInRow(before, first, 30, 40, 100), 50) << "top edge at x 40";
    EXPECT_EQ(ChangedInRow(before, first, 30, 101, 140), 0);

    PointerAt(60 + 14, 42 + 4);  // the same snapped place: nothing is drawn again
    Step("M");
    EXPECT_EQ(Shot(), first);

    PointerAt(60 + 27, 42 + 4);  // x 57 snaps to 60: the old outline comes off
    Step("M");
    const winsys::Surface second = Shot();
    EXPECT_EQ(ChangedInRow(before, second, 30, 40, 60), 0);
    EXPECT_GT(ChangedInRow(before, second, 30, 60, 120), 50);

    Step("T");
    EXPECT_EQ(X(a), 60);
    EXPECT_EQ(Y(a), 30);
    EXPECT_EQ(X(b), 30);  // not selected: stays
    TopDownRect r;
    ASSERT_TRUE(GetWindowRectInParent(winsys::Hwnd(a->frame_handle), &r));
    EXPECT_EQ(r.left, 60);
    EXPECT_EQ(r.top, 30);
    EXPECT_FALSE(IsOutlineDrawingOn());
}

TEST_F(ControlDrag, SeveralControlsMoveByWholeGridStepsAndCancelLeavesNothing) {
    a->design_selected = 1;
    b->design_selected = 1;
    InvalidateAllSelectionFrames(form);
    Drain();
    const winsys::Surface before = Shot();
    PointerAt(60, 42);
    Step("I");
    EXPECT_EQ(m.Run("getcnt"), 2);
    EXPECT_EQ(DragRectangleCount(), 2);

    PointerAt(60 + 3, 42 + 2);  // less than half a step: no outline moves
    Step("M");
    const winsys::Surface unmoved = Shot();
    PointerAt(60 + 4, 42 + 1);
    Step("M");
    EXPECT_EQ(Shot(), unmoved);

    PointerAt(60 + 16, 42 + 7);  // 20 and 10 pixels
    Step("M");
    const winsys::Surface moved = Shot();
    winsys::WritePng(::testing::TempDir() + "drag_several_outlines.png", moved);
    EXPECT_GT(ChangedInRow(before, moved, 40, 50, 110), 50) << "a's outline top at y 40";
    EXPECT_GT(ChangedInRow(before, moved, 90, 50, 110), 50) << "b's outline top at y 90";

    Step("C");
    Drain();
    const winsys::Surface after = Shot();
    winsys::WritePng(::testing::TempDir() + "drag_cancelled.png", after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(X(a), 30);
    EXPECT_EQ(Y(a), 30);
    EXPECT_EQ(X(b), 30);
    EXPECT_EQ(Y(b), 80);
}

TEST_F(ControlDrag, SeveralControlsTerminateMovesEverySelectedOne) {
    a->design_selected = 1;
    b->design_selected = 1;
    PointerAt(60, 42);
    Step("I");
    PointerAt(60 - 16, 42 + 7);  // -20 and 10 pixels
    Step("M");
    Step("T");
    EXPECT_EQ(X(a), 10);
    EXPECT_EQ(Y(a), 40);
    EXPECT_EQ(X(b), 10);
    EXPECT_EQ(Y(b), 90);
}

TEST_F(ControlDrag, RefusesTheEnginesObjectsAndAGoneObject) {
    SetObjectType(fixed[3], fixed[3]->property_words, kTypeTextBox);  // id 4: the command line
    DragStartResult result;
    EXPECT_EQ(StartControlDrag(fixed[3], 0, 0, &result), kErrNotAllowedOnObject);

    a->design_selected = 1;
    PointerAt(60, 42);
    Step("I");
    a->parent = nullptr;  // the dragged object lost its parent
    EXPECT_EQ(MoveControlDrag(a, 0, 0), kErrInvalidArgument);
    EXPECT_EQ(EndControlDrag(true), kErrInvalidArgument);
    a->parent = form;
}

}  // namespace

}  // namespace desktop
