/*
 * Turns an object's face, size and style properties into an entry of the font table, then measures
 * that font or hands out its attributes. Lookups build a FontKey and pass it to FindOrAddFont, so
 * asking about a const object can still add a table entry; -1 or null means there is no font to
 * use. Measuring borrows a presentation space for the length of the call. Color calls go straight
 * to the client window, while the combo box copy only writes properties of the part.
 */
#include "desktop/objects/windows/control_fonts.h"

#include <algorithm>
#include <string>

#include "common/property_numbers.h"
#include "desktop/frontend/fonts/font_table.h"
#include "desktop/frontend/windows/paint_context.h"
#include "desktop/frontend/windows/window_object_geometry.h"
#include "desktop/objects/object_property.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/windows/object_fonts.h"
#include "engine/display/screen/color_pool.h"
#include "engine/editing/window_record.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr int32_t kEditorColorCount = 35;
// Color slots whose font style the list and text colors take; they do not ask for a bold
// editor font.
bool IsPlainTextSlot(int32_t slot) {
    return slot == 5 || slot == 6 || slot == 7 || slot == 9 || slot == 10 || slot == 11;
}

// True when an editor color is drawn in a font style (its slot names a font).
bool SomeColorUsesFontStyle() {
    // Slots run from 1 up to and including kEditorColorCount, so slot 0 is not examined; the first
    // color with a non-zero font ends the search.
    for (int32_t slot = 1; slot <= kEditorColorCount; ++slot) {
        if (IsPlainTextSlot(slot) || !IsValidColorIndex(slot)) continue;
        int32_t foreground = 0, background = 0, font = 0;
        GetColorEntry(slot, &foreground, &background, &font);
        if (font != 0) return true;
    }
    return false;
}

// Both are needed: a face with size 0, or a size with an empty face, counts as no font, and the
// lookups then answer -1 without touching the font table.
bool HasFontProperties(const WindowRecord* object) {
    return !GetPropertyString(object, kPropFontFace).empty() && Property(object, kPropFontSize) != 0;
}

}  // namespace

int32_t GetObjectFontIndex(const WindowRecord* object) {
    if (object == nullptr || !HasFontProperties(object)) return -1;
    FontKey key;
    BuildObjectFontKey(object, &key);
    const int32_t index = FindOrAddFont(key);
    return index >= 0 ? index : -1;
}

const winsys::FontAttrs* GetObjectFont(const WindowRecord* object) {
    const int32_t index = GetObjectFontIndex(object);
    return index >= 0 ? GetFontAttrs(index) : nullptr;
}

int32_t GetEditorControlBoldFontIndex(const WindowRecord* object) {
    // The color table is consulted on each call, so the answer can change with the editor colors
    // while the object's properties stay the same; an index kept by a caller can go stale.
    if (object == nullptr || Property(object, kPropListStyle) != kViewStyleEditor ||
        !HasFontProperties(object) || !SomeColorUsesFontStyle()) {
        return -1;
    }
    FontKey key;
    BuildObjectFontKey(object, &key);
    // Bold is added to the style the object already has: an italic font gives bold italic, and a
    // font that is already bold gives the same key as GetObjectFontIndex.
    key.style |= kFontStyleBold;
    const int32_t index = FindOrAddFont(key);
    return index >= 0 ? index : -1;
}

const winsys::FontAttrs* GetEditorControlBoldFont(const WindowRecord* object) {
    const int32_t index = GetEditorControlBoldFontIndex(object);
    return index >= 0 ? GetFontAttrsCopy(index) : nullptr;
}

bool MeasureObjectFont(const WindowRecord* object, ObjectFontMeasure* out) {
    const winsys::Hwnd window = object != nullptr && object->client_handle != 0
                                ? winsys::Hwnd(object->client_handle)
                                : winsys::kDesktop;
    PaintContext c;
    if (!GetWindowPS(&c, window)) return false;
    ObjectFontMeasure measure;
    // A null object or one without a font skips this block and still succeeds with the default
    // measure.
    if (const winsys::FontAttrs* attrs = GetObjectFont(object)) {
        const winsys::FontAttrs previous = SelectLogicalFont(&c, *attrs, 1);
        TextMetricsRecord metrics;
        QueryTextMetrics(&c, &metrics);
        measure.line_extent = metrics.height + metrics.externalLeading;
        // Height 16, internal leading 3 and external leading 1 give an extent of 17 and a spacing
        // of 2 + 1 = 3. With internal leading 0 the max keeps the -1 from eating into the external
        // leading.
        measure.spacing = std::max(metrics.internalLeading - 1, 0) + metrics.externalLeading;
        SelectLogicalFont(&c, previous, 1);
    }
    ReleasePS(&c);
    *out = measure;
    return true;
}

void ApplyColorPresParams(const WindowRecord* object, char letter, uint32_t color) {
    if (object == nullptr || object->client_handle == 0) return;
    const winsys::Hwnd window = winsys::Hwnd(object->client_handle);
    if (letter == 'B') {
        winsys::SetPresParam(window, kPresParamBackground, &color, sizeof color);
        winsys::SetPresParam(window, kPresParamDisabledBackground, &color, sizeof color);
    } else if (letter == 'F') {
        winsys::SetPresParam(window, kPresParamForeground, &color, sizeof color);
    }
}

void CopyComboFont(WindowRecord* part, const WindowRecord* combo) {
    // A copy: storing the part's string may move the combo box's block.
    const std::string face(GetPropertyString(combo, kPropFontFace));
    // A face the string space cannot take leaves the part's own.
    SetPropertyBytes(part->property_words, kPropFontFace, face.data(), int32_t(face.size()));
    for (const int32_t property : {int32_t(kPropFontSize), int32_t(kPropFontBold),
                                   int32_t(kPropFontItalic), int32_t(kPropFontStrikeOut),
                                   kPropFontFlag, int32_t(kPropFontUnderline)}) {
        SetPropertyField(part->property_words, property, GetPropertyField(combo->property_words,
                                                                          property));
    }
}

}  // namespace desktop
