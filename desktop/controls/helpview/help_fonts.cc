/*
 * Gives each text style a font with its metrics, and measures text in it. Selecting and measuring
 * both begin at GetHelpStyleFont, which finds the slot and has Realise fill it on first use.
 * Realise translates the face and size, then takes the metrics from the print device if the state
 * has one, or else matches a logical font and queries it through the paint context. A filled slot
 * is not looked up again, so ForgetHelpFonts must run before a changed translation can show.
 */
#include "desktop/controls/helpview/help_fonts.h"

#include <string>

#include "desktop/controls/helpview/help_options.h"
#include "desktop/frontend/fonts/font_matching.h"
#include "engine/display/printing/print_device.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

// Logical-font id of the style fonts in the viewer's space.
constexpr int32_t kHelpFontId = 1;
constexpr int32_t kCharSetDefault = 1;

// Reports the style it settled on, so that a number outside the table fills slot 0 from style 0's
// entry and not from the bad number.
HelpFontSlot& SlotOf(HelpViewState& state, int32_t style, int32_t* realised_style) {
    std::vector<HelpFontSlot>& slots = state.fonts[state.Device()];
    if (style < 0 || size_t(style) >= slots.size()) style = 0;
    *realised_style = style;
    if (slots.empty()) return state.fallback_font[state.Device()];
    return slots[size_t(style)];
}

// Print-device style bits.
constexpr int32_t kPrintBold = 1, kPrintItalic = 2, kPrintUnderline = 8;
constexpr int32_t kPrintFallbackPoints = 10;

// A style's font on the print device: its metrics and widths come from the device, which
// also draws it. The device tells no ascent: four fifths of the line stand above the baseline.
void RealiseForPrinter(HelpViewState& state, const HelpStyleEntry& entry, const std::string& face,
                       int32_t size, HelpFontSlot& slot) {
    // Set before the device is asked, so that a refused font sounds the alarm once and is not
    // tried again at each measurement.
    slot.realised = true;
    slot.print_face = face;
    // Sizes are in tenths of a point: 120 gives 12, and anything below 10 would give 0 or less, so
    // the fallback is used.
    slot.print_size = size >= 10 ? size / 10 : kPrintFallbackPoints;
    slot.print_style = ((entry.flags & kHelpStyleBold) ? kPrintBold : 0) |
                       ((entry.flags & kHelpStyleItalic) ? kPrintItalic : 0) |
                       ((entry.flags & kHelpStyleUnderline) ? kPrintUnderline : 0);
    PrintFontMetrics metrics;
    if (state.print_device->SelectBaseFont(face, slot.print_size, slot.print_style, &metrics) != 0) {
        winsys::Alarm(0);
        winsys::Alarm(0);
        return;
    }
    slot.line_height = metrics.line_height;
    // Multiplying first loses less to rounding: a line height of 22 gives 88 / 5 = 17, where
    // dividing first would give 16.
    slot.ascent = metrics.line_height * 4 / 5;
    slot.has_widths = true;
    slot.widths = metrics.widths;
}

void Realise(HelpViewState& state, int32_t style, HelpFontSlot& slot) {
    const HelpStyleEntry entry = state.tables.Style(style);
    std::string face(state.tables.StyleFace(style));
    int32_t size = entry.size;
    // Done before the device is chosen, so screen and printer both work from the translated name
    // and size; bold, italic and underline still come from the style entry.
    TranslateHelpFont(state, state.printing, &face, &size);
    if (state.print_device != nullptr) {
        RealiseForPrinter(state, entry, face, size, slot);
        return;
    }
    LogFontRecord request;
    // Bold is missing from these bits because it is passed as the weight, 700 against 400.
    const uint32_t bits = ((entry.flags & kHelpStyleItalic) ? 2u : 0u) |
                          ((entry.flags & kHelpStyleUnderline) ? 8u : 0u);
    InitLogFont(&request, face.c_str(), size, (entry.flags & kHelpStyleBold) ? 700 : 400, bits,
                0, 0, 0, 0, kCharSetDefault, 0, 0, 0);
    if (MatchLogicalFont(&slot.attrs, &request, state.printing) == 0) {
        // The default font stands in for a face that cannot be had.
        winsys::Alarm(0);
        winsys::Alarm(0);
    }
    slot.realised = true;
    // The queries below describe whatever font is selected in the paint context, so this one has
    // to be selected first.
    SelectLogicalFont(&state.paint, slot.attrs, kHelpFontId);
    TextMetricsRecord metrics;
    QueryTextMetrics(&state.paint, &metrics);
    slot.line_height = metrics.height + metrics.externalLeading;
    slot.ascent = metrics.ascent;
    int32_t overhang = 0;
    // Only the overhang of this one-letter probe is wanted; the returned width is ignored.
    QueryTextBoxWidths(&state.paint, "l", 1, &overhang);
    slot.overhang = metrics.overhang;
    slot.has_widths = GetKerningPairCount(&state.paint) == 0 &&
                      (entry.flags & kHelpStyleItalic) == 0 && overhang == 0;
    if (slot.has_widths) GetCharWidthTable(&state.paint, slot.widths.data());
}

}  // namespace

const HelpFontSlot& GetHelpStyleFont(HelpViewState& state, int32_t style) {
    int32_t realised_style = 0;
    HelpFontSlot& slot = SlotOf(state, style, &realised_style);
    if (!slot.realised) Realise(state, realised_style, slot);
    return slot;
}

void SelectHelpStyleFont(HelpViewState& state, int32_t style) {
    const HelpFontSlot& slot = GetHelpStyleFont(state, style);
    SelectLogicalFont(&state.paint, slot.attrs, kHelpFontId);
}

int32_t MeasureHelpText(HelpViewState& state, int32_t style, const char* text, int32_t length) {
    // The font is realised even when the text turns out to be empty.
    const HelpFontSlot& slot = GetHelpStyleFont(state, style);
    if (length <= 0) return 0;
    if (slot.has_widths) {
        int64_t width = 0;
        // The cast makes bytes above 127 index entries 128 to 255 instead of negative positions.
        for (int32_t i = 0; i < length; ++i) width += slot.widths[uint8_t(text[i])];
        return int32_t(width);
    }
    // Without a width table the text is measured as one piece, which leaves this style's font
    // selected in the paint context.
    SelectLogicalFont(&state.paint, slot.attrs, kHelpFontId);
    int32_t overhang = 0;
    return QueryTextBoxWidths(&state.paint, text, length, &overhang);
}

void ForgetHelpFonts(HelpViewState& state) {
    for (int device = 0; device < 2; ++device) {
        // The slots are emptied in place and the vectors keep their length, so style numbers stay
        // valid and each font is realised again when next used.
        for (HelpFontSlot& slot : state.fonts[device]) slot = HelpFontSlot{};
        state.fallback_font[device] = HelpFontSlot{};
    }
}

}  // namespace desktop
