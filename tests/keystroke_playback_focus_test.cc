// A recorded keystroke macro of the editor as a user gets it plays into the text only while the
// focus is on an editor view: with the focus elsewhere the keys wait, and they play once the
// text has the focus again.
#include "tests/default_macros_fixture.h"

#include <string>

#include "desktop/frontend/current_window_keys.h"
#include "desktop/frontend/status/status_line.h"
#include "engine/editing/keys/keystroke_recorder.h"
#include "winsys/core/input.h"

using namespace ::desktop;
using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

using namespace default_macros;

using KeystrokePlayback = DefaultMacros;

TEST_F(KeystrokePlayback, KeysPlayOnlyWhileTheFocusIsOnTheText) {
    const winsys::Hwnd text_window = winsys::QueryFocus();
    KeystrokeMacroOp('B', '0');
    Type("xy");
    KeystrokeMacroOp('E', 0);
    ASSERT_EQ(Text(), "xy" + std::string(kSource));

    // The status line is no editor view: the current window stays the editor, yet nothing plays.
    ASSERT_TRUE(winsys::SetFocus(StatusLine().window));
    KeystrokeMacroOp('P', '0');
    PlayRecordedKeys();
    EXPECT_TRUE(KeysLeftToPlay());
    EXPECT_EQ(Text(), "xy" + std::string(kSource));

    ASSERT_TRUE(winsys::SetFocus(text_window));
    Pump();
    PlayRecordedKeys();
    EXPECT_FALSE(KeysLeftToPlay());
    EXPECT_EQ(Text(), "xyxy" + std::string(kSource));
}

}  // namespace
