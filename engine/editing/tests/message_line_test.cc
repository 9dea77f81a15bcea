/*
 * Checks the message line, the error box, spill file recovery and the cursor shape without a real
 * screen or macro engine. The fixture installs a scripted user interface and scripted macro
 * services, and the tests compare the calls these log, in order, and the state left in the shared
 * message line. That state outlives a test, so SetUp empties it first, and the tests that register
 * windows or change the cursor shapes put those back before they end.
 */
#include "engine/editing/messages/message_line.h"

#include <gtest/gtest.h>

#include "common/messages.h"
#include "engine/editing/messages/error_report.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/settings/cursor_shape.h"
#include "engine/editing/settings/default_options.h"
#include "engine/editing/testing/scripted_macro_services.h"
#include "engine/editing/testing/scripted_user_interface.h"

namespace engine {

namespace {

using Log = std::vector<std::string>;

class MessageLineTest : public ::testing::Test {
  protected:
    ScriptedUserInterface ui;
    ScriptedMacroServices macros;
    // The scopes hold pointers to ui and macros, so they are declared after them: members are
    // destroyed in reverse order, and the scopes must go first.
    ScopedUserInterface ui_scope{&ui};
    ScopedMacroServices macro_scope{&macros};

    void SetUp() override {
        ClearMessageLine();
        MessageLine().delay = 0;
        // Cleared last, so that nothing logged while the line was reset shows up in a test's exact
        // log comparison.
        ui.log.clear();
    }

    static LstrWork Text(std::string_view s) {
        LstrWork t;
        t.assign(s);
        return t;
    }
    // What the refresh cycle would draw now.
    static std::string Redraw() {
        int32_t status = 0;
        const lstr* text = nullptr;
        // A nonzero status takes the place of the text, so a test sees which of the two a redraw
        // would show.
        if (!TakeMessageLineRedraw(&status, &text)) return "(nothing)";
        return status ? "status " + std::to_string(status) : std::string(text->view());
    }
};

TEST_F(MessageLineTest, StickyMessageSurvivesTheNextKeyAndAPlainOneDoesNot) {
    NXSTICKYMESSAGE("saved");
    // An empty text stands for the next key with nothing of its own to show: it leaves a sticky
    // line alone and wipes a plain one.
    ShowPendingMessage(Text(""));
    EXPECT_EQ(MessageLine().current.view(), "saved");
    EXPECT_EQ(ui.message_field, "saved");

    NXMESSAGE("plain");
    EXPECT_EQ(MessageLine().sticky, 0) << "a new message is not sticky";
    ShowPendingMessage(Text(""));
    EXPECT_EQ(MessageLine().current.len, 0);
    EXPECT_EQ(ui.message_field, "");
}

TEST_F(MessageLineTest, QueuedMessageIsDroppedWhenAKeyArrivesDuringTheDelay) {
    MessageLine().delay = 50;
    // One entry per delay: a key arrives during the first and none during the second, so the same
    // text is dropped once and then shown.
    ui.key_during_delay = {true, false};
    ShowPendingMessage(Text("C-x-"));
    EXPECT_EQ(ui.log, (Log{"delay 50 watch"}));
    EXPECT_EQ(MessageLine().current.len, 0);

    ShowPendingMessage(Text("C-x-"));
    EXPECT_EQ(MessageLine().current.view(), "C-x-");
}

TEST_F(MessageLineTest, RefreshDrawsThePendingErrorFirstAndMarksPlainMessagesClearable) {
    NXMESSAGE("hello");
    RecordPendingError(-2013);
    EXPECT_EQ(Redraw(), "status -2013");
    // The first redraw consumed the dirty mark, so "hello" is not drawn after the error until
    // something sets the line again.
    EXPECT_EQ(Redraw(), "(nothing)") << "drawing clears MessageDirty";
    EXPECT_EQ(MessageLine().clearable, 1);

    NXSTICKYMESSAGE("kept");
    EXPECT_EQ(MessageLine().pending_status, 0) << "setting the line forgets the pending error";
    // Set back by hand, since the redraw above left it at 1; otherwise the last check could not
    // tell whether drawing "kept" had set it.
    MessageLine().clearable = 0;
    EXPECT_EQ(Redraw(), "kept");
    EXPECT_EQ(MessageLine().clearable, 0) << "a sticky message is not clearable";
}

TEST_F(MessageLineTest, MessagesAreCutAt1024Bytes) {
    const std::string longer(1500, 'x');
    NXMESSAGE(longer.c_str());
    EXPECT_EQ(MessageLine().current.len, 1024);
    // A null text is accepted and empties the line.
    NXMESSAGE(nullptr);
    EXPECT_EQ(MessageLine().current.len, 0);
}

TEST_F(MessageLineTest, QueryMessageTextGivesTheCodesTextOrTheLineWithRcSticky) {
    LstrWork out;
    const int32_t code = -2011;
    QueryMessageText(&code, &out);
    EXPECT_EQ(out.view(), "Lines truncated");
    ui.message_line_host_text = "on the line";
    NXSTICKYMESSAGE("on the line");
    // With a null code the text comes from the line, and rc reports its sticky flag, here 1.
    QueryMessageText(nullptr, &out);
    EXPECT_EQ(out.view(), "on the line");
    EXPECT_EQ(macros.rc, 1);
}

TEST_F(MessageLineTest, CurrentWindowIdFallsBackToTheFirstMdiChildWithoutABuffer) {
    WindowRecord* frame = AllocWindowRecord();
    WindowRecord* child = AllocWindowRecord();
    WindowRecord* bare = AllocWindowRecord();
    frame->first_child = child;
    SetMdiFrameObject(frame);
    // The current window has no view yet and so no buffer; the id then comes from the frame's
    // first child. Linking a view with a buffer below makes the window answer for itself.
    SetCurrentWindow(bare);
    EXPECT_EQ(CurrentWindowIdForMacros(), child->id);

    BufferRecord* b = CreateBufferRecord();
    PositionRecord* v = AllocPositionRecord();
    v->buffer = b;
    LinkPosition(v);
    LinkViewIntoWindow(bare, v);
    EXPECT_EQ(CurrentWindowIdForMacros(), bare->id);

    RemoveWindowCurrentView(bare);
    // The current window and the frame are unregistered before their records are freed, or later
    // tests would find pointers to freed memory.
    SetCurrentWindow(nullptr);
    SetMdiFrameObject(nullptr);
    FreeBufferRecord(b);
    for (WindowRecord* w : {bare, child, frame}) FreeWindowRecord(w);
}

TEST_F(MessageLineTest, ErrorBoxIsNeverReentered) {
    int32_t inner = 0;
    ui.while_error_box = [&](int32_t status) {
        // Only the outer code triggers the nested call, so the hook cannot recurse without end if
        // a second box did open.
        if (status == -2031) inner = ShowErrorAndStopMacro(-2029);
    };
    const int32_t rc = ShowErrorAndStopMacro(-2031);
    EXPECT_EQ(inner, -2029) << "the code comes back at once while a box is up";
    EXPECT_EQ(ui.log, (Log{"error -2031", "break-poll 1"}));
    EXPECT_EQ(rc, -2031);
    EXPECT_EQ(macros.log, (Log{"run-time-error -2031", "stop-playback -2031"}));
}

TEST_F(MessageLineTest, ErrorBoxOutcomes) {
    EXPECT_EQ(ShowErrorAndStopMacro(-2011), -2011) << "lines truncated does not stop the macro";
    EXPECT_TRUE(macros.log.empty());

    // A break key status replaces the error code, and neither the run-time error nor the stop of
    // playback is reached.
    macros.break_key_status = -3020;
    EXPECT_EQ(ShowErrorAndStopMacro(-2029), -3020);
    EXPECT_TRUE(macros.log.empty());

    macros.break_key_status = 0;
    // The result of the run-time error handler replaces the code from there on: playback stops
    // with -3015 and the caller gets -3015, not -2029.
    macros.run_time_error_result = -3015;
    EXPECT_EQ(ShowErrorAndStopMacro(-2029), -3015);
    EXPECT_EQ(macros.log, (Log{"run-time-error -2029", "stop-playback -3015"}));
}

// The trial is passed as a plain function pointer, which can carry no state, so its result and
// call count are static and a test must set them before relying on them.
struct SpillTrial {
    static int32_t result;
    static int32_t calls;
    static int32_t Try(const lstr*) {
        ++calls;
        return result;
    }
};
int32_t SpillTrial::result = 0;
int32_t SpillTrial::calls = 0;

TEST_F(MessageLineTest, SpillFileErrorSwitchesToTheFallbackOnceAndNeverLoops) {
    LstrBuf<256> dir;
    dir.assign("/mnt/full");
    LstrBuf<256> fallback;
    fallback.assign("/tmp/norvex-1000");
    const SpillFallback fb{fallback, &SpillTrial::Try};

    SpillTrial::result = 0;
    // The trial succeeds, so the error is swallowed: 0 comes back, dir now holds the fallback and
    // no box is shown.
    EXPECT_EQ(RecoverSpillFileError(-21, &dir, fb), 0);
    EXPECT_EQ(dir.view(), "/tmp/norvex-1000");
    EXPECT_TRUE(ui.log.empty());

    // Failing again in the fallback directory: no second switch; the directory is named, then
    // the cause, and the macro stops.
    EXPECT_EQ(RecoverSpillFileError(-5, &dir, fb), -5);
    EXPECT_EQ(ui.log, (Log{"error -2049", "error -5", "break-poll 1"}));
    EXPECT_STREQ(MessageStringSlot[0], "/tmp/norvex-1000");

    // The trial file fails: the directory tried and the trial's cause, the error comes back,
    // the directory is kept.
    ui.log.clear();
    // The first call switched dir to the fallback; without putting it back this call would again
    // be the case of a failure in the fallback itself.
    dir.assign("/mnt/full");
    // Differs from the -19 passed in, so the log shows that the box names the trial's cause while
    // the caller still gets its own error.
    SpillTrial::result = -5;
    EXPECT_EQ(RecoverSpillFileError(-19, &dir, fb), -19);
    EXPECT_EQ(dir.view(), "/mnt/full");
    EXPECT_EQ(ui.log, (Log{"error -2049", "error -5", "break-poll 1"}));
    EXPECT_STREQ(MessageStringSlot[0], "/mnt/full");

    // Other codes are not recovered from.
    ui.log.clear();
    SpillTrial::calls = 0;
    EXPECT_EQ(RecoverSpillFileError(-8, &dir, fb), -8);
    EXPECT_EQ(SpillTrial::calls, 0);
    EXPECT_EQ(ui.log, (Log{"error -2049", "error -8", "break-poll 1"}));

    // No directory configured: the fallback is where it was tried, and is named.
    ui.log.clear();
    dir.assign("");
    EXPECT_EQ(RecoverSpillFileError(-8, &dir, fb), -8);
    EXPECT_STREQ(MessageStringSlot[0], "/tmp/norvex-1000");
}

TEST_F(MessageLineTest, CursorShapeFollowsModeAndPlaceAndNeedsAView) {
    CursorShapes().vertical = false;  // the block shapes
    // The result 0 is also a valid answer with a window, so the empty log is what proves that no
    // cursor was set.
    EXPECT_EQ(SetCursorShape(true, false), 0);
    EXPECT_TRUE(ui.log.empty()) << "no current window, no cursor";

    BufferRecord* b = CreateBufferRecord();
    WindowRecord* w = AllocWindowRecord();
    PositionRecord* v = AllocPositionRecord();
    v->buffer = b;
    LinkPosition(v);
    LinkViewIntoWindow(w, v);
    SetCurrentWindow(w);
    EXPECT_EQ(SetCursorShape(true, false), 0);
    EXPECT_EQ(SetCursorShape(false, false), 2);
    EXPECT_EQ(SetCursorShape(false, true), 6);
    // With vertical set, the same arguments that gave 6 for a block now give a bar cursor and 0.
    CursorShapes().vertical = true;
    EXPECT_EQ(SetCursorShape(false, true), 0);
    CursorShapes().vertical = false;
    EXPECT_EQ(ui.log, (Log{"block-cursor 450 1000 0 blink", "block-cursor 750 1000 1 blink",
                           "block-cursor 750 1000 3 blink", "bar-cursor 8"}));
    RemoveWindowCurrentView(w);
    SetCurrentWindow(nullptr);
    FreeWindowRecord(w);
    FreeBufferRecord(b);
    // The shape table is shared, so it goes back to its defaults for later tests.
    CursorShapes() = CursorShapeTable{};
}

}  // namespace

}  // namespace engine
