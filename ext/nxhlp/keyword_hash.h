// The bucket of a help keyword and the order of keywords within a bucket.
#pragma once

#include <string_view>

namespace nxhlp {

// Buckets of the keyword table and of an index file's bucket table.
inline constexpr int kBucketCount = 2657;
// The bucket of texts that do not start with two identifier characters.
inline constexpr int kOtherBucket = 2656;

// The bucket of a text: from the codes of its first two characters ('0'-'9' 1-10, letters of
// either case 11-36, '_' 37), each shifted right by two; kOtherBucket when the text is shorter
// than two characters or one of them is no identifier character.
int KeywordBucket(std::string_view text);

// Compares up to the longer length, letters taken in upper case (a missing character counts
// as 0); at the first difference the result is the difference of the characters as written.
int CompareKeywords(std::string_view a, std::string_view b);

// True when `keyword` begins with `prefix`, ASCII letters compared without case.
bool StartsWithNoCase(std::string_view keyword, std::string_view prefix);

}  // namespace nxhlp
