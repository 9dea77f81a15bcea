/*
 * Finds changed lines by matching the words of two buffers first and deriving line pairs from the
 * word pairs. ReadSide loads each buffer into a WordSide, PairTokens fills a table from A's tokens
 * to B's (0 for unpaired), and LinePairing walks A's tokens in order and turns that table into a
 * line map, flagging pairs that differ on the way. RunWordDifference then adds the map's end
 * entries and hands it to BuildRows, whose rows drive ColorAndAlign. When both token sequences are
 * equal, the run ends before any line is paired or colored.
 */
#include "ext/nxvcs/difference/word_difference.h"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "api/nxapi.h"
#include "common/property_numbers.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/difference/changed_pair_colors.h"
#include "ext/nxvcs/difference/difference_rows.h"
#include "ext/nxvcs/difference/line_equality.h"
#include "ext/nxvcs/difference/myers_search.h"
#include "ext/nxvcs/difference/word_tokens.h"
#include "ext/nxvcs/editor_text.h"

using namespace ::common;
using namespace ::platform;

namespace nxvcs {
namespace {

// One compared buffer: its text from the start line on, split into tokens.
struct WordSide {
    int32_t view = 0;
    int32_t window = 0;
    int32_t first_line = 1;
    // Line count of the whole buffer, even when the text below begins at a later line.
    int32_t lines = 0;
    std::string text;
    std::vector<WordToken> tokens;  // tokens[0] unused
    int32_t token_count() const { return static_cast<int32_t>(tokens.size()) - 1; }
};

// Makes the view current and moves it to the start line before reading. View 0 has to be refused
// explicitly, because MakeViewCurrent ignores it and the text would come from whatever view was
// current.
bool ReadSide(int32_t view, int32_t start_line, WordSide* side) {
    MakeViewCurrent(view);
    if (view == 0 || CurrentView() != view) return false;
    side->view = view;
    side->window = NXPROPGETI(0, kPropWindowId);
    side->first_line = std::max(start_line, 1);
    if (start_line >= 1) GoToLine(start_line);
    else NXTOP(0);
    NXBEGINLINE(0);
    const int32_t offset = NXQOFFSET(0);
    const int32_t count = NXPROPGETI(0, kPropBufferSize) - offset;
    if (offset < 0 || count < 0) return false;
    // One byte more than requested is allocated; the resize after the read cuts the text to the
    // bytes really copied, so no zero bytes reach the tokenizer.
    side->text.assign(static_cast<size_t>(count) + 1, '\0');
    const int32_t copied = count == 0 ? 0 : NXGETTEXT(0, count, offset, side->text.data());
    if (copied < 0) return false;
    side->text.resize(static_cast<size_t>(std::min(copied, count)));
    // LineEndText asks the current view, so this must run while this side's view is still current.
    // Each side is split by its own line end.
    side->tokens = SplitWordTokens(side->text, LineEndText(), side->first_line);
    side->lines = NXPROPGETI(0, kPropLineCount);
    return true;
}

void ClearDifferenceFlags(int32_t view, int32_t line) {
    MakeViewCurrent(view);
    GoToLine(line);
    NXSETLINEFLAGS(0, 0, kDifferenceFlags);
}

// Sets 0x400 and clears the other difference flags of the line. The view and line stay current
// afterwards; the caller's CurrentViewScope brings back the view.
void FlagChangedPair(int32_t view, int32_t line) {
    MakeViewCurrent(view);
    GoToLine(line);
    NXSETLINEFLAGS(0, kFlagChangedPair, kDifferenceFlags);
}

// Pairs each line of A with the line of B holding most of its paired tokens, when that is more
// than half of the line's tokens. The pairing stays increasing in both line numbers, because the
// token pairing does and a B line taken by a later A line is taken away from the earlier one.
class LinePairing {
  public:
    LinePairing(const WordSide& a, const WordSide& b, const std::vector<int32_t>& token_match,
                uint32_t options, LineComparer& comparer)
        : a_(a), b_(b), token_match_(token_match), options_(options), comparer_(comparer),
          map_a_(static_cast<size_t>(a.lines) + 2, 0),
          map_b_(static_cast<size_t>(b.lines) + 2, 0),
          tokens_on_b_line_(static_cast<size_t>(b.lines) + 2, 0) {
        for (int32_t k = 1; k <= b.token_count(); ++k) {
            const int32_t line = b.tokens[k].line;
            if (line >= 0 && line <= b.lines + 1) ++tokens_on_b_line_[line];
        }
    }

    void Run() {
        int32_t line = 0;
        for (int32_t k = 1; k <= a_.token_count(); ++k) {
            if (a_.tokens[k].line != line) {
                Close(line);
                line = a_.tokens[k].line;
            }
            ++tokens_;
            const int32_t partner = token_match_[k];
            if (partner == 0) continue;
            if (first_partner_ == 0) first_partner_ = partner;
            const int32_t b_line = b_.tokens[partner].line;
            auto it = std::find_if(counts_.begin(), counts_.end(),
                                   [b_line](const auto& c) { return c.first == b_line; });
            if (it == counts_.end()) counts_.emplace_back(b_line, 1);
            else ++it->second;
        }
        Close(line);
    }

    bool differs() const { return differs_; }
    std::vector<int32_t>& map_a() { return map_a_; }

  private:
    void Close(int32_t a_line) {
        if (a_line >= 1 && a_line <= a_.lines && tokens_ > 0 && !counts_.empty()) Decide(a_line);
        tokens_ = 0;
        first_partner_ = 0;
        counts_.clear();
    }

    // Picks the B line with the highest count. On a tie the line met first stays, but tied lines
    // hold at most half of the tokens each and fail the ratio test anyway.
    void Decide(int32_t a_line) {
        auto best_it = counts_.begin();
        for (auto it = counts_.begin(); it != counts_.end(); ++it)
            if (it->second > best_it->second) best_it = it;
        const int32_t best = best_it->first, paired = best_it->second;
        int32_t tokens = tokens_;
        double ratio = 100.0 * paired / tokens;
        if (paired == tokens) {
            // All words went to one B line: unless that line holds just these words from the
            // first partner on, the pair is not a perfect one.
            int32_t run = 0;
            // For A "x = 1" (3 tokens) and B "x = 1;" (4 tokens) all 3 are paired, but the run in
            // B is 4. The ratio becomes 51, just enough to keep the pair, and tokens becomes 0 so
            // that it cannot count as perfect below.
            for (int32_t q = first_partner_; q <= b_.token_count() && b_.tokens[q].line == best; ++q)
                ++run;
            if (run != tokens) {
                ratio = 51;
                tokens = 0;
            }
        }
        // Exactly half is not enough: 2 of 4 tokens give 50 and leave the line unpaired, 2 of 3
        // give about 66.7 and pair it.
        if (ratio <= 50 || best < 1 || best > b_.lines) return;
        // A B line can belong to one A line only. The earlier owner loses its map entry and its
        // flags before the new pair is entered, so map_a_ and map_b_ stay inverse to each other.
        if (map_b_[best] != 0 && map_b_[best] != a_line) {
            const int32_t previous = map_b_[best];
            map_a_[previous] = 0;
            map_b_[best] = 0;
            ClearDifferenceFlags(a_.view, previous);
            ClearDifferenceFlags(b_.view, best);
            UpdateChangedPairColors(a_.window, a_line, b_.window, best, 0);
        }
        map_a_[a_line] = best;
        map_b_[best] = a_line;
        // The B line's own token count matters too: it catches extra words in front of the first
        // partner, which the run above does not see.
        const bool perfect = paired == tokens && tokens == tokens_on_b_line_[best];
        if (perfect) return;
        // Lines the comparer takes as equal stay paired in the map but are neither flagged nor
        // counted as a difference.
        if (comparer_.EqualUnderOptions(a_.view, a_line, b_.view, best, 0) ||
            comparer_.EqualNormalized(a_.view, a_line, b_.view, best, options_))
            return;
        differs_ = true;
        UpdateChangedPairColors(a_.window, a_line, b_.window, best, 0);
        FlagChangedPair(a_.view, a_line);
        FlagChangedPair(b_.view, best);
    }

    const WordSide& a_;
    const WordSide& b_;
    const std::vector<int32_t>& token_match_;
    uint32_t options_;
    LineComparer& comparer_;
    // Line to line in both directions, with 0 for an unpaired line.
    std::vector<int32_t> map_a_, map_b_, tokens_on_b_line_;
    // The A line being counted: its tokens, its first paired token's partner, and per B line
    // (in the order first met) how many of its tokens are paired there.
    int32_t tokens_ = 0;
    int32_t first_partner_ = 0;
    std::vector<std::pair<int32_t, int32_t>> counts_;
    bool differs_ = false;
};

// Pairs the tokens of A with those of B: common leading and trailing tokens, then Myers'
// search between them. Returns the number of leading tokens paired.
int32_t PairTokens(const WordSide& a, const WordSide& b, std::vector<int32_t>& match,
                   Gauge& gauge, DifferenceColoring& coloring, bool* same) {
    std::vector<uint32_t> numbers_a, numbers_b;
    NumberWordTokens(a.text, a.tokens, b.text, b.tokens, &numbers_a, &numbers_b);
    const int32_t na = a.token_count(), nb = b.token_count();
    int32_t lead = 0;
    // Token numbers are stored from index 0 while match counts tokens from 1. With A = 1 2 3 and B
    // = 1 3, this loop sets match[1] = 1 and the one from the end sets match[3] = 2; its bound at
    // lead keeps a token from being paired twice. Only A's token 2 is left for the search.
    while (lead < std::min(na, nb) && numbers_a[lead] == numbers_b[lead]) {
        match[lead + 1] = lead + 1;
        ++lead;
    }
    *same = lead == na && na == nb;
    if (*same) return lead;
    int32_t end_a = na, end_b = nb;
    while (end_a > lead && end_b > lead && numbers_a[end_a - 1] == numbers_b[end_b - 1]) {
        match[end_a] = end_b;
        --end_a, --end_b;
    }
    coloring.PairBuffers(a.view, b.view);
    int32_t shown = 0;
    auto progress = [&](int32_t before) {
        // The product is formed in 64 bits because a token count above about 21 million times 100
        // overflows 32 bits.
        const int32_t percent = na > 0 ? static_cast<int32_t>(int64_t(lead + before) * 100 / na) : 0;
        if (percent > shown) gauge.Set(shown = percent);
    };
    const std::span<const uint32_t> all_a(numbers_a), all_b(numbers_b);
    PairCommonElements(all_a.subspan(lead, end_a - lead), all_b.subspan(lead, end_b - lead),
                       match, lead, lead, progress);
    return lead;
}

}  // namespace

int RunWordDifference(DifferenceEngine& engine, DifferenceColoring& coloring, int32_t view_a,
                      int32_t view_b, uint32_t options, int32_t gauge_window, int32_t start_a,
                      int32_t start_b) {
    if (options & kWriteListing) return kWordListingRejected;
    options |= kColorBuffers;
    // The second value stays 0 until a result is reached; each later exit passes 1.
    engine.SetOutcome(0, 0);
    CurrentViewScope keep_view;
    WordSide a, b;
    if (!ReadSide(view_a, start_a, &a) || !ReadSide(view_b, start_b, &b)) {
        engine.SetOutcome(0, 1);
        return 1;
    }
    Gauge gauge(gauge_window);
    gauge.SetTop(100);
    std::vector<int32_t> token_match(static_cast<size_t>(a.token_count()) + 2, 0);
    bool same = false;
    PairTokens(a, b, token_match, gauge, coloring, &same);
    if (same) {
        engine.SetOutcome(1, 1);
        return 0;
    }

    const uint32_t comparison = options & kNormalizingMask;
    LineComparer comparer;
    LinePairing pairing(a, b, token_match, comparison, comparer);
    pairing.Run();
    if (gauge.present()) gauge.Force(100);
    bool differs = pairing.differs();

    // A reference into `pairing`, so the entries below are written into its own table.
    std::vector<int32_t>& map = pairing.map_a();
    map[0] = 0;
    map[a.lines + 1] = b.lines + 1;
    for (int32_t line = 1; line < std::min(a.first_line, b.first_line); ++line) map[line] = line;
    std::vector<int32_t> rows;
    int32_t row_count = 0;
    if (BuildRows(rows, map, a.lines, b.lines, &row_count)) differs = true;
    coloring.ColorAndAlign(rows, row_count, view_a, view_b, gauge_window, comparison, comparer);
    // ColorAndAlign still uses the comparer, so it is released only now.
    comparer.Release();
    engine.SetOutcome(differs ? 0 : 1, 1);
    return differs ? 1 : 0;
}

}  // namespace nxvcs
