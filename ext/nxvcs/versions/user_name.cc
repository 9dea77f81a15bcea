#include "ext/nxvcs/versions/user_name.h"

#include "ext/nxvcs/user_messages.h"
#include "ext/nxvcs/versions/server_environment.h"
#include "ext/nxvcs/versions/vc_codes.h"

namespace nxvcs {
namespace {

// The upper-case partner of a code point of the blocks named in the header, or the code point
// itself.
char32_t UpperCodePoint(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 0x20;
    if (c < 0x80) return c;
    // Latin-1: à..þ without ÷; ÿ pairs with Ÿ in Latin Extended-A.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: pairs upper (even) / lower (odd), except 0139..0148 and 0179..017E
    // whose pairs start odd. ı (0131) and ſ (017F) have no one-letter partner here.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c & ~char32_t{1};
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
    // Greek.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 0x20;
    if (c == 0x3C2) return 0x3A3;  // final sigma
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    // Cyrillic.
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return c & ~char32_t{1};
    return c;
}

// The code point of the UTF-8 character at `at` and its length; 0 for a byte that does not
// start a valid character of at most three bytes (longer ones are outside the table anyway).
size_t DecodeAt(std::string_view text, size_t at, char32_t* c) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b = byte(at);
    if (b < 0x80) {
        *c = b;
        return 1;
    }
    const auto continuation = [&](size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
    if (b >= 0xC2 && b <= 0xDF && continuation(at + 1)) {
        *c = (char32_t{b} & 0x1F) << 6 | (byte(at + 1) & 0x3F);
        return 2;
    }
    if (b >= 0xE0 && b <= 0xEF && continuation(at + 1) && continuation(at + 2)) {
        *c = (char32_t{b} & 0x0F) << 12 | (char32_t{byte(at + 1)} & 0x3F) << 6 | (byte(at + 2) & 0x3F);
        if (*c >= 0x800 && (*c < 0xD800 || *c > 0xDFFF)) return 3;
    }
    return 0;
}

void Encode(char32_t c, std::string* out) {
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (c >> 6)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | (c >> 12)));
        out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string UpperCaseUserName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (size_t at = 0; at < name.size();) {
        char32_t c = 0;
        const size_t length = DecodeAt(name, at, &c);
        if (length == 0) {
            out.push_back(name[at++]);  // not a character: the byte as it is
            continue;
        }
        Encode(UpperCodePoint(c), &out);
        at += length;
    }
    return out;
}

bool SameUser(std::string_view recorded, std::string_view user) {
    return recorded == user || UpperCaseUserName(recorded) == UpperCaseUserName(user);
}

bool UserNameFitsRecords(std::string_view name) {
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == ',' || byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

int CheckUserNameForRecords() {
    const std::optional<std::string> user = GetUserId(false);
    if (!user || UserNameFitsRecords(*user)) return 0;
    ShowMessageBox("The KESTOUSERID environment variable may not contain a comma, a tab or a control character");
    return kVcNoUserId;
}

}  // namespace nxvcs
