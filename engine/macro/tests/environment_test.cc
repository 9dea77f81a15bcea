/*
 * Runs the environment table through lookups, changes, prefix walks and setup, and then through
 * the exported calls. The table is one block of NUL-terminated strings back to back, closed by an
 * empty string, and its size counts each byte including that last NUL. Names match without regard
 * to case. FindEnvEntry and GetEnvValue move a cursor kept in the table, so the order of calls
 * decides what a find without restart returns.
 */
#include "engine/macro/core/environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/macro/exports/names_api.h"

namespace engine {

namespace {

std::vector<std::string> Entries(const EnvTable& env) {
    std::vector<std::string> out;
    // Stepping by the length plus one passes the entry's NUL; landing on another NUL at once means
    // the block has ended.
    for (const char* e = GetEnvironmentBlock(&env); *e != '\0'; e += strlen(e) + 1)
        out.push_back(e);
    return out;
}

class Env : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* entries[] = {"path=/bin",    "NORVEX=-q", "HOME=/h", "NORVEXBIN=/b",
                                 "VURIZORAVA=x", "BARE",      nullptr};
        ASSERT_EQ(InitEnvironment(&env, entries), 0);
    }
    void TearDown() override { DestroyEnvironment(&env); }
    EnvTable env;
};

TEST_F(Env, SettingAVariableReplacesItsEntryAnyCaseAndMovesItToTheEnd) {
    ASSERT_EQ(SetEnvValue(&env, "PATH", "/usr/bin"), 0);
    EXPECT_EQ(Entries(env), (std::vector<std::string>{"NORVEX=-q", "HOME=/h", "NORVEXBIN=/b",
                                                      "VURIZORAVA=x", "BARE", "PATH=/usr/bin"}));
    EXPECT_STREQ(GetEnvValue(&env, "path"), "/usr/bin");
    ASSERT_EQ(SetEnvValue(&env, "home", nullptr), 0);
    EXPECT_EQ(GetEnvValue(&env, "HOME"), nullptr);
    // HOME is gone too by now. Each space in the literal stands for one entry's NUL: 10 + 13 + 13
    // + 5 + 14 = 55, and the closing NUL makes 56.
    EXPECT_EQ(env.size,
              int64_t(strlen("NORVEX=-q NORVEXBIN=/b VURIZORAVA=x BARE PATH=/usr/bin ")) + 1);
}

TEST_F(Env, RemovingAMissingVariableLeavesAnEqualBlock) {
    std::vector<std::string> before = Entries(env);
    int64_t size = env.size;
    ASSERT_EQ(SetEnvValue(&env, "NOSUCH", nullptr), 0);
    EXPECT_EQ(Entries(env), before);
    EXPECT_EQ(env.size, size);
}

TEST_F(Env, AnEntryWithoutEqualsHasAnEmptyValue) {
    EXPECT_STREQ(GetEnvValue(&env, "bare"), "");
    EXPECT_EQ(GetEnvValue(&env, "BAR"), nullptr);
    EXPECT_STREQ(GetEnvValue(&env, "NORVEX"), "-q");  // not NORVEXBIN
}

TEST_F(Env, PrefixListingAgreesOverTheShorterLength) {
    auto list = [&](const char* prefix) {
        std::vector<std::string> names;
        bool restart = true;
        while (const char* e = FindEnvEntry(&env, prefix, restart, EnvPrefixAgrees)) {
            names.emplace_back(EnvEntryName(e));
            restart = false;
        }
        return names;
    };
    EXPECT_EQ(list("nor"), (std::vector<std::string>{"NORVEX", "NORVEXBIN"}));
    // The name has 10 letters and the prefix 11, so only the first 10 are compared, and they
    // agree.
    EXPECT_EQ(list("VURIZORAVAX"), (std::vector<std::string>{"VURIZORAVA"}));
    EXPECT_EQ(list("").size(), 6u);
}

TEST_F(Env, SettingSendsTheCursorBackToTheFirstEntry) {
    ASSERT_NE(FindEnvEntry(&env, "", true, EnvPrefixAgrees), nullptr);
    ASSERT_NE(FindEnvEntry(&env, "", false, EnvPrefixAgrees), nullptr);
    // The cursor stands behind NORVEX here; without the reset the next find would give HOME.
    ASSERT_EQ(SetEnvValue(&env, "NEW", "1"), 0);
    EXPECT_STREQ(FindEnvEntry(&env, "", false, EnvPrefixAgrees), "path=/bin");
    // A lookup leaves the cursor behind what it found.
    ASSERT_NE(GetEnvValue(&env, "HOME"), nullptr);
    EXPECT_STREQ(FindEnvEntry(&env, "", false, EnvPrefixAgrees), "NORVEXBIN=/b");
}

TEST(EnvironmentSetUp, EmptyAndNullArraysGiveAnEmptyBlock) {
    EnvTable env;
    ASSERT_EQ(InitEnvironment(&env, nullptr), 0);
    EXPECT_EQ(env.size, 1);
    // An empty string inside the block would read as its end, so setup leaves it out and A=1
    // survives.
    const char* entries[] = {"", "A=1", "", nullptr};
    ASSERT_EQ(InitEnvironment(&env, entries), 0);
    EXPECT_EQ(Entries(env), (std::vector<std::string>{"A=1"}));
    DestroyEnvironment(&env);
}

TEST(EnvironmentApi, ExportsWorkOnTheEnginesEnvironment) {
    const char* entries[] = {"TEMP=/tmp", nullptr};
    // The exports take no table: they share the engine's one, which this test fills first and
    // destroys afterwards.
    ASSERT_EQ(InitEnvironment(EngineEnvironment(), entries), 0);
    EXPECT_STREQ(NXGETENV("temp"), "/tmp");
    EXPECT_EQ(NXSETENV("TEMP", nullptr), 0);
    EXPECT_EQ(NXGETENV("TEMP"), nullptr);
    EXPECT_EQ(NXSETENV("X", "y"), 0);
    EXPECT_STREQ(NXGETENV("x"), "y");
    DestroyEnvironment(EngineEnvironment());
}

}  // namespace

}  // namespace engine
