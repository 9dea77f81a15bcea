// Logical fonts: the program's description of a wanted font, the font lists of the screen and
// the printer, and the matching of a description against a list with its fallbacks.
//
// Matching goes in passes over the list, in its order: the face (any case) and, for raster
// requests, the size; outline requests take the first outline face of that name at any size.
// A raster request whose face is missing (or lacks the size) falls back to "Helv" then "System
// Proportional" at 10 points when the face it named is proportional, else to "Courier" then
// "System Monospaced" at 10 points: a request never ends without a font while the built-in
// faces are listed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/core/font.h"

namespace desktop {

// Face names compare without regard to case.
bool SameFaceName(std::string_view a, std::string_view b);

struct LogFontRecord {
    int32_t height = 0;  // pixels; 0 with a point size
    int32_t width = 0;   // pixels; 0 any
    int32_t escapement = 0, orientation = 0;
    int32_t weight = 400;  // 700 or more asks for bold
    uint8_t italic = 0, underline = 0, strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outputPrecision = 0;  // 8 asks for an outline font
    uint8_t clipPrecision = 0, quality = 0;
    uint8_t pitchAndFamily = 0;
    char face[32] = {};
    int32_t pointSize = 0;  // tenths of a point; 0 with height and width
};
inline constexpr uint8_t kOutlinePrecision = 8;

// style: 2 italic, 8 underline, 4 strike-out. A negative size is a cell size (height in the
// low 16 bits, width in the next 15); otherwise the point size in tenths.
void InitLogFont(LogFontRecord* record, const char* face, int32_t size, int32_t weight,
                 uint32_t style, int32_t family, int32_t pitch, int32_t escapement,
                 int32_t orientation, int32_t charSet, int32_t outputPrecision,
                 int32_t clipPrecision, int32_t quality);

struct FontListEntry {
    std::string face;
    int32_t pointSize = 0;  // nominal, tenths
    int32_t match = 0;
    int32_t avgWidth = 0;
    int32_t maxBaselineExt = 0;
    int32_t outline = 0;
    uint16_t codePage = winsys::kCodePageText;
    uint16_t xRes = 96, yRes = 96;
    uint16_t type = 0;  // bit 0: fixed pitch
};
using FontList = std::vector<FontListEntry>;

// The two cached font lists, one record for the program. A set `dirty` makes the next request
// rebuild (of the screen list here, of the printer list in the printer space); it starts set,
// so the first request builds.
struct FontListsRecord {
    FontList screen, printer;
    bool screenBuilt = false, printerBuilt = false;
    bool dirty = true;
};
extern FontListsRecord g_font_lists;

// The list of the context's space (the screen's for none; the printer's for a space without
// window), built once and kept until the lists are dirty.
const FontList* EnumPSFonts(PaintContext* context);
bool LogFontSizeMatches(const LogFontRecord& request, const FontListEntry& entry,
                        const winsys::FontAttrs& attrs);
// 1 when a font was found (the request's face may be rewritten), else 0.
int MatchLogicalFont(winsys::FontAttrs* out, LogFontRecord* request, bool printer);
void FontAttrsToLogFont(const winsys::FontAttrs& attrs, LogFontRecord* out, int32_t size);
// Selects logical-font id `id` in the context's space unless the same state and id were the last
// selected; none forgets the last selection (id -1).
void SetCharSetCached(PaintContext* context, int32_t id);

// Character box for a size in points (16.16): height and average width at the screen's font
// resolution.
void SetCharBoxForPoints(winsys::Hps ps, int32_t points16, winsys::FontAttrs* attrs);

}  // namespace desktop
