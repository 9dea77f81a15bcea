/*
 * Keeps the process-wide table of default fonts and converts fonts to and from their text form.
 * The API functions find an entry by number, translate between the caller's tenths of a point and
 * the stored points, and exchange fonts with the window system. The font-string functions work
 * only on the FontChoice they are given and never touch the table.
 */
#include "engine/macro/modules/default_fonts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "common/chars.h"
#include "common/error_codes.h"

namespace engine {

namespace {

struct DefaultFontSlot {
    int32_t number;
    FontChoice font;
};

constexpr size_t kDefaultFontCount = 9;

// The initial values come from a function so that program start and ResetDefaultFonts build the
// table from the same list.
std::array<DefaultFontSlot, kDefaultFontCount> InitialDefaultFonts() {
    return {{
        {2, {"OEM Fixed Font", 10, 0, 1, 0}},
        {5, {"MS Sans Serif", 10, 0, 1, 0}},
        {6, {"MS Sans Serif", 10, 0, 1, 0}},
        {7, {"System", 10, 0, 1, 0}},
        {15, {"MS Sans Serif", 9, 0, 1, 0}},
        {-1, {"", 10, 0, 1, 0}},
        {-2, {"", 8, 0, 1, 0}},
        {-3, {"", 10, 0, 1, 0}},
        {-4, {"", 10, 0, 1, 0}},
    }};
}

// The default-font table of the design: one per process, changed only through the functions
// of this file.
std::array<DefaultFontSlot, kDefaultFontCount> g_default_fonts = InitialDefaultFonts();

// The font numbers have gaps and negative values, so the entry is searched for and not indexed.
// The pointer leads into the table itself: writing through it changes the default font.
FontChoice* FindEntry(int32_t number) {
    for (DefaultFontSlot& slot : g_default_fonts)
        if (slot.number == number) return &slot.font;
    return nullptr;
}

constexpr int32_t kMenuFont = -1;

// A whole decimal number (an optional sign, then digits) and nothing else.
bool ReadNumber(std::string_view text, int32_t* out) {
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
    // Both tests are needed: the error code catches text without digits and values beyond 32 bits,
    // the end position catches trailing characters as in "12pt".
    return error == std::errc() && end == text.data() + text.size();
}

// A size field: points, or W x H (non-negative parts) as a cell size.
bool ReadSize(std::string_view text, int32_t* out) {
    // A plain number is tried first, so "10" means points, while "8x16" falls through and becomes
    // the cell size 0x80080010.
    if (ReadNumber(text, out)) return true;
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    int32_t width = 0, height = 0;
    // MakeCellSize masks the width to 15 bits and the height to 16, so larger parts are refused
    // here before they could be cut silently.
    if (!ReadNumber(TrimBlanksAndTabs(text.substr(0, x)), &width) ||
        !ReadNumber(TrimBlanksAndTabs(text.substr(x + 1)), &height) || width < 0 || height < 0 ||
        width > 0x7FFF || height > 0xFFFF) {
        return false;
    }
    *out = MakeCellSize(width, height);
    return true;
}

std::string SizeText(int32_t size) {
    if (!IsCellSize(size)) return std::to_string(size);
    // After the shift the cell-size flag is bit 15, and the mask removes it: 0x80080010 gives
    // "8x16".
    return std::to_string((uint32_t(size) >> 16) & 0x7FFF) + "x" +
           std::to_string(uint32_t(size) & 0xFFFF);
}

}  // namespace

// Gives the entry as stored; unlike NXGETDEFAULTFONT it does not ask the window system for the
// menu font.
const FontChoice* FindDefaultFont(int32_t number) {
    return FindEntry(number);
}

// Only the table is reset; the window system is not told. Pointers from FindDefaultFont stay valid
// and see the initial values.
void ResetDefaultFonts() {
    g_default_fonts = InitialDefaultFonts();
}

int NXSETDEFAULTFONT(int number, const char* face, int size, int style, int third) {
    FontChoice* entry = FindEntry(number);
    if (entry == nullptr) return kErrInvalidArgument;
    const std::string_view name = face ? std::string_view(face) : std::string_view();
    entry->face.assign(name.substr(0, kDefaultFontFaceMax));
    // The division drops the fraction: 95 tenths are stored as 9 points and read back as 90.
    entry->size = IsCellSize(size) ? size : size / 10;
    entry->style = style;
    entry->third = third;
    // Applied last, so the window system receives the entry with all its new values. The extra
    // value is not settable here and keeps what it had.
    WindowSystem().ApplyDefaultFont(number, *entry);
    return 0;
}

int NXGETDEFAULTFONT(int number, char* face, int face_size, int* size, int* style, int* third) {
    FontChoice* entry = FindEntry(number);
    if (entry == nullptr) return kErrInvalidArgument;
    if (number == kMenuFont) {
        FontChoice menu;
        // Reading the menu font also updates its table entry, in face and size only. When the
        // query fails, the values stored last are returned.
        if (WindowSystem().QueryMenuFont(&menu)) {
            entry->face.assign(std::string_view(menu.face).substr(0, kDefaultFontFaceMax));
            entry->size = menu.size;
        }
    }
    if (face != nullptr && face_size > 0) {
        // One byte is kept for the terminator: a buffer of 8 receives "MS Sans" from "MS Sans
        // Serif".
        const size_t n = std::min(entry->face.size(), size_t(face_size - 1));
        std::memcpy(face, entry->face.data(), n);
        face[n] = '\0';
    }
    if (size != nullptr) *size = IsCellSize(entry->size) ? entry->size : entry->size * 10;
    if (style != nullptr) *style = entry->style;
    if (third != nullptr) *third = entry->third;
    return 0;
}

int32_t ParseFontString(std::string_view text, FontChoice* font) {
    // Parsing fills a copy that replaces the caller's font only after the last field, which is
    // what leaves the font unchanged on an error.
    FontChoice parsed = *font;
    parsed.size = 10;
    parsed.style = 0;
    parsed.third = 1;
    parsed.extra = 0;
    int32_t* const numbers[] = {&parsed.size, &parsed.style, &parsed.third, &parsed.extra};
    size_t field = 0;
    for (;;) {
        const size_t comma = text.find(',');
        // Without a comma the position is npos, and substr then takes the whole remaining text as
        // the last field.
        const std::string_view part = text.substr(0, comma);
        if (field == 0) {
            // The face is taken as written, blanks included; only the number fields are trimmed.
            parsed.face.assign(part.substr(0, kDefaultFontFaceMax));
        } else if (field <= 4) {
            const std::string_view value = TrimBlanksAndTabs(part);
            // Field 1 is the size and may be a cell size; fields 1 to 4 map to numbers[0] to
            // numbers[3]. Fields after the fourth are skipped unread.
            const bool ok = value.empty() || (field == 1 ? ReadSize(value, numbers[0])
                                                         : ReadNumber(value, numbers[field - 1]));
            if (!ok) return kErrInvalidNumberArgument;
        }
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        ++field;
    }
    *font = parsed;
    return 0;
}

std::string FormatFontString(const FontChoice& font, bool extra) {
    // The closing comma reads back as an empty field: in "System,10,0,1," the extra value is empty
    // and ParseFontString leaves it 0.
    std::string text = font.face + "," + SizeText(font.size) + "," + std::to_string(font.style) +
                       "," + std::to_string(font.third) + ",";
    if (extra) text += std::to_string(font.extra) + ",";
    return text;
}

}  // namespace engine
