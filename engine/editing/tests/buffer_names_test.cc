/*
 * Tests finding buffers by name through FindBufferByName, MatchBufferName and the exported
 * NXBUFMATCH. The fixture starts text storage in a temporary folder, gives one file three
 * directory names, and shows a first buffer in a hand-built window; further buffers come from
 * Make, which records them for teardown. Searches pass an index in and out: -1 starts a new walk,
 * and a match leaves the found buffer's id there, so the next call with the same index continues
 * after it. Tests therefore set it back to -1 before each unrelated lookup.
 */
#include "engine/editing/files/buffer_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/lstr.h"
#include "common/tests/temp_dir.h"
#include "engine/editing/files/buffer_load.h"
#include "engine/editing/files/buffer_match_info.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/default_options_testing.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"
#include "engine/editing/windows/buffer_attach.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/testing/text_storage_testing.h"

namespace engine {

namespace {

// Buffers of empty text under the given names, the first shown in the current window so the
// others follow it in the ring of all buffers.
class BufferNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(InitTextStorage(512, dir_.path().c_str(), 0), 0);
        ResetDefaultOptions();
        real_ = dir_.File("real.c");
        FILE* f = fopen(real_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        fclose(f);
        // The symbolic link and the hard link lead to the same file as real.c, so a comparison of
        // path strings alone could not connect the three names.
        ASSERT_EQ(symlink(real_.c_str(), dir_.File("link.c").c_str()), 0);
        ASSERT_EQ(link(real_.c_str(), dir_.File("hard.c").c_str()), 0);

        first_ = Make(dir_.File("first.txt"));
        window_ = AllocWindowRecord();
        window_->object_type = kTypeForm;
        view_ = AllocPositionRecord();
        // LinkPosition is given no buffer, so the view must point at one before it is linked.
        view_->buffer = first_;
        LinkPosition(view_);
        LinkViewIntoWindow(window_, view_);
        SetCurrentWindow(window_);
    }
    void TearDown() override {
        for (BufferRecord* b : made_) {
            // The window's view still points at first_, so that buffer is destroyed further down,
            // after the view has been removed.
            if (b != first_) DestroyLoadedBuffer(b);
        }
        SetCurrentWindow(nullptr);
        RemoveWindowCurrentView(window_);
        FreeWindowRecord(window_);
        DestroyLoadedBuffer(first_);
        ShutdownTextStorage();
    }
    BufferRecord* Make(const std::string& name) {
        BufferLoadSettings s;
        s.name = name;
        BufferRecord* b = nullptr;
        EXPECT_EQ(CreateAndLoadBuffer(s, &b), 0);
        made_.push_back(b);
        return b;
    }

    ScriptedUserInterface ui_;
    ScriptedMacroServices macros_;
    // The scopes hold pointers to ui_ and macros_, so they are declared after them: members are
    // destroyed in reverse order, and the scopes must end first.
    ScopedUserInterface ui_scope_{&ui_};
    ScopedMacroServices macro_scope_{&macros_};
    TempDir dir_;
    std::string real_;
    std::vector<BufferRecord*> made_;
    BufferRecord* first_ = nullptr;
    WindowRecord* window_ = nullptr;
    PositionRecord* view_ = nullptr;
};

TEST_F(BufferNamesTest, AnotherSpellingOfTheFileFindsItsBuffer) {
    BufferRecord* real = Make(real_);
    BufferRecord* missing = Make(dir_.File("missing.txt"));
    for (const char* other : {"real.c", "link.c", "hard.c"}) {
        PositionRecord* home = FindBufferByName(dir_.File(other), 0);
        ASSERT_NE(home, nullptr) << other;
        EXPECT_EQ(home->buffer, real) << other;
    }
    EXPECT_EQ(FindBufferByName(dir_.File("REAL.c"), 0), nullptr);  // names are case-sensitive
    PositionRecord* home = FindBufferByName(dir_.File("missing.txt"), 0);
    ASSERT_NE(home, nullptr);  // a new file's buffer is found by its name
    EXPECT_EQ(home->buffer, missing);
    EXPECT_EQ(FindBufferByName(dir_.File("other.txt"), 0), nullptr);
}

TEST_F(BufferNamesTest, HiddenBuffersOnlyWhenAsked) {
    BufferRecord* hidden = Make(dir_.File("hidden.txt"));
    hidden->buffer_flags |= kBufferHidden;
    int32_t index = -1;
    EXPECT_EQ(MatchBufferName(dir_.File("hidden.txt"), &index, kMatchWhole), nullptr);
    index = -1;
    // The flags combine: the name must match in full, and hidden buffers take part.
    EXPECT_EQ(MatchBufferName(dir_.File("hidden.txt"), &index, kMatchWhole | kMatchHidden),
              hidden);
    ASSERT_NE(FindBufferByName(dir_.File("hidden.txt"), 0), nullptr);  // always included
}

TEST_F(BufferNamesTest, PrefixMatchesContinueAfterTheIndex) {
    BufferRecord* a = Make(dir_.File("pa.txt"));
    BufferRecord* b = Make(dir_.File("pb.txt"));
    Make(dir_.File("q.txt"));
    // The prefix is a full path ending in "p", so it fits pa.txt and pb.txt but neither q.txt nor
    // first.txt.
    const std::string prefix = dir_.File("p");
    int32_t index = -1;
    BufferRecord* found1 = MatchBufferName(prefix, &index, 0);
    BufferRecord* found2 = MatchBufferName(prefix, &index, 0);
    EXPECT_EQ(MatchBufferName(prefix, &index, 0), nullptr);  // the walk ends where it began
    ASSERT_NE(found1, nullptr);
    ASSERT_NE(found2, nullptr);
    EXPECT_NE(found1, found2);
    // Either order of the two matches is accepted; what counts is that both are found once.
    EXPECT_TRUE((found1 == a || found1 == b) && (found2 == a || found2 == b));
    index = -1;
    EXPECT_EQ(MatchBufferName(prefix, &index, kMatchWhole), nullptr);
}

TEST_F(BufferNamesTest, DocumentNamesIgnoreCase) {
    BufferRecord* doc = Make(dir_.File("d.txt"));
    LstrBuf<16> name;
    name.assign("Read Me");
    doc->document_name = name.get();
    int32_t index = -1;
    EXPECT_EQ(MatchBufferName("read me", &index, kMatchWhole), doc);
    EXPECT_TRUE(LastMatchWasDocumentName());
    index = -1;
    // "READ" is a prefix of "Read Me" when case is ignored, so the flag alone keeps this from
    // matching.
    EXPECT_EQ(MatchBufferName("READ", &index, kMatchNoDocument), nullptr);
    index = -1;
    EXPECT_EQ(MatchBufferName(dir_.File("d.txt"), &index, kMatchWhole), doc);
    EXPECT_FALSE(LastMatchWasDocumentName());
    // The pointer leads into the local LstrBuf, which ends with this function, so it is cleared
    // before TearDown destroys the buffer.
    doc->document_name = nullptr;
}

TEST_F(BufferNamesTest, ExportFillsTheRecordAndRefusesLongNames) {
    BufferRecord* b = Make(dir_.File("export.txt"));
    b->modified = 1;
    uint8_t record[kBufferMatchInfoSize];
    int index = -1;
    const std::string name = dir_.File("export.txt");
    ASSERT_EQ(NXBUFMATCH(name.c_str(), &index, kMatchWhole, record, 0), 0);
    int32_t id, modified;
    // The record is a plain byte array without int32_t alignment, so its fields are copied out:
    // the id from bytes 0 to 3, the modified state from bytes 4 to 7.
    memcpy(&id, record, 4);
    memcpy(&modified, record + 4, 4);
    EXPECT_EQ(id, b->id);
    EXPECT_EQ(index, b->id);
    EXPECT_EQ(modified, 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 16)), name);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record + 1040)), "Fundamental");
    // The index still holds b's id from the first call, so the search goes on after the one match
    // and finds nothing more.
    EXPECT_EQ(NXBUFMATCH(name.c_str(), &index, kMatchWhole, record, 0), kErrStringNotFound);
    index = -1;
    EXPECT_EQ(NXBUFMATCH(name.c_str(), &index, kMatchWhole, nullptr, 1), kErrInvalidArgument);

    // A component of 600 characters exceeds the 255-byte limit of common Linux file systems. The
    // buffer can still carry the name, so the refusal below concerns filling the record, not
    // finding the buffer.
    const std::string long_name = dir_.File(std::string(600, 'x'));
    Make(long_name);
    index = -1;
    EXPECT_EQ(NXBUFMATCH(long_name.c_str(), &index, kMatchWhole, record, 0),
              kErrInvalidArgumentValue);
}

}  // namespace

}  // namespace engine
