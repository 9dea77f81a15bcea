// What the user sees when text storage fails: through the editor's callbacks every failure
// gives exactly one message, a spill read asks before it gives up, and a spill file that can
// be made nowhere says so (-2049).
#include "engine/editing/storage_reporting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "engine/editing/scripted_macro_services.h"
#include "engine/editing/scripted_user_interface.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"
#include "platform/os/os_fault.h"

namespace {

class StorageReporting : public ::testing::Test {
  protected:
    ScriptedUserInterface ui;
    ScriptedMacroServices macros;
    ScopedUserInterface ui_scope{&ui};
    ScopedMacroServices macro_scope{&macros};
    TempDir dir;
    TextStore store;

    void Start(const std::string& spill_directory) {
        ASSERT_EQ(InitEditorTextStorage(0, spill_directory.c_str(), 0), 0);  // 3 nodes
    }
    void TearDown() override {
        OsClearWriteFaults();
        ShutdownTextStorage();
    }
    // A new block holding `text`; its index or the error.
    static int32_t NewBlock(const char* text) {
        BlockCache& cache = GlobalBlockCache();
        const int32_t index = cache.NewEmptyBlock(-1, -1, -1);
        if (index < 0) return index;
        BlockEntry& e = cache.Entry(index);
        std::memcpy(cache.View(e.node).text(), text, std::strlen(text));
        e.byte_count = uint32_t(std::strlen(text));
        return index;
    }
    std::vector<std::string> Errors() const {
        std::vector<std::string> shown;
        for (const std::string& line : ui.log) {
            if (line.rfind("error ", 0) == 0 || line.rfind("retry? ", 0) == 0) {
                shown.push_back(line);
            }
        }
        return shown;
    }
};

TEST_F(StorageReporting, OneFailedSpillWriteGivesOneMessage) {
    Start(dir.path());
    const int32_t first = NewBlock("first");
    for (const char* text : {"b", "c", "d"}) ASSERT_GE(NewBlock(text), 0);
    OsWriteFaultPlan plan;
    plan.fail_call = 1;
    plan.fail_errno = 28;  // ENOSPC
    OsSetWriteFaults(plan);
    BlockNode* node = nullptr;
    EXPECT_EQ(GlobalBlockCache().FetchBlock(first, store, &node), -36);
    EXPECT_EQ(Errors(), std::vector<std::string>{"error -36"});
    EXPECT_EQ(macros.log, (std::vector<std::string>{"run-time-error -36", "stop-playback -36"}))
        << "the running macro is stopped once";
}

TEST_F(StorageReporting, AFailedSpillReadAsksThenShowsOneError) {
    Start(dir.path());
    const int32_t first = NewBlock("first");
    int32_t last = -1;
    for (const char* text : {"b", "c", "d"}) ASSERT_GE(last = NewBlock(text), 0);
    GlobalBlockCache().FreeBlockEntry(last);  // room to load without writing
    ASSERT_EQ(truncate(GlobalBlockCache().spill().name().c_str(), 0), 0);
    ui.retry_answers = {true};  // retry once, then cancel
    BlockNode* node = nullptr;
    EXPECT_EQ(GlobalBlockCache().FetchBlock(first, store, &node), -33);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"retry? -2031", "retry? -2031", "error -33"}));
}

TEST_F(StorageReporting, NoUsableSpillDirectoryShowsUnableToCreateTheSpillFile) {
    // Neither the configured directory (a plain file) nor the per-user one (not private).
    const std::string tmp = dir.File("tmp");
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((tmp + "/norvex-" + std::to_string(getuid())).c_str(), 0755), 0);
    const char* old_tmpdir = std::getenv("TMPDIR");
    const std::string saved = old_tmpdir ? old_tmpdir : "";
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string plain = dir.File("plain");
    FILE* f = std::fopen(plain.c_str(), "w");
    std::fclose(f);

    Start(plain);
    for (const char* text : {"a", "b", "c"}) ASSERT_GE(NewBlock(text), 0);
    EXPECT_EQ(NewBlock("d"), -5);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"error -2049", "error -5"}));
    EXPECT_EQ(NewBlock("e"), -5) << "a later try fails the same way";

    if (old_tmpdir) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

}  // namespace
