/*
 * Splits and compares names purely as bytes, returning views into the caller's string, which must
 * outlive them. Everything rests on the last slash: PathPartLength finds it, and the name,
 * extension, stripping and ordering functions cut there. Ordering runs a case-folded pass first
 * and a byte-exact pass only on a tie, while pattern matching is case-sensitive throughout.
 */
#include "common/file_names.h"

#include "common/chars.h"

namespace common {

namespace {

// Compares the bytes (folded when asked) over the shorter length; then the longer is greater.
int CompareText(std::string_view a, std::string_view b, bool fold) {
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes from 0x80 up sort after ASCII whether or not plain char is
        // signed.
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (fold) {
            x = LowerByte(x);
            y = LowerByte(y);
        }
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Splitting first keeps a directory's own files together, ahead of its subdirectories. "a/z"
// against "a/b/c" compares "a/" with "a/b/"; the first is a prefix, so "a/z" comes first although
// "z" is greater than "b".
int ComparePathsFolded(std::string_view a, std::string_view b, bool fold) {
    size_t da = size_t(PathPartLength(a));
    size_t db = size_t(PathPartLength(b));
    if (int c = CompareText(a.substr(0, da), b.substr(0, db), fold)) return c;
    return CompareText(a.substr(da), b.substr(db), fold);
}

// Glob with "*" and "?": the usual linear scan that remembers the last star and retries from
// one byte further after a mismatch. No recursion, O(pattern x name) at worst.
bool MatchPlain(std::string_view pattern, std::string_view name) {
    // With pattern "*ab" and name "aab", the star first stands for nothing and "a" matches, then
    // "b" fails on the second "a". The scan returns to just after the star with star_n at 1, and
    // "ab" matches the rest.
    size_t p = 0, n = 0;
    size_t star = std::string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_n = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

int PathPartLength(std::string_view name) {
    size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : int(slash + 1);
}

std::string_view NamePart(std::string_view name) {
    return name.substr(PathPartLength(name));
}

std::string_view GetExtension(std::string_view name) {
    std::string_view base = NamePart(name);
    size_t dot = base.rfind('.');
    // The dot is looked for in the name part only, so "dir.d/notes" has no extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    return base.substr(dot);
}

std::string_view StripFileName(std::string_view name, char option) {
    // For "dir.d/notes.txt", p gives "notes.txt", n gives "dir.d/", e gives "dir.d/notes" and b
    // gives "notes".
    switch (LowerByte(static_cast<unsigned char>(option))) {
        case 'p':
            return NamePart(name);
        case 'n':
            return name.substr(0, PathPartLength(name));
        case 'e':
            return name.substr(0, name.size() - GetExtension(name).size());
        case 'b': {
            std::string_view base = NamePart(name);
            return base.substr(0, base.size() - GetExtension(base).size());
        }
        default:
            return name;
    }
}

int ComparePaths(std::string_view a, std::string_view b) {
    // "A.txt" and "a.txt" tie when folded, and the second pass then gives -1 because "A" is the
    // smaller byte. Without it, a sorted list would treat two different files as one.
    if (int c = ComparePathsFolded(a, b, true)) return c;
    return ComparePathsFolded(a, b, false);
}

int HasWildcards(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos ? 1 : 0;
}

bool MatchFileName(std::string_view pattern, std::string_view name) {
    if (MatchPlain(pattern, name)) return true;
    return pattern.ends_with(".*") && MatchPlain(pattern.substr(0, pattern.size() - 2), name);
}

}  // namespace common
