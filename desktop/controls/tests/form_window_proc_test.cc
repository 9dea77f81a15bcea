// The form procedure and design mode: every object class registers and makes a window; the
// sizing handles are hit-tested (one selection only, cut by a container); the grid shows only
// when it is wide enough; the form editor's system-menu commands; a design-mode form painted
// with its grid and handles (written as a PNG to look at).
#include "desktop/controls/forms/form_window_proc.h"

#include <gtest/gtest.h>

#include "common/property_numbers.h"
#include "desktop/controls/design_mode.h"
#include "desktop/controls/testing/design_mode_testing.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "winsys/controls/menu.h"
#include "winsys/core/message_loop.h"
#include "winsys/testing/png_io.h"

namespace desktop {

namespace {

// Shared setup for the form tests. Each test starts with a 240 by 180 pixel form in the window
// class nx_form; Control adds objects to it, and Select marks them the way the form editor's
// selection does.
class FormWindow : public ControlWindows {
  protected:
    // A test that needs another window class replaces this pair together, since the record and the
    // window must belong to each other.
    WindowRecord* form = nullptr;
    winsys::Hwnd form_hwnd = 0;

    void SetUp() override {
        ControlWindows::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // form would be built on a half-made fixture.
        if (HasFatalFailure()) return;
        form = NewObject(kTypeForm, nullptr);
        form_hwnd = MakeWindow(form, "nx_form", 0, 0, 240, 180);
    }
    // Makes the record and its window in one step. The position is relative to the parent and
    // counted from its top left, and it may be negative, which puts part of the control outside
    // its container.
    WindowRecord* Control(int32_t type, WindowRecord* parent, const char* class_name, int32_t x,
                          int32_t y, int32_t cx, int32_t cy) {
        WindowRecord* w = NewObject(type, parent);
        MakeWindow(w, class_name, x, y, cx, cy);
        return w;
    }
    // Sets both marks on the record and clears nobody else's, so a second call on another control
    // adds to the selection instead of moving it.
    void Select(WindowRecord* w) {
        w->design_mode = 1;
        w->design_selected = 1;
    }
};

TEST_F(FormWindow, EveryObjectClassRegistersAndMakesAWindow) {
    for (std::string_view name : kObjectWindowClasses) {
        ASSERT_NE(FindWindowClass(name), nullptr) << name;
        // The record is a label whichever class is being tried, so each window procedure has to
        // cope with an object type that may not be its usual one.
        WindowRecord* w = NewObject(kTypeLabel, form);
        const std::string class_name(name);
        const winsys::Hwnd hwnd = MakeWindow(w, class_name.c_str(), 5, 5, 40, 20);
        ASSERT_NE(hwnd, 0u) << name;
        // Invalidating queues a paint, and the Drain that follows makes the window procedure
        // handle it before the window is checked.
        winsys::InvalidateRect(hwnd, nullptr, false);
        Drain();  // it paints and answers its messages
        EXPECT_TRUE(winsys::IsWindow(hwnd)) << name;
    }
}

TEST_F(FormWindow, SizingHandlesAnswerOnlyForOneSelectedControl) {
    form->design_mode = 1;
    WindowRecord* a = Control(kTypeCommandButton, form, "nx_control", 40, 40, 80, 30);
    WindowRecord* b = Control(kTypeCommandButton, form, "nx_control", 40, 100, 80, 30);
    Select(a);
    const int32_t hw = HandleWidthPixels();
    ASSERT_GE(hw, 2);
    int32_t id = 0, count = 0;
    struct Case {
        int32_t x, y, code;
    };
    // The codes run clockwise from the top-left corner: 1 to 3 along the top, 4 on the right, 5 to
    // 7 along the bottom from right to left, 8 on the left, and 0 for no handle. The control
    // covers x 40 to 119 and y 40 to 69, so the middles lie at 40 + 80 / 2 = 80 and 40 + 30 / 2 =
    // 55, and the far edges are probed on their last pixel, 119 and 69.
    const Case cases[] = {
        {40, 40, 1},   {80, 40, 2},  {120 - 1, 40, 3}, {120 - 1, 55, 4}, {120 - 1, 70 - 1, 5},
        {80, 70 - 1, 6}, {40, 70 - 1, 7}, {40, 55, 8},  {80, 55, 0},  // inside the control
        {40 - hw, 40, 0},                                            // left of the first handle
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HitTestSizingHandle(form, c.x, c.y, &id, &count), c.code)
            << c.x << "," << c.y;
        // The id and the count describe the selection and not the hit: they are filled in for the
        // two probes that answer 0 as well.
        EXPECT_EQ(id, a->id);
        EXPECT_EQ(count, 1);
    }
    // The first control is still selected, so there are now two. The point that gave code 1 before
    // gives 0, because sizing is offered for a single selection only.
    Select(b);
    EXPECT_EQ(HitTestSizingHandle(form, 40, 40, &id, &count), 0);
    EXPECT_EQ(count, 2);
    // With two selected, the id reported is that of b, the one made and selected last.
    EXPECT_EQ(id, b->id);
}

TEST_F(FormWindow, AControlAtTheEdgeOfAFrameShowsOnlyTheHandlesInsideIt) {
    form->design_mode = 1;
    WindowRecord* frame = Control(kTypeFrame, form, "nx_frame", 100, 40, 100, 80);
    // Its left edge lies 10 pixels left of the frame: the left handles are cut away.
    WindowRecord* box = Control(kTypeCommandButton, frame, "nx_control", -10, 20, 50, 30);
    Select(box);
    const HandleRects handles = ObjectHandleRects(box, form);
    // Codes start at 1 and the array at 0, hence the subtraction. The box begins at form x 100 -
    // 10 = 90 while the frame begins at 100, so handles 1, 7 and 8 on the left edge fall outside
    // it and have no rectangle.
    for (int32_t code : {1, 7, 8}) EXPECT_FALSE(handles[size_t(code - 1)]) << code;
    for (int32_t code : {2, 3, 4, 5, 6}) EXPECT_TRUE(handles[size_t(code - 1)]) << code;
    int32_t id = 0, count = 0;
    EXPECT_EQ(HitTestSizingHandle(form, 90, 60, &id, &count), 0);  // where handle 1 would be
    // The box is 50 wide from x 90, so its last column is 139, and its top is at 40 + 20 = 60.
    // This corner lies inside the frame and still answers.
    EXPECT_EQ(HitTestSizingHandle(form, 140 - 1, 60, &id, &count), 3);
}

TEST_F(FormWindow, TheGridShowsOnlyWhenBothSpacingsAreAtLeastTwoPixels) {
    // The last two arguments are the units in one pixel across and down. 20 / 15 is 1 whole pixel,
    // too narrow, and one bad direction hides the whole grid.
    EXPECT_FALSE(VisibleGridPixels({20, 120}, 15, 15));
    // 29 / 15 is 1.93, which must not be rounded up to 2; 30 would be the first spacing wide
    // enough.
    EXPECT_FALSE(VisibleGridPixels({120, 29}, 15, 15));
    const auto grid = VisibleGridPixels({120, 120}, 15, 15);
    ASSERT_TRUE(grid);
    // 120 / 15 = 8 pixels between dots.
    EXPECT_EQ(grid->x, 8);
    EXPECT_EQ(grid->y, 8);
}

TEST_F(FormWindow, TheSystemMenuCarriesTheFormEditorsItems) {
    // Joins the command number and the text, so that one comparison covers the numbers, the texts
    // and their order.
    const auto texts = [](const std::vector<SystemMenuItem>& items) {
        std::vector<std::string> out;
        for (const auto& i : items) out.push_back(std::to_string(i.command) + " " + i.text);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(texts(FormEditorMenuItems(true, 0, false, false)),
              (V{"2 Save Form\tCtrl+S", "3 Load and Run\tShift+Space bar", "4 Load Form\tCtrl+L",
                 "5 Show Properties"}));
    // 0xEFFF has every one of the 16 bits set except 0x1000. The list stays empty, so that single
    // bit decides whether the item for editing the form is offered.
    EXPECT_TRUE(FormEditorMenuItems(false, 0xEFFF, true, true).empty());
    EXPECT_EQ(texts(FormEditorMenuItems(false, 0x1000, true, true)),
              (V{"1 Edit Form\tShift+Space bar"}));
    // The last two flags choose only the wording: the key named in the text changes with the
    // third, and with both false no key is named. The command number stays 1.
    EXPECT_EQ(texts(FormEditorMenuItems(false, 0x1000, false, true)),
              (V{"1 Edit Form\tCtrl+Shift+Space bar"}));
    EXPECT_EQ(texts(FormEditorMenuItems(false, 0x1000, false, false)), (V{"1 EditForm"}));
}

// The texts of the items of a frame's system menu (the submenu of its one item).
std::vector<std::string> SystemMenuTexts(winsys::Hwnd frame) {
    std::vector<std::string> out;
    // The system menu is a child of the frame with a fixed id. A frame without one gives an empty
    // list, as does a menu without a submenu.
    const winsys::Hwnd sys = winsys::WindowFromId(frame, winsys::FID_SYSMENU);
    if (sys == 0) return out;
    winsys::MenuItem top;
    // Items are queried by id and not by position, so the position has to be turned into an id
    // first, here and again for each entry below.
    const uint16_t id = uint16_t(winsys::SendMsg(sys, winsys::MM_ITEMIDFROMPOSITION, 0, 0));
    if (!winsys::SendMsg(sys, winsys::MM_QUERYITEM, id, winsys::MParam(&top)) || top.submenu == 0)
        return out;
    const int32_t count = int32_t(winsys::SendMsg(top.submenu, winsys::MM_QUERYITEMCOUNT, 0, 0));
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t item =
            uint16_t(winsys::SendMsg(top.submenu, winsys::MM_ITEMIDFROMPOSITION, i, 0));
        // The zeroed buffer is one byte longer than the limit passed with the message, so the text
        // is terminated even when it fills the limit.
        char text[100] = {};
        winsys::SendMsg(top.submenu, winsys::MM_QUERYITEMTEXT, winsys::MakeParam(item, 99),
                        winsys::MParam(text));
        // An item without text is added too, so the size of the result is the number of items in
        // the menu.
        out.push_back(std::to_string(item) + " " + text);
    }
    return out;
}

TEST_F(FormWindow, AFormInDesignModeGetsTheFormEditorsSystemMenuItems) {
    WindowRecord* designed = NewObject(kTypeForm, nullptr);
    designed->design_mode = 1;
    // The items go into a frame's system menu, so this test needs a real frame window with a title
    // bar and a system menu around the form.
    const winsys::Hwnd frame =
        CreateStdWindow(kCreateFrame, winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU, "nx_editform",
                        "Form", winsys::WS_VISIBLE, 10, 10, 200, 150, 0, 0, nullptr, nullptr);
    ASSERT_NE(frame, 0u);
    // CreateStdWindow is given no object, so the record is tied to the frame and the client window
    // by hand.
    designed->frame_handle = frame;
    designed->client_handle = winsys::WindowFromId(frame, winsys::FID_CLIENT);
    SetWindowObjectId(designed->client_handle, designed);
    // The menu has standard items of its own. Counting them first keeps the test independent of
    // how many there are, and makes this number the index of the first added item.
    const size_t before = SystemMenuTexts(frame).size();
    AddFormEditorSystemMenu(m.in, designed);
    const std::vector<std::string> texts = SystemMenuTexts(frame);
    ASSERT_EQ(texts.size(), before + 4);
    EXPECT_EQ(texts[before], "2 Save Form\tCtrl+S");
    EXPECT_EQ(texts[before + 3], "5 Show Properties");
    // An embedded form gets none.
    designed->embedded_slot = 1;
    AddFormEditorSystemMenu(m.in, designed);
    // Still the four items from the first call: the second call added none.
    EXPECT_EQ(SystemMenuTexts(frame).size(), before + 4);
    winsys::DestroyWindow(frame);
}

TEST_F(FormWindow, F10IsTheFormsOnlyWhenItsTablesBindItAndReachesThemFromItsControls) {
    LoadTables({"c_menu_key"}, "events \"menu-t\" " + Slot(kFormMenuKeyEvent) + " c_menu_key\n");
    // Clears the list of commands run, sends F10 to the form as a virtual key, and returns how
    // many commands it started. The key code travels in the high half of the second parameter.
    const auto f10 = [&] {
        RunCommands().clear();
        winsys::SendMsg(form_hwnd, winsys::WM_CHAR, winsys::KC_VIRTUALKEY,
                        winsys::MakeParam(0, winsys::VK_F10));
        return RunCommands().size();
    };
    // The table is loaded but the form does not refer to it yet, so the key starts nothing.
    EXPECT_EQ(f10(), 0u);
    // The form holds its event table as a number in its property words; from here on F10 finds the
    // binding.
    SetPropertyField(form->property_words, kPropOwnEventTable, uint32_t(Table("menu-t")));
    EXPECT_EQ(f10(), 1u);
    // A control has no menu of its own: the key reaches its form's tables.
    WindowRecord* button = Control(kTypeCommandButton, form, "nx_control", 10, 10, 80, 30);
    // Done by hand because the helper above sends only to the form's window, and the button has to
    // receive this key.
    RunCommands().clear();
    winsys::SendMsg(button->client_handle, winsys::WM_CHAR, winsys::KC_VIRTUALKEY,
                    winsys::MakeParam(0, winsys::VK_F10));
    EXPECT_EQ(RunCommands().size(), 1u);
}

TEST_F(FormWindow, AFormMovedByItsBodyTakesClicksOnItsTitleBar) {
    WindowRecord* moving = NewObject(kTypeForm, nullptr);
    const winsys::Hwnd frame =
        CreateStdWindow(kCreateFrame, winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU, "nx_form", "Form",
                        winsys::WS_VISIBLE, 10, 10, 200, 150, 0, 0, nullptr, nullptr);
    ASSERT_NE(frame, 0u);
    moving->frame_handle = frame;
    moving->client_handle = winsys::WindowFromId(frame, winsys::FID_CLIENT);
    SetWindowObjectId(moving->client_handle, moving);
    // The two properties that set up this case: the form can be moved by its body, and it has a
    // border style.
    SetPropertyField(moving->property_words, kPropMovedByBody, 1);
    SetPropertyField(moving->property_words, kPropBorderStyle, 1);
    // The centre of the title bar, on the screen top-down.
    const winsys::Point title = CentreOf(winsys::WindowFromId(frame, winsys::FID_TITLEBAR));
    winsys::Rect desktop;
    winsys::QueryWindowRect(winsys::kDesktop, &desktop);
    // Takes a point counted from the top of the screen, while the message wants y counted from the
    // bottom. On a desktop 600 pixels high, row 0 becomes 600 - 1 - 0 = 599. The 99 sent along is
    // the answer to give back when the form does not decide for itself.
    const auto hit = [&](winsys::Point p) {
        const winsys::MParam at =
            winsys::MakeParam(uint16_t(p.x), uint16_t(desktop.Height() - 1 - p.y));
        return winsys::SendMsg(moving->client_handle, WM_HIT_TEST, 99, at);
    };
    EXPECT_EQ(hit(title), 1);
    EXPECT_EQ(hit(CentreOf(moving->client_handle)), 99);  // the window layer's answer
    moving->design_mode = 1;
    // The same point as before: design mode alone takes the form's own answer away.
    EXPECT_EQ(hit(title), 99);
    winsys::DestroyWindow(frame);
}

TEST_F(FormWindow, SystemCommandsRunTheFormEditorsMacros) {
    // Each macro leaves its own number in rc, 7 for running and 8 for saving, so rc tells which
    // one a command started.
    ASSERT_TRUE(m.Load(R"(listing 1
proc _on_run command
body
    push_short 7
    return
endproc
proc _on_save_form command
body
    push_short 8
    return
endproc
)"));
    const auto rc_after = [&](uint16_t command) {
        m.Run("_on_save_form");  // rc is 8 before each command
        const winsys::MResult answer =
            winsys::SendMsg(form_hwnd, winsys::WM_SYSCOMMAND, command, 0);
        EXPECT_EQ(answer, 0);
        return m.Rc();
    };
    // rc was 8 just before the command, so 7 can only come from the run macro.
    EXPECT_EQ(rc_after(3), 7);  // "-on-run"
    m.Run("_on_run");
    EXPECT_EQ(rc_after(2), 8);
    EXPECT_EQ(m.Rc(), 8);
    // Command 6 is none of the form editor's: the form passes it on and nothing runs.
    m.Run("_on_run");
    winsys::SendMsg(form_hwnd, winsys::WM_SYSCOMMAND, 6, 0);
    // An 8 here would mean that the save macro had run.
    EXPECT_EQ(m.Rc(), 7);
}

TEST_F(FormWindow, ADesignModeFormShowsItsGridAndTheHandlesOfItsSelection) {
    // The spacing is kept outside the form and shared, so it is set before anything paints. 120
    // units give the 8 pixel grid that the probes below count on.
    DesignGridSpacing() = {120, 120};
    // A form in design mode has the editing class, which keeps its painting off its children.
    form = NewObject(kTypeForm, nullptr);
    form_hwnd = MakeWindow(form, "nx_editform", 0, 0, 240, 180);
    form->design_mode = 1;
    WindowRecord* button = Control(kTypeCommandButton, form, "nx_control", 48, 40, 96, 32);
    button->design_mode = 1;
    winsys::SetWindowText(button->client_handle, "Button");
    WindowRecord* label = Control(kTypeLabel, form, "nx_frame", 48, 104, 120, 48);
    label->design_mode = 1;
    Select(button);
    // The capture reads what has been painted, so the repaint must be queued and drained first.
    winsys::InvalidateRect(form_hwnd, nullptr, true);
    Drain();
    const winsys::Surface shot = winsys::CaptureWindow(form_hwnd);
    winsys::WritePng(::testing::TempDir() + "design_mode_form.png", shot);
    // Reads one pixel, x and y from the top left, and keeps the 24 color bits so that the top byte
    // cannot upset a comparison.
    const auto at = [&](int32_t x, int32_t y) { return ColorRefToRgb(shot.Row(y)[x]) & 0xFFFFFF; };
    // Pixels as COLORREFs, as the colors are given.
    const uint32_t background = GetDialogColor(form, 31);
    // A dot at every 8 pixels, background between.
    EXPECT_EQ(at(200, 16), 0u);
    // 208 = 26 * 8 and 160 = 20 * 8, so a dot falls here. The next two probes sit one pixel beside
    // a dot and halfway between dots.
    EXPECT_EQ(at(208, 160), 0u);
    EXPECT_EQ(at(201, 16), background);
    EXPECT_EQ(at(204, 20), background);
    // The top-left handle of the selected button, in the highlight color, reaches out of it.
    const uint32_t highlight = MapObjectSystemColor(kSysColorHighlight);
    // The button covers x 48 to 143 and y 40 to 71, so this pixel is one step outside its corner.
    // The handle straddles the edge, and the form has to draw it there.
    EXPECT_EQ(at(47, 39), highlight);
    EXPECT_EQ(at(143, 71), highlight);  // bottom-right
    // The same place relative to the label, whose corner is at 48, 104.
    EXPECT_NE(at(47, 103), highlight);  // the label is not selected
}

}  // namespace

}  // namespace desktop
