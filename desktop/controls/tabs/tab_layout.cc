// Tab layout. Every layout starts from measured tabs (MeasureAllTabs). Rows are numbered from the
// page outwards; in the first row the active tab stands 2 pixels taller than the others and the
// row's first tab, when not active, starts 2 pixels in, so that the active tab looks raised.
// Several rows share the width equally, and a row whose captions do not fit lends slack from its
// widest tab to the narrow ones. One row that is too long scrolls behind two arrow buttons,
// with the last, partly visible tab cut at clip x. The shortened-caption style tries captions
// shortened one step at a time on the widest tab until the row fits; when even one-byte captions
// do not fit, captions are dropped and the row scrolls if it must.
#include "desktop/controls/tabs/tab_layout.h"

#include <algorithm>

namespace desktop {

namespace {

// How far the first hidden tab's cut lies in, and the room kept for the arrow buttons.
constexpr int32_t kCutInset = 4;
constexpr int32_t kArrowRoom = 41;
constexpr int32_t kArrowsFromRight = 31;
constexpr int32_t kAnchorLead = 10;
constexpr int32_t kAnchorTrail = 51;
constexpr int32_t kRaise = 2;  // how much taller the active tab stands
constexpr int32_t kPictureCaptionGap = 3;
// A fit shortens one tab by one step per round; every caption shrinks to nothing within its
// length plus its counter, so this only guards against a measurer that never narrows.
constexpr int32_t kMaxFitRounds = 100000;

struct TextWidths {
    int32_t normal = 0, bold = 0;
};

bool HasPicture(const TabRecord& t) {
    return t.picture != 0 && t.picture_cell_width > 0;
}

int32_t FullWidth(const TabControlState& s, const TabRecord& t, int32_t caption_width,
                  bool has_caption) {
    const int32_t m = s.h_margin;
    const int32_t minimum = 2 * m + t.picture_cell_width;
    if (s.no_captions) return minimum;
    if (HasPicture(t) && has_caption) return minimum + caption_width + kPictureCaptionGap;
    if (HasPicture(t)) return minimum;
    if (has_caption) return 2 * m + caption_width;
    return 2 * m;
}

bool IsActive(const TabControlState& s, const TabRecord* t) {
    return s.active >= 0 && s.active < s.count && s.items[size_t(s.active)] == t;
}

void MeasureTab(TabControlState& s, TabRecord& t, TabMeasurer& m) {
    const std::string text = StripTabMnemonics(t.caption);
    const bool active = IsActive(s, &t);
    t.caption_width = m.TextWidth(text, false);
    t.caption_width_bold = m.TextWidth(text, true);
    t.first_char_width = text.empty() ? 0 : m.TextWidth(std::string_view(text).substr(0, 1), active);
    int32_t w = 0, h = 0;
    if (t.picture != 0) m.PictureSize(t.picture, &w, &h);
    t.picture_cell_width = w / 2;
    t.picture_height = h;
    t.min_width = 2 * s.h_margin + t.picture_cell_width;
    t.full_width = FullWidth(s, t, active ? t.caption_width_bold : t.caption_width, !text.empty());
}

// Moves the tab's outer edge (away from the page) outwards by `delta` pixels.
void ExtendOuter(const TabControlState& s, TabRecord& t, int32_t delta) {
    if (s.orientation == kTabOrientationBottom) {
        t.rect.bottom += delta;
    } else {
        t.rect.top -= delta;
    }
}

// The tab's vertical place in display row `row`, with `near` the y where rows meet the page.
void PlaceVertically(const TabControlState& s, TabRecord& t, int32_t row, int32_t rows,
                     int32_t near, int32_t height) {
    if (s.orientation == kTabOrientationBottom) {
        t.rect.top = near + row * height;
        t.rect.bottom = t.rect.top + height;
    } else {
        t.rect.bottom = near - row * height;
        t.rect.top = t.rect.bottom - height;
    }
    if (row != 0) return;
    if (rows > 1) ExtendOuter(s, t, kRaise);
    if (!IsActive(s, &t)) ExtendOuter(s, t, -kRaise);
}

// The first row's active tab stands out: the row's first tab starts further in when it is not
// the active one.
void IndentFirstTab(const TabControlState& s, TabRecord& t) {
    if (t.row == 0 && t.position == 0 && !IsActive(s, &t)) t.rect.left += kRaise;
}

void LayOutOneRow(TabControlState& s, int32_t left, int32_t near, int32_t height, bool minimum) {
    int32_t x = left;
    for (int32_t i = 0; i < s.count; ++i) {
        TabRecord& t = *s.items[size_t(i)];
        t.row = 0;
        t.position = i;
        t.last_in_row = i == s.count - 1;
        t.rect.left = x;
        t.rect.right = x + (minimum ? t.min_width : t.full_width);
        x = t.rect.right;
        PlaceVertically(s, t, 0, 1, near, height);
        IndentFirstTab(s, t);
    }
}

// Rows of tabs_per_row tabs sharing the width equally; the active tab's row is next to the
// page, the others follow it in index order, wrapping round.
void LayOutRows(TabControlState& s, int32_t b, int32_t e, int32_t rows, int32_t near,
                int32_t height) {
    const int32_t per_row = s.tabs_per_row;
    const int32_t active_row = s.active / per_row;
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t first = ((active_row + row) % rows) * per_row;
        const int32_t k = std::min(per_row, s.count - first);
        const int32_t w = e - b - 3 + (row == 0 ? kRaise : 0);
        int32_t x = b + (row == 0 ? 0 : kRaise);
        for (int32_t j = 0; j < k; ++j) {
            TabRecord& t = *s.items[size_t(first + j)];
            const int32_t width = w / k + (j >= k - w % k ? 1 : 0);
            t.row = row;
            t.position = j;
            t.last_in_row = j == k - 1;
            t.rect.left = x;
            t.rect.right = x + width;
            x = t.rect.right;
            PlaceVertically(s, t, row, rows, near, height);
            IndentFirstTab(s, t);
            if (row == 0 && t.last_in_row && IsActive(s, &t)) t.rect.right = e;
        }
    }
}

// A row whose tabs lack width borrows it from the tab with the most slack, one pixel per
// short tab per round; the tabs then shift so that each grows by what it gained.
void ShareSlack(TabControlState& s, int32_t row) {
    std::vector<TabRecord*> tabs;
    for (TabRecord* t : s.items)
        if (t->row == row) tabs.push_back(t);
    for (;;) {
        TabRecord* richest = nullptr;
        int32_t needy = 0;
        for (TabRecord* t : tabs) {
            if (t->slack < 0) ++needy;
            if (richest == nullptr || t->slack > richest->slack) richest = t;
        }
        if (needy == 0 || richest == nullptr || richest->slack <= 0) break;
        const int32_t lend = std::min(needy, richest->slack);
        int32_t given = 0;
        for (TabRecord* t : tabs) {
            if (given == lend) break;
            if (t->slack < 0) {
                ++t->slack;
                ++given;
            }
        }
        richest->slack -= given;
    }
    int32_t shift = 0;
    for (TabRecord* t : tabs) {
        const int32_t gained = t->slack - t->initial_slack;
        t->rect.left += shift;
        shift += gained;
        t->rect.right += shift;
    }
}

// The one row that does not fit scrolls: it moves so that the anchor stays in view, and the
// tabs up to the arrow buttons are shown, the last of them possibly cut.
void ScrollOneRow(TabControlState& s, int32_t b, int32_t e) {
    s.scrolling = true;
    s.first_visible = std::clamp(s.first_visible, 0, s.count - 1);
    s.anchor = std::clamp(s.anchor, 0, s.count - 1);
    int32_t v = 0;
    if (s.anchor == s.first_visible) {
        v = s.items[size_t(s.first_visible)]->rect.left - kAnchorLead;
    } else {
        v = s.items[size_t(s.anchor)]->rect.right + kAnchorTrail - e;
        for (int32_t i = 0; i < s.count; ++i) {
            if (s.items[size_t(i)]->rect.left - v >= b) {
                s.first_visible = i;
                break;
            }
        }
    }
    if (s.first_visible > 0) {
        for (TabRecord* t : s.items) {
            t->rect.left -= v;
            t->rect.right -= v;
        }
    }
    const int32_t limit = e - kArrowRoom;
    int32_t visible = 0;
    for (int32_t i = 0; i < s.count; ++i)
        if (s.items[size_t(i)]->rect.right <= limit) visible = i + 1;
    s.visible_count = std::max(visible, 1);
    s.clip_x = s.visible_count >= s.count
                   ? 0
                   : std::max(s.items[size_t(s.visible_count)]->rect.left + kCutInset, limit);
    s.last_visible = s.visible_count - 1;
    s.arrows.left = e - kArrowsFromRight;
    s.arrows.right = s.arrows.left + kTabArrowSize;
    if (s.orientation == kTabOrientationBottom) {
        s.arrows.top = s.area.top;
    } else {
        s.arrows.top = s.area.bottom - (kTabArrowSize - 1);
    }
    s.arrows.bottom = s.arrows.top + kTabArrowSize;
    s.can_scroll_left = s.first_visible > 0;
    s.can_scroll_right = s.last_visible < s.count - 1;
}

// One step of shortening a work caption (see the header comment of the file).
void ShortenOneStep(TabRecord& t, TabMeasurer& m, bool active) {
    std::string& c = t.work_caption;
    t.fitted_shortened = true;
    if (c.empty()) {
        --t.extra_shrink;
        return;
    }
    if (c.size() == 1) {
        c.clear();
        return;
    }
    const bool dots_only_after_first =
        c.find_first_not_of('.', 1) == std::string::npos && c.size() <= 4;
    if (dots_only_after_first) {
        c.pop_back();
        return;
    }
    if (c.size() >= 5 && c.ends_with("...")) {
        c.erase(c.size() - 4, 1);
        return;
    }
    const int32_t current = m.TextWidth(c, active);
    std::string text = c;
    for (int i = 0; i < 2 && text.size() > 1 && text.back() == '.'; ++i) text.pop_back();
    for (size_t n = text.size() - 1; n >= 1; --n) {
        const std::string candidate = text.substr(0, n) + "...";
        if (m.TextWidth(candidate, active) < current) {
            c = candidate;
            return;
        }
    }
    for (int dots = 2; dots >= 1; --dots) {
        const std::string candidate = text.substr(0, 1) + std::string(size_t(dots), '.');
        if (m.TextWidth(candidate, active) < current) {
            c = candidate;
            return;
        }
    }
    c = text.substr(0, 1);
}

bool CanShrink(const TabRecord& t) {
    return t.may_shrink && (!t.work_caption.empty() || t.extra_shrink > 0);
}

// Style 2: shortens captions until the row fits; false when even that fails.
bool FitShortenedCaptions(TabControlState& s, TabMeasurer& m, int32_t b, int32_t e,
                          int32_t near, int32_t height, int32_t reserve) {
    for (TabRecord* t : s.items) {
        t->work_caption = StripTabMnemonics(t->caption);
        t->extra_shrink =
            t->work_caption.empty() ? 0 : m.TextWidth(t->work_caption.substr(0, 1), IsActive(s, t));
        t->fitted_shortened = false;
        t->may_shrink = true;
    }
    for (int32_t round = 0; round < kMaxFitRounds; ++round) {
        int32_t x = b + (s.active != 0 ? kRaise : 0);
        for (TabRecord* t : s.items) {
            const bool active = IsActive(s, t);
            t->fitted_caption_width = m.TextWidth(t->work_caption, false);
            t->fitted_caption_width_bold = m.TextWidth(t->work_caption, true);
            t->fitted_width = active ? t->fitted_caption_width_bold : t->fitted_caption_width;
            int32_t full = FullWidth(s, *t, t->fitted_width, !t->work_caption.empty());
            if (HasPicture(*t) && t->work_caption.empty()) full += t->extra_shrink;
            t->fitted_rect.left = x;
            t->fitted_rect.right = x + full;
            x = t->fitted_rect.right;
        }
        if (x + reserve < e - b + 1) {
            for (int32_t i = 0; i < s.count; ++i) {
                TabRecord& t = *s.items[size_t(i)];
                t.row = 0;
                t.position = i;
                t.last_in_row = i == s.count - 1;
                t.rect.left = t.fitted_rect.left;
                t.rect.right = t.fitted_rect.right;
                PlaceVertically(s, t, 0, 1, near, height);
                t.fitted_rect = t.rect;
                t.display_caption = t.work_caption;
                t.display_width = t.fitted_width;
                t.caption_shortened = t.fitted_shortened;
            }
            return true;
        }
        TabRecord* widest = nullptr;
        for (TabRecord* t : s.items) {
            if (!CanShrink(*t)) continue;
            if (widest == nullptr || t->fitted_rect.right - t->fitted_rect.left >
                                         widest->fitted_rect.right - widest->fitted_rect.left) {
                widest = t;
            }
        }
        if (widest == nullptr) return false;
        ShortenOneStep(*widest, m, IsActive(s, widest));
    }
    return false;
}

}  // namespace

std::string StripTabMnemonics(std::string_view caption) {
    std::string out;
    for (size_t i = 0; i < caption.size() && out.size() < size_t(kTabMaxDisplayCaption); ++i) {
        if (caption[i] != '&') {
            out.push_back(caption[i]);
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            out.push_back('&');
            ++i;
        }
    }
    return out;
}

void MeasureAllTabs(TabControlState& s, TabMeasurer& m) {
    s.count = int32_t(s.items.size());
    for (TabRecord* t : s.items) MeasureTab(s, *t, m);
    s.font_height = std::max(m.CharHeight(false), m.CharHeight(true));
}

int32_t TabFullWidth(const TabControlState& s, const TabRecord& t, int32_t caption_width) {
    return FullWidth(s, t, caption_width, !StripTabMnemonics(t.caption).empty());
}

int32_t TabRowHeight(const TabControlState& s) {
    int32_t tallest = s.font_height;
    for (const TabRecord* t : s.items)
        if (HasPicture(*t)) tallest = std::max(tallest, t->picture_height);
    return tallest + 2 * s.v_margin;
}

TabPageRect LayoutTabControl(TabControlState& s, TabMeasurer& m, const TabRect& area,
                             int32_t reserve) {
    s.count = int32_t(s.items.size());
    const int32_t rows =
        s.count == 0 ? 0 : (s.style == kTabStyleRows ? (s.count - 1) / s.tabs_per_row + 1 : 1);
    const int32_t height = TabRowHeight(s);
    const int32_t band = rows * height;
    TabPageRect page;
    int32_t near = 0;
    if (s.orientation == kTabOrientationBottom) {
        s.area = {area.left, area.bottom - band + 1, area.right, area.bottom};
        page = {area.left + 1, area.top + 1, area.right - 2, area.bottom - band - 2};
        near = area.bottom - band;
    } else {
        s.area = {area.left, area.top, area.right, area.top + band - 1};
        page = {area.left + 1, area.top + band + 1, area.right - 2, area.bottom - 2};
        near = area.top + band;
    }
    page.y2 = std::max(page.y2, page.y1);
    if (s.count == 0) return page;
    if (s.active < 0 || s.active >= s.count) s.active = 0;
    const int32_t b = area.left, e = area.right;
    s.scrolling = false;
    s.clip_x = 0;
    s.visible_count = s.count;
    s.captions_dropped = false;
    bool fitted = false;
    if (s.style == kTabStyleShorten) {
        fitted = FitShortenedCaptions(s, m, b, e, near, height, reserve);
        s.captions_dropped = !fitted;
    }
    if (!fitted) {
        if (s.style == kTabStyleRows) {
            LayOutRows(s, b, e, rows, near, height);
        } else {
            LayOutOneRow(s, b, near, height, s.captions_dropped);
        }
        for (TabRecord* t : s.items) {
            t->display_caption = t->caption;
            t->display_width = IsActive(s, t) ? t->caption_width_bold : t->caption_width;
            t->caption_shortened = false;
        }
    }
    for (TabRecord* t : s.items) {
        t->slack = t->rect.right - t->rect.left - t->full_width - 2;
        t->initial_slack = t->slack;
    }
    if (s.style == kTabStyleRows) {
        for (int32_t row = 0; row < rows; ++row) ShareSlack(s, row);
    }
    if (s.first_visible < 0) s.first_visible = 0;
    if (s.last_visible < 0) s.last_visible = s.count - 1;
    if (!fitted && s.style != kTabStyleRows && s.count > 1 &&
        s.items.back()->rect.right > e - reserve) {
        ScrollOneRow(s, b, e);
    }
    return page;
}

}  // namespace desktop
