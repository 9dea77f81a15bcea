// The records a tab control (object type 21) and its pages (type 23) share, and the operations
// on their order that need no window: placing a new tab by its order, moving and removing tabs,
// keeping the active tab in view, scrolling the one row by a tab and finding a tab's neighbour.
//
// Every tab control has one TabControlState; every record (the control's own and one per page)
// points to it. The control's record owns the state and the items array; each page's record
// belongs to the page. Rectangles are window pixels, y growing downwards; a tab's width is
// right - left, and the next tab of a row starts at the previous one's right.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

struct TabControlState;

struct TabRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const TabRect&, const TabRect&) = default;
};

inline constexpr int32_t kTabMaxDisplayCaption = 1024;
inline constexpr int32_t kTabInitialCapacity = 20;

// What a page's window showed last: -1 never shown, 0 hidden, 1 shown.
inline constexpr int8_t kPageNeverShown = -1;

struct TabRecord {
    bool is_control = false;
    TabControlState* state = nullptr;
    TabRecord* control = nullptr;  // the control's own record (which points to itself)
    WindowRecord* object = nullptr;
    // The full width includes the caption; the minimum width has the picture and margins only.
    int32_t full_width = 0, min_width = 0;
    int32_t caption_width = 0, caption_width_bold = 0, first_char_width = 0;
    std::string caption;
    TabRect rect;
    int32_t slack = 0, initial_slack = 0;  // width left over in a several-row layout
    int32_t row = 0;                       // 0 = the row next to the page
    int32_t position = 0;                  // in its row
    bool last_in_row = false;
    int32_t picture = 0;  // names index; 0 = none
    int32_t picture_cell_width = 0, picture_height = 0;  // a tab picture is a strip of 2 cells
    int32_t order = 0;                                    // the page's property 213
    int32_t page_x = 0, page_y = 0, page_width = -1, page_height = -1;  // last applied
    int8_t shown = kPageNeverShown;
    bool enabled = true;
    bool caption_shortened = false;
    bool was_active = true;  // cleared whenever the tab stops being the active one
    std::string display_caption;  // what painting draws (at most kTabMaxDisplayCaption bytes)
    int32_t display_width = 0;
    // Work fields of the shortened-caption fit.
    std::string work_caption;
    TabRect fitted_rect;
    int32_t fitted_width = 0, fitted_caption_width = 0, fitted_caption_width_bold = 0;
    bool may_shrink = false;
    int32_t extra_shrink = 0;
    bool fitted_shortened = false;
};

// Tab styles (property 211): one row that scrolls, several rows, one row of shortened captions.
inline constexpr int32_t kTabStyleScroll = 0;
inline constexpr int32_t kTabStyleRows = 1;
inline constexpr int32_t kTabStyleShorten = 2;
inline constexpr int32_t kTabOrientationBottom = 1;

struct TabControlState {
    int32_t active = 0;
    int32_t count = 0;  // == items.size()
    int32_t style = kTabStyleScroll;
    int32_t tabs_per_row = 5;
    int32_t orientation = 0;
    int32_t font_height = 0;
    bool focus_mark = false;
    int32_t visible_count = 0;
    bool scrolling = false;
    TabRect arrows;  // the first of the two 16-pixel buttons; the second lies 16 to its right
    int32_t clip_x = 0;
    int32_t anchor = 0;  // the tab a scroll keeps in view
    int32_t first_visible = -1, last_visible = -1;
    char last_arrow = '-';
    bool arrow_pressed = false;
    bool can_scroll_left = false, can_scroll_right = false;
    TabRect area;  // the tab rows
    int32_t last_hit = 0;
    bool explicit_order = false;  // order follows the array; property 213 is the index
    bool no_captions = false;
    int32_t h_margin = 4, v_margin = 4;
    std::vector<TabRecord*> items;  // display order
    bool captions_dropped = false;
    bool grip = false;
};

// The normalised settings read from the control's properties.
int32_t NormalTabsPerRow(int32_t value);     // 1..64, else 5
int32_t NormalTabOrientation(int32_t value); // 0..3, else 0
int32_t NormalTabStyle(int32_t value);       // a stored 3 behaves as 1
int32_t HorizontalTabMargin(int32_t value);  // low byte + 3; 4 for 0
int32_t VerticalTabMargin(int32_t value);    // low byte; 4 for 0

// The index of a record in the items; -1 when absent.
int32_t TabIndexOf(const TabControlState& s, const TabRecord* tab);

// Moves the tab at `from` to `to`, shifting those between by one.
void MoveTab(TabControlState& s, int32_t from, int32_t to);

// Places the tab just appended (the last item) by `order`: with explicit order it moves to that
// index (below 0 or past the end: the last index); otherwise before the first tab whose order is
// greater, so that equal orders keep their creation order. Answers its index.
int32_t PlaceNewTab(TabControlState& s, int32_t order);

// Takes the record out of the items, closing the gap and keeping the active index on a valid
// tab (see RemoveTabPage); false when it is not there. Renumbering of property 213 is the
// caller's (RenumberNeeded tells).
bool RemoveTabRecord(TabControlState& s, TabRecord* tab, bool* active_removed);

void BringActiveTabIntoView(TabControlState& s);

// 'L' or 'R': the one row scrolls by one tab when it can. Answers whether it moved.
bool ScrollTabsByOne(TabControlState& s, char direction);

// Neighbour codes: 'L' and 'R' the adjacent tab of the same row; kNextRow the tab of the row
// farther from the page, kPreviousRow of the row nearer, that overlaps `index` most. -1: none.
inline constexpr int32_t kNextRow = 65;
inline constexpr int32_t kPreviousRow = 66;
int32_t FindNeighbourTab(const TabControlState& s, int32_t index, int32_t code);

// Neighbour tests of painting, against the active tab.
bool IsBesideActiveTab(const TabControlState& s, int32_t index, char side);
bool IsUnderActiveTabEdge(const TabControlState& s, int32_t index, char edge);

}  // namespace desktop
