// Tab controls in windows: pages shown with their tab, clicks that pick or scroll tabs and raise
// the change events once, disabled tabs, pages leaving, the property operations, built-ins 548
// to 557 run from p-code, and pictures of painted controls (written as PNG files).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/property_numbers.h"
#include "desktop/controls/tabs/tab_builtins.h"
#include "desktop/controls/tabs/tab_control.h"
#include "desktop/controls/tabs/tab_operations.h"
#include "desktop/controls/tabs/tab_window.h"
#include "desktop/controls/tests/control_windows_fixture.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/properties/property_dispatch_install.h"
#include "desktop/objects/properties/stored_property_handlers.h"
#include "desktop/objects/property_access.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "winsys/testing/png_io.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kOnChange = 65940;
constexpr int32_t kOnChange2 = 65973;

constexpr const char* kMacros = R"(
proc last_hit
    tab_last_hit 0
    return
endproc
proc delete_page
    tab_delete_page 0
    return
endproc
proc active_page
    tab_active_page 0
    return
endproc
proc next_row
    tab_next_row 0
    return
endproc
proc activate_page
    tab_activate_page 0
    return
endproc
proc describe params 1
    push_var 0
    tab_describe 1
    return
endproc
proc hit_at params 2
    push_var 0
    push_var 1
    tab_hit_at 2
    return
endproc
proc set_count params 1
    push_var 0
    set_property 212
    push_short 0
    return
endproc
proc set_initial params 1
    push_var 0
    set_property 224
    push_short 0
    return
endproc
proc set_caption params 1
    push_var 0
    set_property 214
    push_short 0
    return
endproc
proc set_order params 1
    push_var 0
    set_property 213
    push_short 0
    return
endproc
proc get_caption
    get_property 214
    return
endproc
proc enable params 2
    push_var 0
    push_var 1
    tab_enable 2
    return
endproc
)";

class TabWindows : public ControlWindows {
  protected:
    WindowRecord* form = nullptr;
    winsys::Hwnd form_hwnd = 0;

    void SetUp() override {
        ControlWindows::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);  // captions and font faces
        ResetFontTable();
        LoadTables({}, kMacros);
        InstallTabControlBuiltins();
        form = NewObject(kTypeForm, nullptr);
        form_hwnd = MakeWindow(form, "nx_form", 10, 10, 420, 300);
    }
    void TearDown() override {
        SetCurrentWindow(nullptr);
        // Pages first, then the controls, so that every record is freed by its window.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
            WindowRecord* w = *it;
            if ((w->object_type == kTypeTabPage || w->object_type == kTypeTabControl) &&
                w->client_handle != 0 && winsys::IsWindow(w->client_handle)) {
                winsys::DestroyWindow(w->client_handle);
                w->client_handle = w->frame_handle = 0;
            }
        }
        ControlWindows::TearDown();
    }
    static void Font(WindowRecord* w) {
        EXPECT_EQ(SetPropertyStringZ(w, kPropFontFace, "System Proportional"), 0);
        SetPropertyField(w->property_words, kPropFontSize, 10);
    }
    // A window whose creation record is the object, so that WM_CREATE makes the records.
    winsys::Hwnd Create(WindowRecord* w, int32_t x, int32_t y, int32_t cx, int32_t cy) {
        const winsys::Hwnd parent = winsys::Hwnd(w->parent->client_handle);
        const winsys::Hwnd hwnd =
            CreateStdWindow(kCreateWithParent, 0, "nx_sstab", "", winsys::WS_VISIBLE, x, y, cx, cy,
                            parent, uint16_t(w->id), w, nullptr);
        EXPECT_NE(hwnd, 0u);
        return hwnd;
    }
    WindowRecord* Control(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t style = 0,
                          int32_t orientation = 0, int32_t initial = 0) {
        WindowRecord* c = NewObject(kTypeTabControl, form);
        Font(c);
        SetPropertyField(c->property_words, kPropTabStyle, uint32_t(style));
        SetPropertyField(c->property_words, kPropTabOrientation, uint32_t(orientation));
        SetPropertyField(c->property_words, kPropInitialTab, uint32_t(initial));
        SetPropertyField(c->property_words, kPropTabsPerRow, 3);
        Create(c, x, y, cx, cy);
        return c;
    }
    WindowRecord* Page(WindowRecord* control, const char* caption, int32_t order,
                       bool enabled = true) {
        WindowRecord* p = NewObject(kTypeTabPage, control);
        EXPECT_EQ(SetPropertyStringZ(p, kPropTabCaption, caption), 0);
        SetPropertyField(p->property_words, kPropTabOrder, uint32_t(order));
        SetPropertyField(p->property_words, kPropTabEnabled, enabled ? 1 : 0);
        Create(p, 0, 0, 50, 50);
        return p;
    }
    static TabControlState& State(WindowRecord* control) { return *TabStateOf(control); }
    static int32_t Prop(const WindowRecord* w, int32_t property) {
        return int32_t(GetPropertyField(w->property_words, property));
    }
    static bool Shown(const WindowRecord* page) {
        return Prop(page, kPropVisible) == 1 && winsys::IsWindowVisible(page->client_handle);
    }
    // Button 1 pressed at the centre of a tab (window-relative, top-down).
    int32_t ClickTab(WindowRecord* control, int32_t index) {
        const TabRect& r = State(control).items[size_t(index)]->rect;
        return ActOnTabAt(control, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    size_t Run(const std::string& proc, const std::vector<Machine::Arg>& args = {}) {
        const size_t boxes = m.host.boxes.size();
        m.Run(proc, args);
        if (m.host.boxes.size() > boxes) last_box = m.host.boxes.back().text;
        return m.host.boxes.size() - boxes;
    }
    std::string last_box;
    void Shot(const char* name) {
        Drain();
        winsys::WritePng(::testing::TempDir() + name, winsys::CaptureWindow(form_hwnd));
    }
};

TEST_F(TabWindows, PagesAreShownWithTheirTabAndKeptInStep) {
    WindowRecord* c = Control(10, 10, 300, 200);
    WindowRecord* a = Page(c, "&Alpha", 1);
    WindowRecord* b = Page(c, "Beta", 1);  // equal orders keep their creation order
    WindowRecord* z = Page(c, "Zero", 0);  // a lower order goes first
    Drain();
    TabControlState& s = State(c);
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.items[0]->object, z);
    EXPECT_EQ(s.items[1]->object, a);
    EXPECT_EQ(s.items[2]->object, b);
    EXPECT_EQ(Prop(c, kPropTabCount), 3);
    EXPECT_EQ(Prop(c, kPropActiveTab), 0);
    EXPECT_TRUE(Shown(z));
    EXPECT_FALSE(Shown(a));
    // Every page fills the area under the tab row.
    TopDownRect page;
    ASSERT_TRUE(GetWindowRectInParent(a->client_handle, &page));
    EXPECT_EQ(page.left, 1);
    EXPECT_EQ(page.top, s.area.bottom + 2);
    EXPECT_EQ(page.right, 299 - 1);
    EXPECT_EQ(page.bottom, 199 - 1);
    // A page that goes takes its tab along; the active index stays on a tab.
    EXPECT_EQ(SetActiveTab(c, 2), 2);
    winsys::DestroyWindow(b->client_handle);
    b->client_handle = b->frame_handle = 0;
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.active, 1);
    EXPECT_EQ(Prop(c, kPropTabCount), 2);
    EXPECT_EQ(Prop(c, kPropActiveTab), 1);
}

TEST_F(TabWindows, AnInitialIndexBeyondThePagesWaitsForItsPage) {
    WindowRecord* c = Control(10, 10, 300, 200, 0, 0, 3);
    EXPECT_EQ(Prop(c, kPropActiveTab), 3);
    std::vector<WindowRecord*> pages;
    for (int i = 0; i < 4; ++i) pages.push_back(Page(c, "P", i));
    Drain();
    EXPECT_EQ(State(c).active, 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(Shown(pages[size_t(i)])) << i;
    EXPECT_TRUE(Shown(pages[3]));
}

TEST_F(TabWindows, AClickPicksATabAndAnnouncesTheChangeOnce) {
    WindowRecord* c = Control(10, 10, 300, 200);
    WindowRecord* first = Page(c, "One", 0);
    WindowRecord* second = Page(c, "Two", 1);
    Page(c, "Off", 2, false);
    Drain();
    env.events.clear();
    EXPECT_EQ(ClickTab(c, 1), kTabClickActivated);
    EXPECT_EQ(State(c).active, 1);
    EXPECT_EQ(State(c).last_hit, 11);
    EXPECT_TRUE(Shown(second));
    EXPECT_FALSE(Shown(first));
    EXPECT_FALSE(State(c).items[0]->was_active);
    // Each event once before the change and once after it, "ON-CHANGE2" first.
    const std::vector<std::pair<int32_t, int32_t>> expected = {
        {c->id, kOnChange2}, {c->id, kOnChange}, {c->id, kOnChange2}, {c->id, kOnChange}};
    EXPECT_EQ(env.events, expected);
    // The active tab again: no events.
    env.events.clear();
    EXPECT_EQ(ClickTab(c, 1), kTabClickActiveAgain);
    EXPECT_TRUE(env.events.empty());
    // A disabled tab is not taken outside design mode ...
    EXPECT_EQ(ClickTab(c, 2), kTabClickNothing);
    EXPECT_EQ(State(c).active, 1);
    // ... and is in design mode, without events.
    c->design_mode = 1;
    EXPECT_EQ(ClickTab(c, 2), kTabClickActivated);
    EXPECT_EQ(State(c).active, 2);
    EXPECT_TRUE(env.events.empty());
}

TEST_F(TabWindows, TheLongRowScrollsByItsArrowsAndItsCutTab) {
    WindowRecord* c = Control(10, 10, 260, 150);
    for (int i = 0; i < 10; ++i) Page(c, ("Page " + std::to_string(i)).c_str(), i);
    Drain();
    TabControlState& s = State(c);
    ASSERT_TRUE(s.scrolling);
    ASSERT_GT(s.clip_x, 0);
    const int32_t cut = s.visible_count;
    // The partly visible tab: the row scrolls by one and the tab becomes active.
    const TabRect& r = s.items[size_t(cut)]->rect;
    env.events.clear();
    EXPECT_EQ(TabHitCodeAt(c, r.left + 1, r.top + 5), cut + 10 + 0x4000);
    EXPECT_EQ(ActOnTabAt(c, r.left + 1, r.top + 5), kTabClickActivated);
    EXPECT_EQ(s.active, cut);
    EXPECT_GE(s.first_visible, 1);
    EXPECT_LE(s.active, s.last_visible);
    EXPECT_EQ(EventsOf(kOnChange).size(), 2u);
    // The arrows: a press is tracked until the button comes up.
    const int32_t ay = s.arrows.top + 8;
    EXPECT_EQ(TabHitCodeAt(c, s.arrows.left + 20, ay), 2);
    EXPECT_EQ(TabHitCodeAt(c, s.arrows.left + 3, ay), 1);
    env.events.clear();
    for (int32_t first = s.first_visible; first > 0; first = s.first_visible) {
        winsys::PostMsg(c->client_handle, winsys::WM_BUTTON1UP, 0, 0);
        ASSERT_EQ(ActOnTabAt(c, s.arrows.left + 3, ay), kTabClickArrow);
        EXPECT_EQ(s.last_hit, 1);
        ASSERT_EQ(s.first_visible, first - 1);
        EXPECT_FALSE(s.arrow_pressed);
    }
    // Left again at the first tab: nothing scrolls, the answer is still 2, and no events.
    winsys::PostMsg(c->client_handle, winsys::WM_BUTTON1UP, 0, 0);
    EXPECT_EQ(ActOnTabAt(c, s.arrows.left + 3, ay), kTabClickArrow);
    EXPECT_EQ(s.first_visible, 0);
    EXPECT_TRUE(env.events.empty());
}

TEST_F(TabWindows, PropertyOperationsCheckTheirValues) {
    WindowRecord* c = Control(10, 10, 300, 200);
    WindowRecord* p0 = Page(c, "A", 0);
    Page(c, "B", 1);
    Drain();
    TabControlState& s = State(c);
    // Growing from 2 to 5 tabs: three "NewTab" pages with the following orders; the first new
    // one is active.
    EXPECT_EQ(SetTabCount(c, 5), 0);
    ASSERT_EQ(s.count, 5);
    EXPECT_EQ(s.active, 2);
    for (int i = 2; i < 5; ++i) {
        EXPECT_EQ(s.items[size_t(i)]->caption, "NewTab");
        EXPECT_EQ(Prop(s.items[size_t(i)]->object, kPropTabOrder), i);
        objects.push_back(s.items[size_t(i)]->object);
    }
    EXPECT_EQ(SetTabCount(c, 4), -1);   // fewer
    EXPECT_EQ(SetTabCount(c, 64), -1);  // too many
    EXPECT_EQ(SetTabCount(c, 5), 0);    // the same
    // Moving a page to -1 puts it last and makes it active; orders become indexes.
    env.events.clear();
    EXPECT_EQ(MoveTabPage(p0, -1), 4);
    EXPECT_EQ(s.items[4]->object, p0);
    EXPECT_EQ(s.active, 4);
    EXPECT_TRUE(s.explicit_order);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Prop(s.items[size_t(i)]->object, kPropTabOrder), i);
    EXPECT_TRUE(env.events.empty());
    EXPECT_EQ(MoveTabPage(c, 0), -1);  // the control is no page
    EXPECT_EQ(MoveTabPage(p0, 5), -1);
    // The active index: the same index raises nothing; -1 is the last; past the end refused.
    EXPECT_EQ(SetActiveTab(c, 4), 4);
    EXPECT_TRUE(env.events.empty());
    EXPECT_EQ(SetActiveTab(c, 0), 0);
    EXPECT_EQ(EventsOf(kOnChange).size(), 2u);
    EXPECT_EQ(SetActiveTab(c, 5), -1);
    EXPECT_EQ(SetActiveTab(c, -1), 4);
    EXPECT_EQ(ValidateTabIndex(c, -1), 4);
    EXPECT_EQ(ValidateTabIndex(c, 5), -1);
    EXPECT_EQ(SetTabOrientation(c, 4), -1);
    EXPECT_EQ(SetTabStyle(c, 3), -1);
    EXPECT_EQ(SetTabsPerRow(c, -1), -1);
    EXPECT_EQ(SetTabsPerRow(c, 65), 0);
    EXPECT_EQ(s.tabs_per_row, 5);
    // Disabling the active tab hides its page outside design mode.
    EXPECT_EQ(SetActiveTabEnabled(c, 0), 0);
    EXPECT_FALSE(Shown(s.items[4]->object));
}

TEST_F(TabWindows, BuiltinsRunFromPcode) {
    WindowRecord* c = Control(10, 10, 300, 200, kTabStyleRows);
    WindowRecord* p0 = Page(c, "Say \"hi\"", 0);
    for (int i = 1; i < 5; ++i) Page(c, ("Tab " + std::to_string(i)).c_str(), i);
    EXPECT_EQ(SetPropertyStringZ(p0, kPropTabString, "x\"y"), 0);
    Drain();
    TabControlState& s = State(c);
    SetCurrentWindow(c);
    ASSERT_EQ(Run("describe", {0}), 0u);
    const std::string text = m.Text(kRcCell);
    EXPECT_TRUE(text.starts_with("1 0 0 0 ")) << text;
    EXPECT_TRUE(text.ends_with(" \"Say \"\"hi\"\"\" \"x\"\"y\"")) << text;
    ASSERT_EQ(Run("describe", {9}), 0u);
    EXPECT_EQ(m.Text(kRcCell), "");
    ASSERT_EQ(Run("active_page"), 0u);
    EXPECT_EQ(m.Text(kRcCell), std::to_string(p0->id));
    // Five tabs three to a row: the tab of the next row over the active one.
    ASSERT_EQ(Run("next_row"), 0u);
    EXPECT_EQ(m.Text(kRcCell), std::to_string(FindNeighbourTab(s, 0, kNextRow)));
    EXPECT_GE(FindNeighbourTab(s, 0, kNextRow), 3);
    // A point on the second tab, in screen pixels.
    TopDownRect screen;
    ASSERT_TRUE(GetWindowScreenRect(c->client_handle, &screen));
    const TabRect& r = s.items[1]->rect;
    ASSERT_EQ(Run("hit_at", {screen.left + r.left + 3, screen.top + r.top + 5}), 0u);
    EXPECT_EQ(m.Text(kRcCell), "11");
    ClickTab(c, 1);
    ASSERT_EQ(Run("last_hit"), 0u);
    EXPECT_EQ(m.Text(kRcCell), "11");
    ASSERT_EQ(Run("enable", {1, 0}), 0u);
    EXPECT_FALSE(s.items[1]->enabled);
    EXPECT_FALSE(Shown(s.items[1]->object));
    // Activating a page from the page itself raises no events.
    env.events.clear();
    SetCurrentWindow(s.items[3]->object);
    ASSERT_EQ(Run("activate_page"), 0u);
    EXPECT_EQ(s.active, 3);
    EXPECT_TRUE(env.events.empty());
    // The wrong kind of object stops the macro.
    EXPECT_EQ(Run("last_hit"), 1u);
    SetCurrentWindow(form);
    EXPECT_EQ(Run("activate_page"), 1u);
}

// The property rows through the dispatcher, as a macro sets them.
class TabProperties : public TabWindows {
  protected:
    void SetUp() override {
        TabWindows::SetUp();
        if (HasFatalFailure()) return;
        InstallPropertyDispatch();
        InstallTabControls();
    }
    void TearDown() override {
        for (int32_t p : {208, 209, 210, 211, 212, 213, 214, 215, 216, 218, 219, 221, 222, 223,
                          224, 238}) {
            SetPropertyHandlers(p, nullptr, nullptr);
        }
        InstallStoredPropertyHandlers();
        TabWindows::TearDown();
    }
};

TEST_F(TabProperties, RowsGoThroughTheTabOperations) {
    WindowRecord* c = Control(10, 10, 300, 200);
    Page(c, "A", 0);
    Page(c, "B", 1);
    Drain();
    TabControlState& s = State(c);
    SetCurrentWindow(c);
    EXPECT_EQ(Run("set_count", {1}), 1u);  // fewer tabs: refused
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(Run("set_count", {4}), 0u);
    ASSERT_EQ(s.count, 4);
    for (int i = 2; i < 4; ++i) objects.push_back(s.items[size_t(i)]->object);
    EXPECT_EQ(Prop(c, kPropTabCount), 4);
    EXPECT_EQ(Run("set_initial", {-1}), 0u) << last_box;
    EXPECT_EQ(Prop(c, kPropInitialTab), 3);
    EXPECT_EQ(Run("set_initial", {4}), 1u);
    // Page rows given to the control act on its active page (index 2, the first new one).
    WindowRecord* active = s.items[2]->object;
    EXPECT_EQ(Run("set_caption", {"Renamed"}), 0u);
    EXPECT_EQ(GetPropertyString(active, kPropTabCaption), "Renamed");
    EXPECT_EQ(s.items[2]->caption, "Renamed");
    ASSERT_EQ(Run("get_caption"), 0u);
    EXPECT_EQ(m.Text(kRcCell), "Renamed");
    EXPECT_EQ(Run("set_order", {0}), 0u);
    EXPECT_EQ(s.items[0]->object, active);
    EXPECT_EQ(Prop(active, kPropTabOrder), 0);
    EXPECT_EQ(s.active, 0);
}

// Each kind of control painted alone, one picture each: the top style with a disabled tab and
// the focus mark, the bottom style, a scrolled row, several rows, shortened captions, none.
TEST_F(TabWindows, PaintedControlsLookLikeTabs) {
    const auto shoot = [&](WindowRecord* c, const char* name) {
        winsys::InvalidateRect(form_hwnd, nullptr, true);
        Drain();
        winsys::WritePng(::testing::TempDir() + name, winsys::CaptureWindow(c->client_handle));
        winsys::DestroyWindow(c->client_handle);
        for (WindowRecord* w : objects)
            if (w == c || w->parent == c) w->client_handle = w->frame_handle = 0;
    };
    WindowRecord* top = Control(5, 5, 290, 110);
    Page(top, "&General", 0);
    Page(top, "Colours", 1);
    Page(top, "Off", 2, false);
    Page(top, "Fonts", 3);
    Drain();
    State(top).focus_mark = true;
    // The active tab joins its page: no line under it, where the others have one.
    winsys::InvalidateRect(form_hwnd, nullptr, true);
    Drain();
    const winsys::Surface image = winsys::CaptureWindow(top->client_handle);
    const TabControlState& s = State(top);
    const TabRect& active = s.items[0]->rect;
    const TabRect& other = s.items[1]->rect;
    const uint32_t light = GetSysColorRef(winsys::SYSCLR_BUTTONLIGHT);
    const auto rgb = [](uint32_t colorref) {
        return ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
    };
    EXPECT_NE(image.Row(active.bottom)[(active.left + active.right) / 2] & 0xFFFFFF, rgb(light));
    EXPECT_EQ(image.Row(other.bottom)[(other.left + other.right) / 2] & 0xFFFFFF, rgb(light));
    shoot(top, "tab_top.png");

    WindowRecord* bottom = Control(5, 5, 290, 110, 0, kTabOrientationBottom);
    Page(bottom, "Top", 0);
    Page(bottom, "Bottom", 1);
    Page(bottom, "Sides", 2);
    Drain();
    ActivateTab(bottom, 1);
    shoot(bottom, "tab_bottom.png");

    WindowRecord* scrolled = Control(5, 5, 290, 110);
    for (int i = 0; i < 8; ++i) Page(scrolled, ("Sheet " + std::to_string(i)).c_str(), i);
    Drain();
    EXPECT_TRUE(State(scrolled).scrolling);
    shoot(scrolled, "tab_scrolled.png");

    WindowRecord* rows = Control(5, 5, 290, 130, kTabStyleRows);
    for (int i = 0; i < 5; ++i) Page(rows, ("Row " + std::to_string(i)).c_str(), i);
    Drain();
    ActivateTab(rows, 4);
    shoot(rows, "tab_rows.png");

    WindowRecord* shortened = Control(5, 5, 200, 80, kTabStyleShorten);
    Page(shortened, "Settings", 0);
    Page(shortened, "Appearance", 1);
    Page(shortened, "Advanced options", 2);
    Drain();
    EXPECT_FALSE(State(shortened).captions_dropped);
    shoot(shortened, "tab_shortened.png");

    WindowRecord* empty = Control(5, 5, 200, 80);
    Drain();
    EXPECT_TRUE(State(empty).items.empty());
    shoot(empty, "tab_empty.png");
}

}  // namespace

}  // namespace desktop
