// Tab records and layout against a fixed-width measurer: 7 pixels a byte (8 in bold), 14-pixel
// characters, and picture 1 a 32 x 16 strip of two cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "desktop/controls/tabs/tab_layout.h"
#include "desktop/controls/tabs/tab_records.h"

namespace desktop {

namespace {

struct FixedMeasurer : TabMeasurer {
    int32_t TextWidth(std::string_view text, bool bold) override {
        return int32_t(text.size()) * (bold ? 8 : 7);
    }
    int32_t CharHeight(bool) override { return 14; }
    void PictureSize(int32_t picture, int32_t* width, int32_t* height) override {
        *width = picture == 1 ? 32 : 0;
        *height = picture == 1 ? 16 : 0;
    }
};

constexpr int32_t kReserve = 11;  // 48 twips at 15 twips a pixel, plus 8

struct Tabs {
    TabControlState state;
    std::vector<std::unique_ptr<TabRecord>> records;
    FixedMeasurer m;

    TabRecord* Add(const std::string& caption, int32_t order = 0, int32_t picture = 0) {
        records.push_back(std::make_unique<TabRecord>());
        TabRecord* t = records.back().get();
        t->state = &state;
        t->caption = caption;
        t->order = order;
        t->picture = picture;
        state.items.push_back(t);
        state.count = int32_t(state.items.size());
        PlaceNewTab(state, order);
        return t;
    }
    TabPageRect Layout(int32_t width, int32_t height = 120) {
        MeasureAllTabs(state, m);
        return LayoutTabControl(state, m, {0, 0, width - 1, height - 1}, kReserve);
    }
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        for (const TabRecord* t : state.items) out.push_back(t->caption);
        return out;
    }
    int32_t Width(int32_t i) const {
        return state.items[size_t(i)]->rect.right - state.items[size_t(i)]->rect.left;
    }
};

TEST(TabSettings, OutOfRangeValuesFallBack) {
    EXPECT_EQ(NormalTabsPerRow(0), 5);
    EXPECT_EQ(NormalTabsPerRow(65), 5);
    EXPECT_EQ(NormalTabsPerRow(64), 64);
    EXPECT_EQ(NormalTabOrientation(4), 0);
    EXPECT_EQ(NormalTabOrientation(3), 3);
    EXPECT_EQ(NormalTabStyle(3), kTabStyleRows);
    EXPECT_EQ(HorizontalTabMargin(0), 4);
    EXPECT_EQ(HorizontalTabMargin(2), 5);
    EXPECT_EQ(HorizontalTabMargin(254), 1);  // the low byte of 257
    EXPECT_EQ(VerticalTabMargin(0), 4);
    EXPECT_EQ(VerticalTabMargin(0x107), 7);
}

TEST(TabSettings, MnemonicMarksAreLeftOutOfTheMeasuredCaption) {
    EXPECT_EQ(StripTabMnemonics("&File"), "File");
    EXPECT_EQ(StripTabMnemonics("Fish && &Chips"), "Fish & Chips");
    EXPECT_EQ(StripTabMnemonics("end&"), "end");
    EXPECT_EQ(StripTabMnemonics(std::string(2000, 'x')).size(), size_t(kTabMaxDisplayCaption));
}

// Random adds (by order, or to an index under explicit order), moves and removes against a
// plain vector that keeps the same rules.
TEST(TabOrder, AddsMovesAndRemovesFollowASimpleModel) {
    std::mt19937 rng(58);
    for (int run = 0; run < 40; ++run) {
        Tabs tabs;
        std::vector<TabRecord*> model;
        int32_t made = 0;
        for (int step = 0; step < 60; ++step) {
            const int kind = int(rng() % 4);
            TabControlState& s = tabs.state;
            if (kind <= 1 || model.empty()) {
                const int32_t order = int32_t(rng() % 6) - 1;
                TabRecord* t = tabs.Add("t" + std::to_string(made++), order);
                size_t at = model.size();
                if (s.explicit_order) {
                    if (order >= 0 && order < int32_t(model.size())) at = size_t(order);
                } else {
                    for (size_t i = 0; i < model.size(); ++i) {
                        if (model[i]->order > order) {
                            at = i;
                            break;
                        }
                    }
                }
                model.insert(model.begin() + ptrdiff_t(at), t);
            } else if (kind == 2) {
                const int32_t from = int32_t(rng() % model.size());
                const int32_t to = int32_t(rng() % model.size());
                MoveTab(s, from, to);
                TabRecord* t = model[size_t(from)];
                model.erase(model.begin() + from);
                model.insert(model.begin() + to, t);
                s.explicit_order = true;
            } else {
                const size_t i = rng() % model.size();
                s.active = int32_t(rng() % model.size());
                const int32_t active_before = s.active;
                bool active_removed = false;
                ASSERT_TRUE(RemoveTabRecord(s, model[i], &active_removed));
                EXPECT_EQ(active_removed, int32_t(i) == active_before);
                model.erase(model.begin() + ptrdiff_t(i));
                EXPECT_TRUE(s.count == 0 ? s.active == 0 : s.active < s.count);
            }
            ASSERT_EQ(tabs.state.items, model);
        }
    }
}

TEST(TabOrder, RemovingKeepsTheActiveIndexOnATab) {
    Tabs tabs;
    TabRecord* a = tabs.Add("a");
    tabs.Add("b");
    TabRecord* c = tabs.Add("c");
    TabControlState& s = tabs.state;
    s.active = 2;
    bool active_removed = false;
    EXPECT_TRUE(RemoveTabRecord(s, c, &active_removed));
    EXPECT_TRUE(active_removed);
    EXPECT_EQ(s.active, 1);  // the new last tab
    s.active = 0;
    s.items[1]->was_active = true;
    EXPECT_TRUE(RemoveTabRecord(s, a, &active_removed));
    EXPECT_EQ(s.active, 0);  // same index, now the next page, which is no longer "was active"
    EXPECT_FALSE(s.items[0]->was_active);
    EXPECT_FALSE(RemoveTabRecord(s, a, &active_removed));  // already gone
    EXPECT_TRUE(RemoveTabRecord(s, s.items[0], &active_removed));
    EXPECT_EQ(s.count, 0);
    EXPECT_EQ(s.first_visible, 0);
    EXPECT_EQ(s.last_visible, 0);
}

TEST(TabMeasure, WidthsOfCaptionsAndPictures) {
    Tabs tabs;
    tabs.Add("&Abc", 0, 1);  // picture and caption
    tabs.Add("", 0, 1);      // picture only
    tabs.Add("Ab");          // caption only
    tabs.Add("");            // neither
    tabs.Layout(400);
    const auto& items = tabs.state.items;
    // Margin 4; the first tab is active, so its caption is measured bold.
    EXPECT_EQ(items[0]->full_width, 16 + 8 + 3 * 8 + 3);
    EXPECT_EQ(items[0]->min_width, 16 + 8);
    EXPECT_EQ(items[1]->full_width, 16 + 8);
    EXPECT_EQ(items[2]->full_width, 8 + 2 * 7);
    EXPECT_EQ(items[3]->full_width, 8);
    EXPECT_EQ(tabs.state.font_height, 14);
    EXPECT_EQ(TabRowHeight(tabs.state), 16 + 8);  // the picture is taller than the font
    tabs.state.no_captions = true;
    tabs.Layout(400);
    EXPECT_EQ(items[0]->full_width, items[0]->min_width);
}

struct RowCase {
    const char* name;
    int32_t style, per_row, orientation, count, active, width;
    int32_t rows;        // expected distinct rows
    bool scrolling;
    int32_t page_top;    // expected y1 of the page rectangle
};

TEST(TabLayout, RowsScrollingAndOrientation) {
    const RowCase cases[] = {
        {"one row that fits", kTabStyleScroll, 5, 0, 3, 1, 300, 1, false, 23},
        {"one row too long", kTabStyleScroll, 5, 0, 12, 0, 300, 1, true, 23},
        {"five tabs, two a row", kTabStyleRows, 2, 0, 5, 3, 300, 3, false, 3 * 22 + 1},
        {"rows at the bottom", kTabStyleRows, 2, 1, 5, 0, 300, 3, false, 1},
        {"one row at the bottom", kTabStyleScroll, 5, 1, 3, 0, 300, 1, false, 1},
        {"a stored 3 is several rows", 3, 4, 0, 9, 8, 300, 3, false, 3 * 22 + 1},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tabs tabs;
        for (int32_t i = 0; i < c.count; ++i) tabs.Add("Tab number " + std::to_string(i), i);
        TabControlState& s = tabs.state;
        s.style = NormalTabStyle(c.style);
        s.tabs_per_row = c.per_row;
        s.orientation = c.orientation;
        s.active = c.active;
        const TabPageRect page = tabs.Layout(c.width, 200);
        EXPECT_EQ(page.y1, c.page_top);
        EXPECT_EQ(page.x1, 1);
        EXPECT_EQ(page.x2, c.width - 3);
        int32_t rows = 0;
        for (const TabRecord* t : s.items) rows = std::max(rows, t->row + 1);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(s.scrolling, c.scrolling);
        const TabRecord* active = s.items[size_t(c.active)];
        EXPECT_EQ(active->row, 0);  // the active tab's row is next to the page
        for (const TabRecord* t : s.items) {
            if (t == active || t->row != 0) continue;
            // The active tab stands 2 pixels taller, away from the page.
            if (c.orientation == kTabOrientationBottom) {
                EXPECT_EQ(t->rect.bottom + 2, active->rect.bottom);
            } else {
                EXPECT_EQ(t->rect.top - 2, active->rect.top);
            }
        }
        if (c.orientation == kTabOrientationBottom) {
            EXPECT_EQ(s.area.bottom, 199);
            EXPECT_GT(active->rect.top, page.y2);
        } else {
            EXPECT_EQ(s.area.top, 0);
            EXPECT_LT(active->rect.bottom, page.y1);
        }
    }
}

TEST(TabLayout, SeveralRowsShareTheWidthExactly) {
    Tabs tabs;
    for (int i = 0; i < 5; ++i) tabs.Add("T" + std::to_string(i), i);
    TabControlState& s = tabs.state;
    s.style = kTabStyleRows;
    s.tabs_per_row = 2;
    s.active = 4;  // the short last row comes next to the page
    tabs.Layout(301);
    const int32_t w = 300 - 0 - 3;
    // Row 0 holds tab 4 alone, 2 pixels wider, and the active tab reaches the right edge.
    EXPECT_EQ(s.items[4]->row, 0);
    EXPECT_EQ(s.items[4]->rect.left, 0);
    EXPECT_EQ(s.items[4]->rect.right, 300);
    // Then tabs 0-1, then 2-3, each row starting at 2 and sharing w.
    EXPECT_EQ(s.items[0]->row, 1);
    EXPECT_EQ(s.items[2]->row, 2);
    EXPECT_EQ(tabs.Width(0) + tabs.Width(1), w);
    EXPECT_EQ(tabs.Width(1), w / 2 + 1);  // the last w mod k tabs get the extra pixel
    EXPECT_EQ(s.items[0]->rect.left, 2);
    EXPECT_EQ(FindNeighbourTab(s, 4, kNextRow), 1);  // a pixel more overlap than tab 0
    EXPECT_EQ(FindNeighbourTab(s, 0, 'R'), 1);
    EXPECT_EQ(FindNeighbourTab(s, 0, 'L'), -1);
    EXPECT_EQ(FindNeighbourTab(s, 0, kPreviousRow), 4);
}

TEST(TabLayout, ANarrowTabBorrowsSlackFromTheWidest) {
    Tabs tabs;
    tabs.Add("A very long caption indeed", 0);  // 190 pixels wide
    tabs.Add("B", 1);                           // 16, bold
    TabControlState& s = tabs.state;
    s.style = kTabStyleRows;
    s.tabs_per_row = 2;
    s.active = 1;
    tabs.Layout(203);
    // The row of w = 201 gives 100 and 101; the first tab starts 2 in (98 wide) and the active
    // last one reaches the edge (102 wide). The long tab lacks 94, the short one spares 84,
    // which it lends entirely; the row still ends at the edge.
    EXPECT_EQ(s.items[1]->slack, 0);
    EXPECT_EQ(s.items[0]->slack, -10);
    EXPECT_EQ(tabs.Width(0), 98 + 84);
    EXPECT_EQ(s.items[0]->rect.left, 2);
    EXPECT_EQ(s.items[1]->rect.left, s.items[0]->rect.right);
    EXPECT_EQ(s.items[1]->rect.right, 202);
}

TEST(TabLayout, TheScrolledRowKeepsTheAnchorInViewAndCutsTheLastTab) {
    Tabs tabs;
    for (int i = 0; i < 12; ++i) tabs.Add("Page " + std::to_string(i), i);
    TabControlState& s = tabs.state;
    tabs.Layout(300);
    ASSERT_TRUE(s.scrolling);
    EXPECT_EQ(s.first_visible, 0);
    EXPECT_EQ(s.arrows.left, 299 - 31);
    EXPECT_EQ(s.arrows.right - s.arrows.left, 16);
    EXPECT_EQ(s.arrows.bottom, s.area.bottom + 1);
    EXPECT_GT(s.clip_x, 0);
    EXPECT_LE(s.items[size_t(s.visible_count - 1)]->rect.right, 299 - 41);
    EXPECT_FALSE(s.can_scroll_left);
    EXPECT_TRUE(s.can_scroll_right);
    // Activating the last tab brings it into view at the right.
    s.active = 11;
    BringActiveTabIntoView(s);
    tabs.Layout(300);
    EXPECT_EQ(s.last_visible, 11);
    EXPECT_EQ(s.visible_count, 12);
    EXPECT_EQ(s.clip_x, 0);
    EXPECT_TRUE(s.can_scroll_left);
    EXPECT_FALSE(s.can_scroll_right);
    EXPECT_EQ(s.items[11]->rect.right, 299 - 51);
    // Scrolling left by one moves the anchor to the first visible tab.
    const int32_t first = s.first_visible;
    EXPECT_TRUE(ScrollTabsByOne(s, 'L'));
    EXPECT_EQ(s.first_visible, first - 1);
    EXPECT_EQ(s.anchor, first - 1);
    tabs.Layout(300);
    EXPECT_EQ(s.items[size_t(s.first_visible)]->rect.left, 10);
    // Right at the end does nothing.
    s.first_visible = 3;
    s.last_visible = 11;
    EXPECT_FALSE(ScrollTabsByOne(s, 'R'));
}

TEST(TabLayout, ShortenedCaptionsShrinkTheWidestStepByStep) {
    Tabs tabs;
    tabs.Add("Short", 0);
    tabs.Add("Longer caption here", 1);
    TabControlState& s = tabs.state;
    s.style = kTabStyleShorten;
    tabs.Layout(150);
    EXPECT_FALSE(s.captions_dropped);
    EXPECT_FALSE(s.scrolling);
    const TabRecord* long_tab = s.items[1];
    EXPECT_TRUE(long_tab->caption_shortened);
    EXPECT_TRUE(long_tab->display_caption.ends_with("..."));
    EXPECT_TRUE(long_tab->display_caption.starts_with("Lon"));
    EXPECT_LE(long_tab->rect.right + kReserve, 149);
    // Wide enough: captions stay whole.
    tabs.Layout(400);
    EXPECT_EQ(s.items[1]->display_caption, "Longer caption here");
    EXPECT_FALSE(s.items[1]->caption_shortened);
}

TEST(TabLayout, ShortenedCaptionsThatCannotFitAreDroppedAndTheRowScrolls) {
    Tabs tabs;
    for (int i = 0; i < 20; ++i) tabs.Add("Caption " + std::to_string(i), i, 1);
    TabControlState& s = tabs.state;
    s.style = kTabStyleShorten;
    tabs.Layout(200);
    EXPECT_TRUE(s.captions_dropped);
    EXPECT_TRUE(s.scrolling);
    EXPECT_EQ(tabs.Width(1), s.items[1]->min_width);  // pictures alone
}

TEST(TabLayout, ShorteningStepsOfOneCaption) {
    Tabs tabs;
    tabs.Add("Abcdef", 0);
    tabs.Add("x", 1);
    TabControlState& s = tabs.state;
    s.style = kTabStyleShorten;
    // Less and less room: the caption runs down step by step until captions are dropped.
    std::vector<std::string> seen;
    for (int32_t width = 120; width > 20; --width) {
        tabs.Layout(width);
        if (!s.captions_dropped) seen.push_back(s.items[0]->display_caption);
    }
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "Abcdef");
    // "Abc..." is no narrower than "Abcdef", so the first cut is "Ab..."; then a byte before
    // the dots goes, then the dots one by one.
    for (const char* step : {"Ab...", "A...", "A..", "A."}) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), step), seen.end()) << step;
    }
    EXPECT_EQ(std::find(seen.begin(), seen.end(), "Abc..."), seen.end());
}

TEST(TabLayout, NoTabsLeavesTheAreaToThePage) {
    Tabs tabs;
    const TabPageRect page = tabs.Layout(100, 50);
    EXPECT_EQ(page.y1, 1);
    EXPECT_EQ(page.y2, 47);
}

}  // namespace

}  // namespace desktop
