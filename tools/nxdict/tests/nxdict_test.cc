// The nxdict program as a user runs it, and the dictionary it writes as the editor's spell
// checker opens it: found by name along VURIZORAVA, with the common list beside it.
#include <stdlib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/error_codes.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/spelling/spell_checker.h"
#include "engine/editing/spelling/spell_files.h"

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
