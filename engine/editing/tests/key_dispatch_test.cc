// Key dispatch: typing through dispatch, undo grouping, repeats, the read-only refusal, and what
// the keyboard-macro recording gets.
#include "engine/editing/keys/key_dispatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/editing/keys/command_step.h"
#include "engine/editing/keys/keyboard_macro_recorder.h"
#include "engine/editing/keys/keyin.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/messages/message_line.h"
#include "engine/editing/messages/undo_loss_notice.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/cursor_shape.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/storage/tests/new_blocks_run_out.h"
#include "engine/storage/undo_state.h"
#include "engine/storage/undo_step.h"

namespace engine {

namespace {

class KeyDispatchTest : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        InsertState() = true;
        KeyDispatch() = KeyDispatchState{};
        RecordSource() = RecordSourceFlag{};
        ClearMessageLine();
    }
    void TearDown() override {
        EndMacroRecording();
        const bool attached = recording_ != nullptr && recording_->text == &recording_store_;
        if (recording_ != nullptr) {
            FreeBufferRecordText(recording_);  // the undo log, the text and the store
            FreeBufferRecord(recording_);
        }
        if (!attached) {
            FreeBufferText(TextCache(), recording_store_);
            delete &recording_store_;
        }
        TextViewTest::TearDown();
    }

    std::string TextOf(int32_t n) {
        const uint8_t* text = nullptr;
        const int64_t length = GetLineText(TextCache(), &text, false, Line(n), store_);
        EXPECT_GE(length, 0);
        return std::string(reinterpret_cast<const char*>(text), size_t(length));
    }
    void Press(int32_t code, int32_t command = 0, int32_t repeat = 1) {
        KeyEvent key;
        key.code = code;
        key.repeat = repeat;
        ExecuteKeyCommand(window_, key, command, true);
    }
    void TypeKeys(const std::string& text) {
        for (char c : text) Press(uint8_t(c));
    }
    void EnableUndo() {
        BufferEdit edit(buffer_);
        BufferUndoReplay replay(buffer_, edit);
        WindowUndoView view(window_);
        SetUndoSteps(replay, view, 100);
    }

    // Recording into a buffer of its own, empty at first.
    void StartRecording() {
        recording_ = CreateBufferRecord();
        ASSERT_NE(recording_, nullptr);
        const std::string path = dir_.File("recording");
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        close(fd);
        recording_store_.source_handle = open(path.c_str(), O_RDONLY);
        LinePosition line;
        ASSERT_EQ(LoadBufferFile(TextCache(), &line, recording_store_, {}), 0);
        AttachBufferText(recording_, &recording_store_);
        StartMacroRecording(recording_);
    }
    std::vector<std::string> Recorded() {
        std::vector<std::string> lines;
        LinePosition p;
        InitPositionAtBufferStart(&p, recording_store_);
        while (NextLine(TextCache(), &p, recording_store_) == 0) {
            const uint8_t* text = nullptr;
            const int64_t n = GetLineText(TextCache(), &text, false, p, recording_store_);
            lines.emplace_back(reinterpret_cast<const char*>(text), size_t(n));
        }
        return lines;
    }

    BufferRecord* recording_ = nullptr;
    // The recording buffer's own once StartRecording attaches it (freed with the buffer's text).
    TextStore& recording_store_ = *new TextStore;
};

TEST_F(KeyDispatchTest, LettersBlankLettersAreThreeUndoSteps) {
    Load("\n");
    EnableUndo();
    FinishCommandStep(window_);
    TypeKeys("abc def");
    EXPECT_EQ(TextOf(1), "abc def");
    const char* after[] = {"abc ", "abc", ""};
    for (const char* text : after) {
        ASSERT_GE(UndoCommand('U'), 0);
        EXPECT_EQ(TextOf(1), text);
    }
    EXPECT_EQ(UndoCommand('U'), kErrNothingToUndo);
    EXPECT_GE(UndoCommand('R'), 0);
    EXPECT_EQ(TextOf(1), "abc");
}

// Letters of both cases, digits and characters beyond 255 all count as word characters: a run
// of them is one undo step; a character just outside each ASCII range starts another.
TEST_F(KeyDispatchTest, ARunOfWordCharactersOfEveryKindIsOneUndoStep) {
    struct Case {
        std::vector<int32_t> codes;
        int steps;
    };
    const Case cases[] = {
        {{'a', 'z', 'A', 'Z', '0', '9', 0x100, 0x3B1, 'm'}, 1},
        {{'a', '/'}, 2}, {{'a', ':'}, 2}, {{'a', '@'}, 2},
        {{'a', '['}, 2}, {{'a', '`'}, 2}, {{'a', '{'}, 2},
    };
    for (const Case& c : cases) {
        Load("\n");
        EnableUndo();
        FinishCommandStep(window_);
        for (int32_t code : c.codes) Press(code);
        EXPECT_NE(TextOf(1), "");
        int steps = 0;
        while (UndoCommand('U') >= 0) ++steps;
        EXPECT_EQ(steps, c.steps) << c.codes.back();
        EXPECT_EQ(TextOf(1), "");
    }
}

// Typing while the undo log has no room for its first record: every character stays, the
// loss is told once for the run (the next key clears the message as usual), and undo then has
// nothing to take back. A new step that loses its record again is told again.
TEST_F(KeyDispatchTest, TypingWhoseUndoRecordsFailKeepsTheTextAndTellsTheLossOncePerStep) {
    struct Case {
        const char* typed;
        int notices;
    };
    for (const Case& c : {Case{"abc", 1}, Case{"ab cd", 3}}) {
        Load("x\n");
        EnableUndo();
        ui_.log.clear();
        {
            NewBlocksRunOut faults(TextCache(), 0);
            TypeKeys(c.typed);
        }
        EXPECT_EQ(TextOf(1), std::string(c.typed) + "x");
        int notices = 0;
        for (const std::string& line : ui_.log)
            notices += line == std::string("message '") + kUndoLostNotice + "'";
        EXPECT_EQ(notices, c.notices) << c.typed;
        EXPECT_EQ(UndoCommand('U'), kErrNothingToUndo) << c.typed;
        EXPECT_EQ(TextOf(1), std::string(c.typed) + "x");
    }
}

TEST_F(KeyDispatchTest, NonCharacterKeysCloseTheStepUnlessTheCommandKeepsIt) {
    Load("\n");
    EnableUndo();
    FinishCommandStep(window_);
    macros_.procedures[3] = {"keep", kCommandKeepsUndoStep};
    macros_.procedures[4] = {"close", 0};
    TypeKeys("ab");
    Press(0x10010, 3);  // keeps the step: "ab" stays open
    TypeKeys("cd");     // kind 0 after kind 2: a new step anyway
    Press(0x10011, 4);
    ASSERT_GE(UndoCommand('U'), 0);
    EXPECT_EQ(TextOf(1), "ab");
    ASSERT_GE(UndoCommand('U'), 0);
    EXPECT_EQ(TextOf(1), "");
}

TEST_F(KeyDispatchTest, RepeatsRunTheCommandAndRefreshOnce) {
    Load("x\n");
    macros_.procedures[7] = {"cursor-down", 0};
    Press(0x10020, 7, 5);
    int calls = 0;
    for (const std::string& line : macros_.log) calls += line == "call cursor-down";
    EXPECT_EQ(calls, 5);
    int refreshes = 0;
    for (const std::string& line : ui_.log) refreshes += line == "refresh-screen";
    EXPECT_EQ(refreshes, 1);

    TypeKeys("");
    Press('z', 0, 3);
    EXPECT_EQ(TextOf(1), "zzzx");
}

TEST_F(KeyDispatchTest, ATypedKeyClearsTheMessage) {
    Load("x\n");
    NXMESSAGE("hello");
    Press(kEventMouseMove);  // a mouse move leaves it
    EXPECT_EQ(MessageLine().current.view(), "hello");
    Press('a');
    EXPECT_EQ(MessageLine().current.view(), "");
}

TEST_F(KeyDispatchTest, AReadOnlyBufferRefusesTyping) {
    Load("text\n");
    buffer_->read_only_flags = kBufferReadOnly;
    window_->read_only_mode = kReadOnlyOn;
    Press('a');
    EXPECT_EQ(TextOf(1), "text");
    EXPECT_EQ(MessageLine().current.view(), "Command not allowed in Read only mode");

    // The macro decides when it exists; a command allowed on read-only buffers runs.
    macros_.procedures[11] = {"_on_readonly_error", 0};
    macros_.procedures[12] = {"save", kCommandNeedsEditor | kCommandAllowedReadOnly};
    macros_.procedures[13] = {"delete-line", kCommandNeedsEditor};
    Press('a');
    Press(0x10001, 13);
    Press(0x10002, 12);
    EXPECT_EQ(TextOf(1), "text");
    std::vector<std::string> expected = {"call _on_readonly_error 1", "call _on_readonly_error 1",
                                         "call save"};
    EXPECT_EQ(macros_.log, expected);

    // Text typed through the API is refused the same way.
    EXPECT_EQ(NXKEYIN(0, "api", -1), kErrReadOnlyMode);
    EXPECT_EQ(TextOf(1), "text");
    expected.push_back("call _on_readonly_error 1");
    EXPECT_EQ(macros_.log, expected);

    window_->read_only_mode = kReadOnlyOff;  // the window overrides the buffer
    Press('a');
    EXPECT_EQ(TextOf(1), "atext");
    EXPECT_EQ(NXKEYIN(0, "b", -1), 0);
    EXPECT_EQ(TextOf(1), "abtext");
}

TEST_F(KeyDispatchTest, TypingWhileRecordingWritesOneKeyinStatement) {
    Load("\n");
    StartRecording();
    TypeKeys("abc");
    EXPECT_EQ(TextOf(1), "abc");
    EXPECT_EQ(Recorded(), std::vector<std::string>{"keyin(\"abc\");"});

    // Quotes, backslashes and NUL are escaped inside the string.
    TypeKeys("\"\\");
    Press(0, 0);  // NUL is no character key: nothing typed
    RecordKeyinChar(0);
    EXPECT_EQ(Recorded(), std::vector<std::string>{"keyin(\"abc\\\"\\\\\\000\");"});
}

TEST_F(KeyDispatchTest, FinishingAStepLeavesTheTopOfFileLine) {
    Options().flag_byte &= uint8_t(~kFlagTopOfFile);
    Load("one\n");
    GoLine(0, 3, 2);
    LeaveTopLineFlag() = true;
    FinishCommandStep(window_);
    EXPECT_EQ(ViewLine(), 1);
    EXPECT_EQ(view_->cursor_row, 0);
    EXPECT_FALSE(LeaveTopLineFlag());

    // No line 1: an empty one is made, and the buffer stays unmodified.
    Load("one\n");
    {
        BufferEdit edit(buffer_);
        LinePosition first = Line(1);
        ASSERT_EQ(hdeleteline(edit.edit(), &first), kErrBottomOfFile);
    }
    buffer_->modified = 0;
    GoLine(0);
    LeaveTopLineFlag() = true;
    FinishCommandStep(window_);
    EXPECT_EQ(ViewLine(), 1);
    EXPECT_EQ(buffer_->modified & 1, 0);
}

TEST_F(KeyDispatchTest, WithTheTopOfFileLineShownOnlyAnEmptyBufferLeavesIt) {
    Options().flag_byte |= kFlagTopOfFile;
    Load("one\n");
    GoLine(0, 3, 0);
    LeaveTopLineFlag() = true;
    FinishCommandStep(window_);
    EXPECT_EQ(ViewLine(), 0);
    EXPECT_FALSE(LeaveTopLineFlag());

    // An empty file has no line 1 to type on: one is made, empty and without a line end (the
    // buffer still holds no byte), the buffer stays unmodified and typing reaches it.
    Load("one\n");
    {
        BufferEdit edit(buffer_);
        LinePosition first = Line(1);
        ASSERT_EQ(hdeleteline(edit.edit(), &first), kErrBottomOfFile);
    }
    ASSERT_EQ(store_.size, 0);
    buffer_->modified = 0;
    GoLine(0);
    LeaveTopLineFlag() = true;
    FinishCommandStep(window_);
    EXPECT_EQ(ViewLine(), 1);
    EXPECT_EQ(view_->cursor_row, 1);
    EXPECT_EQ(buffer_->modified & 1, 0);
    EXPECT_EQ(store_.size, 0);
    TypeKeys("hi");
    EXPECT_EQ(TextOf(1), "hi");
}

TEST_F(KeyDispatchTest, ControlDispatchTypesWithoutRecording) {
    Load("\n");
    StartRecording();
    KeyEvent key;
    key.code = 'k';
    ExecuteControlKeyCommand(window_, key, 0, false);
    EXPECT_EQ(TextOf(1), "k");
    EXPECT_TRUE(Recorded().empty());
}

TEST_F(KeyDispatchTest, KeyinLinesGrowUpTo75Characters) {
    Load("\n");
    StartRecording();
    AppendRecordedLine("keyin(\"" + std::string(64, 'a') + "\");");  // 74 characters
    RecordKeyinChar('b');
    AppendRecordedLine("keyin(\"" + std::string(65, 'a') + "\");");  // 75 characters
    RecordKeyinChar('c');
    AppendRecordedLine("cursor_down();");
    RecordKeyinChar('d');
    const std::vector<std::string> expected = {
        "keyin(\"" + std::string(64, 'a') + "b\");",
        "keyin(\"" + std::string(65, 'a') + "\");",
        "keyin(\"c\");",
        "cursor_down();",
        "keyin(\"d\");",
    };
    EXPECT_EQ(Recorded(), expected);
}

// Reads the double-quoted string literal at the start of `source` with its backslash escapes;
// `*rest` gets what follows the closing quote.
std::string ReadLiteral(const std::string& source, char quote, std::string* rest) {
    EXPECT_EQ(source.front(), quote);
    std::string value;
    size_t i = 1;
    for (; i < source.size() && source[i] != quote; ++i) {
        if (source[i] == '\\') {
            ++i;
            if (source.compare(i, 3, "000") == 0) {
                value += '\0';
                i += 2;
                continue;
            }
        }
        value += source[i];
    }
    *rest = source.substr(std::min(i + 1, source.size()));
    return value;
}

TEST_F(KeyDispatchTest, RecordedCommandsReplayExactlyWhatRan) {
    Load("\n");
    StartRecording();
    RecordSource() = RecordSourceFlag{};
    const std::string evil = "x\"; delete_file('a\\b'); \"";
    macros_.procedures[21] = {"cursor-down", 0};
    macros_.procedures[22] = {evil, kCommandRecordedAsString};
    macros_.procedures[23] = {"odd'name", 0};
    macros_.procedures[24] = {"mark-key", kCommandRecordsKey};
    macros_.event_names[0x10040] = "c_'x";
    Press(0x10030, 21);
    Press(0x10031, 22);
    Press(0x10032, 23);
    Press(0x10040, 24);
    RecordExecutedCommandLine("edit 'it's'");
    const std::vector<std::string> lines = Recorded();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "cursor_down();");
    std::string rest;
    EXPECT_EQ(ReadLiteral(lines[1], '"', &rest), evil);
    EXPECT_EQ(rest, ";");
    EXPECT_EQ(ReadLiteral(lines[2], '"', &rest), "odd'name");  // no call can be written
    EXPECT_EQ(rest, ";");
    EXPECT_EQ(lines[3], "last_event(name2event('c_\\'x'));mark_key();");
    ASSERT_EQ(lines[4].rfind("execute(", 0), 0u);
    EXPECT_EQ(ReadLiteral(lines[4].substr(8), '\'', &rest), "edit 'it's'");
    EXPECT_EQ(rest, ");");
}

int g_update_reason = 0;

TEST_F(KeyDispatchTest, RecordingStateAndExports) {
    Load("\n");
    UndoReplay().note_update_reason = [](int reason) { g_update_reason = reason; };
    EXPECT_EQ(NXMACROQRECORDING(), 0);
    EXPECT_EQ(NXMACROSTARTRECORDING(0), 0);
    EXPECT_EQ(g_update_reason, 8);  // menus learn that recording started
    g_update_reason = 0;
    EXPECT_EQ(NXMACROQRECORDING(), 1);
    EXPECT_TRUE(IsRecordingBuffer(buffer_));
    EXPECT_NE(GlobalRefreshFlags() & 0x20000, 0u);
    EXPECT_EQ(NXMACROENDRECORDING(), 0);
    EXPECT_EQ(g_update_reason, 8);
    UndoReplay().note_update_reason = nullptr;
    EXPECT_EQ(NXMACROQRECORDING(), 0);
    EXPECT_EQ(NXMACROSTARTRECORDING(4711), kErrInvalidObjectHandle);

    EXPECT_EQ(NXMACROSETRECORDSOURCE(1), 1);
    EXPECT_EQ(RecordSource().last_set, 1);
    EXPECT_EQ(NXMACROQRECORDSOURCE(), 1);
    RecordSource().last_set = 0;
    TakeRecordSourceForCommand();
    EXPECT_EQ(NXMACROQRECORDSOURCE(), 0);

    EXPECT_EQ(NXMACROSETRUNNING(3), 3);
    EXPECT_EQ(NXMACROQRUNNING(), 3);
    ClearMacroRunningFlag();
    EXPECT_EQ(NXMACROQRUNNING(), 0);
}

TEST_F(KeyDispatchTest, KeystrokeRecorder) {
    Keystrokes() = KeystrokeRecorder{};
    KeystrokeMacroOp('B', '1');
    EXPECT_EQ(KeystrokeMacroOp('I', 0), 1);
    for (int i = 0; i < kKeystrokeMax + 1; ++i) RecordKeystroke('a' + i % 26);
    RecordKeystroke(65890);  // a mouse click
    EXPECT_EQ(Keystrokes().current.count, kKeystrokeMax);

    KeystrokeMacroOp('B', 0);  // the current slot (1) again
    RecordKeystroke('x');
    RecordKeystroke('y');
    RecordKeystroke('z', true);
    RecordKeystroke('w', true);
    KeystrokeMacroOp('D', 0);  // the last command read y, z and w
    EXPECT_EQ(Keystrokes().current.count, 1);
    RecordKeystroke('q');
    KeystrokeMacroOp('E', 0);
    EXPECT_EQ(KeystrokeMacroOp('I', 0), 0);

    KeystrokeMacroOp('P', '1');
    EXPECT_EQ(KeystrokeMacroOp('r', 0), 1);
    int32_t event = 0, status = 0;
    std::string played;
    while (NextPlaybackEvent(&event, &status)) played += char(event);
    EXPECT_EQ(played, "xq");
    EXPECT_EQ(KeystrokeMacroOp('R', 0), 0);

    KeystrokeMacroOp('P', '0');  // slot 0 was never recorded
    EXPECT_FALSE(NextPlaybackEvent(&event, &status));
    KeystrokeMacroOp('P', '7');  // another digit does nothing
    EXPECT_EQ(KeystrokeMacroOp('R', 0), 0);
}

TEST_F(KeyDispatchTest, CallKeyTypesUnboundKeysAndRunsBoundCommands) {
    Load("x\n");
    macros_.procedures[31] = {"cursor-down", 0};
    macros_.bindings[0x10050] = 31;
    KeyEvent key;
    key.code = 'q';
    EXPECT_EQ(CallKey(key, 'D', true), 0);
    EXPECT_EQ(TextOf(1), "qx");
    key.code = 0x10050;
    EXPECT_EQ(CallKey(key, 'D', false), 0);
    EXPECT_EQ(macros_.log, std::vector<std::string>{"call cursor-down"});
    EXPECT_EQ(NXKEYIN(0, "ab", -1), 0);
    EXPECT_EQ(TextOf(1), "qabx");
    EXPECT_EQ(NXKEYIN(4711, "ab", -1), kErrInvalidObjectHandle);
    // A key-sequence text continues the prefix sequence in the lookup.
    EXPECT_EQ(NXCALLKEY(0, 0x10050, "C-X", 'D', 0), 0);
    EXPECT_EQ(macros_.key_sequences, std::vector<std::string>{"C-X"});
}

// The cursor shape follows the insert state and whether the cursor lies past the text.
TEST_F(KeyDispatchTest, CursorShapeFollowsTheInsertState) {
    Load("a\tb\n");
    CursorShapes() = CursorShapeTable{};
    CursorShapes().vertical = false;  // the block shapes
    GoLine(1, 0, 0);
    InsertState() = true;
    EXPECT_EQ(RefreshCursorShape(), 0);
    InsertState() = false;
    EXPECT_EQ(RefreshCursorShape(), 2);
    GoLine(1, 0, 3);  // inside the tab
    EXPECT_EQ(RefreshCursorShape(), 6);
    InsertState() = true;
    GoLine(1, 0, 9);  // past the end
    EXPECT_EQ(RefreshCursorShape(), 4);
    EXPECT_EQ(ui_.log.back(), "block-cursor 450 1000 2 blink");
    CursorShapes() = CursorShapeTable{};
}

}  // namespace

}  // namespace engine
