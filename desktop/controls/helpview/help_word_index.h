// The word index beside a help file (same name, extension ".hdb") and the queries over it.
//
// The file is read whole and used in place; all integers are 32-bit little-endian, offsets
// from the start of the file. Header (52 bytes at least):
//
//   offset  field                                offset  field
//   0       stamp: the help file's last-write    28      occurrence table offset
//           FileDateTime (u16 ms, minute, hour,  32      not read
//           day, month, u16 year)                36      word text pool offset
//   8       not read                             40      word streams offset
//   12      word table offset                    44      number of topics covered
//   16      number of words (entry 0 included)   48      not read
//   20      pair table offset
//   24      not read
//
//   word entry (16):   0 text offset in the pool, 4 number of pairs, 8 first pair,
//                      12 first occurrence
//   pair (4):          0 u16 topic index, 2 u16 number of occurrences in that topic
//   occurrence (4):    offset of one occurrence in the word streams
//   word streams:      per topic a 0 byte, then the ids of its tokens in text order, each 7
//                      bits a byte, low group first, bit 7 set on all but the last byte
//
// The index is outside input: every offset, count and id is checked where it is used; what
// lies outside the file reads as absent (no pairs, no text, the end of a stream).
//
// A query's terms are its tokens (at most 30). Membership is kept as bit masks: per word A
// (live), B (work) and C (saved), per topic one mask; bit i (0..29) is term i, bit 31 in a
// word mask marks a word the user selected for the current term, in a topic mask a topic that
// matches the query. Topics match when they hold all terms (setting 0), any (1), or the terms
// as a phrase (2); a term matches the words that begin with it (0), equal it (1), contain it
// (2) or end with it (3), without regard to case unless the term has an upper-case letter.
// A new query keeps the results of its unchanged leading terms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

inline constexpr int32_t kHelpIndexHeaderBytes = 52;
inline constexpr int32_t kHelpMaxTerms = 30;
inline constexpr int32_t kHelpTermTextBytes = 1024;
inline constexpr uint32_t kHelpMarkBit = 0x80000000u;

struct HelpQueryTerm {
    bool case_sensitive = false;
    std::string text;
    int32_t offset = 0;  // in the query text
    int32_t first = 0;   // first and last matching word
    int32_t last = -1;
    bool word = true;    // starts with a letter or underscore (an empty term counts as one)
};

struct HelpWordIndex {
    std::vector<uint8_t> contents;
    int32_t topic_count = 0;
    int32_t word_count = 0;
    int32_t word_table = 0, pair_table = 0, occurrence_table = 0, word_pool = 0, streams = 0;

    bool has_previous = false;
    uint8_t previous_topics_setting = 0, previous_words_setting = 0;
    int32_t current_term = -1;
    std::vector<uint32_t> a, b, c;  // per word
    std::vector<uint32_t> topics;   // per topic
    std::vector<HelpQueryTerm> terms;
};

// 0; 1 when the index is older or newer than the help file; 2 when it is shorter than its
// header; -2 when the help file is not found; -33 when the index is damaged (a table outside
// it); -8; or the open error of the ".hdb" file. 0 and nothing done without a help file or
// with an index already open.
int32_t OpenHelpWordIndex(HelpViewState& state);
void CloseHelpWordIndex(HelpViewState& state);

// 0 when the query ran; 1 without a file or index, without terms, or when a term matches no
// word (the query then has no terms).
int32_t RunHelpQuery(HelpViewState& state, std::string_view query);

// The term the character position lies in, -1 without terms.
int32_t TermAtPosition(const HelpViewState& state, std::string_view query, int32_t position);

// The matching words of term i, each with whether it counts as selected.
void ListTermWords(const HelpViewState& state, int32_t term,
                   const std::function<void(const std::string&, bool)>& out);

// Makes term i the current term and takes the user's marks for its words: `next_mark` answers
// false when there is no further mark, else sets whether it is selected.
void ApplyWordSelection(HelpViewState& state, int32_t term,
                        const std::function<bool(bool*)>& next_mark);

// The titles of the matching topics, in title order.
void ListMatchingTopics(HelpViewState& state, const std::function<void(std::string_view)>& out);

// Sets "SearchForTopicsContaining" (0..2) and "ShowWordsThat" (0..3); other values leave a
// setting; only while a file and an index are open.
void SetQuerySettings(HelpViewState& state, int32_t topics, int32_t words);

// Fills the hit ranges of the topic on show; their number (0 without a matching topic).
int32_t HelpHitRanges(HelpViewState& state);

// Splits a query into its terms (as RunHelpQuery does), for tests and the term lookup.
std::vector<HelpQueryTerm> ParseHelpQuery(std::string_view query, uint8_t topics_setting);

}  // namespace desktop
