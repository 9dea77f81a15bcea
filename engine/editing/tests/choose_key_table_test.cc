// The editor window's first choice of command: the buffer's key command, or the selection
// command for a printable key typed over a shown selection of this buffer.
#include "engine/editing/keys/choose_key_table.h"

#include "engine/editing/buffer_record.h"
#include "engine/editing/selections/selections.h"
#include "engine/editing/testing/selections_testing.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "text_view_fixture.h"

namespace engine {

namespace {

// Procedure numbers the fixture registers with the scripted macro services; the tests compare them
// with the number ChooseKeyTable writes through its last argument. Stage, key and buffer state
// vary between calls, and each refusal differs from an accepted call in a single respect where
// possible.
constexpr int32_t kKeyCommand = 40;
constexpr int32_t kSelectionCommand = 41;

class ChooseKeyTableTest : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ASSERT_EQ(InitSelections(), 0);
        LoadLines(5);
        macros_.procedures[kKeyCommand] = {"key-command", 0};
        macros_.procedures[kSelectionCommand] = {"replace-selection", 0};
        macros_.bindings[kEventOnSelectCode] = kSelectionCommand;
        // The dispatch state is global, so a routed flag left by an earlier test is cleared here.
        KeyDispatch() = KeyDispatchState{};
    }
    void TearDown() override {
        SetUndoSelection(-1);
        EndSelections();
        TextViewTest::TearDown();
    }
    // With character left at 0 the code alone describes the key: Key('a') has code 97 and
    // character 0.
    static KeyEvent Key(int32_t code, int32_t character = 0) {
        KeyEvent k;
        k.code = code;
        k.character = character;
        return k;
    }

    ScriptedMacroServices macros_;
    // Declared after macros_ because it holds its address: members are destroyed in reverse order,
    // so the services outlive the scope.
    ScopedMacroServices scope_{&macros_};
};

TEST_F(ChooseKeyTableTest, TheBuffersKeyCommandTakesEveryKeyAtTheFirstStage) {
    buffer_->key_command = kKeyCommand;
    int32_t command = 0;
    EXPECT_TRUE(ChooseKeyTable(window_, Key(0x10050), 1, &command));
    EXPECT_EQ(command, kKeyCommand);
    EXPECT_TRUE(KeyDispatch().routed);
    // The same key and command as at stage 1, so only the stage explains the refusal; routed, true
    // until now, must also go back to false.
    EXPECT_FALSE(ChooseKeyTable(window_, Key(0x10050), 2, &command));  // later stages: no
    EXPECT_FALSE(KeyDispatch().routed);
    // SetUp registers only procedures 40 and 41.
    buffer_->key_command = 99;  // names nothing callable
    EXPECT_FALSE(ChooseKeyTable(window_, Key('a'), 1, &command));
    // On-events are never chosen for.
    buffer_->key_command = kKeyCommand;
    EXPECT_FALSE(ChooseKeyTable(window_, Key(kEventOnSelectCode), 1, &command));
}

TEST_F(ChooseKeyTableTest, APrintableKeyOverAShownSelectionRunsTheSelectionCommand) {
    int32_t command = 0;
    EXPECT_FALSE(ChooseKeyTable(window_, Key('a'), 1, &command));  // nothing selected
    GoLine(2, 0, 1);
    ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
    GoLine(2, 0, 3);
    ASSERT_EQ(NXSELECTCHAR(0, 0), 0);
    EXPECT_TRUE(ChooseKeyTable(window_, Key('a'), 1, &command));
    EXPECT_EQ(command, kSelectionCommand);
    // The code lies outside the character range, so it is the '+' passed as character that makes
    // this key printable; stage 2 still accepts it, unlike a buffer's key command.
    EXPECT_TRUE(ChooseKeyTable(window_, Key(0x10000 + 150, '+'), 2, &command));  // PAD-PLUS
    EXPECT_FALSE(ChooseKeyTable(window_, Key(0x10000 + 145), 1, &command));  // Enter: no char
    EXPECT_FALSE(ChooseKeyTable(window_, Key(8), 1, &command));  // a control character
    EXPECT_FALSE(ChooseKeyTable(window_, Key('a'), 3, &command));
}

}  // namespace

}  // namespace engine
