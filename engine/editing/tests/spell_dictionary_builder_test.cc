#include "engine/editing/spell_dictionary_builder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/spell_checker.h"
#include "spell_dictionary_writer.h"

namespace {

using spell_test::WriteFile;

// A checker over a main dictionary built from `list`, with empty word lists.
class BuiltDictionary {
  public:
    explicit BuiltDictionary(const std::string& list) : build_(BuildSpellDictionary(list)) {
        if (!build_.error.empty()) return;
        WriteFile(dir_.File("smain.dct"), build_.bytes);
        WriteFile(dir_.File("scommon.lst"), "");
        loaded_ = InitSpellChecker(&checker_, dir_.File("smain.dct").c_str(),
                                   dir_.File("scommon.lst").c_str(), dir_.File("u1.lst").c_str(),
                                   dir_.File("u2.lst").c_str()) == 0;
    }
    ~BuiltDictionary() { CloseSpellChecker(&checker_); }
    bool Loaded() const { return loaded_; }
    int Find(const std::string& word) { return LookUpMainDictionary(&checker_, word, false); }
    const SpellDictionaryBuild& build() const { return build_; }

  private:
    TempDir dir_;
    SpellDictionaryBuild build_;
    SpellChecker checker_;
    bool loaded_ = false;
};

// Random words against a set: every word of the list is found, in any case, and words that are
// not in it are not, however near (a shared prefix, a letter more or less).
TEST(SpellDictionaryBuilder, EveryListedWordIsFoundAndNoOther) {
    std::mt19937 random(20261216);
    const std::string letters = "abcdeimnorstuz'";
    const auto word = [&](size_t length) {
        std::string w;
        for (size_t i = 0; i < length; ++i) w += letters[random() % letters.size()];
        return w;
    };
    std::set<std::string> model;
    std::string list;
    for (int i = 0; i < 4000; ++i) {
        std::string w = word(3 + random() % 9);
        model.insert(w);
        if (i % 7 == 0) w[0] = char(std::toupper(uint8_t(w[0])));  // kept in lower case
        list += w + (i % 5 == 0 ? "\r\n" : "\n");
    }
    BuiltDictionary d(list);
    ASSERT_TRUE(d.Loaded()) << d.build().error;
    EXPECT_EQ(d.build().words, int32_t(model.size()));
    EXPECT_EQ(d.build().left_out, 0);
    for (const std::string& w : model) ASSERT_EQ(d.Find(w), 0) << w;
    for (int i = 0; i < 4000; ++i) {
        const std::string probe = i % 2 == 0 ? word(3 + random() % 9)
                                             : *std::next(model.begin(), i % model.size()) + "s";
        if (model.count(probe) == 0) ASSERT_EQ(d.Find(probe), kErrWordNotFound) << probe;
    }
}

TEST(SpellDictionaryBuilder, WordsTheDictionaryCannotHoldAreCountedAndNamed) {
    BuiltDictionary d("caf\xc3\xa9\nx\nfoo2\n\nhouse\nHOUSE\n");
    ASSERT_TRUE(d.Loaded());
    EXPECT_EQ(d.build().words, 1);
    EXPECT_EQ(d.build().left_out, 3);
    EXPECT_EQ(d.build().first_left_out, "caf\xc3\xa9");
    EXPECT_EQ(d.Find("house"), 0);
}

// A block has at most 65,535 bytes: a list whose words of one two-letter start overflow it is
// refused with that start named, never written cut.
TEST(SpellDictionaryBuilder, ACellTooLargeForOneBlockIsRefused) {
    std::string list;
    for (int i = 0; i < 9000; ++i) {
        std::string w = "ab";
        for (int n = i; n > 0 || w.size() < 4; n /= 26) w += char('a' + n % 26);
        list += w + "tail\n";
    }
    const SpellDictionaryBuild build = BuildSpellDictionary(list);
    EXPECT_TRUE(build.bytes.empty());
    EXPECT_NE(build.error.find("\"ab\""), std::string::npos) << build.error;
}

}  // namespace
