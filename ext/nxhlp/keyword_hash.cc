/*
 * Chooses a keyword's bucket from its first two characters and orders keywords inside a bucket.
 * Equality and bucket choice both ignore ASCII case, so spellings that compare equal share a
 * bucket.
 */
#include "ext/nxhlp/keyword_hash.h"

namespace nxhlp {
namespace {

// 0 for a character that is no identifier character (bytes of 128 and above included).
int IdentifierCode(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0' + 1;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 11;
    if (c >= 'a' && c <= 'z') return c - 'a' + 11;
    if (c == '_') return 37;
    return 0;
}

unsigned char Upper(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

}  // namespace

int KeywordBucket(std::string_view text) {
    if (text.size() < 2) return kOtherBucket;
    const int first = IdentifierCode(static_cast<unsigned char>(text[0]));
    const int second = IdentifierCode(static_cast<unsigned char>(text[1]));
    if (first == 0 || second == 0) return kOtherBucket;
    // "Open" has codes 25 and 26, both 6 after the shift, giving 6 * 256 + 6 = 1542; "No" (24, 25)
    // lands there too. The highest result, for "__", is 9 * 256 + 9 = 2313, below kOtherBucket.
    return (first >> 2) * 256 + (second >> 2);
}

int CompareKeywords(std::string_view a, std::string_view b) {
    const size_t length = a.size() > b.size() ? a.size() : b.size();
    for (size_t i = 0; i < length; ++i) {
        const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        // Case decides the sign but not equality: "a" against "B" gives 97 - 66 = 31.
        if (Upper(ca) != Upper(cb)) return static_cast<int>(ca) - static_cast<int>(cb);
    }
    return 0;
}

bool StartsWithNoCase(std::string_view keyword, std::string_view prefix) {
    if (keyword.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (Upper(static_cast<unsigned char>(keyword[i])) !=
            Upper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace nxhlp
