#include "engine/storage/line_edit.h"

#include <random>

#include "line_test_fixture.h"

namespace {

constexpr int32_t S = 8192;
constexpr uint32_t kChanged = kLineModified | kLineInserted;

// A vector-of-strings model of the buffer: lines with their line ends and the modified and
// inserted flags the engine should give them.
struct EditModel {
    std::string eol;
    std::vector<std::string> lines;
    std::vector<uint32_t> flags;

    bool HasEol(size_t i) const {
        return lines[i].size() >= 1 && lines[i].back() == eol.back();
    }
    // The line without its line-end characters.
    std::string Bare(size_t i) const {
        std::string s = lines[i];
        // As the engine strips them: a final last character, then a final first character.
        if (!s.empty() && s.back() == eol.back()) s.pop_back();
        if (eol.size() == 2 && !s.empty() && s.back() == eol[0]) s.pop_back();
        return s;
    }
    int64_t Size() const {
        int64_t n = -1;
        for (const std::string& l : lines) n += int64_t(l.size());
        return n;
    }
};

class EditTest : public LineTest {
protected:
    EditBuffer Buffer() { return EditBuffer{cache_, store_, nullptr, nullptr}; }

    // Every line, its flags and the block invariants against the model.
    void Check(const EditModel& m, const std::string& step) {
        SCOPED_TRACE(step);
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        size_t i = 0;
        do {
            ASSERT_LT(i, m.lines.size());
            ASSERT_EQ(Text(p, true), m.lines[i]) << "line " << i;
            ASSERT_EQ(p.line_number, int32_t(i));
            if (i > 0) {
                ASSERT_EQ(QueryLineFlags(cache_, p, store_) & kChanged, m.flags[i]) << "line " << i;
            }
            ++i;
        } while (NextLine(cache_, &p, store_) == 0);
        ASSERT_EQ(i, m.lines.size());
        ASSERT_EQ(store_.size, m.Size());
        int64_t bytes = 0;
        int32_t lines = 0;
        for (int32_t blk = store_.first_block; blk >= 0; blk = cache_.Entry(blk).next) {
            BlockNode* node;
            ASSERT_EQ(GetBlock(cache_, blk, store_, &node), 0);
            BlockImage image = node->view(cache_.sizes().area_size);
            const BlockEntry& e = cache_.Entry(blk);
            ASSERT_GT(image.entry_count(), 0) << "empty block " << blk;
            ASSERT_EQ(int32_t(e.line_count()), image.entry_count() - (image.continues() ? 1 : 0));
            ASSERT_LE(int64_t(image.entry_count()) * kLineEntrySize +
                          (int64_t(e.byte_count) << image.attribute_shift()),
                      cache_.sizes().area_size);
            uint32_t sum = 0;
            for (int32_t k = 0; k < image.entry_count(); ++k) sum += image.entry_length(k);
            ASSERT_EQ(sum, e.byte_count);
            if (e.next < 0) ASSERT_FALSE(image.continues());
            bytes += e.byte_count;
            lines += int32_t(e.line_count());
        }
        ASSERT_EQ(bytes - 1, store_.size);
        ASSERT_EQ(lines - 1, int32_t(m.lines.size()) - 1);
        ExpectConsistent(cache_);
    }

    EditModel Start(const std::string& text) {
        EXPECT_EQ(Load(text), 0);
        LineModel lm(text);
        EditModel m;
        m.eol = lm.first_eol == lm.last_eol ? std::string(1, char(lm.last_eol))
                                            : std::string{char(lm.first_eol), char(lm.last_eol)};
        m.lines = lm.lines;
        m.flags.assign(m.lines.size(), 0);
        return m;
    }
};

std::string RandomText(std::mt19937& rng, size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += char('a' + rng() % 26);
    return s;
}

TEST_F(EditTest, RandomEditsAgreeWithAVectorOfStrings) {
    std::mt19937 rng(7);
    for (const std::string eol : {"\n", "\r\n"}) {
        std::string text;
        for (int i = 0; i < 300; ++i) text += RandomText(rng, rng() % 60) + eol;
        EditModel m = Start(text);
        EditBuffer b = Buffer();
        for (int step = 0; step < 700; ++step) {
            const size_t n = m.lines.size();
            const int32_t i = int32_t(1 + rng() % std::max<size_t>(n - 1, 1));
            const int op = int(rng() % 8);
            std::string name = "step " + std::to_string(step) + " op " + std::to_string(op) +
                               " line " + std::to_string(i);
            if (n == 1 && op != 0) continue;
            LinePosition p = Line(op == 0 ? int32_t(rng() % n) : i);
            const size_t li = size_t(p.line_number);
            switch (op) {
                case 0: {  // insert a line, sometimes a long one
                    size_t length = rng() % 10 == 0 ? S / 2 + rng() % (3 * S) : rng() % 80;
                    std::string t = RandomText(rng, length);
                    ASSERT_EQ(hinsertline(b, &p, reinterpret_cast<const uint8_t*>(t.data()),
                                          int64_t(t.size())), 0) << name;
                    if (!m.HasEol(li)) {
                        m.lines[li] += m.eol;
                        m.flags[li] |= kLineModified;
                    }
                    m.lines.insert(m.lines.begin() + li + 1, t + m.eol);
                    m.flags.insert(m.flags.begin() + li + 1, kLineInserted);
                    ASSERT_EQ(p.line_number, int32_t(li + 1)) << name;
                    break;
                }
                case 1: {  // insert characters
                    int64_t col = int64_t(rng() % (m.lines[li].size() + 1));
                    size_t length = rng() % 20 == 0 ? S + rng() % S : 1 + rng() % 10;
                    std::string t = RandomText(rng, length);
                    ASSERT_EQ(hInsertLineText(b, p, col, reinterpret_cast<const uint8_t*>(t.data()),
                                              int64_t(t.size()), nullptr), 0) << name;
                    m.lines[li].insert(size_t(col), t);
                    m.flags[li] |= kLineModified;
                    break;
                }
                case 2: {  // delete characters inside the line's text
                    std::string bare = m.Bare(li);
                    if (bare.empty()) break;
                    int64_t col = int64_t(rng() % bare.size());
                    int64_t count = 1 + int64_t(rng() % (bare.size() - size_t(col)));
                    if (rng() % 4 == 0) count = int64_t(bare.size()) - col;
                    ASSERT_EQ(hDeleteLineText(b, p, col, count), 0) << name;
                    m.lines[li].erase(size_t(col), size_t(count));
                    m.flags[li] |= kLineModified;
                    break;
                }
                case 3: {  // replace
                    std::string t = RandomText(rng, rng() % 10 == 0 ? S + rng() % S : rng() % 50);
                    ASSERT_EQ(hreplaceline(b, p, reinterpret_cast<const uint8_t*>(t.data()),
                                           int64_t(t.size())), 0) << name;
                    m.lines[li] = t + (m.HasEol(li) ? m.lines[li].substr(m.Bare(li).size()) : "");
                    m.flags[li] |= kLineModified;
                    break;
                }
                case 4: {  // delete a line
                    int rc = hdeleteline(b, &p);
                    bool was_last = li + 1 == m.lines.size();
                    ASSERT_EQ(rc, was_last ? kBottomOfFile : 0) << name;
                    m.lines.erase(m.lines.begin() + li);
                    m.flags.erase(m.flags.begin() + li);
                    ASSERT_EQ(p.line_number, int32_t(was_last ? li - 1 : li)) << name;
                    break;
                }
                case 5: {  // join with the next line
                    int rc = hJoinLine(b, p, false);
                    if (li + 1 == m.lines.size()) {
                        ASSERT_EQ(rc, kBottomOfFile) << name;
                        break;
                    }
                    ASSERT_EQ(rc, 0) << name;
                    // Only a line end the line really has is removed.
                    std::string first = m.lines[li];
                    if (m.HasEol(li)) {
                        first.pop_back();
                        if (m.eol.size() == 2 && !first.empty() && first.back() == m.eol[0]) {
                            first.pop_back();
                        }
                    }
                    m.lines[li] = first + m.lines[li + 1];
                    m.flags[li] |= kLineModified;
                    m.lines.erase(m.lines.begin() + li + 1);
                    m.flags.erase(m.flags.begin() + li + 1);
                    break;
                }
                case 6: {  // split, adding a line end
                    std::string bare = m.Bare(li);
                    int64_t col = int64_t(rng() % (bare.size() + 1));
                    ASSERT_EQ(hSplitLine(b, p, col, 0), 0) << name;
                    std::string rest = m.lines[li].substr(size_t(col));
                    m.lines[li] = bare.substr(0, size_t(col)) + m.eol;
                    m.flags[li] |= kLineModified;
                    m.lines.insert(m.lines.begin() + li + 1, rest);
                    m.flags.insert(m.flags.begin() + li + 1, kLineInserted);
                    break;
                }
                case 7: {  // cut only
                    int64_t col = int64_t(rng() % (m.lines[li].size() + 1));
                    ASSERT_EQ(hSplitLine(b, p, col, 1), 0) << name;
                    std::string rest = m.lines[li].substr(size_t(col));
                    m.lines[li].resize(size_t(col));
                    m.flags[li] |= kLineModified;
                    m.lines.insert(m.lines.begin() + li + 1, rest);
                    m.flags.insert(m.flags.begin() + li + 1, kLineInserted);
                    break;
                }
            }
            Check(m, name);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace
