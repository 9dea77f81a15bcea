/*
 * Full-text search over a help file, using a separate index that is read whole into memory.
 * Opening checks the index's stamp against the help file and takes its table offsets. A query is
 * then split into terms, and each term owns one bit, set on the words that match it and on the
 * topics that hold them. Combine turns those bits into kHelpMarkBit on the topics that answer the
 * query, and the topic list and hit ranges read that mark. In the shared HelpWordIndex, `a` holds
 * the word bits as the last combining narrowed them, `c` the bits to go back to, and `b` is
 * scratch. The index must be open before a query, and a query must succeed before word selections
 * or hits yield anything.
 */
#include "desktop/controls/helpview/help_word_index.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <optional>

#include "common/error_codes.h"
#include "common/file_info.h"
#include "common/small_file.h"
#include "common/suballoc.h"
#include "desktop/controls/helpview/help_tokenizer.h"

namespace desktop {

namespace {

constexpr int32_t kMaxIndexTopics = 65536;  // pairs hold 16-bit topic indices

// ---- Reading the index in place ---------------------------------------------------------------

bool Fits(const HelpWordIndex& x, int64_t offset, int64_t bytes) {
    // The sum is taken in 64 bits, so table offsets and indices near the 32-bit limit fail the
    // test instead of wrapping past it.
    return offset >= 0 && bytes >= 0 && offset + bytes <= int64_t(x.contents.size());
}
// A read that does not fit gives 0, so callers need no error path of their own for a table cut
// short.
int32_t Word32(const HelpWordIndex& x, int64_t offset) {
    return Fits(x, offset, 4) ? ReadLe32(x.contents.data() + offset) : 0;
}

struct WordEntry {
    int32_t text = 0, pairs = 0, first_pair = 0, first_occurrence = 0;
};
// Entries are 16 bytes, so word 3 starts 48 bytes into the table. Word 0 and indices past the
// table give an empty entry, and a negative pair count becomes 0, so ForEachPair visits nothing
// for them.
WordEntry Word(const HelpWordIndex& x, int32_t w) {
    if (w <= 0 || w >= x.word_count) return {};
    const int64_t at = x.word_table + int64_t(w) * 16;
    return {Word32(x, at), std::max(0, Word32(x, at + 4)), Word32(x, at + 8), Word32(x, at + 12)};
}

// The view points into x.contents and is valid only while the index stays open. The length search
// stops at the end of the contents, so a last word without its terminating zero is still read
// within bounds.
std::string_view WordText(const HelpWordIndex& x, int32_t w) {
    if (w <= 0 || w >= x.word_count) return {};
    const int64_t at = int64_t(x.word_pool) + Word(x, w).text;
    if (!Fits(x, at, 1)) return {};
    const char* s = reinterpret_cast<const char*>(x.contents.data() + at);
    const size_t room = x.contents.size() - size_t(at);
    return std::string_view(s, strnlen(s, room));
}

struct Pair {
    int32_t topic = -1, count = 0;
};
// Each pair is two little-endian 16-bit numbers: bytes 05 00 02 00 are topic 5 with 2 occurrences.
// Topic -1 means the pair lies outside the contents, since a stored topic cannot be negative. The
// topic is not checked against topic_count here; callers do that before indexing x.topics.
Pair PairAt(const HelpWordIndex& x, int64_t index) {
    const int64_t at = x.pair_table + index * 4;
    if (index < 0 || !Fits(x, at, 4)) return {};
    const uint8_t* p = x.contents.data() + at;
    return {int32_t(p[0] | p[1] << 8), int32_t(p[2] | p[3] << 8)};
}

// Calls visit(topic, first occurrence index, count) for each pair of a word.
template <typename Visit>
void ForEachPair(const HelpWordIndex& x, int32_t w, Visit visit) {
    const WordEntry e = Word(x, w);
    // Pairs store only counts, so each pair's first occurrence is a running sum: with
    // first_occurrence 10 and counts 2 and 3, the pairs start at 10 and 12. Skipping a pair
    // without adding its count would shift the ones after it.
    int64_t occurrence = e.first_occurrence;
    for (int32_t i = 0; i < e.pairs; ++i) {
        const Pair p = PairAt(x, int64_t(e.first_pair) + i);
        if (p.topic < 0) return;  // the pair table ends: the rest is absent
        if (!visit(p.topic, occurrence, p.count)) return;
        occurrence += p.count;
    }
}

// Absolute offset in the contents of an occurrence; -1 when it lies outside.
int64_t Occurrence(const HelpWordIndex& x, int64_t index) {
    const int64_t at = x.occurrence_table + index * 4;
    if (index < 0 || !Fits(x, at, 4)) return -1;
    const int64_t where = int64_t(x.streams) + Word32(x, at);
    return Fits(x, where, 1) ? where : -1;
}

// The id at *pos (advanced past it); 0 at the end of the contents or on a damaged number.
int32_t ReadId(const HelpWordIndex& x, int64_t* pos) {
    uint32_t id = 0;
    // Ids are stored seven bits to a byte, lowest first, with the high bit set on all but the last
    // byte: 0x85 0x01 is 5 + 128 = 133. Five bytes cover 32 bits; a number still unfinished after
    // them counts as damaged.
    for (int shift = 0; shift < 35; shift += 7) {
        if (!Fits(x, *pos, 1)) return 0;
        const uint8_t byte = x.contents[size_t((*pos)++)];
        id |= uint32_t(byte & 0x7F) << shift;
        // An id outside the word table also reads as 0, so callers that stop at 0 can index `a` by
        // the result without a further check.
        if ((byte & 0x80) == 0) return id < uint32_t(x.word_count) ? int32_t(id) : 0;
    }
    return 0;
}

// The start of the stream that holds the id starting at `pos`: the 0 before it.
int64_t StreamStart(const HelpWordIndex& x, int64_t pos) {
    // Walks back one id at a time. The byte before `pos` ends the previous id, and bytes with the
    // high bit set before it belong to that same id. A first byte of 0 is then the id 0 itself,
    // because a longer id would begin with its high bit set. Without such a 0, the start of the
    // stream area is returned.
    const int64_t first = x.streams;
    while (pos > first) {
        int64_t s = pos - 1;
        while (s > first && (x.contents[size_t(s - 1)] & 0x80) != 0) --s;
        if (x.contents[size_t(s)] == 0) return s;
        pos = s;
    }
    return first;
}

// ---- Terms --------------------------------------------------------------------------------

bool TermMatches(const HelpQueryTerm& t, std::string_view word, uint8_t how) {
    // An empty term matches every word; ParseHelpQuery adds one for a trailing space in a phrase.
    if (t.text.empty()) return true;
    const auto eq = [&](char a, char b) {
        return t.case_sensitive ? a == b : std::tolower(uint8_t(a)) == std::tolower(uint8_t(b));
    };
    const auto at = [&](size_t pos) {
        if (pos + t.text.size() > word.size()) return false;
        for (size_t i = 0; i < t.text.size(); ++i)
            if (!eq(word[pos + i], t.text[i])) return false;
        return true;
    };
    // For the term "print", 0 accepts words that begin with it ("printer"), 1 only the whole word,
    // 2 words that contain it anywhere, and 3 words that end with it ("reprint").
    switch (how) {
    case 0: return at(0);
    case 1: return word.size() == t.text.size() && at(0);
    case 2:
        for (size_t p = 0; p + t.text.size() <= word.size(); ++p)
            if (at(p)) return true;
        return false;
    case 3: return word.size() >= t.text.size() && at(word.size() - t.text.size());
    default: return false;
    }
}

// Three terms give binary 111. From 31 terms on the result is fixed at the low 31 bits, which also
// avoids a shift by the full width of the type.
uint32_t AllTermBits(const HelpWordIndex& x) {
    const size_t n = x.terms.size();
    return n >= 31 ? 0x7FFFFFFFu : (uint32_t(1) << n) - 1;
}

// The word bits that count for topics: every term's bit, the current term's replaced by the
// mark of the words the user selected.
uint32_t AcceptedBits(const HelpWordIndex& x) {
    // With three terms and term 1 current, the result is bits 0 and 2 plus the mark: words of term
    // 1 then count only if the user selected them, unless they also match another term.
    uint32_t bits = AllTermBits(x);
    if (x.current_term >= 0) bits = (bits & ~(uint32_t(1) << x.current_term)) | kHelpMarkBit;
    return bits;
}

// Whether word w counts for term i (the current term counts only its selected words).
bool CountsFor(const HelpWordIndex& x, int32_t w, int32_t i) {
    if (w <= 0 || w >= x.word_count) return false;
    const uint32_t need = i == x.current_term ? kHelpMarkBit : uint32_t(1) << i;
    return (x.a[size_t(w)] & need) != 0 && (x.a[size_t(w)] & (uint32_t(1) << i)) != 0;
}

// Tells words from other index entries, such as punctuation, by the first character. Missing text
// is tested as character 0.
bool IsWordId(const HelpWordIndex& x, int32_t w) {
    const std::string_view text = WordText(x, w);
    return IsHelpWordStart(text.empty() ? 0 : text.front());
}

// Checks the phrase from the id after an occurrence of term 0's word. On a match, *marks gets
// (word, term) for each term from 1 on and *end the position after the phrase's last id.
bool PhraseMatches(const HelpWordIndex& x, int64_t pos,
                   std::vector<std::pair<int32_t, int32_t>>* marks, int64_t* end) {
    // `pos` is a copy, so a failed match leaves the caller's position where it was and the search
    // can go on from the next id.
    marks->clear();
    const int32_t n = int32_t(x.terms.size());
    for (int32_t i = 1; i < n; ++i) {
        int32_t w = ReadId(x, &pos);
        // Between two word terms, entries that are not words are passed over, so the phrase "print
        // file" also matches the text "print, file". If either term is not a word, the ids must
        // follow each other directly.
        const bool both_words = x.terms[size_t(i - 1)].word && x.terms[size_t(i)].word;
        while (w != 0 && !IsWordId(x, w) && both_words && !x.terms[size_t(i)].text.empty())
            w = ReadId(x, &pos);
        // An empty term after a word accepts punctuation as well as a word. When punctuation is
        // followed by a word, both are marked and the word is consumed if it counts; otherwise the
        // position stays just after the punctuation.
        if (w != 0 && !IsWordId(x, w) && both_words && x.terms[size_t(i)].text.empty() &&
            CountsFor(x, w, i)) {
            int64_t after = pos;
            const int32_t following = ReadId(x, &after);
            if (following != 0 && IsWordId(x, following)) {
                marks->emplace_back(w, i);
                if (CountsFor(x, following, i)) {
                    w = following;
                    pos = after;
                }
            }
        }
        // Id 0 ends the topic's stream, so a phrase never runs on into the next topic.
        if (w == 0 || !CountsFor(x, w, i)) return false;
        marks->emplace_back(w, i);
    }
    *end = pos;
    return true;
}

// ---- Combining ----------------------------------------------------------------------------

void CombineAny(HelpWordIndex& x) {
    // Only the marks are rebuilt, from the words' bits; `a` is left as it is. Combine also comes
    // here for a single term under any setting, as one term has nothing to be combined with.
    for (uint32_t& t : x.topics) t &= ~kHelpMarkBit;
    const uint32_t accepted = AcceptedBits(x);
    for (int32_t w = 1; w < x.word_count; ++w) {
        if ((x.a[size_t(w)] & accepted) == 0) continue;
        ForEachPair(x, w, [&](int32_t topic, int64_t, int32_t) {
            if (topic < x.topic_count) x.topics[size_t(topic)] |= kHelpMarkBit;
            return true;
        });
    }
}

// The test is for equality, so a bit left over from a dropped term would make a topic fail;
// RunHelpQuery clears such bits when it reuses terms. The range check also lets callers index
// x.topics after a true result.
bool TopicHasAllTerms(const HelpWordIndex& x, int32_t topic) {
    return topic < x.topic_count && (x.topics[size_t(topic)] & ~kHelpMarkBit) == AllTermBits(x);
}

// Works in two passes. The first goes through the words of one term, the current one or else term
// 0, and marks the topics that hold all terms and one of its accepted words. The second keeps the
// other terms' bits only on words found in a marked topic, so it needs the finished marks.
void CombineAll(HelpWordIndex& x) {
    for (uint32_t& t : x.topics) t &= ~kHelpMarkBit;
    std::fill(x.b.begin(), x.b.end(), 0);
    const int32_t m = std::max(x.current_term, 0);
    const HelpQueryTerm& term = x.terms[size_t(m)];
    const uint32_t bit_m = uint32_t(1) << m;
    for (int32_t w = std::max(term.first, 1); w <= term.last && w < x.word_count; ++w) {
        if ((x.a[size_t(w)] & bit_m) == 0) continue;
        // The bits are kept before the selection is tested, so words the user did not select stay
        // in the list and can be selected later.
        x.b[size_t(w)] = x.a[size_t(w)];
        // Without a current term the loop runs over term 0, whose bit is 1; with one, only the
        // words the user marked may bring topics in.
        const uint32_t need = x.current_term < 0 ? 1u : kHelpMarkBit;
        if ((x.a[size_t(w)] & need) == 0) continue;
        ForEachPair(x, w, [&](int32_t topic, int64_t, int32_t) {
            if (TopicHasAllTerms(x, topic)) x.topics[size_t(topic)] |= kHelpMarkBit;
            return true;
        });
    }
    const uint32_t others = AllTermBits(x) & ~bit_m;
    for (int32_t w = 1; w < x.word_count; ++w) {
        if ((x.a[size_t(w)] & others) == 0) continue;
        bool in_matching = false;
        ForEachPair(x, w, [&](int32_t topic, int64_t, int32_t) {
            in_matching = topic < x.topic_count && (x.topics[size_t(topic)] & kHelpMarkBit);
            // Returning false ends the walk at the first marked topic, since one is enough to keep
            // the word.
            return !in_matching;
        });
        if (in_matching) x.b[size_t(w)] |= x.a[size_t(w)] & others;
    }
    // `a` now holds the narrowed set. The old one stays in `b` until the next combining clears it,
    // which is why words that must survive narrowing have to come from `c`.
    x.a.swap(x.b);
}

// Tries the phrase at each occurrence of an accepted word of term 0, in topics that hold all
// terms. Only words that took part in a match get their bits into `b`, so after the swap the word
// lists show what really occurs in the phrase.
void CombinePhrase(HelpWordIndex& x) {
    for (uint32_t& t : x.topics) t &= ~kHelpMarkBit;
    std::fill(x.b.begin(), x.b.end(), 0);
    const HelpQueryTerm& first = x.terms.front();
    std::vector<std::pair<int32_t, int32_t>> marks;
    for (int32_t w = std::max(first.first, 1); w <= first.last && w < x.word_count; ++w) {
        if (!CountsFor(x, w, 0)) continue;
        ForEachPair(x, w, [&](int32_t topic, int64_t occurrence, int32_t count) {
            if (!TopicHasAllTerms(x, topic)) return true;
            for (int32_t k = 0; k < count; ++k) {
                int64_t pos = Occurrence(x, occurrence + k);
                if (pos < 0) break;
                ReadId(x, &pos);  // the occurrence's own id
                int64_t end = 0;
                if (!PhraseMatches(x, pos, &marks, &end)) continue;
                x.topics[size_t(topic)] |= kHelpMarkBit;
                x.b[size_t(w)] |= 1u;
                for (const auto& [word, term] : marks) x.b[size_t(word)] |= uint32_t(1) << term;
            }
            return true;
        });
    }
    // The current term's words keep their bits and marks even when they are in no matching phrase;
    // otherwise unselected words would vanish from the list the user is choosing from.
    if (const int32_t d = x.current_term; d >= 0) {
        const HelpQueryTerm& t = x.terms[size_t(d)];
        for (int32_t w = std::max(t.first, 1); w <= t.last && w < x.word_count; ++w)
            x.b[size_t(w)] |= x.a[size_t(w)] & ((uint32_t(1) << d) | kHelpMarkBit);
    }
    x.a.swap(x.b);
}

void Combine(HelpWordIndex& x, uint8_t topics_setting) {
    if (topics_setting == 1 || x.terms.size() == 1) CombineAny(x);
    else if (topics_setting == 2) CombinePhrase(x);
    else CombineAll(x);
}

// ---- Opening ------------------------------------------------------------------------------

std::string IndexName(const std::string& help_file) {
    const size_t slash = help_file.rfind('/');
    const size_t dot = help_file.rfind('.');
    // The last dot counts only if it comes after the last slash: "a/b.hlp" becomes "a/b.hdb",
    // while "a.d/b" has no extension and becomes "a.d/b.hdb".
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (has_extension ? help_file.substr(0, dot) : help_file) + ".hdb";
}

// Sorts once per list: a list already filled is kept, and closing the index does not clear it. The
// upper-case titles are built beforehand so that the comparison does not convert them each time.
// Topics with equal titles come in no defined order.
void SortTopicsByTitle(HelpViewState& state) {
    if (!state.topics_by_title.empty()) return;
    const int32_t n = state.tables.Count(kHelpTopics);
    std::vector<std::string> upper(static_cast<size_t>(n));
    for (int32_t t = 0; t < n; ++t) {
        upper[size_t(t)] = std::string(state.tables.TopicTitle(t));
        for (char& c : upper[size_t(t)]) c = char(std::toupper(uint8_t(c)));
    }
    state.topics_by_title.resize(size_t(n));
    for (int32_t t = 0; t < n; ++t) state.topics_by_title[size_t(t)] = t;
    std::sort(state.topics_by_title.begin(), state.topics_by_title.end(),
              [&](int32_t a, int32_t b) { return upper[size_t(a)] < upper[size_t(b)]; });
}

// Reads bytes 0 to 7 without a bounds check, so the caller must test the length first.
bool StampMatches(const std::vector<uint8_t>& c, const FileDateTime& t) {
    return (c[0] | c[1] << 8) == t.milliseconds && c[2] == t.minute && c[3] == t.hour &&
           c[4] == t.day && c[5] == t.month && (c[6] | c[7] << 8) == t.year;
}

// The header's tables, checked against the file; false when one lies outside it.
bool TakeTables(HelpWordIndex& x) {
    x.word_table = Word32(x, 12);
    x.word_count = Word32(x, 16);
    x.pair_table = Word32(x, 20);
    x.occurrence_table = Word32(x, 28);
    x.word_pool = Word32(x, 36);
    x.streams = Word32(x, 40);
    x.topic_count = Word32(x, 44);
    // The word table must fit whole, which also bounds the arrays of word_count entries by the
    // size of the file. The other tables only need offsets that are not negative, because each
    // read from them is checked on its own.
    return x.word_count >= 0 && Fits(x, x.word_table, int64_t(x.word_count) * 16) &&
           x.topic_count >= 0 && x.topic_count <= kMaxIndexTopics && x.pair_table >= 0 &&
           x.occurrence_table >= 0 && x.word_pool >= 0 && x.streams >= 0;
}

}  // namespace

std::vector<HelpQueryTerm> ParseHelpQuery(std::string_view query, uint8_t topics_setting) {
    std::vector<HelpQueryTerm> terms;
    int32_t bytes = 0;
    HelpToken token;
    int32_t pos = 0;
    while (NextHelpToken(query.data(), int32_t(query.size()), pos, false, &token)) {
        pos = token.end;
        // Each term costs its length plus one byte of the text budget. At either limit the rest of
        // the query is dropped without an error.
        if (int32_t(terms.size()) >= kHelpMaxTerms ||
            bytes + int32_t(token.text.size()) + 1 >= kHelpTermTextBytes)
            break;
        bytes += int32_t(token.text.size()) + 1;
        HelpQueryTerm t;
        t.text = token.text;
        t.offset = token.start;
        t.word = IsHelpWordStart(t.text.front());
        // A capital A to Z anywhere makes the term case-sensitive: "Print" does not match "print",
        // while "print" matches "PRINT".
        t.case_sensitive = std::any_of(t.text.begin(), t.text.end(),
                                       [](char c) { return c >= 'A' && c <= 'Z'; });
        terms.push_back(std::move(t));
    }
    // In phrase search a trailing space stands for any next word: "print " becomes the terms
    // "print" and "", which finds whatever follows "print".
    if (topics_setting == 2 && !query.empty() && query.back() == ' ' &&
        int32_t(terms.size()) < kHelpMaxTerms) {
        HelpQueryTerm empty;
        empty.offset = int32_t(query.size());
        terms.push_back(empty);
    }
    return terms;
}

// Returns 0 when the index is ready, and also when no file is open or an index already is. A
// result of 1 means the stamp differs from the help file's time, 2 that the index is shorter than
// its header; other values are error codes. state.word_index is set only on success, and
// CloseHelpWordIndex frees it.
int32_t OpenHelpWordIndex(HelpViewState& state) {
    if (!state.HasFile() || state.word_index != nullptr) return 0;
    SortTopicsByTitle(state);
    FileDateTime written;
    if (GetFileDateTime(state.file_name.c_str(), &written) != 0) return kErrFileNotFound;
    char* text = nullptr;
    int32_t length = 0;
    const int rc = ReadWholeFile(IndexName(state.file_name).c_str(), &text, &length, true);
    if (rc != 0) return rc;
    auto* x = new (std::nothrow) HelpWordIndex;
    if (x == nullptr) {
        PoolFree(text);
        return kErrInsufficientMemory;
    }
    try {
        x->contents.assign(text, text + length);
    } catch (const std::bad_alloc&) {
        PoolFree(text);
        delete x;
        return kErrInsufficientMemory;
    }
    PoolFree(text);
    int32_t result = 0;
    // The order matters: the stamp and the tables are read from the header, so its length is
    // tested first.
    if (length < kHelpIndexHeaderBytes) result = 2;
    else if (!StampMatches(x->contents, written)) result = 1;
    else if (!TakeTables(*x)) result = kErrReadingFile;
    if (result == 0) {
        try {
            x->a.assign(size_t(x->word_count), 0);
            x->b.assign(size_t(x->word_count), 0);
            x->c.assign(size_t(x->word_count), 0);
            x->topics.assign(size_t(x->topic_count), 0);
        } catch (const std::bad_alloc&) {
            result = kErrInsufficientMemory;
        }
    }
    if (result != 0) {
        delete x;
        return result;
    }
    state.word_index = x;
    return 0;
}

void CloseHelpWordIndex(HelpViewState& state) {
    delete state.word_index;
    state.word_index = nullptr;
}

// Returns 0 when each term matched at least one word, otherwise 1. Terms at the start that equal
// the previous query's are not searched again: going from "print file" to "print form" keeps
// "print" and scans the word table only for "form".
int32_t RunHelpQuery(HelpViewState& state, std::string_view query) {
    HelpWordIndex* x = state.word_index;
    if (!state.HasFile() || x == nullptr) return 1;
    std::vector<HelpQueryTerm> terms = ParseHelpQuery(query, state.search_for_topics_containing);
    size_t k = 0;
    // The words setting decides which words match a term and the topics setting how terms combine,
    // so a change in either makes the kept bits useless and starts afresh.
    const bool same_settings = x->has_previous &&
                               x->previous_topics_setting == state.search_for_topics_containing &&
                               x->previous_words_setting == state.show_words_that;
    if (same_settings) {
        while (k < terms.size() && k < x->terms.size() && terms[k].text == x->terms[k].text) ++k;
    }
    if (k > 0) {
        // The first k terms keep their words and topics; later terms' bits go.
        const uint32_t keep = (uint32_t(1) << k) - 1;
        const bool current_kept = x->current_term >= 0 && size_t(x->current_term) < k;
        for (int32_t w = 0; w < x->word_count; ++w) {
            x->c[size_t(w)] &= keep;
            // `a` was narrowed for the old set of terms, so it is rebuilt from `c`. The user's
            // marks are carried over only if the term they belong to is among the kept ones.
            x->a[size_t(w)] = x->c[size_t(w)] | (current_kept ? x->a[size_t(w)] & kHelpMarkBit : 0);
        }
        if (!current_kept) x->current_term = -1;
        if (state.search_for_topics_containing != 1)
            for (uint32_t& t : x->topics) t &= keep | kHelpMarkBit;
        // Copying the old terms brings back their first and last word, which the loop below sets
        // only for new terms.
        for (size_t i = 0; i < k; ++i) terms[i] = x->terms[i];
    } else {
        x->has_previous = true;
        x->previous_topics_setting = state.search_for_topics_containing;
        x->previous_words_setting = state.show_words_that;
        x->current_term = -1;
        std::fill(x->topics.begin(), x->topics.end(), 0);
        std::fill(x->a.begin(), x->a.end(), 0);
        std::fill(x->c.begin(), x->c.end(), 0);
    }
    x->terms = std::move(terms);
    if (x->terms.empty()) return 1;
    for (size_t i = k; i < x->terms.size(); ++i) {
        HelpQueryTerm& term = x->terms[i];
        term.first = 0;
        term.last = -1;
        const uint32_t bit = uint32_t(1) << i;
        for (int32_t w = 1; w < x->word_count; ++w) {
            if (!TermMatches(term, WordText(*x, w), state.show_words_that)) continue;
            // first and last enclose the matching words, so later loops scan only that range;
            // words between them may not match and still need their bit tested. A last of -1 means
            // no match.
            if (term.last < 0) term.first = w;
            term.last = w;
            x->a[size_t(w)] |= bit;
            x->c[size_t(w)] |= bit;
            ForEachPair(*x, w, [&](int32_t topic, int64_t, int32_t) {
                if (topic < x->topic_count) x->topics[size_t(topic)] |= bit;
                return true;
            });
        }
        if (term.last < 0) {
            // One term without words fails the whole query. Emptying the list makes the listing
            // functions return nothing and forces the next query to start from cleared bits.
            x->terms.clear();
            return 1;
        }
    }
    Combine(*x, state.search_for_topics_containing);
    return 0;
}

// The query is parsed again, so this works without an index. In "print file" the terms start at 0
// and 6: positions up to 5 give term 0, and 6 onwards term 1. Positions before the first term also
// give 0; a query without terms gives -1.
int32_t TermAtPosition(const HelpViewState& state, std::string_view query, int32_t position) {
    const std::vector<HelpQueryTerm> terms =
        ParseHelpQuery(query, state.search_for_topics_containing);
    for (size_t i = 0; i < terms.size(); ++i) {
        const int32_t next = i + 1 < terms.size() ? terms[i + 1].offset : INT32_MAX;
        if ((position >= terms[i].offset || i == 0) && position < next) return int32_t(i);
    }
    return -1;
}

void ListTermWords(const HelpViewState& state, int32_t term,
                   const std::function<void(const std::string&, bool)>& out) {
    const HelpWordIndex* x = state.word_index;
    if (x == nullptr || term < 0 || size_t(term) >= x->terms.size()) return;
    const HelpQueryTerm& t = x->terms[size_t(term)];
    const size_t n = x->terms.size();
    const uint32_t bit = uint32_t(1) << term;
    for (int32_t w = std::max(t.first, 1); w <= t.last && w < x->word_count; ++w) {
        // Reads the narrowed set, so under the combining settings that narrow it, words of other
        // terms that occur in no matching topic are left out.
        if ((x->a[size_t(w)] & bit) == 0) continue;
        std::string text(WordText(*x, w));
        if (n > 1 && term == 0) text += " ...";
        if (term > 0) text = "... " + text + (size_t(term) + 1 < n ? " ..." : "");
        if (text.size() > 511) text.resize(511);
        // For a term that is not the current one there are no marks to consult, so its words are
        // all reported as selected.
        const bool selected = term != x->current_term || (x->a[size_t(w)] & kHelpMarkBit) != 0;
        out(text, selected);
    }
}

void ApplyWordSelection(HelpViewState& state, int32_t term,
                        const std::function<bool(bool*)>& next_mark) {
    HelpWordIndex* x = state.word_index;
    if (x == nullptr || x->terms.empty()) return;
    if (term < 0 || size_t(term) >= x->terms.size()) term = 0;
    const int32_t d = x->current_term;
    // Settles the earlier selection before the new one. The first selection saves the present
    // words in `c`. Selecting again for the same term restores them, so words dropped before can
    // return. Moving to another term makes the old choice lasting by taking the unselected words'
    // bits out of `c`.
    if (d < 0) {
        x->c = x->a;
    } else if (d == term) {
        x->a = x->c;
    } else {
        const HelpQueryTerm& t = x->terms[size_t(d)];
        const uint32_t bit = uint32_t(1) << d;
        for (int32_t w = std::max(t.first, 1); w <= t.last && w < x->word_count; ++w)
            if ((x->a[size_t(w)] & bit) && !(x->a[size_t(w)] & kHelpMarkBit))
                x->c[size_t(w)] &= ~bit;
    }
    x->current_term = term;
    const HelpQueryTerm& t = x->terms[size_t(term)];
    const uint32_t bit = uint32_t(1) << term;
    for (int32_t w = std::max(t.first, 1); w <= t.last && w < x->word_count; ++w) {
        if ((x->a[size_t(w)] & bit) == 0) continue;
        x->a[size_t(w)] &= ~kHelpMarkBit;
        bool selected = false;
        // next_mark is asked once per word of the term, in ascending word order as in
        // ListTermWords. When it returns false, the current word stays unselected and later words
        // are not visited.
        if (!next_mark(&selected)) break;
        if (selected) x->a[size_t(w)] |= kHelpMarkBit;
    }
    Combine(*x, state.search_for_topics_containing);
}

void ListMatchingTopics(HelpViewState& state, const std::function<void(std::string_view)>& out) {
    const HelpWordIndex* x = state.word_index;
    if (x == nullptr || x->terms.empty()) return;
    // Going through topics_by_title gives the matches in title order without a sort here. The
    // range check covers a help file with more topics than the index knows.
    for (int32_t topic : state.topics_by_title)
        if (topic < x->topic_count && (x->topics[size_t(topic)] & kHelpMarkBit))
            out(state.tables.TopicTitle(topic));
}

void SetQuerySettings(HelpViewState& state, int32_t topics, int32_t words) {
    if (!state.HasFile() || state.word_index == nullptr) return;
    // A value out of range leaves that setting unchanged, so a caller can change one and pass -1
    // for the other. Nothing is searched here; the next RunHelpQuery notices the change.
    if (topics >= 0 && topics <= 2) state.search_for_topics_containing = uint8_t(topics);
    if (words >= 0 && words <= 3) state.show_words_that = uint8_t(words);
}

// Finds the current topic's id stream and reads it in step with the tokens of the topic's text,
// one id to one token, so that a matching id gives its place in the text. state.text must
// therefore hold the current topic.
int32_t HelpHitRanges(HelpViewState& state) {
    HelpWordIndex* x = state.word_index;
    const int32_t t = state.current_topic;
    if (x == nullptr || x->terms.empty() || t < 0 || t >= x->topic_count ||
        (x->topics[size_t(t)] & kHelpMarkBit) == 0)
        return 0;
    const uint32_t accepted = AcceptedBits(*x);
    // The index has no table of where topics begin, so any occurrence of an accepted word in this
    // topic will do: StreamStart walks back from it to the beginning.
    int64_t occurrence_pos = -1;
    for (int32_t w = 1; w < x->word_count && occurrence_pos < 0; ++w) {
        if ((x->a[size_t(w)] & accepted) == 0) continue;
        ForEachPair(*x, w, [&](int32_t topic, int64_t occurrence, int32_t count) {
            if (topic != t || count <= 0) return true;
            occurrence_pos = Occurrence(*x, occurrence);
            return false;
        });
    }
    if (occurrence_pos < 0) return 0;
    int64_t pos = StreamStart(*x, occurrence_pos);
    ReadId(*x, &pos);  // the 0 that begins the topic's stream
    state.hits.clear();
    // Matches Combine, which handles a single term as a plain word search even under the phrase
    // setting.
    const bool phrase = state.search_for_topics_containing == 2 && x->terms.size() >= 2;
    const auto add = [&](int32_t start, int32_t end) {
        // Pieces between line feeds, without them; empty pieces dropped.
        int32_t from = start;
        // With a line feed at 14, the range 10 to 20 becomes {10, 14} and {15, 20}. Testing p ==
        // end first means the character at `end`, possibly past the text, is not read.
        for (int32_t p = start; p <= end; ++p) {
            if (p == end || state.text[size_t(p)] == '\n') {
                if (p > from) state.hits.push_back({from, p});
                from = p + 1;
            }
        }
    };
    HelpToken token;
    int32_t text_pos = 0;
    std::vector<std::pair<int32_t, int32_t>> marks;
    for (;;) {
        const int32_t id = ReadId(*x, &pos);
        if (id == 0) break;
        if (!NextHelpToken(state.text.data(), state.text_length, text_pos, true, &token)) break;
        text_pos = token.end;
        if (!phrase) {
            if (x->a[size_t(id)] & accepted) add(token.start, token.end);
            continue;
        }
        int64_t end = 0;
        if (!CountsFor(*x, id, 0) || !PhraseMatches(*x, pos, &marks, &end)) continue;
        // One range to the end of the phrase's last token; its other tokens are passed over.
        const int32_t phrase_start = token.start;
        int32_t last_end = token.end;
        // Ids and tokens must advance together up to the end of the phrase, or the ids after it
        // would be paired with the wrong text. Phrases found this way do not overlap.
        while (pos < end) {
            ReadId(*x, &pos);
            if (!NextHelpToken(state.text.data(), state.text_length, text_pos, true, &token)) break;
            text_pos = last_end = token.end;
        }
        add(phrase_start, last_end);
    }
    return int32_t(state.hits.size());
}

}  // namespace desktop
