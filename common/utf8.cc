#include "common/utf8.h"

#include <algorithm>
#include <iterator>

namespace common {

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

// The code points of IsZeroWidthCharacter: [first, last] ranges, sorted.
constexpr char32_t kZeroWidth[][2] = {
    {0x0300, 0x036F},   {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5},   {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC},   {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0E31, 0x0E31},
    {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F},
    {0x20D0, 0x20FF},   {0x302A, 0x302F}, {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F},
    {0xE0100, 0xE01EF},
};

constexpr char32_t kZeroWidthJoiner = 0x200D;

// A skin-tone modifier: it changes the emoji before it and is never shown apart from it.
bool IsEmojiModifier(char32_t cp) {
    return cp >= 0x1F3FB && cp <= 0x1F3FF;
}

// The code point of the valid sequence at text[0] of n bytes, with its length; 0 and 0 when none.
char32_t CodePointAt(const uint8_t* text, size_t n, int* length) {
    *length = n == 0 ? 0 : Utf8SequenceLength(text, n);
    return *length > 0 ? DecodeUtf8Sequence(text, *length) : 0;
}

// Whether the character at text[0] belongs to the one before it, whose last code point is
// `before`: a zero-width mark, a skin-tone modifier, or anything after a zero-width joiner (an
// emoji sequence such as a family is one character).
bool JoinsPrevious(char32_t before, const uint8_t* text, size_t n, int* length) {
    const char32_t cp = CodePointAt(text, n, length);
    if (*length == 0) return false;
    if (*length > 1 && (IsZeroWidthCharacter(cp) || IsEmojiModifier(cp))) return true;
    return before == kZeroWidthJoiner;
}

}  // namespace

bool IsZeroWidthCharacter(char32_t cp) {
    // The first range that ends at or after cp.
    const auto* range =
        std::lower_bound(std::begin(kZeroWidth), std::end(kZeroWidth), cp,
                         [](const char32_t(&r)[2], char32_t c) { return r[1] < c; });
    return range != std::end(kZeroWidth) && cp >= (*range)[0];
}

size_t Utf8CharacterLength(const uint8_t* text, size_t n) {
    if (n == 0) return 0;
    int first = 0;
    char32_t last = CodePointAt(text, n, &first);
    size_t length = size_t(std::max(first, 1));
    int next = 0;
    while (length < n && JoinsPrevious(last, text + length, n - length, &next)) {
        last = DecodeUtf8Sequence(text + length, next);
        length += size_t(next);
    }
    return length;
}

size_t Utf8CharacterStartBefore(const uint8_t* text, size_t end) {
    // Back over code points while the one reached belongs to the one before it.
    auto previous_start = [&](size_t at) {
        size_t p = at - 1;
        while (p > 0 && IsUtf8Continuation(text[p])) --p;
        return p;
    };
    if (end == 0) return 0;
    size_t start = previous_start(end);
    while (start > 0) {
        const size_t before = previous_start(start);
        int length = 0;
        const char32_t cp = CodePointAt(text + before, start - before, &length);  // 0: a lone byte
        int own = 0;
        if (!JoinsPrevious(cp, text + start, end - start, &own)) break;
        start = before;
    }
    return start;
}

bool ContinuesUtf8Sequence(const uint8_t* text, size_t at, uint8_t byte) {
    if (!IsUtf8Continuation(byte)) return false;
    size_t lead = at;
    while (lead > 0 && at - lead < 3 && IsUtf8Continuation(text[lead - 1])) --lead;
    if (lead == 0) return false;
    --lead;
    const int needs = LengthFromLead(text[lead]);
    return needs > 1 && at - lead < size_t(needs);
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

}  // namespace common
