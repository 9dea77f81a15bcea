// The nxdict program as a user runs it, and the dictionary it writes as the editor's spell
// checker opens it: found by name along VURIZORAVA, with the common list beside it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/editing/spelling/spell_files.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Sets an environment variable for the test's length.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        const char* old = getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// Runs nxdict on `list`, writing the dictionary to `dir`/smain.dct; its exit code. Its standard
// error goes to *said.
int RunNxdict(const TempDir& dir, const std::string& list, std::string* said) {
    const std::string words = dir.Write("words.txt", list);
    const std::string err = dir.File("nxdict.err");
    const std::string command = std::string("'") + NX_NXDICT_PATH + "' -o '" +
                                dir.File("smain.dct") + "' '" + words + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    *said = TempDir::Read(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Two-letter words, a proper noun as spelt, and a dictionary word beside a list's other
// capitals, checked by the checker the editor opens.
TEST(Nxdict, WritesTheCommonListBesideTheDictionaryAndTheCheckerAcceptsWhatItShould) {
    TempDir dir;
    std::string said;
    ASSERT_EQ(RunNxdict(dir, "of\nMcIntyre\nbasics\nBASICs\nTVs\nto\n", &said), 0) << said;
    const std::string common = dir.File(kDefaultCommonListName);
    EXPECT_NE(said.find(common), std::string::npos) << said;  // it says where
    EXPECT_EQ(TempDir::Read(common), "BASICs\nMcIntyre\nTVs\nof\nto\n");

    const ScopedEnv search("VURIZORAVA", dir.path());
    const ScopedEnv config("NORVEXCONFIG", dir.File("no-config-here"));
    SpellChecker checker;
    ASSERT_EQ(OpenSpellChecker(&checker), 0);
    const std::pair<const char*, int> checks[] = {
        {"of", 0},
        {"to", 0},
        {"Of", 0},
        {"McIntyre", 0},
        {"TVs", 0},
        {"mcintyre", kErrWordNotFound},  // a proper noun only as spelt
        {"tvs", kErrWordNotFound},
        {"basics", 0},
        {"Basics", 0},
        {"BASICS", 0},
        {"BASICs", 0},
        {"baSics", kErrWordCapitalization},
    };
    for (const auto& [word, rc] : checks) {
        std::string replacement;
        checker.previous.clear();
        EXPECT_EQ(CheckWord(&checker, word, &replacement, 1024), rc) << word;
    }
    CloseSpellChecker(&checker);
}

// Checks `word` as the walk would, with no previous word to repeat.
int Check(SpellChecker* checker, const std::string& word) {
    std::string replacement;
    checker->previous.clear();
    return CheckWord(checker, word, &replacement, 1024);
}

// A word list as a system's word list has them: possessives whose stems the list also holds in
// capitals ("cod's" beside "COD"), and words that differ only in case ("TeX" and "Tex", "AC's"
// and "Ac's"). Every word of the list is accepted as it is spelt, and a lower-case one with a
// capital first letter and in capitals too; other capitals are still refused.
TEST(Nxdict, EveryWordOfTheListIsAcceptedBesideItsTwinsInOtherCapitals) {
    const std::vector<std::string> words = {
        "cod",  "cod's", "COD",   "act",   "act's",  "ACT",  "news", "news's",
        "NeWS", "TeX",   "Tex",   "Tex's", "AC",     "AC's", "Ac",   "Ac's",
        "PMS",  "PMs",   "PM's",  "pa",    "pa's",   "PA",   "PA's", "Pa",
        "Pa's", "IRA's", "Ira's", "John",  "John's", "ox",   "OX"};
    std::string list;
    for (const std::string& w : words) list += w + "\n";
    TempDir dir;
    std::string said;
    ASSERT_EQ(RunNxdict(dir, list, &said), 0) << said;
    // The main dictionary's count takes in its words of two letters, which the common list
    // holds as well, and says so.
    EXPECT_NE(said.find("9 words written to " + dir.File("smain.dct") +
                        " (7 of three letters or more, and 2 of two letters"),
              std::string::npos)
        << said;

    const ScopedEnv search("VURIZORAVA", dir.path());
    const ScopedEnv config("NORVEXCONFIG", dir.File("no-config-here"));
    SpellChecker checker;
    ASSERT_EQ(OpenSpellChecker(&checker), 0);
    for (const std::string& w : words) {
        EXPECT_EQ(Check(&checker, w), 0) << w;
        if (LowerText(w) != w) continue;
        std::string capitalised = w;
        capitalised[0] = char(std::toupper(uint8_t(w[0])));
        EXPECT_EQ(Check(&checker, capitalised), 0) << capitalised;
        EXPECT_EQ(Check(&checker, UpperText(w)), 0) << UpperText(w);
    }
    const std::pair<const char*, int> refused[] = {
        {"cOd's", kErrWordCapitalization},  // the dictionary's word with other capitals
        {"nEWS", kErrWordCapitalization},
        {"COD's", kErrWordCapitalization},  // a list's capitals with a lower-case "'s"
        {"tex", kErrWordNotFound},          // only the list knows it, and only with capitals
        {"john's", kErrWordNotFound},
        {"pms", kErrWordNotFound},
    };
    for (const auto& [word, rc] : refused) EXPECT_EQ(Check(&checker, word), rc) << word;
    CloseSpellChecker(&checker);
}

// A list that yields nothing, or a dictionary named as the common list, leaves no file behind.
TEST(Nxdict, WritesNothingWhenItCannotMakeBothFiles) {
    TempDir dir;
    std::string said;
    EXPECT_EQ(RunNxdict(dir, "caf\xc3\xa9\n42\n", &said), 1);
    EXPECT_EQ(TempDir::Read(dir.File("smain.dct")), "<missing>");
    EXPECT_EQ(TempDir::Read(dir.File(kDefaultCommonListName)), "<missing>");
    const std::string list = dir.Write("list.txt", "word\n");
    const std::string command = std::string("'") + NX_NXDICT_PATH + "' -o '" +
                                dir.File(kDefaultCommonListName) + "' '" + list + "' 2>/dev/null";
    EXPECT_NE(std::system(command.c_str()), 0);
    EXPECT_EQ(TempDir::Read(dir.File(kDefaultCommonListName)), "<missing>");
}

}  // namespace
