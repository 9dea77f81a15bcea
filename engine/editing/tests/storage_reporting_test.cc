// What the user sees when text storage fails: through the editor's callbacks every failure
// gives exactly one message, a spill read asks before it gives up, and a spill file that can
// be made nowhere says so (-2049).
#include "engine/editing/messages/storage_reporting.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/storage/block_cache.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/spill_file_testing.h"
#include "engine/storage/testing/text_storage_testing.h"
#include "engine/storage/text_store.h"
#include "platform/os/os_fault.h"
#include "platform/os/testing/os_fault_testing.h"

namespace engine {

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
    ASSERT_EQ(truncate(SpillFileName(GlobalBlockCache().spill()).c_str(), 0), 0);
    ui.retry_answers = {true};  // retry once, then cancel
    BlockNode* node = nullptr;
    EXPECT_EQ(GlobalBlockCache().FetchBlock(first, store, &node), -33);
    EXPECT_EQ(Errors(), (std::vector<std::string>{"retry? -2031", "retry? -2031", "error -33"}));
}

// Neither the configured directory nor the per-user one can take a spill file: "Unable to create
// spill file" names where it was tried, then the cause, once per operation, however many blocks
// need a place; the next operation asks once again.
TEST_F(StorageReporting, NoUsableSpillDirectoryIsToldOncePerOperation) {
    struct Case {
        const char* what;
        bool configure_plain_file;  // else no directory is configured: the per-user one is used
        bool per_user_is_file;      // else it exists but is open to others
        int32_t cause;
    };
    const Case cases[] = {
        {"configured directory is a file", true, false, -5},
        {"per-user directory open to others", false, false, -5},
        {"temporary directory is a file", false, true, -3},
    };
    const char* old_tmpdir = std::getenv("TMPDIR");
    const std::string saved = old_tmpdir ? old_tmpdir : "";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.log.clear();
        macros.log.clear();
        const std::string tmp = dir.File("tmp" + std::to_string(n++));
        std::string per_user = tmp + "/norvex-" + std::to_string(getuid());
        if (c.per_user_is_file) {
            std::fclose(std::fopen(tmp.c_str(), "w"));
            per_user = tmp + "/norvex-" + std::to_string(getuid());
        } else {
            ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
            ASSERT_EQ(mkdir(per_user.c_str(), 0755), 0);
        }
        setenv("TMPDIR", tmp.c_str(), 1);
        const std::string plain = dir.File("plain");
        std::fclose(std::fopen(plain.c_str(), "w"));

        Start(c.configure_plain_file ? plain : "");
        for (const char* text : {"a", "b", "c"}) ASSERT_GE(NewBlock(text), 0);
        EXPECT_EQ(NewBlock("d"), c.cause);
        const std::vector<std::string> once{"error -2049", "error " + std::to_string(c.cause)};
        EXPECT_EQ(Errors(), once);
        EXPECT_EQ(MessageStringSlot[0], c.configure_plain_file ? plain : per_user);
        EXPECT_EQ(NewBlock("e"), c.cause) << "a later try fails the same way";
        EXPECT_EQ(NewBlock("f"), c.cause);
        EXPECT_EQ(Errors(), once) << "and shows nothing more in the same operation";
        EXPECT_EQ(access((per_user + "/$nrv.trial").c_str(), F_OK), -1)
            << "nothing is made in a directory that is not private";

        BeginUserOperation();
        EXPECT_EQ(NewBlock("g"), c.cause);
        EXPECT_EQ(Errors().size(), 4u) << "the next operation asks once again";
        ShutdownTextStorage();
    }
    if (old_tmpdir) {
        setenv("TMPDIR", saved.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
}

}  // namespace

}  // namespace engine
