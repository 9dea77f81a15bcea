// The buffer and window match built-ins: option letters, the walk that goes on from the last
// match, the long answer, and what rc says.
#include "engine/macro/builtins/editing/name_match_builtins.h"

#include "common/error_codes.h"
#include "engine/editing/files/buffer_load.h"
#include "engine/editing/record_tables.h"
#include "view_values_fixture.h"

namespace engine {

namespace {

class NameMatchBuiltins : public ViewBuiltins {
  protected:
    void SetUp() override {
        ViewBuiltins::SetUp();
        Load("text\n");
        StoreFileName(&buffer_->file_name, "/src/main.c");
        for (const char* name : {"/src/main.h", "/doc/readme"}) {
            BufferLoadSettings s;
            s.name = name;
            BufferRecord* b = nullptr;
            ASSERT_EQ(CreateAndLoadBuffer(s, &b), 0);
            others_.push_back(b);
        }
        others_[1]->buffer_flags |= kBufferHidden;
        frame_ = AllocWindowRecord();
        SetMdiFrameObject(frame_);
        window_->parent = frame_;
    }
    void TearDown() override {
        SetMdiFrameObject(nullptr);
        FreeWindowRecord(frame_);
        for (BufferRecord* b : others_) DestroyLoadedBuffer(b);
        ViewBuiltins::TearDown();
    }
    // Runs a match built-in with its three arguments; the pushed answer.
    std::string Run(int (*builtin)(ValueMemory*, int32_t), const char* letters, int32_t flag,
                    const char* name) {
        Push(letters);
        EXPECT_EQ(PushInt(&vm, flag), 0);
        Push(name);
        EXPECT_EQ(builtin(&vm, 3), 0);
        return Pop();
    }
    std::vector<BufferRecord*> others_;
    WindowRecord* frame_ = nullptr;
};

TEST_F(NameMatchBuiltins, BufferMatchWalksOnFromTheLastMatch) {
    EXPECT_EQ(Run(BuiltinBufferMatch, "", 1, "/src/"), "/src/main.c");
    EXPECT_EQ(Rc(), 0);
    EXPECT_EQ(Run(BuiltinBufferMatch, "", 0, "/src/"), "/src/main.h");
    EXPECT_EQ(Run(BuiltinBufferMatch, "", 0, "/src/"), "");
    EXPECT_EQ(Rc(), kErrStringNotFound);
    // Whole names only with E or X; hidden buffers only with H.
    EXPECT_EQ(Run(BuiltinBufferMatch, "e", 1, "/src/main"), "");
    EXPECT_EQ(Run(BuiltinBufferMatch, "X", 1, "/src/main.h"), "/src/main.h");
    EXPECT_EQ(Run(BuiltinBufferMatch, "", 1, "/doc"), "");
    EXPECT_EQ(Run(BuiltinBufferMatch, "h", 1, "/doc"), "/doc/readme");
    // The long answer: id, modified word, flags byte, name.
    const std::string want = std::to_string(others_[1]->id) + " 0 " +
                             std::to_string(others_[1]->buffer_flags) + " /doc/readme";
    EXPECT_EQ(Run(BuiltinBufferMatch, "HV", 1, "/doc"), want);
    // D: document names only.
    EXPECT_EQ(Run(BuiltinBufferMatch, "D", 1, "/src"), "");
    // A letter outside the alphabet.
    Push("Q");
    ASSERT_EQ(PushInt(&vm, 1), 0);
    Push("x");
    EXPECT_EQ(BuiltinBufferMatch(&vm, 3), kErrInvalidArgument);
}

TEST_F(NameMatchBuiltins, WindowMatchGivesTheWindowShowingTheFile) {
    EXPECT_EQ(Run(BuiltinWindowMatch, "", 1, "/src/main"), std::to_string(window_->id));
    EXPECT_EQ(Run(BuiltinWindowMatch, "", 0, "/src/main"), "0");   // no other window shows it
    EXPECT_EQ(Run(BuiltinWindowMatch, "x", 1, "/src/main"), "0");  // not the whole name
    EXPECT_EQ(Run(BuiltinWindowMatch, "IX", 1, "/src/main.c"), std::to_string(window_->id));
    EXPECT_EQ(Run(BuiltinWindowMatch, "E", 1, "/src/main.c"), "0");  // editor controls only
    window_->window_flags |= kWindowHidden;
    EXPECT_EQ(Run(BuiltinWindowMatch, "", 1, "/src"), "0");
    EXPECT_EQ(Run(BuiltinWindowMatch, "H", 1, "/src"), std::to_string(window_->id));
    window_->window_flags &= ~kWindowHidden;
    window_->parent = nullptr;
    EXPECT_EQ(Run(BuiltinWindowMatch, "", 1, "/src"), "0");
    EXPECT_EQ(Run(BuiltinWindowMatch, "A", 1, "/src"), std::to_string(window_->id));
}

}  // namespace

}  // namespace engine
