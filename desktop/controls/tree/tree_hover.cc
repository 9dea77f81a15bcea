/*
 * Decides on each timer tick whether a line under the pointer needs its bubble, and places and
 * colours that bubble. A mouse move only starts the timer; the tick then converts the pointer
 * position to tree coordinates, finds the node there and compares it with the node and part kept
 * in g_hover. That record is shared by every tree window, so the timer must be stopped through the
 * window stored in it. Drawing goes through one function, which checks again whether the caption
 * is cut off.
 */
#include "desktop/controls/tree/tree_hover.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "desktop/controls/pictures/picture_entry_bitmaps.h"
#include "desktop/controls/tree/tree_operations.h"
#include "desktop/controls/tree/tree_paint.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/bubble_help.h"
#include "desktop/frontend/windows/colors.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/frontend/windows/window_timer.h"
#include "desktop/objects/windows/object_colors.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "winsys/base/constants.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint32_t kKeyDown = 0x80000000u;
constexpr int32_t kInfoTextMax = 1024;

struct HoverMemory {
    // Doubles as the running flag: it is set only after the timer has started and cleared whenever
    // the timer is stopped.
    winsys::Hwnd timer_window = 0;  // 0: no hover timer runs
    const TreeNode* node = nullptr;
    bool over_picture = false;
};
HoverMemory g_hover;

bool MouseButtonDown() {
    for (int key : {1, 2, 3})
        if (GetKeyStateCompat(key) & kKeyDown) return true;
    return false;
}

bool BubbleShown() { return GetBubbleHelpWindow() != 0; }

void HideBubble() {
    if (BubbleShown()) ShowBubbleHelp('C', 0, 0, 0, {}, {}, 0, 0, -1, -1, nullptr, 0);
}

void StopHoverTimer() {
    if (g_hover.timer_window != 0) StopWindowTimer(g_hover.timer_window, kTreeHoverTimer);
    g_hover.timer_window = 0;
}

// The bubble can lie over the very line it explains, so a pointer on it or on one of its child
// windows still counts as being on the tree. Without this the next tick would end the hover.
bool IsBubbleWindow(winsys::Hwnd window) {
    const winsys::Hwnd bubble = GetBubbleHelpWindow();
    return bubble != 0 && (window == bubble || winsys::IsChild(window, bubble));
}

// Whether the whole line lies inside the window horizontally.
bool LineFits(winsys::Hwnd window, const TreeLineRect& line) {
    winsys::Rect r;
    winsys::QueryWindowRect(window, &r);
    return line.right <= r.Width() && line.left >= 0;
}

// The info text of the names entry of a picture, empty when there is none.
std::string PictureInfoText(int32_t picture) {
    Interpreter* in = PictureInterpreter();
    if (in == nullptr || in->names == nullptr || picture == 0) return {};
    char text[kInfoTextMax + 1] = {};
    const int32_t length = GetNameInfo(in->names, picture, text, int32_t(sizeof text));
    // The reported length is capped at 1024, so the copy stays inside the buffer whatever length
    // comes back.
    return length > 0 ? std::string(text, size_t(std::min(length, kInfoTextMax))) : std::string{};
}

}  // namespace

void TreeHoverMouseMove(winsys::Hwnd window, const WindowRecord* object) {
    if (MouseButtonDown()) {
        StopHoverTimer();
        HideBubble();
        return;
    }
    // Moves made while a timer runs do not restart it, so continuous movement cannot postpone the
    // ticks.
    if (g_hover.timer_window != 0 || object == nullptr || object->design_mode) return;
    const int32_t delay = int32_t(TreeProperty(object, kPropHoverDelay));
    if (delay < 0) return;
    // The division can reach 0 for small delays: 5 gives 0 and is raised to 1, while 500 gives 50.
    if (StartWindowTimer(window, kTreeHoverTimer, uint32_t(std::max(1, delay / 10))) != 0)
        g_hover.timer_window = window;
}

void EndTreeHover() {
    if (g_hover.timer_window == 0) return;
    StopHoverTimer();
    HideBubble();
    g_hover.node = nullptr;
}

int32_t TreeHoverTimer(winsys::Hwnd window, WindowRecord* object, TreeState* s, uint32_t timer) {
    if (winsys::QueryCapture() == window) return 1;
    if (timer != kTreeHoverTimer) return 0;
    if (MouseButtonDown()) {
        StopHoverTimer();
        HideBubble();
        return 0;
    }
    const winsys::Point screen = winsys::QueryPointerPos();
    const winsys::Hwnd under = winsys::WindowFromPoint(winsys::kDesktop, screen, true);
    // Leaving the tree ends the hover and forgets the node, so coming back to the same line needs
    // two ticks again.
    if (under != window && !IsBubbleWindow(under)) {
        StopHoverTimer();
        HideBubble();
        g_hover.node = nullptr;
        return 1;
    }
    winsys::Point at = screen;
    winsys::MapWindowPoints(winsys::kDesktop, window, &at, 1);
    winsys::Rect r;
    winsys::QueryWindowRect(window, &r);
    // Window coordinates count upward from the bottom edge and tree lines count down from the top:
    // in a window 100 high, at.y 99 becomes y 0.
    const int32_t x = at.x, y = r.Height() - 1 - at.y;  // top-down
    if (!winsys::IsWindowVisible(window)) {
        HideBubble();
        return 1;
    }
    TreeNode* node = x < 0 || y < 0 || x >= r.Width() || y >= r.Height()
                         ? nullptr
                         : TreeNodeAtPoint(s, object, x, y, true);
    if (node == nullptr || !TakesTreeLine(s, object, node)) {
        HideBubble();
        // The timer keeps running over empty space; storing the node makes the next real line
        // count as new.
        g_hover.node = node;
        return 0;
    }
    const TreeLineRect line = ComputeTreeLineRect(node, s, object);
    // Only half a picture cell counts as the picture: with left 20 and a cell 16 wide, x from 20
    // to 28.
    const bool over_picture = x >= line.left && x <= line.left + s->expanded_pictures.cell_width / 2;
    const bool same = node == g_hover.node && over_picture == g_hover.over_picture;
    if (same) {
        if (!BubbleShown()) ShowTreeNodeBubble(window, object, s, node, over_picture);
    } else if (BubbleShown()) {
        HideBubble();
        ShowTreeNodeBubble(window, object, s, node, over_picture);
    }
    g_hover.node = node;
    g_hover.over_picture = over_picture;
    return 0;
}

void ShowTreeNodeBubble(winsys::Hwnd window, WindowRecord* object, TreeState* s, TreeNode* node,
                        bool over_picture) {
    if (int32_t(TreeProperty(object, kPropHoverDelay)) < 0 || !winsys::IsWindowVisible(window))
        return;
    const TreeLineRect line = ComputeTreeLineRect(node, s, object);
    if (!over_picture && LineFits(window, line)) return;
    FontKey font;
    BuildObjectFontKey(object, &font);
    // Without a font face the text cannot be shown in the tree's own font, so no bubble appears.
    if (font.face[0] == 0) return;
    const TreeMetrics m = ComputeTreeMetrics(s, object);
    TopDownPoint corner{line.left, line.top};
    MapPointsTopDown(window, 0, &corner, 1);
    int32_t x = corner.x + s->expanded_pictures.cell_width / 2 + m.caption_gap - 1;
    int32_t y = corner.y - 1;
    std::string text = node->caption != nullptr ? node->caption : "";
    bool caption = true;
    if (over_picture) {
        std::string info = PictureInfoText(node->collapsed_picture);
        if (!info.empty()) {
            int32_t w = 0, h = 0;
            MeasureBubbleText(info, &w, &h, font.face, font.size * 10, 0, s->column_widths,
                              s->column_count);
            // Puts the info text left of the picture. The caption gap cancels out: with corner.x
            // 300, a cell of 16 and a text width of 100, x ends at 188, so the text stops 12
            // pixels before the line.
            x -= w + s->expanded_pictures.cell_width + m.caption_gap + 3;
            text = std::move(info);
            caption = false;
        }
    }
    // A picture without info text falls back to the caption, for which the fit test above was
    // skipped.
    if (caption && LineFits(window, line)) return;
    const bool selected = node == s->selected;
    const int32_t fore =
        int32_t(selected ? GetSysColorRef(winsys::SYSCLR_WINDOW) : GetObjectColor(object, 35));
    const int32_t back = int32_t(selected ? GetSysColorRef(winsys::SYSCLR_HILITEBACKGROUND)
                                          : GetObjectColor(object, 31));
    ShowBubbleHelp('S', window, std::max(0, x), std::max(0, y), text, font.face, font.size * 10,
                   0, fore, back, s->column_widths, s->column_count);
}

}  // namespace desktop
