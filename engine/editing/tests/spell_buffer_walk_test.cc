/*
 * Walks the words of a loaded buffer through a spell checker that knows only a handful of words,
 * and checks where each walk stops and why. A walk starts at a line and column and covers a number
 * of columns, the rest of the line or the rest of the buffer. It ends at an unknown word, at a
 * repeated word or with nothing found.
 */
#include "engine/editing/spelling/spell_buffer_walk.h"

#include <memory>

#include "engine/editing/spelling/spell_checker.h"
#include "engine/storage/tests/line_test_fixture.h"
#include "spell_dictionary_writer.h"

namespace engine {

namespace {

class SpellBufferWalk : public LineTest {
  protected:
    // Both word files must be on disk before the checker starts, since it is given their paths.
    void SetUp() override {
        LineTest::SetUp();
        spell_test::WriteFile(dir_.File("smain.dct"),
                              spell_test::BuildMainDictionary({"the", "house", "lake", "quiet"}));
        spell_test::WriteFile(dir_.File("scommon.lst"), "and\n");
        checker_ = std::make_unique<SpellChecker>();
        ASSERT_EQ(InitSpellChecker(checker_.get(), dir_.File("smain.dct").c_str(),
                                   dir_.File("scommon.lst").c_str(), "", ""),
                  0);
    }
    void TearDown() override {
        CloseSpellChecker(checker_.get());
        LineTest::TearDown();
    }
    struct Result {
        int rc;
        std::string word;
        int32_t line;
        int64_t column;
    };
    Result Walk(int32_t line, int64_t column, int64_t count) {
        // The checker remembers the last word between calls. Without this, a walk starting on the
        // same word would report a repeat left over from the walk before.
        checker_->previous.clear();
        Result r{0, "", -1, -1};
        std::string replacement;
        SpellBufferStop stop;
        r.rc = CheckWordsFromLine(checker_.get(), cache_, store_, Line(line), column, count,
                                  &r.word, &replacement, 1024, &stop);
        r.line = stop.line_number;
        r.column = stop.column;
        return r;
    }
    std::unique_ptr<SpellChecker> checker_;
};

TEST_F(SpellBufferWalk, WalksALineARangeOrTheRestOfTheBuffer) {
    ASSERT_EQ(Load("the house and\r\nthe lake, the quiet  lkae\r\nand the\r\nthe\r\n"), 0);
    struct Case {
        int32_t line;
        int64_t column;
        int64_t count;
        int rc;
        const char* word;
        int32_t stop_line;
        int64_t stop_column;
    };
    const Case cases[] = {
        {1, 0, kSpellToLineEnd, kErrNoMoreWords, "", -1, -1},
        {2, 0, kSpellToLineEnd, kErrWordNotFound, "lkae", 2, 21},
        {2, 0, 20, kErrNoMoreWords, "", -1, -1},
        {2, 19, 4, kErrWordNotFound, "lk", 2, 21},              // a word cut by the range's end
        {2, 30, kSpellToLineEnd, kErrNoMoreWords, "", -1, -1},  // past the line's end
        {1, 30, kSpellToBufferEnd, kErrWordNotFound, "lkae", 2, 21},  // on from the line's end
        {3, 4, kSpellToBufferEnd, kErrRepeatedWord, "the", 4, 0},     // repeated across lines
        {2, 22, kSpellToBufferEnd, kErrWordNotFound, "kae", 2, 22},
    };
    for (const Case& c : cases) {
        const Result r = Walk(c.line, c.column, c.count);
        EXPECT_EQ(r.rc, c.rc) << c.line << ":" << c.column;
        // With nothing found only the return code is compared; the word and stop position in those
        // rows are placeholders.
        if (c.rc == kErrNoMoreWords) continue;
        EXPECT_EQ(r.word, c.word) << c.line << ":" << c.column;
        EXPECT_EQ(r.line, c.stop_line) << c.line << ":" << c.column;
        EXPECT_EQ(r.column, c.stop_column) << c.line << ":" << c.column;
    }
}

TEST_F(SpellBufferWalk, TheWalkCrossesBlocks) {
    std::string text;
    // "the" and "house" alternate, so no repeat can stop the walk before the last line.
    for (int i = 0; i < 4000; ++i) text += "the house\n";
    ASSERT_EQ(Load(text + "quiet lkae\n"), 0);
    const Result r = Walk(1, 4, kSpellToBufferEnd);
    EXPECT_EQ(r.rc, kErrWordNotFound);
    EXPECT_EQ(r.word, "lkae");
    EXPECT_EQ(r.line, 4001);
    // The 4000 filler lines put the last line at 4001, and "quiet " takes columns 0 to 5.
    EXPECT_EQ(r.column, 6);
}

}  // namespace

}  // namespace engine
