#include "engine/macro/modules/search_directories.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/macro/core/environment.h"

namespace engine {

namespace {

// The editor's own programs are found beside the running executable when NORVEXBIN does not
// name their folder: a build started in place has them there and nowhere on PATH.
TEST(SearchDirectories, EditorProgramsAreSearchedBesideTheEditorBetweenNorvexbinAndPath) {
    const std::string here = std::filesystem::read_symlink("/proc/self/exe").parent_path();
    struct Case {
        const char* norvexbin;
        const char* path;
        std::string expected;
    };
    const Case cases[] = {
        {"/b:rel:/c", "/usr/bin:.:/bin", "/b:/c:" + here + ":/usr/bin:/bin"},
        {nullptr, "/usr/bin", here + ":/usr/bin"},
        {"", nullptr, here},
    };
    for (const Case& c : cases) {
        EnvTable env;
        const char* none[] = {nullptr};
        ASSERT_EQ(InitEnvironment(&env, none), 0);
        if (c.norvexbin) ASSERT_EQ(SetEnvValue(&env, "NORVEXBIN", c.norvexbin), 0);
        if (c.path) ASSERT_EQ(SetEnvValue(&env, "PATH", c.path), 0);
        EXPECT_EQ(EditorProgramDirectories(&env), c.expected) << (c.norvexbin ? c.norvexbin : "-");
        DestroyEnvironment(&env);
    }
}

}  // namespace

}  // namespace engine
