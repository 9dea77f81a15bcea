/*
 * Checks how a backup's path is built from the target path, the mode and the root, how the root
 * itself is chosen, and that a name over the limit is an error. The functions get all they need as
 * arguments, so no file or environment variable is touched.
 */
#include "engine/editing/saving/backup_name.h"

#include <gtest/gtest.h>

#include <string>

#include "common/error_codes.h"

namespace engine {

namespace {

// With kBakFile the last extension alone is replaced: "a.tar.gz" gives "a.tar.bak". A dot that
// starts the name, or one in a folder such as "/src.d", does not count as an extension, so ".bak"
// is added there. A root with or without its final slash gives the same path.
TEST(BackupName, ThreeRules) {
    const struct {
        const char* target;
        uint32_t bits;
        BackupMode mode;
        const char* root;
        const char* backup;
    } cases[] = {
        {"/src/main.c", 0, BackupMode::kBakFile, "", "/src/main.bak"},
        {"/src/.profile", 0, BackupMode::kBakFile, "", "/src/.profile.bak"},
        {"/src/Makefile", 0, BackupMode::kBakFile, "", "/src/Makefile.bak"},
        {"/src.d/Makefile", 0, BackupMode::kBakFile, "", "/src.d/Makefile.bak"},
        {"/src/a.tar.gz", 0, BackupMode::kBakFile, "", "/src/a.tar.bak"},
        {"/src/main.c", 0, BackupMode::kSubfolder, "", "/src/backup/main.c"},
        {"/src/main.c", 0, BackupMode::kMirroredTree, "/bak", "/bak/src/main.c"},
        {"/src/main.c", 0, BackupMode::kMirroredTree, "/bak/", "/bak/src/main.c"},
        {"/src/main.c", kBackupNameOnly, BackupMode::kMirroredTree, "/bak", "/bak/main.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        std::string out;
        ASSERT_EQ(MakeBackupName(&out, c.target, c.bits, c.mode, c.root), 0);
        EXPECT_EQ(out, c.backup);
    }
}

TEST(BackupName, RootFromTheEnvironment) {
    // The first argument wins unless it is empty or null; then the second is used, then the third,
    // each with its own subfolder.
    EXPECT_EQ(DefaultBackupRoot("/b", "/x", "/home/u"), "/b");
    EXPECT_EQ(DefaultBackupRoot("", "/x", "/home/u"), "/x/norvex/backup");
    EXPECT_EQ(DefaultBackupRoot(nullptr, nullptr, "/home/u"), "/home/u/.local/share/norvex/backup");
}

TEST(BackupName, TooLongIsRefusedNotCut) {
    // The target has 1 + 4090 + 2 = 4093 characters, and the 7 of "/backup" bring the result to
    // 4100.
    const std::string target = "/" + std::string(4090, 'a') + ".c";
    std::string out = "unchanged";
    EXPECT_EQ(MakeBackupName(&out, target, 0, BackupMode::kMirroredTree, "/backup"),
              kErrInvalidArgumentValue);
    EXPECT_EQ(out, "unchanged");
}

}  // namespace

}  // namespace engine
