/*
 * Keeps the display order of the tab records and the indices into it as plain data, without window
 * calls. PlaceNewTab expects the new record to be appended already and moves it through MoveTab;
 * removing and scrolling adjust the active index, the visible range and the anchor together. The
 * neighbour searches read each record's row, position and rectangle instead, so they depend on a
 * layout made beforehand.
 */
#include "desktop/controls/tabs/tab_records.h"

#include <algorithm>

namespace desktop {

namespace {

constexpr int32_t kMaxTabsPerRow = 64;
constexpr int32_t kDefaultTabsPerRow = 5;
constexpr int32_t kDefaultMargin = 4;
constexpr int32_t kHorizontalMarginExtra = 3;

// Spans 0..50 and 30..90 share 50 - 30 = 20 pixels; spans that only touch give 0 and separate ones
// a negative number.
int32_t Overlap(const TabRect& a, const TabRect& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left);
}

}  // namespace

int32_t NormalTabsPerRow(int32_t value) {
    return value >= 1 && value <= kMaxTabsPerRow ? value : kDefaultTabsPerRow;
}

int32_t NormalTabOrientation(int32_t value) {
    return value >= 0 && value <= 3 ? value : 0;
}

int32_t NormalTabStyle(int32_t value) {
    return value == 3 ? kTabStyleRows : value;
}

// The extra is added before the mask, so 10 gives 13 while 253 wraps to 0.
int32_t HorizontalTabMargin(int32_t value) {
    return value == 0 ? kDefaultMargin : ((value + kHorizontalMarginExtra) & 0xFF);
}

int32_t VerticalTabMargin(int32_t value) {
    return value == 0 ? kDefaultMargin : (value & 0xFF);
}

int32_t TabIndexOf(const TabControlState& s, const TabRecord* tab) {
    const auto it = std::find(s.items.begin(), s.items.end(), tab);
    return it == s.items.end() ? -1 : int32_t(it - s.items.begin());
}

// `to` is the final index, counted after the erase: moving 0 to 2 in A, B, C gives B, C and then
// B, C, A.
void MoveTab(TabControlState& s, int32_t from, int32_t to) {
    const int32_t n = int32_t(s.items.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    TabRecord* moving = s.items[size_t(from)];
    s.items.erase(s.items.begin() + from);
    s.items.insert(s.items.begin() + to, moving);
}

int32_t PlaceNewTab(TabControlState& s, int32_t order) {
    const int32_t last = int32_t(s.items.size()) - 1;
    if (last < 1) return last;
    int32_t to = last;
    if (s.explicit_order) {
        to = order < 0 || order > last ? last : order;
    } else {
        // With orders 1, 3, 3 a new 2 goes to index 1, while a new 3 finds nothing greater and
        // stays last.
        for (int32_t i = 0; i < last; ++i) {
            if (s.items[size_t(i)]->order > order) {
                to = i;
                break;
            }
        }
    }
    MoveTab(s, last, to);
    return to;
}

bool RemoveTabRecord(TabControlState& s, TabRecord* tab, bool* active_removed) {
    const int32_t index = TabIndexOf(s, tab);
    *active_removed = false;
    if (index < 0) return false;
    s.items.erase(s.items.begin() + index);
    s.count = int32_t(s.items.size());
    *active_removed = index == s.active;
    // The following tab has slid into the active index without being activated, so its flag is
    // cleared.
    if (*active_removed && s.active < s.count) s.items[size_t(s.active)]->was_active = false;
    // Also after removing a tab before the active one while the active was last: the index
    // must keep naming a tab.
    if (s.active >= s.count) s.active = s.count - 1;
    BringActiveTabIntoView(s);
    // With no tabs left the clamp above has made the active index -1, so the indices return to 0.
    if (s.count == 0) s.active = s.anchor = s.first_visible = s.last_visible = 0;
    return true;
}

void BringActiveTabIntoView(TabControlState& s) {
    if (s.active < s.first_visible) {
        s.anchor = s.first_visible = s.active;
    } else if (s.active > s.last_visible) {
        s.anchor = s.last_visible = s.active;
    }
}

// Both ends of the visible range move together, and the anchor goes to the tab just uncovered.
// With 5 tabs and 0..2 visible, 'R' gives 1..3 with anchor 3, and scrolling right stays possible
// because 3 < 4.
bool ScrollTabsByOne(TabControlState& s, char direction) {
    bool moved = false;
    if (direction == 'R' && s.last_visible < s.count - 1) {
        ++s.first_visible;
        ++s.last_visible;
        s.anchor = s.last_visible;
        moved = true;
    } else if (direction == 'L' && s.first_visible > 0) {
        --s.first_visible;
        --s.last_visible;
        s.anchor = s.first_visible;
        moved = true;
    }
    s.can_scroll_left = s.first_visible > 0;
    s.can_scroll_right = s.last_visible < s.count - 1;
    return moved;
}

int32_t FindNeighbourTab(const TabControlState& s, int32_t index, int32_t code) {
    if (index < 0 || index >= s.count) return -1;
    const TabRecord* tab = s.items[size_t(index)];
    if (code == 'L' || code == 'R') {
        const int32_t position = tab->position + (code == 'L' ? -1 : 1);
        for (int32_t i = 0; i < s.count; ++i) {
            const TabRecord* t = s.items[size_t(i)];
            if (t->row == tab->row && t->position == position) return i;
        }
        return -1;
    }
    const int32_t row = tab->row + (code == kNextRow ? 1 : -1);
    int32_t best = -1, best_overlap = 0;
    for (int32_t i = 0; i < s.count; ++i) {
        const TabRecord* t = s.items[size_t(i)];
        if (t->row != row) continue;
        const int32_t overlap = Overlap(t->rect, tab->rect);
        // Strictly greater, so tabs that merely touch do not count and the lowest index wins a
        // tie.
        if (overlap > best_overlap) {
            best = i;
            best_overlap = overlap;
        }
    }
    return best;
}

// The test of `index` keeps a search that found nothing (-1) from matching an index of -1.
bool IsBesideActiveTab(const TabControlState& s, int32_t index, char side) {
    return s.active >= 0 && s.active < s.count &&
           FindNeighbourTab(s, s.active, side) == index && index >= 0;
}

bool IsUnderActiveTabEdge(const TabControlState& s, int32_t index, char edge) {
    if (s.active < 0 || s.active >= s.count || index < 0 || index >= s.count) return false;
    const TabRecord* active = s.items[size_t(s.active)];
    const TabRecord* tab = s.items[size_t(index)];
    if (tab->row != active->row + 1) return false;
    const int32_t x = edge == 'L' ? tab->rect.left : tab->rect.right;
    // An edge level with the active tab's own edge does not count. With the active tab at
    // 100..180, a tab at 60..120 qualifies by its right edge only.
    return x > active->rect.left && x < active->rect.right;
}

}  // namespace desktop
