#include "common/utf8.h"

namespace {

// The smallest code point each sequence length may hold (shorter forms are overlong).
constexpr char32_t kLeastOfLength[] = {0, 0, 0x80, 0x800, 0x10000};

int LengthFromLead(uint8_t b) {
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 0;
}

}  // namespace

int Utf8SequenceLength(const uint8_t* text, size_t n) {
    if (n == 0) return 0;
    const int length = LengthFromLead(text[0]);
    if (length <= 1) return length;
    if (size_t(length) > n) return 0;
    for (int k = 1; k < length; ++k) {
        if (!IsUtf8Continuation(text[k])) return 0;
    }
    const char32_t cp = DecodeUtf8Sequence(text, length);
    if (cp < kLeastOfLength[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return length;
}

char32_t DecodeUtf8Sequence(const uint8_t* text, int length) {
    static constexpr uint8_t kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t cp = text[0] & kLeadBits[length];
    for (int k = 1; k < length; ++k) cp = (cp << 6) | (text[k] & 0x3F);
    return cp;
}

namespace {

// True when every byte belongs to a valid sequence; *multibyte tells whether one is longer than
// a byte.
bool ScanUtf8(const uint8_t* text, size_t n, bool* multibyte) {
    *multibyte = false;
    for (size_t i = 0; i < n;) {
        if (text[i] < 0x80) {
            ++i;
            continue;
        }
        const int length = Utf8SequenceLength(text + i, n - i);
        if (length == 0) return false;
        *multibyte = true;
        i += size_t(length);
    }
    return true;
}

}  // namespace

bool IsValidUtf8(const uint8_t* text, size_t n) {
    bool multibyte = false;
    return ScanUtf8(text, n, &multibyte);
}

bool IsMultibyteUtf8(const uint8_t* text, size_t n) {
    bool multibyte = false;
    return ScanUtf8(text, n, &multibyte) && multibyte;
}

void AppendUtf8(std::string* out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        *out += char(cp);
    } else if (cp < 0x800) {
        *out += char(0xC0 | (cp >> 6));
        *out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out += char(0xE0 | (cp >> 12));
        *out += char(0x80 | ((cp >> 6) & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    } else {
        *out += char(0xF0 | (cp >> 18));
        *out += char(0x80 | ((cp >> 12) & 0x3F));
        *out += char(0x80 | ((cp >> 6) & 0x3F));
        *out += char(0x80 | (cp & 0x3F));
    }
}

std::u32string Utf8CodePoints(std::string_view text) {
    std::u32string out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const int length = Utf8SequenceLength(bytes + i, text.size() - i);
        if (length == 0) {
            out += kReplacementCharacter;
            ++i;
            continue;
        }
        out += DecodeUtf8Sequence(bytes + i, length);
        i += size_t(length);
    }
    return out;
}

std::string Utf8WithReplacement(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const int length = Utf8SequenceLength(bytes + i, text.size() - i);
        if (length == 0) {
            AppendUtf8(&out, kReplacementCharacter);
            ++i;
            continue;
        }
        out.append(text.substr(i, size_t(length)));
        i += size_t(length);
    }
    return out;
}
