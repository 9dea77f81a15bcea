// Key reading: playback first, then the front end's input; hooks, recording and mouse moves.
#include "engine/editing/keys/key_reading.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/editing/keys/keystroke_recorder.h"
#include "engine/editing/testing/null_input_source.h"

namespace engine {

namespace {

// Input from a list; records what the engine made current and what the key hook saw.
class ScriptedInput : public NullInputSource {
  public:
    int32_t ReadInputEvent() override { return Next(); }
    int32_t WaitInputEvent() override {
        ++waits;
        return Next();
    }
    int32_t PendingInputEvent(bool reading) override {
        last_reading = reading;
        return keys.empty() ? 0 : keys.front();
    }
    void SetCurrentEvent(int32_t code) override { current.push_back(code); }
    void CallKeyHook(int32_t code) override { hooked.push_back(code); }
    bool FocusOnEditorView() override { return editor_focus; }

    std::deque<int32_t> keys;
    std::vector<int32_t> current;
    std::vector<int32_t> hooked;
    bool editor_focus = true;
    bool last_reading = false;
    int waits = 0;

  private:
    int32_t Next() {
        if (keys.empty()) return kNoMoreInput;
        const int32_t k = keys.front();
        keys.pop_front();
        return k;
    }
};

class KeyReading : public ::testing::Test {
  protected:
    void SetUp() override {
        Keystrokes() = {};
        before_ = InstallInputSource(&input);
    }
    void TearDown() override {
        InstallInputSource(before_);
        Keystrokes() = {};
    }
    // Records the keys into slot 0 and stops.
    void Record(std::initializer_list<int32_t> keys) {
        KeystrokeMacroOp('B', '0');
        for (int32_t k : keys) RecordKeystroke(k);
        KeystrokeMacroOp('E', 0);
    }

    ScriptedInput input;

  private:
    InputSource* before_ = nullptr;
};

TEST_F(KeyReading, PlaybackComesFirstThenTheQueue) {
    Record({'a', 'b'});
    input.keys = {'z'};
    KeystrokeMacroOp('P', '0');
    EXPECT_EQ(PeekKeyEvent(), 'a');  // a peek does not advance the playback
    EXPECT_EQ(ReadNextKey(), 'a');
    EXPECT_EQ(ReadNextKey(), 'b');
    EXPECT_EQ((std::vector<int32_t>{'a', 'a', 'b'}), input.current);
    EXPECT_TRUE(input.hooked.empty());  // played keys never reach the key hook
    EXPECT_EQ(ReadNextKey(), 'z');      // the end of the playback stops it
    EXPECT_FALSE(Keystrokes().playing);
    EXPECT_EQ((std::vector<int32_t>{'z'}), input.hooked);
    EXPECT_EQ(ReadNextKey(), kNoMoreInput);
}

TEST_F(KeyReading, RecordedKeysPlayOnlyToAnEditorView) {
    Record({'a'});
    input.keys = {'q'};
    input.editor_focus = false;
    KeystrokeMacroOp('P', '0');
    EXPECT_EQ(ReadNextKey(), 'q');
    EXPECT_TRUE(Keystrokes().playing);
}

TEST_F(KeyReading, KeysReadWithinACommandAreRecordedAsItsKeys) {
    KeystrokeMacroOp('B', '0');
    RecordKeystroke(65700);  // the prefix key that started the command
    input.keys = {'x', 'y'};
    EXPECT_EQ(ReadNextKey(), 'x');
    EXPECT_EQ(ReadKeyEvent(8, false), 'y');
    EXPECT_EQ(Keystrokes().current.count, 3);
    EXPECT_EQ(Keystrokes().current.keys_of_command, 3);
    KeystrokeMacroOp('D', 0);  // drops the whole command's keys
    EXPECT_EQ(Keystrokes().current.count, 0);
    input.keys = {'w'};
    EXPECT_EQ(ReadKeyEvent(0, false), 'w');  // flags 0 start the count again
    EXPECT_EQ(Keystrokes().current.keys_of_command, 1);
}

TEST_F(KeyReading, MouseMovesAreSkippedUnlessAskedFor) {
    input.keys = {kMouseMoveEventCode, 'm', kMouseMoveEventCode};
    EXPECT_EQ(ReadKeyEvent(1, false), 'm');  // through the waiting reader
    EXPECT_EQ(input.waits, 2);
    EXPECT_EQ(WaitForKeyEvent(true, false), 0);
    EXPECT_TRUE(input.last_reading);
    EXPECT_EQ(WaitForKeyEvent(true, true), kMouseMoveEventCode);
    EXPECT_EQ(ReadKeyEvent(2, true), kMouseMoveEventCode);
    EXPECT_EQ((std::vector<int32_t>{kMouseMoveEventCode, 'm', kMouseMoveEventCode}), input.hooked);
}

TEST_F(KeyReading, WithoutAFrontEndNoInputComes) {
    InputSource* mine = InstallInputSource(nullptr);
    EXPECT_EQ(ReadNextKey(), kNoMoreInput);
    EXPECT_EQ(PeekKeyEvent(), 0);
    InstallInputSource(mine);
}

}  // namespace

}  // namespace engine
