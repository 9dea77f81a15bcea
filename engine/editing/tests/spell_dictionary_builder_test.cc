#include "engine/editing/spelling/spell_dictionary_builder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/spelling/spell_checker.h"
#include "spell_dictionary_writer.h"

namespace engine {

namespace {

using spell_test::WriteFile;

// A checker over a main dictionary built from `list`, with empty word lists.
class BuiltDictionary {
  public:
    explicit BuiltDictionary(const std::string& list) : build_(BuildSpellDictionary(list)) {
        if (!build_.error.empty()) return;
        WriteFile(dir_.File("smain.dct"), build_.bytes);
        WriteFile(dir_.File("scommon.lst"), build_.common_list);
        loaded_ = InitSpellChecker(&checker_, dir_.File("smain.dct").c_str(),
                                   dir_.File("scommon.lst").c_str(), dir_.File("u1.lst").c_str(),
                                   dir_.File("u2.lst").c_str()) == 0;
    }
    ~BuiltDictionary() { CloseSpellChecker(&checker_); }
    bool Loaded() const { return loaded_; }
    int Find(const std::string& word) { return LookUpMainDictionary(&checker_, word, false); }
    int Check(const std::string& word) {
        std::string replacement;
        checker_.previous.clear();
        return CheckWord(&checker_, word, &replacement, 1024);
    }
    const SpellDictionaryBuild& build() const { return build_; }

  private:
    TempDir dir_;
    SpellDictionaryBuild build_;
    SpellChecker checker_;
    bool loaded_ = false;
};

// Random words against a set: every lower-case word of the list is found, and words that are
// not in it are not, however near (a shared prefix, a letter more or less). Words with a capital
// stay out of the main dictionary: they go to the common list as they are spelt.
TEST(SpellDictionaryBuilder, EveryListedWordIsFoundAndNoOther) {
    std::mt19937 random(20261216);
    const std::string letters = "abcdeimnorstuz'";
    const auto word = [&](size_t length) {
        std::string w;
        for (size_t i = 0; i < length; ++i) w += letters[random() % letters.size()];
        return w;
    };
    std::set<std::string> model, capitalised;
    std::string list;
    for (int i = 0; i < 4000; ++i) {
        std::string w = word(3 + random() % 9);
        if (i % 7 == 0 && w[0] != '\'') {
            w[0] = char(std::toupper(uint8_t(w[0])));
            capitalised.insert(w);
        } else {
            model.insert(w);
        }
        list += w + (i % 5 == 0 ? "\r\n" : "\n");
    }
    BuiltDictionary d(list);
    ASSERT_TRUE(d.Loaded()) << d.build().error;
    EXPECT_EQ(d.build().words, int32_t(model.size()));
    EXPECT_EQ(d.build().common_words, int32_t(capitalised.size()));
    EXPECT_EQ(d.build().left_out, 0);
    for (const std::string& w : model) ASSERT_EQ(d.Find(w), 0) << w;
    for (const std::string& w : capitalised) {
        if (model.count(LowerText(w)) == 0) {
            ASSERT_EQ(d.Find(LowerText(w)), kErrWordNotFound) << w;
        }
        ASSERT_EQ(d.Check(w), 0) << w;
    }
    for (int i = 0; i < 4000; ++i) {
        const std::string probe =
            i % 2 == 0 ? word(3 + random() % 9) : *std::next(model.begin(), i % model.size()) + "s";
        if (model.count(probe) == 0) {
            ASSERT_EQ(d.Find(probe), kErrWordNotFound) << probe;
        }
    }
}

// A generated list of the kinds a system's word list holds: short words, possessives, and one
// word under several sets of capitals (lower case, a capital first letter, capitals, capitals
// inside: "cod", "Cod", "COD", "TeX"), each with or without its possessive. Checked against the
// list as a model: every word of the list is accepted as it is spelt, a lower-case one with a
// capital first letter and in capitals as well, and a word whose letters no list word has is
// refused. The letters are few, so that words and their twins in other capitals meet often.
TEST(SpellDictionaryBuilder, EveryWordOfAGeneratedListIsAcceptedAfterBuilding) {
    for (const uint32_t seed : {20261217u, 7u, 1234567u}) {
        std::mt19937 random(seed);
        const std::string letters = "aeost";
        const auto stem = [&] {
            std::string w;
            const size_t length = 1 + random() % 6;
            for (size_t i = 0; i < length; ++i) {
                // An apostrophe only inside a word, where the walk keeps it ("Ch'in").
                const bool apostrophe = i > 0 && i + 1 < length && random() % 12 == 0;
                w += apostrophe ? '\'' : letters[random() % letters.size()];
            }
            return w;
        };
        const auto capitals = [&](std::string w, uint32_t kind) {
            for (size_t i = 0; i < w.size(); ++i) {
                const bool upper =
                    kind == 2 || (kind == 1 && i == 0) || (kind == 3 && random() % 2 == 0);
                if (upper) w[i] = char(std::toupper(uint8_t(w[i])));
            }
            return w;
        };
        std::set<std::string> listed, lowered;
        std::string list;
        for (int i = 0; i < 3000; ++i) {
            const std::string s = stem();
            for (uint32_t kind = 0; kind < 4; ++kind) {
                if (random() % 3 != 0) continue;
                std::string w = capitals(s, kind);
                if (random() % 2 == 0) w += random() % 4 == 0 && kind == 2 ? "'S" : "'s";
                if (listed.insert(w).second) list += w + (i % 5 == 0 ? "\r\n" : "\n");
                lowered.insert(LowerText(w));
            }
        }
        BuiltDictionary d(list);
        ASSERT_TRUE(d.Loaded()) << d.build().error;
        ASSERT_EQ(d.build().left_out, 0);
        for (const std::string& w : listed) {
            ASSERT_EQ(d.Check(w), 0) << w << " (seed " << seed << ")";
            if (w.size() < 3 || LowerText(w) != w) continue;
            std::string capitalised = w;
            capitalised[0] = char(std::toupper(uint8_t(w[0])));
            ASSERT_EQ(d.Check(capitalised), 0) << capitalised << " (seed " << seed << ")";
            ASSERT_EQ(d.Check(UpperText(w)), 0) << UpperText(w) << " (seed " << seed << ")";
        }
        for (int i = 0; i < 3000; ++i) {
            std::string probe = capitals(stem(), random() % 4);
            if (random() % 2 == 0) probe += "'s";
            if (probe.size() < 2 || lowered.count(LowerText(probe)) != 0) continue;
            ASSERT_NE(d.Check(probe), 0) << probe << " (seed " << seed << ")";
        }
    }
}

// Words of one or two letters and words with capitals go to the common list as they are spelt
// (two-letter words to the main dictionary as well); words of other characters to neither.
TEST(SpellDictionaryBuilder, EachWordGoesWhereTheCheckerLooksForIt) {
    BuiltDictionary d("caf\xc3\xa9\nx\nfoo2\n\nhouse\nHOUSE\nof\nTVs\nMcIntyre\nA\nof\n" +
                      std::string(1024, 'L') + "\n");
    ASSERT_TRUE(d.Loaded());
    EXPECT_EQ(d.build().words, 2);
    EXPECT_EQ(d.build().common_list, "A\nHOUSE\nMcIntyre\nTVs\nof\nx\n");
    EXPECT_EQ(d.build().common_words, 6);
    EXPECT_EQ(d.build().left_out, 3);
    EXPECT_EQ(d.build().first_left_out, "caf\xc3\xa9");
    EXPECT_EQ(d.Find("house"), 0);
    EXPECT_EQ(d.Find("mcintyre"), kErrWordNotFound);
    const std::pair<const char*, int> checks[] = {
        {"of", 0},    {"Of", 0},       {"OF", 0},
        {"TVs", 0},   {"McIntyre", 0}, {"mcintyre", kErrWordNotFound},
        {"house", 0}, {"HOUSE", 0},    {"x", 0},
    };
    for (const auto& [word, rc] : checks) EXPECT_EQ(d.Check(word), rc) << word;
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

}  // namespace engine
