// Font variants of editor windows and their WM_PAINT.
#include "desktop/frontend/fonts/editor_font_set.h"
#include "desktop/frontend/host_windows.h"

#include <algorithm>

#include "desktop/frontend/frontend_screen_host.h"
#include "desktop/frontend/input/input_dispatch.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "engine/display/painting/compare_paint.h"
#include "engine/display/painting/list_color.h"
#include "engine/display/refresh/refresh_cycle.h"
#include "engine/display/screen/edit_screen.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/window_record.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

// Extra style bits of each variant and the option bit that makes it real.
struct VariantStyle {
    uint32_t option_bit;
    uint32_t style;
};
// Indexed by variant number. The plain entry has no option bit, so its test against the option
// never holds and it gets no extra style.
constexpr VariantStyle kVariantStyles[kFontSetVariants] = {
    {0, 0}, {0x100, 0x1}, {0x200, 0x2}, {0x800, 0x8}};

constexpr int32_t kTextColor = 1;

// A list view erases its margins in its own color, set for it now.
int32_t MarginColor(WindowRecord* object, const EditScreen& screen) {
    if (screen.list_mode == 0) return kTextColor;
    const uint8_t color = PrepareListColor(object);
    return color != kColorText ? color : kTextColor;
}
constexpr uint32_t kRefreshExposed = 0x80;

}  // namespace

// Enters the styled font in the font table, selects it in the window's own presentation space to
// measure it, and puts the previous font back. The index is stored only at the end, so a failure
// leaves the variant's earlier font in place.
bool BuildFontSetVariant(EditScreen* screen, const FontKey& key, int32_t variant,
                         uint32_t extra_style, int32_t* height) {
    // Made before anything can fail; SetupEditorWindowFonts relies on it existing once the plain
    // variant has succeeded.
    if (!screen->font_set) screen->font_set = std::make_unique<FontSet>();
    FontSet& set = *screen->font_set;
    FontKey styled = key;
    styled.style |= extra_style;
    const int32_t index = FindOrAddFont(styled);
    const winsys::FontAttrs* attrs = index >= 0 ? GetFontAttrs(index) : nullptr;
    if (!attrs) return false;
    PaintContext c;
    if (!GetWindowPS(&c, winsys::Hwnd(screen->window))) return false;
    const winsys::FontAttrs previous =
        SelectLogicalFont(&c, *attrs, kFontSetFirstLocalId + variant);
    if (variant == 2) {
        int32_t overhang = 0;
        QueryTextBoxWidths(&c, "T", 1, &overhang);
        // Half the overhang, negated: an overhang of 5 gives -2, as the division drops the
        // fraction.
        set.italic_x_offset = -(overhang / 2);
    } else if (variant == 0) {
        TextMetricsRecord metrics;
        QueryTextMetrics(&c, &metrics);
        set.flags |= kFontSetEqualWidths;
        // A narrow and a wide letter stand for the whole font: if their widths differ, the font
        // counts as proportional.
        if (GetTextWidth(&c, "i", 1) != GetTextWidth(&c, "W", 1)) set.flags &= ~kFontSetEqualWidths;
        // The table has at least 64 entries and only grows: a screen capacity of 200 makes it 200,
        // and a later smaller capacity leaves it so.
        const size_t wanted = size_t(std::max(kFontSetIncrements, screen->capacity));
        const bool resized = set.increments.size() < wanted;
        if (resized) set.increments.resize(wanted, set.default_increment);
        if (resized || metrics.avgCharWidth != set.default_increment) {
            set.default_increment = metrics.avgCharWidth;
            // A longer table or a new average width resets every entry, not just the added ones.
            std::fill(set.increments.begin(), set.increments.end(), set.default_increment);
        }
    }
    *height = GetCharHeight(&c);
    SelectLogicalFont(&c, previous, kFontSetFirstLocalId + variant);
    ReleasePS(&c);
    set.fonts[variant] = index;
    return true;
}

FontSet* SetupEditorWindowFonts(WindowRecord* window, const FontKey& key) {
    if (!window || !window->edit_screen || key.face[0] == '\0' || key.size == 0) return nullptr;
    EditScreen* screen = window->edit_screen;
    const uint32_t option = uint32_t(QueryDefaultOption(kFontSetStyleOption));
    int32_t heights[kFontSetVariants] = {};
    for (int32_t v = 0; v < kFontSetVariants; ++v) {
        const VariantStyle& s = kVariantStyles[v];
        const uint32_t extra = (s.option_bit & option) ? s.style : 0;
        if (!BuildFontSetVariant(screen, key, v, extra, &heights[v])) {
            // Without a plain font there is nothing to draw with. Any other variant that fails
            // borrows the plain height, so that it does not make the heights count as different.
            if (v == 0) return nullptr;
            heights[v] = heights[0];
        }
    }
    FontSet& set = *screen->font_set;
    const int32_t largest = *std::max_element(heights, heights + kFontSetVariants);
    const bool equal = std::all_of(heights, heights + kFontSetVariants,
                                   [&](int32_t h) { return h == heights[0]; });
    // Clears the difference flag and the old largest height in the upper half, but keeps the other
    // low flags, such as the equal-width one just set by the plain variant. Heights 16, 16, 18, 16
    // then put 18 in the upper half.
    set.flags &= 0xFFFF & ~kFontSetHeightsDiffer;
    if (!equal) set.flags |= kFontSetHeightsDiffer | (uint32_t(largest) << 16);
    return &set;
}

int32_t PaintEditorWindow(winsys::Hwnd window, bool terminating) {
    WindowRecord* object = WindowObjectFromHwnd(window);
    if (!object) return 0;
    object->repaint_pending = 0;
    // Even when nothing is drawn, the window has to be validated, or the system would go on asking
    // for a paint.
    if (terminating) {
        ValidateWindowRect(window, nullptr);
        return 1;
    }
    EditScreen* screen = object->edit_screen;
    const WindowPaintScope painting{uint32_t(window)};
    winsys::ShowCursor(window, false);
    // Counts the hide just done. After the repaint the cursor is shown again only if the count is
    // found above 1, and the count returns to 0.
    if (screen) screen->cursor_hide_count = 1;
    TopDownRect update;
    // The update rectangle has to be read before the validation below, which empties it. Without
    // one, the empty rectangle skips the margins, but the window is still refreshed.
    if (!QueryUpdateRectTopDown(window, &update)) update = {};
    ValidateWindowRect(window, nullptr);
    // Marking comes before RepaintEditWindow, which draws from these marks.
    if (object->current_view) MarkViewRefresh(object->current_view, kRefreshExposed);
    const PaintRect rect{update.left, update.top, update.right, update.bottom};
    RefreshHost* host = CurrentRefreshHost();
    PaintTarget* target = host ? host->PaintTargetFor(object) : nullptr;
    if (!rect.Empty() && screen && target)
        EraseEditWindowMargins(screen, *target, MarginColor(object, *screen), rect,
                               screen->row_count);
    RepaintEditWindow(object, false);
    if (screen) {
        if (screen->cursor_hide_count > 1) winsys::ShowCursor(window, true);
        screen->cursor_hide_count = 0;
    }
    // Cleared again, so that a request raised during the repaint does not stay pending.
    object->repaint_pending = 0;
    return 1;
}

}  // namespace desktop
