/*
 * Finds the font that best answers a logical font request. InitLogFont builds a request,
 * EnumPSFonts supplies the list of known fonts, and MatchLogicalFont searches it, trying
 * substitute faces when nothing fits. The result is a set of font attributes, which
 * FontAttrsToLogFont can turn back into a request. The screen list and the last selected character
 * set are kept between calls, so both have to be invalidated when what they describe changes.
 */
#include "desktop/frontend/fonts/font_matching.h"

#include <cstring>

#include "common/chars.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/printing/printer_space.h"
#include "desktop/frontend/windows/screen_metrics.h"

namespace desktop {

// EnumPSFonts hands out pointers into this record, so a rebuild of the screen list replaces the
// entries under anyone still holding one.
FontListsRecord g_font_lists;

namespace {

// The font matching's own state (process-wide, user-interface thread only).
// `fallback_running` is set only while MatchLogicalFont tries its fallback faces, so a fallback
// does not fall back again. `last_state` and `last_id` are the last selection SetCharSetCached
// made (none: null and -1); a call without a context forgets it.
struct FontMatching {
    bool fallback_running = false;
    const PaintState* last_state = nullptr;
    int32_t last_id = -1;
};
FontMatching g_font_matching;

FontListEntry EntryFor(const winsys::FontMetrics& m, std::string face) {
    FontListEntry e;
    e.face = std::move(face);
    e.pointSize = m.nominalPointSize;
    e.match = m.match;
    e.avgWidth = m.avgCharWidth;
    // Ascender plus descender is the full cell height, the value LogFontSizeMatches compares with
    // the requested height.
    e.maxBaselineExt = m.maxAscender + m.maxDescender;
    e.outline = m.outline ? 1 : 0;
    e.xRes = uint16_t(m.xDeviceRes);
    e.yRes = uint16_t(m.yDeviceRes);
    // Bit 1 marks a fixed-width font; both the matching and the font dialog's filter test it.
    e.type = m.fixedPitch ? 1 : 0;
    e.codePage = m.codePage;
    return e;
}

// The built-in faces under their own names and the names that share their glyphs, then every
// scalable face of the machine.
FontList BuildScreenList() {
    FontList list;
    for (const winsys::FontMetrics& m : winsys::QueryFonts("")) {
        bool mono = m.match == winsys::kMatchSystemMonospaced;
        // Each built-in font is entered twice with the same match number, so that "Courier" and
        // the system monospaced name lead to the same glyphs, and likewise "Helv" and the
        // proportional one.
        list.push_back(EntryFor(
            m, std::string(mono ? winsys::kSystemMonospaced : winsys::kSystemProportional)));
        list.push_back(EntryFor(m, mono ? "Courier" : "Helv"));
    }
    for (const std::string& face : winsys::QueryOutlineFaces()) {
        // A scalable face has no size of its own; the matching never compares sizes for these
        // entries.
        FontListEntry e;
        e.face = face;
        e.outline = 1;
        list.push_back(e);
    }
    return list;
}

// A winner gives its face and its code page.
void TakeFace(winsys::FontAttrs* out, const FontListEntry& e) {
    out->face = e.face;
    out->codePage = e.codePage;
}

// The passes over one list; true when a winner was found.
bool MatchInList(const FontList& list, int32_t resolution, winsys::FontAttrs* out,
                 const LogFontRecord& request, bool* proportional) {
    // The first pass is strict: an outline request takes the first scalable face of the name, any
    // other request only a bitmap font of the right size and resolution. The second pass, for
    // non-outline requests, drops the resolution test and accepts a scalable face too.
    bool outline = request.outputPrecision == kOutlinePrecision;
    std::string_view face = request.face;
    auto outlineWins = [&](const FontListEntry& e) {
        out->outline = true;
        out->match = 0;
        if (request.pointSize > 0) {
            // Tenths of a point become 16.16 fixed point: 120 gives 786432, which is 12.0. Without
            // a point size the height and width copied from the request stay.
            int32_t points16 = int32_t((int64_t(request.pointSize) << 16) / 10);
            SetCharBoxForPoints(0, points16, out);
        }
        TakeFace(out, e);
    };
    for (const FontListEntry& e : list) {
        if (!SameFaceName(e.face, face)) continue;
        if (outline) {
            if (!e.outline) continue;
            outlineWins(e);
            return true;
        }
        if (e.outline) continue;
        // Bitmaps made for another resolution are passed over, except the default font.
        if (e.yRes != resolution && e.match != g_screen_metrics.defaultMatch) continue;
        // Noted even if the size then fails to match: the face exists and is proportional, so the
        // fallback starts with "Helv" and not "Courier".
        if (!(e.type & 1)) *proportional = true;
        if (LogFontSizeMatches(request, e, *out)) {
            out->match = e.match;
            TakeFace(out, e);
            return true;
        }
    }
    // An outline request never settles for a bitmap font of the same name; it goes on to the
    // fallback faces.
    if (outline) return false;
    for (const FontListEntry& e : list) {
        if (!SameFaceName(e.face, face)) continue;
        if (e.outline) {
            outlineWins(e);
            // Replaces the 0 that outlineWins has just stored with the entry's own match number.
            out->match = e.match;
            return true;
        }
        if (LogFontSizeMatches(request, e, *out)) {
            out->match = e.match;
            TakeFace(out, e);
            return true;
        }
    }
    return false;
}

}  // namespace

bool SameFaceName(std::string_view a, std::string_view b) {
    // Equal lengths are checked first, so the comparison cannot run past the shorter name.
    return a.size() == b.size() &&
           CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

void InitLogFont(LogFontRecord* r, const char* face, int32_t size, int32_t weight, uint32_t style,
                 int32_t family, int32_t pitch, int32_t escapement, int32_t orientation,
                 int32_t charSet, int32_t outputPrecision, int32_t clipPrecision,
                 int32_t quality) {
    *r = LogFontRecord{};
    r->escapement = escapement;
    r->orientation = orientation;
    r->weight = weight;
    r->italic = (style & 2) ? 1 : 0;
    r->underline = (style & 8) ? 1 : 0;
    r->strikeOut = (style & 4) ? 1 : 0;
    r->charSet = uint8_t(charSet);
    r->outputPrecision = uint8_t(outputPrecision);
    r->clipPrecision = uint8_t(clipPrecision);
    r->quality = uint8_t(quality);
    // Pitch in the low four bits, family in the high four: pitch 1 and family 3 give 0x31.
    r->pitchAndFamily = uint8_t(pitch | (family << 4));
    // The record was zeroed above, so a face name cut to fit still ends in a zero.
    std::strncpy(r->face, face ? face : "", sizeof r->face - 1);
    // A negative size is a packed cell: height in the low 16 bits, width in the 15 above, the sign
    // bit as marker. 0x80080010 means height 16 and width 8.
    if (size < 0) {
        r->height = size & 0xFFFF;
        r->width = (size >> 16) & 0x7FFF;
        r->pointSize = 0;
    } else {
        r->pointSize = size;
    }
}

const FontList* EnumPSFonts(PaintContext* context) {
    if (IsPrinterContext(context)) return EnumPrinterFonts();
    // The list is built on first use and again whenever it has been marked dirty.
    if (!g_font_lists.dirty && g_font_lists.screenBuilt) return &g_font_lists.screen;
    g_font_lists.screen = BuildScreenList();
    g_font_lists.screenBuilt = true;
    g_font_lists.dirty = false;
    return &g_font_lists.screen;
}

bool LogFontSizeMatches(const LogFontRecord& request, const FontListEntry& entry,
                        const winsys::FontAttrs&) {
    // A point size takes precedence over the cell. Both comparisons are exact, with no nearest
    // size: a request for 100 does not take an entry of 120.
    if (request.pointSize > 0) return entry.pointSize == request.pointSize;
    return entry.maxBaselineExt == request.height && entry.avgWidth == request.width;
}

// Copies style and cell from the request, searches the list, and on a miss calls itself for two
// substitute faces. The request's face name is translated in place, so callers that need the
// original must pass a copy.
int MatchLogicalFont(winsys::FontAttrs* out, LogFontRecord* request, bool printer) {
    TranslateFontFaceName(request->face);
    *out = winsys::FontAttrs{};
    if (request->weight >= 700) out->selection |= winsys::FATTR_SEL_BOLD;
    if (request->italic) out->selection |= winsys::FATTR_SEL_ITALIC;
    if (request->underline) out->selection |= winsys::FATTR_SEL_UNDERSCORE;
    if (request->strikeOut) out->selection |= winsys::FATTR_SEL_STRIKEOUT;
    out->outline = request->outputPrecision == kOutlinePrecision;
    out->height = request->height;
    out->avgWidth = request->width;
    // Matching takes the screen's list for the printer too: a printed face is found by name
    // through fontconfig, which substitutes a face the machine lacks.
    const FontList* list = EnumPSFonts(nullptr);
    bool proportional = false;
    if (list && MatchInList(*list, winsys::kScreenFontResolution, out, *request, &proportional))
        return 1;
    // A miss without a requested height leaves a 16 by 16 cell. Each fallback attempt clears the
    // attributes and fills them anew.
    if (out->height == 0) out->height = out->avgWidth = 16;
    if (g_font_matching.fallback_running) return 0;
    g_font_matching.fallback_running = true;
    // The substitutes keep the character of the wanted face: proportional if the search met a
    // proportional bitmap font of that name, fixed-width otherwise.
    const char* chain[2] = {proportional ? "Helv" : "Courier",
                            proportional ? "System Proportional" : "System Monospaced"};
    int found = 0;
    for (int i = 0; i < 2 && !found; ++i) {
        LogFontRecord f;
        int32_t size = request->pointSize;
        // Without a point size the wanted cell is packed as InitLogFont expects it: width 8 and
        // height 16 become 0x80080010.
        if (size == 0)
            size = int32_t(0x80000000u | (uint32_t(request->width & 0x7FFF) << 16) |
                           uint32_t(request->height & 0xFFFF));
        // The last attempt gives up the wanted size and asks for 10 points.
        if (i == 1) size = 100;
        InitLogFont(&f, chain[i], size, request->weight,
                    (request->italic ? 2u : 0u) | (request->underline ? 8u : 0u) |
                        (request->strikeOut ? 4u : 0u),
                    0, 0, 0, 0, 1, 0, 0, 0);
        // The nested call starts by resetting the attributes, so the style is passed on in the
        // substitute request.
        found = MatchLogicalFont(out, &f, printer);
    }
    g_font_matching.fallback_running = false;
    return found;
}

void SetCharSetCached(PaintContext* context, int32_t id) {
    // Needed when a paint state goes away: a new state at the same address would otherwise be
    // taken for the old one, and its character set would never be selected.
    if (!context) {
        g_font_matching.last_state = nullptr;
        g_font_matching.last_id = -1;
        return;
    }
    if (context->state == g_font_matching.last_state && id == g_font_matching.last_id) return;
    if (context->state && context->state->ps) winsys::SetCharSet(context->state->ps, id);
    g_font_matching.last_state = context->state;
    g_font_matching.last_id = id;
}

// The size goes through as InitLogFont takes it: tenths of a point, or a negative packed cell.
// Bold becomes weight 700, the least weight MatchLogicalFont reads back as bold.
void FontAttrsToLogFont(const winsys::FontAttrs& attrs, LogFontRecord* out, int32_t size) {
    uint32_t style = ((attrs.selection & winsys::FATTR_SEL_ITALIC) ? 2u : 0u) |
                     ((attrs.selection & winsys::FATTR_SEL_UNDERSCORE) ? 8u : 0u) |
                     ((attrs.selection & winsys::FATTR_SEL_STRIKEOUT) ? 4u : 0u);
    InitLogFont(out, attrs.face.c_str(), size,
                (attrs.selection & winsys::FATTR_SEL_BOLD) ? 700 : 400, style, 0, 0, 0, 0, 1,
                attrs.outline ? kOutlinePrecision : 0, 0, 0);
}

void SetCharBoxForPoints(winsys::Hps, int32_t points16, winsys::FontAttrs* attrs) {
    // Points times resolution over 72 gives pixels, still in 16.16 form; the shift drops the
    // fraction. At a resolution of 96, 12 points give 16 and 10 points give 13. The product needs
    // 64 bits, as large sizes would overflow 32. The width gets the same value, so the box is
    // square.
    int64_t y = int64_t(points16) * winsys::kScreenFontResolution / 72;
    attrs->height = int32_t(y >> 16);
    attrs->avgWidth = int32_t((int64_t(points16) * winsys::kScreenFontResolution / 72) >> 16);
}

}  // namespace desktop
