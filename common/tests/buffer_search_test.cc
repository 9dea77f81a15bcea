// The edit-buffer searches over a source shaped like a buffer: the text is cut into lines, each
// its own segment, and the lines are held in blocks of a few lines, each block its own
// allocation (so a read past it is caught); the text in memory is the rest of the current
// block. One line a block and the whole text in one block are the extremes.
#include "common/buffer_search.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/chars.h"
#include "common/regex/regex_state.h"

namespace common {

namespace {

constexpr int kBeforeStart = -2025;
constexpr size_t kOneBlock = 1000;  // more lines than any text here has

class LineText {
  public:
    // `cuts`: the lengths of the lines, in order; the rest of the text is the last line.
    // `blockLines`: the lines held in each block.
    LineText(const std::string& text, const std::vector<size_t>& cuts, bool backward,
             size_t blockLines)
        : total_(int32_t(text.size())), backward_(backward), blockLines_(blockLines) {
        whole_.reset(new uint8_t[text.size()]);
        std::copy(text.begin(), text.end(), whole_.get());
        size_t at = 0;
        for (size_t i = 0; i <= cuts.size(); ++i) {
            const size_t len =
                i < cuts.size() ? std::min(cuts[i], text.size() - at) : text.size() - at;
            starts_.push_back(int32_t(at));
            sizes_.push_back(int32_t(len));
            at += len;
        }
        for (size_t first = 0; first < starts_.size(); first += blockLines_) {
            const size_t from = size_t(starts_[first]);
            const size_t to = size_t(BlockEnd(first));
            std::unique_ptr<uint8_t[]> own(new uint8_t[to - from]);
            std::copy(text.begin() + int64_t(from), text.begin() + int64_t(to), own.get());
            blocks_.push_back(std::move(own));
        }
    }

    RegexTextCallbacks Callbacks() {
        RegexTextCallbacks cb;
        cb.context = this;
        cb.SetPosition = [](void* c, const uint8_t* p) {
            LineText& s = Me(c);
            const int64_t q = s.Abs(p);
            EXPECT_TRUE(q >= s.starts_[s.line_] && q <= s.starts_[s.line_] + s.sizes_[s.line_]);
            s.Set(int32_t(q));
        };
        cb.GetPointers = [](void* c, const uint8_t** cur, const uint8_t** lineLimit,
                            const uint8_t** memoryLimit) {
            LineText& s = Me(c);
            const uint8_t* base = s.Base(s.line_);
            *cur = base + (s.abs_ - s.starts_[s.line_]);
            if (s.backward_) {
                *lineLimit = base;
                *memoryLimit = base - (s.starts_[s.line_] - s.BlockStart(s.line_));
            } else {
                *lineLimit = base + s.sizes_[s.line_];
                *memoryLimit = base + (s.BlockEnd(s.line_) - s.starts_[s.line_]);
            }
            return 0;
        };
        cb.PeekChar = [](void* c, int32_t n) {
            LineText& s = Me(c);
            EXPECT_TRUE(s.backward_ ? n <= 0 : n >= 0) << "a peek against the direction";
            const int64_t q = int64_t(s.abs_) + n;
            if (q < 0) return kBeforeStart;
            if (q >= s.total_) return kRegexAtTextEnd;
            return int(s.whole_[size_t(q)]);
        };
        cb.GotoPosition = [](void* c, const uint8_t* p) {
            LineText& s = Me(c);
            return s.Goto(s.Abs(p));
        };
        cb.Skip = [](void* c, int32_t n) {
            LineText& s = Me(c);
            const int64_t q = int64_t(s.abs_) + n;
            s.Set(int32_t(std::min<int64_t>(q, s.total_)));
            return q > s.total_ ? -1 : q == s.total_ ? kRegexAtTextEnd : 0;
        };
        cb.MoveBack = [](void* c, int32_t n) {
            LineText& s = Me(c);
            EXPECT_LE(n, 0) << "a move back forward";
            const int64_t q = int64_t(s.abs_) + n;
            if (q < 0) return kBeforeStart;
            s.Set(int32_t(q));
            return 0;
        };
        cb.MoveRelative = [](void* c, int32_t n) {
            LineText& s = Me(c);
            return s.Goto(int64_t(s.abs_) + n);
        };
        return cb;
    }

    void Set(int32_t abs) {
        abs_ = abs;
        // The line holding abs (empty lines never do); the end of the text is in the last.
        line_ = 0;
        while (line_ + 1 < starts_.size() &&
               (abs >= starts_[line_] + sizes_[line_] || sizes_[line_] == 0))
            ++line_;
    }
    int32_t position() const { return abs_; }

  private:
    static LineText& Me(void* c) { return *static_cast<LineText*>(c); }
    // The text offsets where the block holding a line begins and ends.
    int32_t BlockStart(size_t line) const { return starts_[line - line % blockLines_]; }
    int32_t BlockEnd(size_t line) const {
        const size_t last = std::min(line - line % blockLines_ + blockLines_, starts_.size()) - 1;
        return starts_[last] + sizes_[last];
    }
    const uint8_t* Base(size_t line) const {
        return blocks_[line / blockLines_].get() + (starts_[line] - BlockStart(line));
    }
    // Pointers handed back are taken relative to the current line, as a cursor would.
    int64_t Abs(const uint8_t* p) const {
        return starts_[line_] +
               (reinterpret_cast<intptr_t>(p) - reinterpret_cast<intptr_t>(Base(line_)));
    }
    int Goto(int64_t q) {
        if (backward_) {
            EXPECT_LE(q, abs_) << "a backward move forward";
            if (q >= total_) q = total_ - 1;
            if (q < 0) return -1;
            Set(int32_t(q));
            return 0;
        }
        EXPECT_GE(q, abs_) << "a forward move backward";
        if (q >= total_) {
            Set(total_);
            return kRegexAtTextEnd;
        }
        Set(int32_t(q));
        return 0;
    }

    std::unique_ptr<uint8_t[]> whole_;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    std::vector<int32_t> starts_, sizes_;
    int32_t total_;
    int32_t abs_ = 0;
    size_t line_ = 0;
    bool backward_;
    size_t blockLines_;
};

// Searches from the 0-based position; the match's 0-based start, or -1 when none.
int32_t Search(const std::string& pattern, const std::string& text, const std::vector<size_t>& cuts,
               int32_t from, int direction, bool noCase, size_t blockLines) {
    std::string p = pattern;
    if (noCase) UpperBuffer(p.data(), int32_t(p.size()));
    TextSearchTables tables;
    EXPECT_EQ(tables.Prepare(p.data(), int32_t(p.size()), direction, noCase, false), 0);
    LineText source(text, cuts, direction < 0, blockLines);
    source.Set(from);
    const RegexTextCallbacks cb = source.Callbacks();
    const int rc = direction > 0 ? SearchBufferForward(tables, cb, p.data(), int32_t(p.size()))
                                 : SearchBufferBackward(tables, cb, p.data(), int32_t(p.size()));
    tables.Release();
    EXPECT_TRUE(rc == 0 || rc == 1);
    return rc == 0 ? source.position() : -1;
}

// The obvious search over the whole text.
int32_t Naive(const std::string& pattern, const std::string& text, int32_t from, int direction,
              bool noCase) {
    auto at = [&](int64_t b) {
        for (size_t i = 0; i < pattern.size(); ++i) {
            const uint8_t t = uint8_t(text[size_t(b) + i]), c = uint8_t(pattern[i]);
            if (noCase ? UpperByte(t) != UpperByte(c) : t != c) return false;
        }
        return true;
    };
    const int64_t last = int64_t(text.size()) - int64_t(pattern.size());
    if (direction > 0) {
        if (pattern.empty()) return -1;
        for (int64_t b = from; b <= last; ++b)
            if (at(b)) return int32_t(b);
        return -1;
    }
    if (text.empty()) return -1;
    const int64_t start = std::min<int64_t>(from, int64_t(text.size()) - 1);
    if (pattern.empty()) return int32_t(start);
    for (int64_t b = std::min(start, last); b >= 0; --b)
        if (at(b)) return int32_t(b);
    return -1;
}

std::vector<size_t> Lines(const std::string& text) {
    std::vector<size_t> cuts;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        cuts.push_back(nl + 1 - from);
    return cuts;
}

TEST(BufferSearch, TableOfCasesAcrossLines) {
    struct Case {
        std::string pattern, text;
        int32_t from;
        int direction;
        bool noCase;
        int32_t at;
    };
    const std::string lines = "one two\nthree\nfour five\n";
    const Case cases[] = {
        {"e\nf", lines, 0, 1, false, 12},
        {"e\nf", lines, 23, -1, false, 12},
        {"two\nthree", lines, 0, 1, false, 4},
        {"two\nthree", lines, 23, -1, false, 4},
        {"O\nT", lines, 0, 1, true, 6},
        {"E\nF", lines, 0, 1, true, 12},
        {"E\nF", lines, 0, 1, false, -1},
        {"E\nf", lines, 99, -1, true, 12},
        {"o", lines, 1, 1, false, 6},
        {"o", lines, 5, -1, false, 0},
        {"five\n", lines, 0, 1, false, 19},
        {"five\n", lines, 24, -1, false, 19},
        {"one", lines, 0, -1, false, 0},
        {"one", lines, 1, 1, false, -1},
        // Overlapping candidates, in one line and cut across two.
        {"aab", "aaab", 0, 1, false, 1},
        {"aab", "aaab", 3, -1, false, 1},
        {"aab", "a\naaab\n", 0, 1, false, 3},
        {"AAB", "x\naAaB", 0, 1, true, 3},
        {"aab", "aaab", 0, -1, false, -1},
        // An empty pattern: never forward; backward, at the position.
        {"", lines, 3, 1, false, -1},
        {"", lines, 3, -1, false, 3},
        // An empty text cannot place the source: not found, even for the empty pattern.
        {"", "", 0, -1, false, -1},
        {"a", "", 0, -1, false, -1},
        {"a", "", 0, 1, false, -1},
        // Bytes >= 128 are not folded.
        {"\xe9", "\xc9\xe9", 0, 1, true, 1},
    };
    for (const Case& c : cases) {
        for (size_t blockLines : {size_t(1), size_t(2), kOneBlock}) {
            SCOPED_TRACE("'" + c.pattern + "' " + (c.direction > 0 ? "forward" : "backward") +
                         " from " + std::to_string(c.from) + (c.noCase ? " no case" : "") +
                         " lines a block " + std::to_string(blockLines));
            EXPECT_EQ(
                Search(c.pattern, c.text, Lines(c.text), c.from, c.direction, c.noCase, blockLines),
                c.at);
        }
    }
}

TEST(BufferSearch, MatchesTheNaiveSearchOnRandomLines) {
    std::mt19937 rng(120);
    const std::string alphabets[] = {"ab\n", "aAb\n", "abcB\n\xe1", "a\n"};
    for (int round = 0; round < 20000; ++round) {
        const std::string& alphabet = alphabets[rng() % std::size(alphabets)];
        auto random = [&](size_t n) {
            std::string s;
            for (size_t i = 0; i < n; ++i) s += alphabet[rng() % alphabet.size()];
            return s;
        };
        // Now and then a text long enough for the scan of memory to meet many candidates.
        const std::string text = random(rng() % 8 == 0 ? rng() % 400 : rng() % 40);
        const std::string pattern = random(rng() % 6);
        // Lines at the text's own line ends, or cut anywhere (empty ones too).
        std::vector<size_t> cuts = Lines(text);
        if (rng() % 2) {
            cuts.clear();
            for (size_t at = 0; at < text.size();) at += cuts.emplace_back(rng() % 6);
        }
        const int32_t from = int32_t(rng() % (text.size() + 1));
        const int direction = rng() % 2 ? 1 : -1;
        const bool noCase = rng() % 2;
        const size_t blockLines = rng() % 3 == 0 ? kOneBlock : 1 + rng() % 4;
        SCOPED_TRACE("'" + pattern + "' in '" + text + "' from " + std::to_string(from) +
                     (direction > 0 ? " forward" : " backward") + (noCase ? " no case" : "") +
                     " lines a block " + std::to_string(blockLines));
        ASSERT_EQ(Search(pattern, text, cuts, from, direction, noCase, blockLines),
                  Naive(pattern, text, from, direction, noCase));
    }
}

}  // namespace

}  // namespace common
