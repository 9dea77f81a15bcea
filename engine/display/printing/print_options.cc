/*
 * Parses the comma-separated option list of a print and expands the percent codes of its headers
 * and footers. ParsePrintOptions sends each field through ReadPrintNumber into a local copy,
 * adjusts it for a hex dump and hands it out on success, so a bad field leaves the caller's
 * options untouched.
 */
#include "engine/display/printing/print_options.h"

#include <cctype>
#include <charconv>

#include "common/chars.h"
#include "common/error_codes.h"

namespace engine {

namespace {
constexpr int kFieldCount = 12;

}  // namespace

bool ReadPrintNumber(std::string_view field, int32_t* value) {
    field = TrimBlanks(field);
    // A blank field succeeds without writing, which leaves the caller's default in place.
    if (field.empty()) return true;
    // std::from_chars does not accept a leading plus sign.
    if (field.front() == '+') field.remove_prefix(1);
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
    // Rejects numbers outside int32_t as well as trailing text, such as "12x".
    if (ec != std::errc() || end != field.data() + field.size()) return false;
    *value = v;
    return true;
}

int ParsePrintOptions(std::string_view text, PrintOptions* out) {
    PrintOptions o;
    // Fields 8 to 11 land here: their values are dropped, but they must still be blank or numeric.
    int32_t ignored = 0;
    for (int field = 1; field <= kFieldCount && !text.empty(); ++field) {
        const size_t comma = text.find(',');
        const std::string_view piece = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        int32_t* target = &ignored;
        switch (field) {
            case 1: target = &o.left; break;
            case 2: target = &o.top; break;
            case 3: target = &o.right; break;
            case 4: target = &o.bottom; break;
            case 5: target = &o.column_space; break;
            case 6: target = &o.flags; break;
            case 7: target = &o.line_number_interval; break;
            case 12: target = &o.first_line; break;
            default: break;
        }
        if (!ReadPrintNumber(piece, target)) return kErrInvalidNumberArgument;
        // Changes the default first line for a hex dump; field 12 is read later, so a number given
        // there still wins.
        if (field == 6 && (o.flags & kPrintHexDump) != 0) o.first_line = 0;
    }
    if ((o.flags & kPrintHexDump) != 0) {
        o.line_number_interval = 0;
        o.flags &= ~(kPrintColors | kPrintFontStyles | kPrintSkipHidden);
    }
    *out = o;
    return 0;
}

// "%f %P/%N" with file a.txt, page 2 of 5, becomes "a.txt 2/5". Codes ignore case, and an unknown
// one loses its percent sign: "%x" gives "x".
std::string ExpandHeaderFooterCodes(std::string_view text, const HeaderFooterValues& values) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A lone percent sign at the end has no code after it and is kept as text.
        if (i + 1 == text.size()) {
            out += '%';
            break;
        }
        const char code = text[++i];
        switch (std::toupper(static_cast<unsigned char>(code))) {
            case 'D': out += values.date; break;
            case 'T': out += values.time; break;
            case 'F': out += values.file_name; break;
            case 'P': out += std::to_string(values.page); break;
            case 'N': out += std::to_string(values.pages); break;
            case '%': out += "%%"; break;
            default: out += code; break;
        }
    }
    return out;
}

}  // namespace engine
