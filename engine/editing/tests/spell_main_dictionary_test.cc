/*
 * Tests the main dictionary as whole files and its block reader on bytes made by hand. The fixture
 * writes a file from a fixed word list but leaves loading to each test, which may first set a flag
 * or overwrite the file. Results are checked in three ways: by decoding each cell, by looking up
 * words that are present or nearly so, and by comparing lookups with a random set. Damaged input
 * must end in an error status, either at the load or at the first lookup that reads the bad block.
 */
#include "engine/editing/spelling/spell_main_dictionary.h"
#include "engine/editing/testing/spell_main_dictionary_testing.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/spelling/spell_block_reader.h"
#include "engine/editing/spelling/spell_checker.h"
#include "spell_dictionary_writer.h"

namespace engine {

namespace {

using spell_test::BuildMainDictionary;
using spell_test::WriteFile;

// The cell "an" alone has a word with no further letters ("an"), one ahead of the split ("and")
// and two after it ("answer", "ant"). Other words share long prefixes, and "don't" brings in the
// apostrophe.
const std::vector<std::string> kWords = {
    "an",    "and",     "ant",   "answer", "apple", "apply", "apt",  "at",    "cat",
    "catch", "cow",     "dog",   "dogs",   "don't", "ox",    "oxen", "quiet", "quite",
    "zebra", "receive", "their", "there",  "the",   "tea",   "tree", "trees"};

// Every word of every cell, decoded the way the suggestion search reads them.
std::set<std::string> AllWords(MainDictionary* d) {
    std::set<std::string> words;
    SpellBlockReader reader;
    // One reset serves the whole run; after it, StartSpellBlock alone moves the reader on to each
    // new block.
    ResetSpellReader(&reader);
    for (int32_t cell = 0; cell < kSpellCellCount; ++cell) {
        const uint8_t* bytes;
        int32_t size;
        EXPECT_EQ(GetCellBlock(d, cell, &bytes, &size), 0);
        if (size == 0) continue;
        // Starting at 0 and not at the split offset reads both halves of the block.
        StartSpellBlock(&reader, bytes, 0, size);
        for (SpellByte step; (step = ReadSpellByte(&reader)) != SpellByte::kEndOfBlock;) {
            EXPECT_NE(step, SpellByte::kDamaged);
            if (step != SpellByte::kWordEnd) continue;
            // A block stores only what follows the first two letters, which come from the cell
            // number, (first - 1) * 28 + second. For "ca" that is 2 * 28 + 1 = 57, and back again
            // 57 / 28 + 1 = 3 for "c" and 57 % 28 = 1 for "a".
            std::string word{char(SpellCodeChar(cell / kSpellLetterCodes + 1)),
                             char(SpellCodeChar(cell % kSpellLetterCodes))};
            for (int32_t i = 0; i < reader.length; ++i)
                word += char(SpellCodeChar(reader.codes[i]));
            words.insert(word);
        }
    }
    return words;
}

class MainDictionaryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.File("smain.dct");
        WriteFile(path_, BuildMainDictionary(kWords));
        checker_ = std::make_unique<SpellChecker>();
    }
    // The tests load only the main dictionary and never open the whole checker, so this is all
    // there is to free.
    void TearDown() override { FreeMainDictionary(&checker_->main); }

    TempDir dir_;
    std::string path_;
    std::unique_ptr<SpellChecker> checker_;
};

TEST_F(MainDictionaryTest, AWrittenDictionaryDecodesToItsWords) {
    ASSERT_EQ(LoadMainDictionary(&checker_->main, path_.c_str()), 0);
    EXPECT_EQ(AllWords(&checker_->main), std::set<std::string>(kWords.begin(), kWords.end()));
}

TEST_F(MainDictionaryTest, LookupFindsEveryWordAndOnlyThem) {
    // The second round refuses memory for blocks. The answers must stay the same, and only
    // memory_short may tell the rounds apart.
    for (bool memory_short : {false, true}) {
        checker_->main.refuse_block_memory = memory_short;
        ASSERT_EQ(LoadMainDictionary(&checker_->main, path_.c_str()), 0);
        for (const std::string& word : kWords) {
            // Two-letter words leave nothing to search for within a block; the decoding test above
            // covers them.
            if (word.size() <= 2) continue;
            EXPECT_EQ(LookUpMainDictionary(checker_.get(), word, false), 0) << word;
        }
        // Near misses: "appl" and "answe" are cut short, "cats" and "zebras" run on past a listed
        // word, and "dogz" differs from "dogs" in its last letter.
        for (const char* word : {"ana", "anz", "appl", "cats", "dox", "qiet", "zebras", "ten",
                                 "tre", "dogz", "don'", "answe"}) {
            EXPECT_EQ(LookUpMainDictionary(checker_.get(), word, false), kErrWordNotFound) << word;
        }
        EXPECT_EQ(checker_->main.memory_short, memory_short);
    }
}

TEST_F(MainDictionaryTest, WordsOutsideTheIndexAreInvalid) {
    ASSERT_EQ(LoadMainDictionary(&checker_->main, path_.c_str()), 0);
    EXPECT_EQ(LookUpMainDictionary(checker_.get(), "1abc", false), kErrWordInvalid);
    EXPECT_EQ(LookUpMainDictionary(checker_.get(), "9pm", true), kErrWordInvalid);
    // No stored word is this long, so 0 does not mean it was found: the lookup lets such a word
    // pass without an error.
    EXPECT_EQ(LookUpMainDictionary(checker_.get(), std::string(1025, 'q'), false), 0);
}

// Levels: a letter with level L saves the length (going deeper) or cuts back to it (same level
// or shallower); a plain letter after a finished word restarts it.
TEST(SpellBlockReader, DecodesLevelledPrefixes) {
    // A byte below 28 is a plain letter, 28 * level + code a letter with a level, and 224 + code
    // the last letter of a word. So level(1, 'a') is 29 and last('t') is 244. The value 254 ends a
    // word without adding a letter.
    auto level = [](int l, char c) { return uint8_t(28 * l + (c - 'a' + 1)); };
    auto last = [](char c) { return uint8_t(224 + (c - 'a' + 1)); };
    const std::vector<uint8_t> block = {
        255,
        'c' - 96,
        level(1, 'a'),
        last('t'),  // cat
        level(1, 'o'),
        last('w'),  // c|ow
        level(2, 'l'),
        last('s'),  // cow|ls (deeper: saved)
        level(1, 'u'),
        level(2, 'b'),
        last('e'),  // c|u|be
        level(2, 'r'),
        254,  // cu|r
        'b' - 96,
        last('e'),  // plain after end: be
        0,
        255,
        254,  // empty tail
    };
    SpellBlockReader reader;
    ResetSpellReader(&reader);
    StartSpellBlock(&reader, block.data(), 0, int32_t(block.size()));
    std::vector<std::string> words;
    for (SpellByte step; (step = ReadSpellByte(&reader)) != SpellByte::kEndOfBlock;) {
        ASSERT_NE(step, SpellByte::kDamaged);
        if (step != SpellByte::kWordEnd) continue;
        std::string word;
        for (int32_t i = 0; i < reader.length; ++i) word += char(SpellCodeChar(reader.codes[i]));
        words.push_back(word);
    }
    // Compared as a sequence, so order counts, and so does the empty word at the end. The 0 byte
    // before the reset must not produce a word of its own.
    EXPECT_EQ(words, (std::vector<std::string>{"cat", "cow", "cowls", "cube", "cur", "be", ""}));
}

TEST(SpellBlockReader, AWordPastItsBoundIsDamageNotAnOverrun) {
    // Each byte is a plain "a" and none ends the word, so the word outgrows the reader's bound
    // before the block runs out.
    std::vector<uint8_t> block(3000, 1);
    SpellBlockReader reader;
    ResetSpellReader(&reader);
    StartSpellBlock(&reader, block.data(), 0, int32_t(block.size()));
    SpellByte step;
    while ((step = ReadSpellByte(&reader)) == SpellByte::kLetter) {
    }
    EXPECT_EQ(step, SpellByte::kDamaged);
    // The length stops exactly at the bound, which shows that the letter that did not fit was not
    // counted.
    EXPECT_EQ(reader.length, kSpellMaxTail);
}

TEST_F(MainDictionaryTest, DamagedFilesGiveErrors) {
    const std::string good = BuildMainDictionary(kWords);
    struct Case {
        const char* what;
        std::string bytes;
        int load;    // status of the load
        int lookup;  // status of looking up "catch" after a good load
    };
    std::string block_past_end = good;
    spell_test::PutLittleEndian(&block_past_end, 4 * (2 * 28 + 1), 0x7FFFFFF0u, 4);  // cell "ca"
    std::string split_past_block = good;
    // The "ca" block has 8 bytes: two resets, two bytes for "cat" and four for "catch". A split
    // offset of 65,535 lies far outside it.
    spell_test::PutLittleEndian(&split_past_block, 4704 + 2 * (2 * 28 + 1), 0xFFFF, 2);
    std::string endless_word = good;
    // The cell "ca" grows into one endless plain-letter word reaching to the end of the file.
    endless_word += std::string(2000, '\x03');
    // Block offsets count from the end of the index, so the index size is taken off along with the
    // 2,000 bytes just added. The index entry stays within the file, which is why this case loads
    // and fails only when the block is read.
    spell_test::PutLittleEndian(&endless_word, 4 * (2 * 28 + 1),
                                uint32_t(endless_word.size() - 2000 - kSpellIndexSize), 4);
    spell_test::PutLittleEndian(&endless_word, 3136 + 2 * (2 * 28 + 1), 2000, 2);
    spell_test::PutLittleEndian(&endless_word, 4704 + 2 * (2 * 28 + 1), 0, 2);
    const Case cases[] = {
        {"empty", "", kErrReadingMainDictionaryIndex, 0},
        {"short index", good.substr(0, 5000), kErrReadingMainDictionaryIndex, 0},
        {"block past the end", block_past_end, kErrReadingMainDictionaryIndex, 0},
        {"split past the block", split_past_block, kErrReadingMainDictionaryIndex, 0},
        {"endless word", endless_word, 0, kErrReadingMainDictionary},
    };
    for (const Case& c : cases) {
        WriteFile(path_, c.bytes);
        EXPECT_EQ(LoadMainDictionary(&checker_->main, path_.c_str()), c.load) << c.what;
        if (c.load != 0) {
            // A refused file must not leave a dictionary that counts as open.
            EXPECT_FALSE(MainDictionaryOpen(&checker_->main));
            continue;
        }
        EXPECT_EQ(LookUpMainDictionary(checker_.get(), "catch", false), c.lookup) << c.what;
        EXPECT_EQ(LookUpMainDictionary(checker_.get(), "catch", true), c.lookup) << c.what;
    }
    // A missing file has its own status, unlike an empty one, which fails while its index is read.
    EXPECT_EQ(LoadMainDictionary(&checker_->main, dir_.File("none.dct").c_str()),
              kErrSpellFileNotFound);
}

// Random dictionaries against a set: a plain lookup (which reads half a block, skips groups and
// stops early) finds exactly the words the set holds, and the suggestion search, which reads
// whole blocks, agrees that they are there.
TEST_F(MainDictionaryTest, LookupsAgreeWithASetOfWords) {
    // The fixed seed gives the same words in each run, so a failure can be repeated.
    std::mt19937 random(161);
    const std::string letters = "abcnoz'";
    auto word = [&](size_t length) {
        std::string w;
        // The first letter is drawn from the first six only, which keeps the apostrophe out of
        // that position. The few letters lie on both sides of the split at "n" and make shared
        // prefixes and hits frequent.
        for (size_t i = 0; i < length; ++i) w += letters[random() % (i == 0 ? 6 : letters.size())];
        return w;
    };
    for (int round = 0; round < 20; ++round) {
        std::set<std::string> words;
        for (int i = 0; i < 60; ++i) words.insert(word(2 + random() % 5));
        WriteFile(path_, BuildMainDictionary({words.begin(), words.end()}));
        ASSERT_EQ(LoadMainDictionary(&checker_->main, path_.c_str()), 0);
        for (int probe = 0; probe < 200; ++probe) {
            const std::string w = word(3 + random() % 4);
            const int expected = words.count(w) != 0 ? 0 : kErrWordNotFound;
            ASSERT_EQ(LookUpMainDictionary(checker_.get(), w, false), expected) << w;
            // The suggestion search is compared only for words that are present.
            if (expected != 0) continue;
            ASSERT_EQ(LookUpMainDictionary(checker_.get(), w, true), 0) << w;
        }
    }
}

}  // namespace

}  // namespace engine
