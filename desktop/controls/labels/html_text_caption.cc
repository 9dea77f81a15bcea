/*
 * Turns a label's font, alignment and word-wrap properties into one call of the caption renderer,
 * either to draw the caption or to find the size it needs. Drawing and sizing build their
 * arguments from the same style and font look-ups, so the measured size matches what is later
 * painted. Font attributes come from a shared static buffer, so they are copied before further
 * calls are made. A label that has segments is handed to the segment layout when its size is asked
 * for.
 */
#include "desktop/controls/labels/html_text_caption.h"

#include <algorithm>
#include <string_view>

#include "common/property_numbers.h"
#include "desktop/controls/labels/html_text.h"
#include "desktop/controls/labels/label_segments.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/auto_size.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr uint32_t kAlignRight = 1;
constexpr uint32_t kAlignCentre = 2;
constexpr uint32_t kAlignMiddle = 4;
constexpr size_t kMaxFace = 31;
constexpr int32_t kLabelFontId = 1;

}  // namespace

// Builds the key from the label's properties and looks it up, adding the font if needed; a
// negative index means the table could not supply it.
const winsys::FontAttrs* LabelFontAttrs(const WindowRecord* label) {
    FontKey key;
    BuildObjectFontKey(label, &key);
    const int32_t index = FindOrAddFont(key);
    return index >= 0 ? GetFontAttrs(index) : nullptr;
}

bool SelectLabelFont(const WindowRecord* label, PaintContext* c) {
    const winsys::FontAttrs* found = LabelFontAttrs(label);
    if (found == nullptr) return false;
    const winsys::FontAttrs attrs = *found;  // the table's buffer is static
    SelectLogicalFont(c, attrs, kLabelFontId);
    return true;
}

LabelTextStyle GetLabelTextStyle(const WindowRecord* label) {
    LabelTextStyle s;
    s.face = std::string(GetPropertyString(label, kPropFontFace).substr(0, kMaxFace));
    s.size = FontRequestSize(int32_t(Property(label, kPropFontSize)));
    if (Property(label, kPropFontBold)) s.style |= kTextBold;
    if (Property(label, kPropFontItalic)) s.style |= kTextItalic;
    if (Property(label, kPropFontStrikeOut)) s.style |= kTextStrikeOut;
    if (Property(label, kPropFontUnderline)) s.style |= kTextUnderline;
    const uint32_t alignment = Property(label, kPropAlignment);
    // The low two bits are compared as one number, so 3 matches neither test and stays
    // left-aligned. Alignment 6 gives 2 here, centred, and its bit 4 centres vertically.
    if ((alignment & 3) == kAlignRight) s.flags |= kTextRight;
    if ((alignment & 3) == kAlignCentre) s.flags |= kTextCenter;
    if (Property(label, kPropWordBreak)) s.flags |= kTextWordBreak;
    s.centredVertically = (alignment & kAlignMiddle) != 0;
    return s;
}

void DrawLabelCaption(WindowRecord* label, PaintContext* c, const TopDownRect& textRect) {
    const std::string_view caption = GetPropertyString(label, kPropCaption);
    if (caption.empty()) return;
    // A copy: the attributes live in the font table's static buffer.
    const winsys::FontAttrs* found = LabelFontAttrs(label);
    if (found == nullptr) return;
    const winsys::FontAttrs attrs = *found;
    const LabelTextStyle s = GetLabelTextStyle(label);
    TopDownRect r = textRect;
    // Measures into a copy because measuring overwrites right and bottom, while the real rectangle
    // must keep its width for alignment.
    if (s.centredVertically) {
        TopDownRect extent = r;
        RenderLabelText(c, caption.data(), int32_t(caption.size()), &extent,
                        s.flags | kTextMeasureOnly, s.face.c_str(), s.size, s.style, attrs);
        // A 40 pixel rectangle with 26 pixels of text moves the top down by 7. Text taller than
        // the rectangle gives a negative difference, and the maximum keeps its first line at the
        // top.
        r.top += std::max(0, ((r.bottom - r.top) - (extent.bottom - extent.top)) / 2);
    }
    RenderLabelText(c, caption.data(), int32_t(caption.size()), &r, s.flags, s.face.c_str(),
                    s.size, s.style, attrs);
}

int ComputeLabelNaturalSize(WindowRecord* label, int32_t textWidth, int32_t* width,
                            int32_t* height) {
    const std::string_view caption = GetPropertyString(label, kPropCaption);
    const bool segments = HasLabelSegments(label);
    if (!segments && caption.empty()) return 0;
    const winsys::FontAttrs* found = LabelFontAttrs(label);
    if (found == nullptr && !segments) return 0;
    // The empty attributes are never selected: only a label with segments gets here without a
    // font, and that branch tests the pointer again.
    const winsys::FontAttrs attrs = found != nullptr ? *found : winsys::FontAttrs{};
    const winsys::Hwnd window =
        label->client_handle != 0 ? winsys::Hwnd(label->client_handle) : winsys::kDesktop;
    PaintContext c;
    if (GetWindowPS(&c, window) == 0) return 0;
    int result = 0;
    // The result stays 0 here and the outputs are left untouched, so the caller must not read
    // them.
    if (segments) {
        if (found != nullptr) SelectLogicalFont(&c, attrs, kLabelFontId);
        LayoutLabelSegments(label, &c);
    } else {
        const LabelTextStyle s = GetLabelTextStyle(label);
        TopDownRect r{0, 0, textWidth, 0};
        RenderLabelText(&c, caption.data(), int32_t(caption.size()), &r,
                        s.flags | kTextMeasureOnly, s.face.c_str(), s.size, s.style, attrs);
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        result = 1;
    }
    // Both branches end here, so the presentation space obtained above is given back whichever was
    // taken.
    ReleasePS(&c);
    return result;
}

}  // namespace desktop
