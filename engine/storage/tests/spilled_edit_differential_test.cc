// Random jumps and edits on a file of a few megabytes loaded lazily through a cache of a few
// dozen nodes, against a vector of lines: blocks are read from the file, split, spilled,
// merged and read back from the spill file all the time. Every result code is checked, the
// line jumped to is compared at once, and the whole text, the line count and the cache's
// invariants every few hundred steps and at the end.
//
// As an editor does, a run of edits works on the line it jumped to through the one position
// the jump gave: an edit keeps the position it was given naming its line, but no other one
// (only the buffer's position hooks move those, and there are none here). So after a line
// inserted below is deleted again, which may merge the line's block into the one before, the
// position is taken back from the one the delete returns.
#include <random>

#include "engine/storage/line_edit.h"
#include "line_test_fixture.h"

namespace {

constexpr int32_t S = 8192;
// About 22 nodes of 8192-byte blocks: a tenth of the file at most is resident.
constexpr int kCacheNodes = 22;
constexpr int64_t kFileBytes = int64_t(2) << 20;

const uint8_t* Bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

std::string RandomText(std::mt19937& rng, size_t length) {
    std::string s;
    s.reserve(length);
    for (size_t i = 0; i < length; ++i) s += char('a' + rng() % 26);
    return s;
}

// Lines like source text, now and then one longer than a block.
std::string SourceText(std::mt19937& rng, int64_t size, const std::string& eol) {
    std::string text;
    while (int64_t(text.size()) < size) {
        const size_t length = rng() % 500 == 0 ? S + rng() % (2 * S) : 20 + rng() % 80;
        text += RandomText(rng, length) + eol;
    }
    return text;
}

// The buffer's lines as they should be: line 0 (one line-end byte) first, each later line with
// its line end.
struct TextModel {
    std::string eol;
    std::vector<std::string> lines;

    int32_t last() const { return int32_t(lines.size()) - 1; }
    bool HasEol(size_t i) const {
        return lines[i].size() >= eol.size() &&
               lines[i].compare(lines[i].size() - eol.size(), eol.size(), eol) == 0;
    }
    size_t BareLength(size_t i) const { return lines[i].size() - (HasEol(i) ? eol.size() : 0); }
    std::string Joined() const {
        std::string all;
        for (size_t i = 1; i < lines.size(); ++i) all += lines[i];
        return all;
    }
};

class SpilledEditTest : public LineTest, public ::testing::WithParamInterface<uint32_t> {
  protected:
    void SetUp() override { Init(kCacheNodes); }

    TextModel Start(const std::string& text, const std::string& eol) {
        EXPECT_EQ(Load(text), 0);
        TextModel m;
        m.eol = eol;
        m.lines.push_back(std::string(1, eol.back()));
        for (const std::string& line : ExpectedLines(text, eol.back())) m.lines.push_back(line);
        return m;
    }

    // The whole text byte for byte, the line count and the cache's bookkeeping.
    void CheckWhole(const TextModel& m, const std::string& step) {
        SCOPED_TRACE(step);
        const std::string want = m.Joined();
        ASSERT_EQ(store_.size, int64_t(want.size()));
        std::string got(want.size(), '\0');
        LinePosition top = Line(0);
        ASSERT_EQ(ReadBytesAtOffset(cache_, reinterpret_cast<uint8_t*>(got.data()),
                                    int64_t(got.size()), 0, top, store_),
                  int64_t(want.size()));
        if (got != want) {
            size_t at = 0;
            while (got[at] == want[at]) ++at;
            FAIL() << "text differs from offset " << at << ": \"" << got.substr(at, 40)
                   << "\", expected \"" << want.substr(at, 40) << "\"";
        }
        int32_t count = 0;
        LinePosition p = Line(1);
        ASSERT_EQ(CountLines(cache_, &p, store_, &count), 0);
        ASSERT_EQ(count, m.last());
        ExpectConsistent(cache_);
    }

    void ExpectLine(const TextModel& m, const LinePosition& p, size_t i, const std::string& step) {
        ASSERT_EQ(p.line_number, int32_t(i)) << step;
        const std::string got = Text(p, true);
        if (got != m.lines[i]) {
            FAIL() << step << ": line " << i << " reads " << got.size() << " bytes \""
                   << got.substr(0, 40) << "\", expected " << m.lines[i].size() << " \""
                   << m.lines[i].substr(0, 40) << "\"";
        }
    }

    // One edit of line i through `p`, which names line i afterwards unless the edit removed
    // the line (then false).
    bool EditLine(std::mt19937& rng, TextModel& m, EditBuffer& b, LinePosition& p, size_t i,
                  const std::string& step) {
        const bool long_text = rng() % 40 == 0;
        switch (rng() % 8) {
            case 0: {  // typing: characters at a column of the text
                const int64_t column = int64_t(rng() % (m.BareLength(i) + 1));
                const std::string t =
                    long_text ? RandomText(rng, S + rng() % S) : std::string(1 + rng() % 3, 'T');
                EXPECT_EQ(hInsertLineText(b, p, column, Bytes(t), int64_t(t.size()), nullptr), 0)
                    << step;
                m.lines[i].insert(size_t(column), t);
                return true;
            }
            case 1: {  // deleting characters of the text
                const size_t bare = m.BareLength(i);
                if (bare == 0) return true;
                const int64_t column = int64_t(rng() % bare);
                const int64_t count = 1 + int64_t(rng() % (bare - size_t(column)));
                EXPECT_EQ(hDeleteLineText(b, p, column, count), 0) << step;
                m.lines[i].erase(size_t(column), size_t(count));
                return true;
            }
            case 2: {  // replacing the line
                const std::string t = RandomText(rng, long_text ? S + rng() % S : rng() % 90);
                EXPECT_EQ(hreplaceline(b, p, Bytes(t), int64_t(t.size())), 0) << step;
                m.lines[i] = t + (m.HasEol(i) ? m.eol : "");
                return true;
            }
            case 3: {  // a line inserted after it, and sometimes deleted again at once
                LinePosition added = p;
                const std::string t = RandomText(rng, long_text ? S + rng() % S : rng() % 90);
                EXPECT_EQ(hinsertline(b, &added, Bytes(t), int64_t(t.size())), 0) << step;
                if (!m.HasEol(i)) m.lines[i] += m.eol;
                m.lines.insert(m.lines.begin() + ptrdiff_t(i) + 1, t + m.eol);
                EXPECT_EQ(added.line_number, int32_t(i + 1)) << step;
                if (rng() % 2 == 0) return true;
                const bool was_last = i + 2 == m.lines.size();
                EXPECT_EQ(hdeleteline(b, &added), was_last ? kErrBottomOfFile : 0) << step;
                m.lines.erase(m.lines.begin() + ptrdiff_t(i) + 1);
                // The delete may have merged this line's block into the one before, so `p` may
                // name a freed block now. The delete's own position is kept right: it names the
                // line after this one (this one when none follows).
                p = added;
                if (!was_last) EXPECT_EQ(PrevLine(cache_, &p, store_), 0) << step;
                EXPECT_EQ(p.line_number, int32_t(i)) << step;
                return true;
            }
            case 4: {  // splitting it, adding a line end
                const size_t bare = m.BareLength(i);
                const int64_t column = int64_t(rng() % (bare + 1));
                EXPECT_EQ(hSplitLine(b, p, column, 0), 0) << step;
                const std::string rest = m.lines[i].substr(size_t(column));
                m.lines[i] = m.lines[i].substr(0, size_t(column)) + m.eol;
                m.lines.insert(m.lines.begin() + ptrdiff_t(i) + 1, rest);
                return true;
            }
            case 5: {  // joining the next line onto it
                const int rc = hJoinLine(b, p, false);
                if (i == m.lines.size() - 1) {
                    EXPECT_EQ(rc, kErrBottomOfFile) << step;
                    return true;
                }
                EXPECT_EQ(rc, 0) << step;
                m.lines[i] = m.lines[i].substr(0, m.BareLength(i)) + m.lines[i + 1];
                m.lines.erase(m.lines.begin() + ptrdiff_t(i) + 1);
                return true;
            }
            case 6: {  // deleting it
                const bool was_last = i == m.lines.size() - 1;
                EXPECT_EQ(hdeleteline(b, &p), was_last ? kErrBottomOfFile : 0) << step;
                m.lines.erase(m.lines.begin() + ptrdiff_t(i));
                return false;
            }
            default: {  // typing a run of one character, as a held key does
                const int64_t column = int64_t(rng() % (m.BareLength(i) + 1));
                const int64_t count = 1 + int64_t(rng() % 20);
                EXPECT_EQ(InsertLineChars(b, p, column, 'K', count), 0) << step;
                m.lines[i].insert(size_t(column), size_t(count), 'K');
                return true;
            }
        }
    }

    void Run(uint32_t seed, const std::string& eol, int jumps) {
        std::mt19937 rng(seed);
        TextModel m = Start(SourceText(rng, kFileBytes, eol), eol);
        EditBuffer b{cache_, store_, nullptr, nullptr};
        for (int jump = 0; jump < jumps; ++jump) {
            const std::string step = "seed " + std::to_string(seed) + " jump " +
                                     std::to_string(jump);
            // Where a user jumps: anywhere, or near the line before.
            const size_t i = 1 + rng() % size_t(m.last());
            LinePosition p = Line(int32_t(i));
            ExpectLine(m, p, i, step);
            if (HasFatalFailure()) return;
            for (int edits = 1 + int(rng() % 8); edits > 0; --edits) {
                if (!EditLine(rng, m, b, p, i, step)) break;
                if (HasFailure()) return;
                ExpectLine(m, p, i, step + " after an edit");
                if (HasFatalFailure()) return;
            }
            if (HasFailure()) return;
            if (m.last() < 2) break;
            if (jump % 400 == 399) {
                CheckWhole(m, step);
                if (HasFatalFailure()) return;
            }
        }
        CheckWhole(m, "at the end");
        if (HasFatalFailure()) return;
        EXPECT_GT(cache_.stats().spill_reads, 0);
        const std::vector<std::string> lines = AllLines(cache_, store_);
        ASSERT_EQ(lines.size(), m.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], m.lines[i]) << "line " << i;
    }
};

TEST_P(SpilledEditTest, RandomJumpsAndEditsAgreeWithTheModel) {
    Run(GetParam(), GetParam() % 2 == 0 ? "\n" : "\r\n", 1500);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpilledEditTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
