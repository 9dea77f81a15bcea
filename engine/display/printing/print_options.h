// The options text of a print (margins, column space, flags, line numbering, first line) and
// the codes of header and footer texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/storage/engine_namespace.h"

namespace engine {

// Bits of the print flags.
inline constexpr int32_t kPrintHeaderAlignMask = 0x3;
inline constexpr int32_t kPrintFooterAlignMask = 0xC;
inline constexpr int32_t kPrintTwoColumns = 0x10;
inline constexpr int32_t kPrintColors = 0x20;
inline constexpr int32_t kPrintFontStyles = 0x40;
inline constexpr int32_t kPrintSkipHidden = 0x80;
inline constexpr int32_t kPrintHexDump = 0x100;

struct PrintOptions {
    int32_t left = 720;  // margins and column space in twips
    int32_t top = 720;
    int32_t right = 720;
    int32_t bottom = 720;
    int32_t column_space = 720;
    int32_t flags = 0;
    int32_t line_number_interval = 0;  // 0: no line numbers
    int32_t first_line = 1;            // in a hex dump, the offset shown for the first byte
};

// Up to twelve comma-separated integers; a missing or empty field keeps its default. Returns 0
// or kErrInvalidNumberArgument. A hex dump starts at offset 0 unless told otherwise and never
// has line numbers, colors, styles or hidden lines.
int ParsePrintOptions(std::string_view text, PrintOptions* out);

// One number field of an options text, blanks around it allowed; an empty field keeps *value.
// False when it is not a number.
bool ReadPrintNumber(std::string_view field, int32_t* value);

// What the codes of a header or footer text stand for.
struct HeaderFooterValues {
    std::string date;
    std::string time;
    std::string file_name;  // without its directory
    int32_t page = 0;
    int32_t pages = 0;
};

// Expands %D %T %F %P %N (either case); "%%" stays "%%"; a "%" before any other character is
// dropped; a "%" that ends the text stays.
std::string ExpandHeaderFooterCodes(std::string_view text, const HeaderFooterValues& values);

}  // namespace engine
