// Object window operations over the headless window system: button clicks and values, the
// rectangle of a real and a minimised window, window texts, the property setters that show
// their change (and do not repaint while redraw is off), and dropped files handed to the macros.
#include "desktop/objects/testing/object_window_ops_testing.h"
#include "desktop/objects/windows/object_window_ops.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "common/tests/temp_dir.h"
#include "desktop/frontend/windows/window_geometry.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/properties/object_window_ops_properties.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/testing/object_window_ops_dropped_files_testing.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/windows/object_window_ops_dropped_files.h"
#include "desktop/objects/windows/object_window_state.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "tools/nxtw/tests/machine.h"
#include "winsys/controls/frame.h"
#include "winsys/testing/png_io.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// Runs clicks, values, rectangles, texts and property setters on window records and watches what
// comes out. Object events, repaints and check messages are caught by NoteEvent, NoteRepaint and
// ButtonStandIn, plain functions that write to the global lists here. The fixture empties the
// lists and installs the catchers before a test and puts the former sink and hooks back after it.
// The test of dropped files stands apart, with its own list and macro runner and no windows.
std::vector<std::pair<int32_t, int32_t>> g_events;  // (id, event code)
std::vector<int32_t> g_repaints;                    // ids repainted
std::vector<int32_t> g_checks;                      // check states the button windows got
int32_t g_reclick_id = 0;                           // a radio button clicked again in its event

// With g_reclick_id set, the event clicks its own object again, so HandleButtonClick and this
// function call each other until the click handler stops raising events. The event is noted before
// the new click, so the list counts the levels reached. An id of 0 turns this off.
void NoteEvent(int32_t id, int32_t code, bool) {
    g_events.emplace_back(id, code);
    if (g_reclick_id != 0 && id == g_reclick_id) {
        HandleButtonClick(GetWindowRecord(id), kButtonClicked);
    }
}

void NoteRepaint(WindowRecord* object) {
    g_repaints.push_back(object->id);
}

winsys::MResult ButtonStandIn(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                              winsys::MParam mp2) {
    // The check state arrives in mp1. The message ends here and is only recorded; other messages
    // get the default handling.
    if (msg == BM_SETCHECK) {
        g_checks.push_back(int32_t(mp1));
        return 0;
    }
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

class ObjectWindowOps : public WinsysTest {
  protected:
    Machine m;
    std::vector<int32_t> made_;
    // The sink and hooks found at the start. They are not tied to the fixture, so without putting
    // them back later tests would still call the catchers above.
    ObjectEventSink sink_before_ = nullptr;
    ObjectDrawHooks hooks_before_;

    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        // The lists are globals and outlive a fixture, so the entries of an earlier test have to
        // go.
        g_events.clear();
        g_repaints.clear();
        g_checks.clear();
        g_reclick_id = 0;
        sink_before_ = SetObjectEventSink(&NoteEvent);
        // Only the repaint hook is filled in; the others keep the defaults of a new
        // ObjectDrawHooks.
        ObjectDrawHooks hooks;
        hooks.repaint = &NoteRepaint;
        hooks_before_ = SetObjectDrawHooks(hooks);
        ASSERT_TRUE(winsys::RegisterClass("button_stand_in", ButtonStandIn, 0, 0));
    }
    void TearDown() override {
        // Cleared first, so that the current window cannot name a record freed in the loop below.
        SetCurrentWindow(nullptr);
        for (int32_t id : made_) {
            // made_ holds ids, so a record that no longer exists is skipped here instead of being
            // freed twice.
            if (IsWindowIdValid(id)) FreeWindowRecord(WindowRecordByHandle(id));
        }
        SetObjectEventSink(sink_before_);
        SetObjectDrawHooks(hooks_before_);
        WinsysTest::TearDown();
    }

    WindowRecord* Make(int32_t type, WindowRecord* parent = nullptr) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w->id);
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        return w;
    }
    // An object with a window of the stand-in class inside `parent_window`.
    WindowRecord* MakeShown(int32_t type, WindowRecord* parent, winsys::Hwnd parent_window) {
        WindowRecord* w = Make(type, parent);
        w->frame_handle =
            winsys::CreateWindow(parent_window, "button_stand_in", "", winsys::WS_VISIBLE, 0, 0, 20,
                                 20, 0, winsys::HWND_TOP, uint16_t(w->id), nullptr);
        // A control has a single window, which serves as frame and client alike; a standard frame
        // has two.
        w->client_handle = w->frame_handle;
        return w;
    }
    // Reads the record and not the window, so it also works for objects made without one.
    static int32_t Value(const WindowRecord* w) {
        return int32_t(GetPropertyField(w->property_words, kPropValue));
    }
    // Sets a property through its installed setter, as the dispatcher does.
    int Set(WindowRecord* w, int32_t property, int32_t value) {
        // Setters take the object, its block, the property number and the value from this shared
        // record, so it is emptied and filled anew for each call. The test must have installed the
        // handlers before.
        g_property_access = PropertyAccess{};
        g_property_access.target_object = w;
        g_property_access.target_block = w->property_words;
        g_property_access.property = property;
        g_property_access.integer_value = value;
        return InstalledPropertySetter(property)(m.in);
    }
};

TEST_F(ObjectWindowOps, CheckBoxesCycleByTheirStyle) {
    struct Case {
        int32_t style;
        std::vector<int32_t> values;  // after each of three clicks from 0
    };
    // Style 0 has two states. Styles 1 and 2 have three and run through them in opposite
    // directions: 0, 2, 1, 0 against 0, 1, 2, 0.
    for (const Case& c : {Case{0, {1, 0, 1}}, Case{1, {2, 1, 0}}, Case{2, {1, 2, 0}}}) {
        // The box has no window: a click changes the stored value and raises its event all the
        // same.
        WindowRecord* box = Make(kTypeCheckBox);
        SetPropertyField(box->property_words, kPropStyle, uint32_t(c.style));
        SetPropertyField(box->property_words, kPropValue, 0);
        std::vector<int32_t> seen;
        for (int i = 0; i < 3; ++i) {
            HandleButtonClick(box, kButtonClicked);
            seen.push_back(Value(box));
        }
        EXPECT_EQ(seen, c.values) << "style " << c.style;
        EXPECT_EQ(g_events.back(), std::make_pair(box->id, 65895));
    }
}

TEST_F(ObjectWindowOps, ARadioClickLeavesExactlyOneCheckedAndNestsAtMostTwentyDeep) {
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* a = Make(kTypeRadioButton, form);
    WindowRecord* b = Make(kTypeRadioButton, form);
    WindowRecord* label = Make(kTypeLabel, form);
    WindowRecord* c = Make(kTypeRadioButton, form);
    // The label sits between b and c in the ring, so a click that cleared every sibling would wipe
    // out this 7.
    SetPropertyField(label->property_words, kPropValue, 7);
    HandleButtonClick(a, kButtonClicked);
    HandleButtonClick(c, kButtonClicked);
    // The first click turned a on, so the second had to turn it off again for the sum to be 1.
    EXPECT_EQ(Value(a) + Value(b) + Value(c), 1);
    EXPECT_EQ(Value(c), 1);
    EXPECT_EQ(Value(label), 7);  // not a radio button: left alone
    EXPECT_TRUE(c->modified);

    // Setting a radio button's value on clicks it, so its group follows.
    ShowObjectValue(b, 1, 0);
    EXPECT_EQ(Value(b), 1);
    EXPECT_EQ(Value(c), 0);

    // A click raised inside its own click event stops after twenty levels.
    g_events.clear();
    g_reclick_id = a->id;
    HandleButtonClick(a, kButtonClicked);
    // One event for each level, the click from outside being the first. The click beyond the limit
    // raises none, and that ends the recursion.
    EXPECT_EQ(g_events.size(), size_t(kMostNestedClicks));
}

TEST_F(ObjectWindowOps, ValuesShowInTheButtonWindows) {
    const winsys::Hwnd top =
        winsys::CreateWindow(winsys::kDesktop, "button_stand_in", "", winsys::WS_VISIBLE, 0, 0, 200,
                             200, 0, winsys::HWND_TOP, 0, nullptr);
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* two_state = MakeShown(kTypeCheckBox, form, top);
    WindowRecord* three_state = MakeShown(kTypeCheckBox, form, top);
    // Style 1 makes this box three-state; the other one keeps the style it was made with.
    SetPropertyField(three_state->property_words, kPropStyle, 1);
    ShowObjectValue(two_state, 2, 0);
    ShowObjectValue(three_state, 2, 0);
    ShowObjectValue(two_state, -5, 0);
    // A two-state box shows only on or off, so 2 and -5 both arrive as 1, while the three-state
    // box gets its 2 unchanged.
    EXPECT_EQ(g_checks, (std::vector<int32_t>{1, 2, 1}));

    // Through the property: a check box takes at most 2, and a scroll bar raises ON-CHANGE.
    InstallObjectWindowPropertyHandlers();
    // 9 is out of range and ends up stored as 1, not cut down to 2, and the setter still reports
    // success.
    EXPECT_EQ(Set(three_state, 42, 9), 0);
    EXPECT_EQ(Value(three_state), 1);
    WindowRecord* bar = MakeShown(kTypeVScroll, form, top);
    g_events.clear();
    EXPECT_EQ(Set(bar, 42, 3), 0);
    // The whole list is compared, so the change must raise exactly one event, under the bar's own
    // id.
    EXPECT_EQ(g_events, (std::vector<std::pair<int32_t, int32_t>>{{bar->id, 65940}}));
}

TEST_F(ObjectWindowOps, ASpinInvertsTheHalvesOfTheArrowsThatChanged) {
    const winsys::Hwnd top =
        winsys::CreateWindow(winsys::kDesktop, "button_stand_in", "", winsys::WS_VISIBLE, 0, 0, 200,
                             200, 0, winsys::HWND_TOP, 0, nullptr);
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* spin = MakeShown(kTypeSpin, form, top);  // 20 x 20
    const winsys::Hwnd window = winsys::Hwnd(spin->frame_handle);
    // Captures the window anew on each call, so it sees what was drawn since the last one; the
    // mask keeps the 24 colour bits.
    auto at = [&](int32_t x, int32_t y) {
        return winsys::CaptureWindow(window).Row(y)[x] & 0xFFFFFF;
    };
    // Of the 20 rows, counted from the top, row 2 lies in the upper half and row 17 in the lower.
    const uint32_t upper = at(10, 2), lower = at(10, 17);
    // The last argument is the value shown before. The bits in which it differs from the new value
    // choose the halves to invert: 1 against 0 differs in bit 0 alone.
    ShowObjectValue(spin, 1, 0);  // bit 0: the upper half
    EXPECT_NE(at(10, 2), upper);
    EXPECT_EQ(at(10, 17), lower);
    ShowObjectValue(spin, 1, 1);  // nothing changed: nothing inverted
    EXPECT_NE(at(10, 2), upper);
    // 2 against 1 differs in bits 0 and 1. The upper half is inverted a second time, which brings
    // back its first colour, and the lower half for the first time.
    ShowObjectValue(spin, 2, 1);  // both bits changed
    EXPECT_EQ(at(10, 2), upper);
    EXPECT_NE(at(10, 17), lower);
}

TEST_F(ObjectWindowOps, TheRectangleMovesTheWindowInItsParentsPixels) {
    const winsys::Hwnd top =
        winsys::CreateWindow(winsys::kDesktop, "button_stand_in", "", winsys::WS_VISIBLE, 0, 0, 200,
                             200, 0, winsys::HWND_TOP, 0, nullptr);
    WindowRecord* form = Make(kTypeForm);
    form->client_handle = form->frame_handle = top;
    SetPropertyField(form->property_words, kPropScaleMode, 3);  // children in pixels
    WindowRecord* button = MakeShown(kTypeCommandButton, form, top);
    // Left, top, width and height, whereas the window's rectangle is read as edges: 10 + 30 gives
    // the right edge 40, and 20 + 40 the bottom 60.
    const int32_t rect[4] = {10, 20, 30, 40};
    EXPECT_EQ(SetObjectRect(button, rect, 0), 1);
    TopDownRect r{};
    ASSERT_TRUE(GetWindowRectInParent(winsys::Hwnd(button->frame_handle), &r));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 60);
    // Reading the position gives the same four values in the same order, so a rectangle read can
    // be set again.
    int32_t back[4];
    GetObjectPosition(button, back, 0);
    EXPECT_EQ(std::vector<int32_t>(back, back + 4), std::vector<int32_t>(rect, rect + 4));

    // One property changes one value of the rectangle.
    InstallObjectWindowPropertyHandlers();
    // Property 39 is the width. It goes from 30 to 50 while the left edge stays at 10.
    EXPECT_EQ(Set(button, 39, 50), 0);
    ASSERT_TRUE(GetWindowRectInParent(winsys::Hwnd(button->frame_handle), &r));
    EXPECT_EQ(r.right - r.left, 50);
    EXPECT_EQ(r.left, 10);
}

TEST_F(ObjectWindowOps, AMinimisedFormMovesOnlyWhereItWillBeRestored) {
    winsys::Hwnd client = 0;
    const winsys::Hwnd frame = winsys::CreateStdFrame(
        winsys::kDesktop, winsys::WS_VISIBLE, winsys::FCF_TITLEBAR, "", "form", 0, 0, &client);
    ASSERT_NE(frame, 0u);
    // The normal place has to be set before the window is minimised, as it is what restoring goes
    // back to.
    ASSERT_TRUE(
        winsys::SetWindowPos(frame, 0, 10, 10, 100, 80, winsys::SWP_MOVE | winsys::SWP_SIZE));
    ASSERT_TRUE(winsys::SetWindowPos(frame, 0, 0, 0, 0, 0, winsys::SWP_MINIMIZE));
    WindowRecord* form = Make(kTypeForm);
    form->frame_handle = frame;
    form->object_flags |= kObjectFlagHostOwned;  // placed on the screen in pixels
    TopDownRect icon{};
    // The icon's place is kept from before the calls, to show afterwards that it did not move.
    ASSERT_TRUE(GetWindowRectInParent(frame, &icon));

    const int32_t rect[4] = {30, 40, 120, 90};
    // The answer is 1 here too, so it is no proof of a move; the restore rectangle has to be
    // looked at.
    EXPECT_EQ(SetObjectRect(form, rect, 'X'), 1);  // another mode: nothing happens
    TopDownRect restore{};
    ASSERT_TRUE(GetRestoreRect(frame, &restore));
    EXPECT_NE(restore.left, 30);

    EXPECT_EQ(SetObjectRect(form, rect, 'N'), 1);
    ASSERT_TRUE(GetRestoreRect(frame, &restore));
    EXPECT_EQ(restore.left, 30);
    EXPECT_EQ(restore.top, 40);
    EXPECT_EQ(restore.right - restore.left, 120);
    TopDownRect now{};
    ASSERT_TRUE(GetWindowRectInParent(frame, &now));
    EXPECT_EQ(now.left, icon.left);  // the icon stays where it is
    EXPECT_EQ(now.top, icon.top);
    int32_t normal[4];
    // Mode 'N' reads the place the form will be restored to, so it gives the new rectangle
    // although the form is still an icon.
    GetObjectPosition(form, normal, 'N');
    EXPECT_EQ(std::vector<int32_t>(normal, normal + 4), std::vector<int32_t>(rect, rect + 4));
}

TEST_F(ObjectWindowOps, TextGoesToTheWindowWithMnemonicsForButtons) {
    const winsys::Hwnd top =
        winsys::CreateWindow(winsys::kDesktop, "button_stand_in", "", winsys::WS_VISIBLE, 0, 0, 200,
                             200, 0, winsys::HWND_TOP, 0, nullptr);
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* button = MakeShown(kTypeCommandButton, form, top);
    WindowRecord* label = MakeShown(kTypeLabel, form, top);
    WindowRecord* image = Make(kTypeImage, form);
    // In an object's text & marks the mnemonic and && stands for a plain &. The window marks
    // mnemonics with ~, so the first & becomes ~ and the pair becomes one &.
    SetObjectWindowText(button, "&Save && quit");
    SetObjectWindowText(label, "&plain");
    SetObjectWindowText(image, "drawn by the parent");
    EXPECT_EQ(winsys::GetWindowText(winsys::Hwnd(button->frame_handle)), "~Save & quit");
    // A label takes its text as it is: the & is neither turned into a mnemonic nor dropped.
    EXPECT_EQ(winsys::GetWindowText(winsys::Hwnd(label->frame_handle)), "&plain");
    // The image has no window to hold the text, so it is repainted instead. It is the only entry:
    // the other two texts go to their windows without this hook.
    EXPECT_EQ(g_repaints, std::vector<int32_t>{image->id});
}

TEST_F(ObjectWindowOps, PropertiesShowInTheWindowAndRedrawOffRepaintsNothing) {
    InstallObjectWindowPropertyHandlers();
    const winsys::Hwnd top =
        winsys::CreateWindow(winsys::kDesktop, "button_stand_in", "", winsys::WS_VISIBLE, 0, 0, 200,
                             200, 0, winsys::HWND_TOP, 0, nullptr);
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* button = MakeShown(kTypeCommandButton, form, top);
    const winsys::Hwnd window = winsys::Hwnd(button->frame_handle);
    // Property 2 enables the object and property 11 shows it; outside design mode both act on the
    // window at once.
    EXPECT_EQ(Set(button, 2, 0), 0);
    EXPECT_FALSE(winsys::IsWindowEnabled(window));
    EXPECT_EQ(Set(button, 11, 0), 0);
    EXPECT_FALSE(winsys::IsWindowVisible(window));
    EXPECT_EQ(Set(button, 11, 1), 0);
    EXPECT_TRUE(winsys::IsWindowVisible(window));

    // In design mode a hidden control stays shown, and enabling is only stored.
    button->design_mode = 1;
    EXPECT_EQ(Set(button, 11, 0), 0);
    EXPECT_TRUE(winsys::IsWindowVisible(window));
    // The record holds the 0 although the window is still shown, so the stored value and the
    // window differ on purpose in design mode.
    EXPECT_EQ(GetPropertyField(button->property_words, kPropVisible), 0u);
    EXPECT_EQ(Set(button, 2, 1), 0);
    // The window has been disabled since the first step, so a 1 passed on to it would show here.
    EXPECT_FALSE(winsys::IsWindowEnabled(window));
    button->design_mode = 0;

    // An image repaints in its parent, except while its redraw is off; redraw 1 refreshes it:
    // the area it had and the area of its natural size.
    WindowRecord* image = Make(kTypeImage, form);
    // Property 165 switches redraw. While it is 0, the changes of value and enabling below are
    // stored without a repaint.
    EXPECT_EQ(Set(image, 165, 0), 0);
    EXPECT_EQ(Set(image, 42, 2), 0);
    EXPECT_EQ(Set(image, 2, 0), 0);
    EXPECT_TRUE(g_repaints.empty());
    EXPECT_EQ(Set(image, 165, 1), 0);
    // Two repaints of the same image come from the refresh alone, however many changes were held
    // back before it.
    EXPECT_EQ(g_repaints, (std::vector<int32_t>{image->id, image->id}));
    EXPECT_EQ(Set(image, 42, 3), 0);
    // With redraw on again, one change of value adds one repaint to the two of the refresh.
    EXPECT_EQ(g_repaints.size(), 3u);

    // A form's decoration keeps the low byte and draws the form again.
    EXPECT_EQ(Set(form, kPropDecoration, 0x102), 0);
    // 0x102 is 258; the low byte 2 is kept and the 1 above it is dropped.
    EXPECT_EQ(form->setting_byte_236, 2);
    EXPECT_EQ(g_repaints.back(), form->id);
}

// The mouse pointer takes the system pointers 0-11 and the program's own 243-255; any other
// value is refused and the pointer stays.
TEST_F(ObjectWindowOps, ThePointerTakesOnlyTheShapesThereAre) {
    InstallObjectWindowPropertyHandlers();
    WindowRecord* label = Make(kTypeLabel);
    struct Case {
        int32_t value;
        int32_t status;
        uint32_t stored;
    };
    // The rows build on each other, since a refused value leaves the one before: 12 and 242 still
    // read 11, and 256 and -1 still read 255. Their order therefore matters.
    const Case cases[] = {
        {0, 0, 0},   {11, 0, 11}, {12, kErrInvalidArgument, 11}, {242, kErrInvalidArgument, 11},
        {243, 0, 243}, {255, 0, 255}, {256, kErrInvalidArgument, 255}, {-1, kErrInvalidArgument, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Set(label, kPropPointer, c.value), c.status);
        EXPECT_EQ(GetPropertyField(label->property_words, kPropPointer), c.stored);
    }
}

// Dropped files: what "-on-drop-files" can read while it runs.
std::vector<std::string> g_dropped;
// Each call takes the next name out of the list, and an empty name means that none is left.
void ReadDroppedNames() {
    for (std::string name = NextDroppedFile(); !name.empty(); name = NextDroppedFile()) {
        g_dropped.push_back(name);
    }
}

// The names must come from malloc because NXDROPFILES frees them. The extra byte holds the closing
// zero, which is copied along.
char* Copy(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

TEST(DroppedFiles, TheMacroReadsTheReadableNamesOnlyWhileItRuns) {
    TempDir dir;
    const std::string readable = dir.path() + "/a.txt";
    // Opening for writing and closing creates an empty file; it only has to exist and be readable.
    std::FILE* f = std::fopen(readable.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const DropMacroRunner before = SetDropMacroRunner(&ReadDroppedNames);
    g_dropped.clear();
    // Four zeroed slots for three names: the last stays null and marks the end, as the call takes
    // no count.
    char** list = static_cast<char**>(std::calloc(4, sizeof(char*)));
    list[0] = Copy(dir.path() + "/missing.txt");
    list[1] = Copy(readable);
    list[2] = Copy(readable);
    EXPECT_EQ(NXDROPFILES(list), 0);  // frees every name and the list
    // The missing file is passed over, while a name dropped twice is handed out twice, in the
    // order of the list.
    EXPECT_EQ(g_dropped, (std::vector<std::string>{readable, readable}));
    EXPECT_EQ(NextDroppedFile(), "");
    // A macro that reads none: its names are not handed out once it has ended.
    SetDropMacroRunner([] {});
    // Again one slot more than there are names, for the closing null.
    list = static_cast<char**>(std::calloc(2, sizeof(char*)));
    list[0] = Copy(readable);
    EXPECT_EQ(NXDROPFILES(list), 0);
    EXPECT_EQ(NextDroppedFile(), "");
    EXPECT_EQ(NXDROPFILES(nullptr), 0);
    // The runner is not tied to this test, so the one found at the start is put back.
    SetDropMacroRunner(before);
}

}  // namespace

}  // namespace desktop
