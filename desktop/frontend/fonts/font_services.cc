/*
 * Lists font names and sizes, classifies a face, and reads or writes the font parameter of a
 * window. Listing and classification walk the screen list, or the printer list with flag 2, and
 * answer 0 when there is no list. Sizes travel through the calls in tenths of a point but stand in
 * the parameter text as whole points, so reading multiplies by ten and writing divides.
 */
#include "desktop/frontend/fonts/font_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "desktop/frontend/fonts/font_matching.h"
#include "desktop/frontend/fonts/font_translation.h"
#include "desktop/frontend/printing/printer_space.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr size_t kPresParamBytes = 100;

void Call(FontNameCallback callback, void* context, const std::string& text) {
    // The text lives in this local buffer, so a callback that keeps it must copy it before
    // returning.
    LstrBuf<128> buf;
    buf.assign(" " + text);
    callback(buf.get(), context);
}

std::string TranslatedFace(const char* face, uint32_t flags) {
    char buf[kFaceNameBytes] = {};
    // A null face becomes the empty name; the zeroed buffer and the limit of 31 characters
    // guarantee the terminator.
    std::strncpy(buf, face ? face : "", kFaceNameBytes - 1);
    if (flags & 1) TranslateFontFaceName(buf);
    return buf;
}

// Fixed width of two characters, right-aligned with blanks.
std::string Right2(int32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "%2d", v);
    return b;
}

}  // namespace

int EnumFontNames(uint32_t flags, const char* face, FontNameCallback callback, void* context) {
    if (face && !(flags & 8)) {
        struct Shortcut {
            const char* name;
            int32_t points;
        };
        // These names get one fixed size before a list is fetched, so flag 2 makes no difference
        // to them.
        for (Shortcut s : {Shortcut{"OEM Fixed Font", 10}, Shortcut{"System", 10},
                           Shortcut{"MS Sans Serif", 8}})
            if (SameFaceName(s.name, face)) {
                Call(callback, context, std::to_string(s.points));
                return 0;
            }
    }
    const FontList* list = (flags & 2) ? EnumPrinterFonts() : EnumPSFonts(nullptr);
    if (!list) return 0;
    if (!face) {
        if (flags & 1) {
            Call(callback, context, "OEM Fixed Font");
            // Flag 4 leaves these two out because they translate to the proportional system face.
            if (!(flags & 4)) {
                Call(callback, context, "System");
                Call(callback, context, "MS Sans Serif");
            }
        }
        for (const FontListEntry& e : *list)
            if (!(flags & 4) || (e.type & 1)) Call(callback, context, e.face);
        return 0;
    }
    // An outline face has no fixed sizes to report. The whole list is searched first, so that
    // raster entries of the same name are not reported before the outline one is met.
    for (const FontListEntry& e : *list)
        if (e.outline && SameFaceName(e.face, face)) return 0;
    for (const FontListEntry& e : *list) {
        if (!SameFaceName(e.face, face) || e.yRes != winsys::kScreenFontResolution) continue;
        // An average width of 8 and a height of 16 give " 8 x 16"; without flag 8, a size of 105
        // tenths gives "10".
        if (flags & 8)
            Call(callback, context, Right2(e.avgWidth) + " x " + Right2(e.maxBaselineExt));
        else
            Call(callback, context, std::to_string(e.pointSize / 10));
    }
    return 0;
}

// The first outline entry of the name decides at once. Otherwise the last raster entry at the
// screen font resolution does, and an unknown face gives 0.
uint32_t FontTypeFlags(const char* face, uint32_t flags) {
    std::string f = TranslatedFace(face, flags);
    const FontList* list = (flags & 2) ? EnumPrinterFonts() : EnumPSFonts(nullptr);
    if (!list) return 0;
    for (const FontListEntry& e : *list) {
        if (!e.outline || !SameFaceName(e.face, f)) continue;
        uint32_t type = (e.type & 1) ? 0x108 : 0x100;
        if (!(e.type & 1)) {
            // Kerning is a question of the realised face at 10 points.
            winsys::FontAttrs attrs;
            attrs.face = e.face;
            attrs.outline = true;
            // Pixel height of 10 points; multiplying before dividing by 72 keeps the precision.
            attrs.height = 10 * winsys::kScreenFontResolution / 72;
            winsys::Hps ps = winsys::GetScreenPS();
            winsys::CreateLogFont(ps, 1, attrs);
            winsys::SetCharSet(ps, 1);
            winsys::FontMetrics m;
            if (winsys::QueryFontMetrics(ps, &m) && m.kerningPairs > 0) type |= 0x200;
            winsys::ReleasePS(ps);
        }
        return type;
    }
    uint32_t type = 0;
    for (const FontListEntry& e : *list)
        if (SameFaceName(e.face, f) && e.yRes == winsys::kScreenFontResolution)
            type = (e.type & 1) ? 9 : 1;
    return type;
}

int FillFontListControl(winsys::Hwnd, uint32_t, int) {
    return 0;
}

int QueryFontPresParam(winsys::Hwnd window, char* face, int32_t* size, int32_t* third) {
    if (third) *third = 0;
    char text[kPresParamBytes + 1] = {};
    uint32_t n = winsys::QueryPresParam(window, winsys::PP_FONTNAMESIZE, text, kPresParamBytes);
    if (n == 0) return 0;
    // The buffer has one byte more than the query may fill, so the terminator fits even at the
    // full 100 bytes.
    text[std::min<size_t>(n, kPresParamBytes)] = '\0';
    const char* dot = std::strchr(text, '.');
    if (!dot) return 0;
    *size = int32_t(std::strtol(text, nullptr, 10)) * 10;
    // "10.Helv" gives size 100 and face "Helv"; strncpy adds no terminator to a longer name, hence
    // the next line.
    std::strncpy(face, dot + 1, kFaceNameBytes - 1);
    face[kFaceNameBytes - 1] = '\0';
    return 1;
}

int SetFontPresParam(winsys::Hwnd window, const char* face, int32_t size) {
    std::string text = std::to_string(size / 10) + "." + (face ? face : "");
    winsys::SetPresParam(window, winsys::PP_FONTNAMESIZE, text.c_str(), uint32_t(text.size() + 1));
    return 1;
}

winsys::MResult SetWindowFontPresParam(winsys::Hwnd window, const winsys::FontAttrs* attrs,
                                       int32_t size, winsys::MParam mp2, bool ownControl) {
    // An own control receives the attributes by pointer and no size, so `size` matters only for
    // the text below.
    if (ownControl) return winsys::SendMsg(window, WM_OWN_FONT_SET, winsys::MParam(attrs), mp2);
    std::string text = std::to_string(size / 10) + "." + (attrs ? attrs->face : std::string());
    return winsys::SetPresParam(window, winsys::PP_FONTNAMESIZE, text.c_str(),
                                uint32_t(text.size() + 1));
}

}  // namespace desktop
