/*
 * Runs the spell checker over small dictionary and list files written into a temporary directory.
 * The fixture builds those files and opens a checker on them, and the tests then put single words,
 * running text and misspelt words to it. A main dictionary, a common list and user lists all feed
 * one answer, so many expectations depend on which file holds a word and with which capitals. The
 * checker also carries its previous word, its switches and its suggestions from call to call, so
 * the tests clear or set that state before relying on it.
 */
#include "engine/editing/spelling/spell_checker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/spelling/spell_files.h"
#include "engine/editing/spelling/spell_word_walk.h"
#include "spell_dictionary_writer.h"

namespace engine {

namespace {

using spell_test::BuildMainDictionary;
using spell_test::WriteFile;

class SpellCheckerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The word choice matters to the tests: "receive" and "rebievx" compete as suggestions for
        // "recieve", "john's" and "basics" also stand in the common list with other capitals or
        // without the possessive, and "like" and "lake" differ only in a vowel.
        WriteFile(dir_.File("smain.dct"),
                  BuildMainDictionary({"the", "and", "receive", "rebievx", "their", "there",
                                       "quiet", "quite", "house", "john's", "lake", "like", "basics"}));
        WriteFile(dir_.File("scommon.lst"), "the\nand\nJohn\nNorvex\nBASICs\n");
        WriteFile(dir_.File("userdct1.lst"), "iPhone\n");
        checker_ = std::make_unique<SpellChecker>();
        // The second user list is never written, so a status of 0 also shows that a missing user
        // list does not stop the checker from opening. The fatal assertion keeps a test body from
        // running on a checker that failed to open.
        ASSERT_EQ(
            InitSpellChecker(checker_.get(), dir_.File("smain.dct").c_str(),
                             dir_.File("scommon.lst").c_str(), dir_.File("userdct1.lst").c_str(),
                             dir_.File("userdct2.lst").c_str()),
            0);
    }
    void TearDown() override { CloseSpellChecker(checker_.get()); }

    int Check(const std::string& word, std::string* replacement = nullptr) {
        std::string out;
        // The checker remembers the word before, and neighbouring rows such as "the" and "The"
        // would otherwise meet as a pair. Clearing it makes each result depend on its own word
        // alone.
        checker_->previous.clear();
        const int rc = CheckWord(checker_.get(), word, &out, 1024);
        if (replacement != nullptr) *replacement = out;
        return rc;
    }
    // Copies the texts in the checker's order, best first, so a list already taken stays as it was
    // when the next SuggestWords call fills the checker again.
    std::vector<std::string> Suggestions() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < checker_->suggestion_count; ++i) {
            out.push_back(checker_->suggestions[i].text);
        }
        return out;
    }

    TempDir dir_;
    std::unique_ptr<SpellChecker> checker_;
};

TEST_F(SpellCheckerTest, CapitalsAndPossessives) {
    struct Case {
        const char* word;
        int rc;
    };
    const Case cases[] = {
        {"the", 0},
        {"The", 0},
        {"THE", 0},
        {"tHe", kErrWordCapitalization},  // the list knows it otherwise
        {"Norvex", 0},
        {"NORVEX", 0},                 // list word capitalised
        {"norvex", kErrWordNotFound},  // only the list knows it
        {"John's", 0},
        {"JOHN'S", 0},
        // The dictionary holds "john's" itself: the list's "John" refuses none of the
        // dictionary's three ways of writing it, only other capitals.
        {"john's", 0},
        {"jOhn's", kErrWordCapitalization},
        {"iphone's", kErrWordNotFound},  // a user word's possessive is not the lists' to accept
        {"receive", 0},
        {"Receive", 0},
        {"RECEIVE", 0},
        {"ReCeive", kErrWordCapitalization},
        // The dictionary holds "basics": a list's "BASICs" refuses none of the dictionary's
        // three ways of writing it.
        {"basics", 0},
        {"Basics", 0},
        {"BASICS", 0},
        {"BASICs", 0},
        {"BaSiCs", kErrWordCapitalization},
        {"recieve", kErrWordNotFound},
        {"zq", kErrWordNotFound},
        {"a", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.word), c.rc) << c.word;

    EXPECT_EQ(Check("XYZZY"), kErrWordNotFound);
    // The same unknown word turns from not found to accepted through this switch alone, because it
    // is written wholly in capitals.
    checker_->skip_upper = true;
    EXPECT_EQ(Check("XYZZY"), 0);
}

TEST_F(SpellCheckerTest, HistoryReplacementsTakeTheWordsCapitals) {
    ASSERT_EQ(AddHistoryEntry(&checker_->history, "teh", "the"), 0);
    // An empty replacement marks a word to accept as it stands, so "xyzzy" gives 0 although no
    // list holds it.
    ASSERT_EQ(AddHistoryEntry(&checker_->history, "xyzzy", ""), 0);
    struct Case {
        const char* word;
        int rc;
        const char* replacement;
    };
    // Entries are stored in lower case and matched for three forms: lower case, a capital first
    // letter and all capitals. "Teh" therefore gives "The" and "TEH" gives "THE", while the mixed
    // "tEh" misses the history and ends as an ordinary unknown word.
    const Case cases[] = {
        {"teh", kErrWordHasReplacement, "the"},
        {"Teh", kErrWordHasReplacement, "The"},
        {"TEH", kErrWordHasReplacement, "THE"},
        {"tEh", kErrWordNotFound, ""},
        {"xyzzy", 0, ""},
        {"Xyzzy", 0, ""},
    };
    for (const Case& c : cases) {
        std::string replacement;
        EXPECT_EQ(Check(c.word, &replacement), c.rc) << c.word;
        EXPECT_EQ(replacement, c.replacement) << c.word;
    }
    std::string out;
    // Both "teh" and "the" have three characters, and a limit of 3 is already refused: the length
    // must stay below the limit.
    EXPECT_EQ(CheckWord(checker_.get(), "teh", &out, 3), kErrWordTooLarge);
}

TEST_F(SpellCheckerTest, RepeatedWordsStopTheWalkUnlessPunctuationComesBetween) {
    struct Case {
        const char* text;
        int rc;
        int64_t place;
        const char* word;
    };
    // The place is the byte offset where the reported word starts. In "and the  the house" the
    // second "the" starts at 9, after both spaces. A line break does not part a repeated pair, nor
    // do different capitals, and the number 12 is passed over. The word "ok" is reported without
    // its trailing apostrophe.
    const Case cases[] = {
        {"The house, the house", kErrNoMoreWords, 0, ""},
        {"and the  the house", kErrRepeatedWord, 9, "the"},
        {"the\nThe lake", kErrRepeatedWord, 4, "The"},
        {"a a", kErrRepeatedWord, 2, "a"},
        {"like lake quite recieve", kErrWordNotFound, 16, "recieve"},
        {"house 12 ok' ", kErrWordNotFound, 9, "ok"},
    };
    for (const Case& c : cases) {
        // Without this, the last word of one text could pair with the first word of the next.
        checker_->previous.clear();
        int64_t place = 0;
        std::string word, replacement;
        EXPECT_EQ(CheckWordsInText(checker_.get(), c.text, &place, &word, &replacement, 1024), c.rc)
            << c.text;
        // A walk that reaches the end has no word to report, so place and word are left unchecked.
        if (c.rc == kErrNoMoreWords) continue;
        EXPECT_EQ(place, c.place) << c.text;
        EXPECT_EQ(word, c.word) << c.text;
    }
    checker_->repeats = false;
    int64_t place = 0;
    std::string word, replacement;
    EXPECT_EQ(CheckWordsInText(checker_.get(), "the the", &place, &word, &replacement, 1024),
              kErrNoMoreWords);
    // The walk starts from this offset and moves it, so it has to go back to 0 before a new text.
    place = 0;
    EXPECT_EQ(
        CheckWordsInText(checker_.get(), std::string(1024, 'a'), &place, &word, &replacement, 1024),
        kErrWordTooLarge);
}

TEST_F(SpellCheckerTest, SuggestionsRankATranspositionAboveTwoWrongLetters) {
    // "receive" differs from "recieve" by two neighbouring letters that changed places, "rebievx"
    // by two wrong letters, the third and the last.
    EXPECT_GT(ScoreSuggestion("recieve", "receive"), ScoreSuggestion("recieve", "rebievx"));
    EXPECT_EQ(SuggestWords(checker_.get(), "recieve"), kErrWordNotFound);
    std::vector<std::string> found = Suggestions();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], "receive");
    EXPECT_EQ(found[1], "rebievx");

    // The capital first letter of the misspelt word is carried over to the suggestion.
    EXPECT_EQ(SuggestWords(checker_.get(), "Recieve"), kErrWordNotFound);
    EXPECT_EQ(Suggestions()[0], "Receive");
    // Cells with another vowel-like first letter are searched too.
    EXPECT_EQ(SuggestWords(checker_.get(), "lyke"), kErrWordNotFound);
    found = Suggestions();
    EXPECT_NE(std::find(found.begin(), found.end(), "like"), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), "lake"), found.end());
    // A word known with other capitals suggests that spelling only.
    EXPECT_EQ(SuggestWords(checker_.get(), "tHe"), kErrWordCapitalization);
    EXPECT_EQ(Suggestions(), std::vector<std::string>{"the"});
    EXPECT_EQ(SuggestWords(checker_.get(), "NorVex"), kErrWordCapitalization);
    EXPECT_EQ(Suggestions(), std::vector<std::string>{"Norvex"});
    EXPECT_EQ(SuggestWords(checker_.get(), "iphonee"), kErrWordNotFound);
    // A word that starts with a digit is reported as invalid, not as unknown.
    EXPECT_EQ(SuggestWords(checker_.get(), "4th"), kErrWordInvalid);
}

TEST_F(SpellCheckerTest, FileNamesAreFoundInTheConfigurationDirectory) {
    // The environment belongs to the whole process, so both variables are unset at the end;
    // otherwise later tests would look in this test's directory.
    setenv("NORVEXCONFIG", dir_.path().c_str(), 1);
    setenv("VURIZORAVA", dir_.path().c_str(), 1);
    EXPECT_EQ(FindSpellFile("smain.dct", ""), dir_.File("smain.dct"));
    // A file that does not exist still gets a path, in the directory passed in.
    EXPECT_EQ(FindSpellFile("missing.lst", SpellConfigDirectory()), dir_.File("missing.lst"));
    SpellChecker opened;
    EXPECT_EQ(EnsureSpellCheckerOpen(&opened), 0);
    EXPECT_TRUE(opened.open);
    // The second user list has no file here, yet the checker keeps the path it would have.
    EXPECT_EQ(std::string(opened.user[1].path), dir_.File("userdct2.lst"));
    CloseSpellChecker(&opened);
    // The closed checker is used again with a main dictionary name that matches no file. The
    // failed open must leave it marked as closed.
    opened.file_names[kSpellMain] = "nothere.dct";
    EXPECT_EQ(OpenSpellChecker(&opened), kErrSpellFileNotFound);
    EXPECT_FALSE(opened.open);
    unsetenv("VURIZORAVA");
    unsetenv("NORVEXCONFIG");
}

}  // namespace

}  // namespace engine
