// What the object model does over a form's tree: the create and destroy events, the first focus
// object, the default-button highlight and binding event tables by name.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/objects/forms/default_button.h"
#include "desktop/objects/forms/event_table_binding.h"
#include "desktop/objects/forms/first_focus.h"
#include "desktop/objects/forms/object_events.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/testing/null_command_environment.h"
#include "tools/nxtw/tests/machine.h"

namespace desktop {

namespace {

// Notes every event looked up (object id, event, argument count); can destroy an object when it
// sees a given event.
struct NotingEnvironment : NullCommandEnvironment {
    std::vector<std::pair<int32_t, int32_t>> events;
    std::vector<int32_t> argument_counts;
    // An object is freed only when both its id and the event code match. The zero defaults leave
    // this off for the tests that do not set them.
    int32_t destroy_id = 0;
    int32_t destroy_on = 0;
    int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                             int32_t* object) override {
        // The pair is noted before the record may be freed, so the event that destroys an object
        // is still the last one listed for it.
        events.emplace_back(window, code);
        // The record goes while the caller is still in the middle of its walk over the tree, as
        // happens when an event handler destroys its own object.
        if (window == destroy_id && code == destroy_on) FreeWindowRecord(GetWindowRecord(window));
        *binding = 0;
        *object = window;
        return 0;
    }
};

// Builds small object trees without real windows. Event lookups of the machine end up in env, so a
// test checks what was raised by reading env.events.
class FormEvents : public ::testing::Test {
  protected:
    Machine m;
    NotingEnvironment env;
    // Every object made by NewObject, in creation order. An entry can outlive its record when a
    // handler destroys the object, so TearDown checks before it frees.
    std::vector<WindowRecord*> objects;
    std::vector<WindowRecord*> fixed;  // ids 1 to 6 stand for the engine's fixed records

    // The fixed records are taken before any test object exists, so no test object gets one of
    // their ids.
    void SetUp() override {
        while (fixed.size() < 6) fixed.push_back(AllocWindowRecord());
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        m.in.commands = &env;
    }
    void TearDown() override {
        for (WindowRecord* w : objects) {
            // Skips an object that a handler has already freed. Its id must be valid and must
            // still lead to this very record, otherwise the record would be freed twice.
            if (IsWindowIdValid(w->id) && WindowRecordByHandle(w->id) == w) {
                // The strings go first, because the handles to them are kept in the property words
                // of the record.
                FreeObjectStringProperties(w);
                FreeWindowRecord(w);
            }
        }
        for (WindowRecord* w : fixed) FreeWindowRecord(w);
    }

    // The type is set before the tab index, so that the index given here is what stays in the
    // property words. A null parent makes the object the root of its own tree, which is how the
    // tests make forms.
    WindowRecord* NewObject(int32_t type, WindowRecord* parent, int32_t tab_index = 0) {
        WindowRecord* w = AllocWindowRecord();
        SetObjectType(w, w->property_words, type);
        SetPropertyField(w->property_words, kPropTabIndex, uint32_t(tab_index));
        AppendChildObject(w, parent);
        objects.push_back(w);
        return w;
    }
    // Tab stop, enabled and visible.
    WindowRecord* Focusable(int32_t type, WindowRecord* parent, int32_t tab_index) {
        // All three properties count when the first focus object is chosen. The tests below clear
        // tab stop or visible on one object at a time to take it out of the running.
        WindowRecord* w = NewObject(type, parent, tab_index);
        SetPropertyField(w->property_words, kPropTabStop, 1);
        SetPropertyField(w->property_words, kPropEnabled, 1);
        SetPropertyField(w->property_words, kPropVisible, 1);
        return w;
    }
    // A failed ASSERT_EQ leaves only this helper. The test that called it goes on and is reported
    // as failed.
    void Name(WindowRecord* w, const char* name) {
        ASSERT_EQ(SetPropertyStringZ(w, kPropName, name), 0);
    }
};

// The events come in two passes over the tree, parents before their children and children before
// the next sibling. The first gives each object 65968 and then 65966 (ON-CREATE), the second gives
// each object 65941 twice. The designed label gets only 65968, which makes 7 events in the first
// pass and 6 in the second.
TEST_F(FormEvents, CreateEventsReachEveryObjectOnceInTreeOrder) {
    WindowRecord* form = NewObject(kTypeForm, nullptr);
    WindowRecord* frame = NewObject(kTypeFrame, form);
    WindowRecord* inner = NewObject(kTypeTextBox, frame);
    WindowRecord* designed = NewObject(kTypeLabel, form);
    designed->design_mode = 1;
    // design_visit tells this label from a design-hidden object, which has design_mode set without
    // it.
    designed->design_visit = 1;
    const CallArgument argument{kArgInt, 7, nullptr};
    // The span is passed by address, because a null pointer means that there is no argument list,
    // and then ON-CREATE is not raised.
    const std::span<const CallArgument> arguments(&argument, 1);
    RaiseCreateEvents(m.in, form, &arguments);
    using E = std::pair<int32_t, int32_t>;
    const std::vector<E> expected = {
        {form->id, 65968},  {form->id, 65966},  {frame->id, 65968},    {frame->id, 65966},
        {inner->id, 65968}, {inner->id, 65966}, {designed->id, 65968},  // design: no ON-CREATE
        {form->id, 65941},  {form->id, 65941},  {frame->id, 65941},    {frame->id, 65941},
        {inner->id, 65941}, {inner->id, 65941},
    };
    // Comparing the whole list checks the order and also that no event is missing or raised twice.
    EXPECT_EQ(env.events, expected);
    // A second call finds every object marked.
    env.events.clear();
    RaiseCreateEvents(m.in, form, &arguments);
    EXPECT_TRUE(env.events.empty());
}

// The form gets 65968, then the first text box gets it and is freed by the handler. Nothing
// follows: the second text box is not reached, and the 65941 pass does not start, not even for the
// form that still exists.
TEST_F(FormEvents, AnObjectDestroyedByItsHandlerEndsTheWalk) {
    WindowRecord* form = NewObject(kTypeForm, nullptr);
    WindowRecord* first = NewObject(kTypeTextBox, form);
    // This sibling is there only to show up in the events if the walk went on.
    NewObject(kTypeTextBox, form);
    env.destroy_id = first->id;
    env.destroy_on = 65968;
    RaiseCreateEvents(m.in, form, nullptr);  // no argument list: no ON-CREATE
    using E = std::pair<int32_t, int32_t>;
    EXPECT_EQ(env.events, (std::vector<E>{{form->id, 65968}, {first->id, 65968}}));
}

TEST_F(FormEvents, DestroyEventsOnlyWhileAMacroRuns) {
    WindowRecord* form = NewObject(kTypeForm, nullptr);
    WindowRecord* hidden = NewObject(kTypeTextBox, form);
    hidden->design_mode = 1;  // design-hidden: still told, but gets no ON-DESTROY
    // With the frame depth at its base no macro runs and nothing is raised. The call does not mark
    // the objects as done either, since the next one still raises their events.
    RaiseDestroyEvents(m.in, form);
    EXPECT_TRUE(env.events.empty());
    // One frame above the base depth is enough to count as a running macro. No frame is really
    // pushed, so the depth is simply set back afterwards.
    m.in.frames.depth = m.in.base_depth + 1;
    RaiseDestroyEvents(m.in, form);
    m.in.frames.depth = m.in.base_depth;
    using E = std::pair<int32_t, int32_t>;
    // The form gets 65967 (ON-DESTROY) and then 65969, before its child is told. The hidden child
    // gets 65969 alone.
    EXPECT_EQ(env.events,
              (std::vector<E>{{form->id, 65967}, {form->id, 65969}, {hidden->id, 65969}}));
}

TEST_F(FormEvents, FirstFocusTakesTheLowestTabPathAndTheCheckedRadioButton) {
    WindowRecord* form = NewObject(kTypeForm, nullptr);
    SetPropertyField(form->property_words, kPropEnabled, 1);
    Focusable(kTypeRadioButton, form, 2);
    WindowRecord* checked = Focusable(kTypeRadioButton, form, 3);
    SetPropertyField(checked->property_words, kPropValue, 1);
    WindowRecord* text = Focusable(kTypeTextBox, form, 5);
    // The lowest tab index is 2, on an unchecked radio button. The choice then moves on to the
    // checked button with index 3, still ahead of the text box with 5.
    EXPECT_EQ(FindFirstFocusObject(form, false), checked);
    // Without the radio buttons the text box; tab index 0 is never chosen.
    SetPropertyField(checked->property_words, kPropTabStop, 0);
    // Children are appended, so first_child is still the unchecked radio button made first.
    SetPropertyField(form->first_child->property_words, kPropTabStop, 0);
    // By number alone 0 would come before the 5 of the text box, so this button shows that index 0
    // is left out and not ranked lowest.
    Focusable(kTypeCommandButton, form, 0);
    EXPECT_EQ(FindFirstFocusObject(form, false), text);
    // An invisible object is no candidate.
    SetPropertyField(text->property_words, kPropVisible, 0);
    // The button with index 0 is still enabled, visible and a tab stop, but it is not used as a
    // fallback. With no candidate left the result is null.
    EXPECT_EQ(FindFirstFocusObject(form, false), nullptr);
}

TEST_F(FormEvents, FirstFocusComparesWholeTabPaths) {
    WindowRecord* form = NewObject(kTypeForm, nullptr);
    SetPropertyField(form->property_words, kPropEnabled, 1);
    WindowRecord* frame = NewObject(kTypeFrame, form, 1);
    SetPropertyField(frame->property_words, kPropEnabled, 1);
    // Without a tab stop the frame is no candidate itself, yet its children still are, and its
    // index 1 stays part of their paths.
    SetPropertyField(frame->property_words, kPropTabStop, 0);
    WindowRecord* inside = Focusable(kTypeTextBox, frame, 9);  // path 000000 000001 000009
    Focusable(kTypeTextBox, form, 2);                          // path 000000 000002
    // The paths differ first at the second step, 000001 against 000002, so the 9 inside the frame
    // does not matter.
    EXPECT_EQ(FindFirstFocusObject(form, false), inside);
    // A disabled frame takes the objects inside it out of the choice, although the text box itself
    // is still enabled.
    SetPropertyField(frame->property_words, kPropEnabled, 0);
    EXPECT_NE(FindFirstFocusObject(form, false), inside);
    // Tab pages: only the active page's children when asked.
    SetPropertyField(frame->property_words, kPropEnabled, 1);
    WindowRecord* tabs = NewObject(kTypeTabControl, form, 1);
    SetPropertyField(tabs->property_words, kPropEnabled, 1);
    SetPropertyField(tabs->property_words, kPropTabStop, 0);
    // Index 0 rules out only the object that would take the focus. On a container along the way,
    // like this page, it is an ordinary step of the path.
    WindowRecord* page = NewObject(kTypeTabPage, tabs, 0);
    SetPropertyField(page->property_words, kPropEnabled, 1);
    SetPropertyField(page->property_words, kPropTabStop, 0);
    SetPropertyField(page->property_words, kPropTabOrder, 1);
    WindowRecord* on_page = Focusable(kTypeTextBox, page, 1);  // path ... 000001 000000 000001
    // With the frame moved to 3, the candidates start with 3 (inside the frame), 2 (the text box
    // on the form) and 1 (the tab control), so the object on the page wins.
    SetPropertyField(frame->property_words, kPropTabIndex, 3);
    EXPECT_EQ(FindFirstFocusObject(form, false), on_page);
    EXPECT_NE(FindFirstFocusObject(form, true), on_page);  // page 1 is not the active tab 0
    // The active tab is matched with the kPropTabOrder of the page, here 1, and not with its tab
    // index, which is 0.
    SetPropertyField(tabs->property_words, kPropActiveTab, 1);
    EXPECT_EQ(FindFirstFocusObject(form, true), on_page);
}

TEST_F(FormEvents, TheDefaultButtonHighlightFollowsTheFocus) {
    WindowRecord* form = NewObject(kTypeForm, nullptr);
    WindowRecord* ok = NewObject(kTypeCommandButton, form);
    SetPropertyField(ok->property_words, kPropDefaultButton, 1);
    WindowRecord* other = NewObject(kTypeCommandButton, form);
    WindowRecord* text = NewObject(kTypeTextBox, form);
    // The argument is the object that has the focus. A text box cannot carry the highlight, so it
    // goes to the button of the same form that has kPropDefaultButton set.
    UpdateDefaultButton(text);
    EXPECT_EQ(ok->default_highlight, 1);
    UpdateDefaultButton(other);  // a button with the focus takes the highlight
    EXPECT_EQ(ok->default_highlight, 0);
    EXPECT_EQ(other->default_highlight, 1);
    UpdateDefaultButton(text);  // and gives it back to the default button
    EXPECT_EQ(other->default_highlight, 0);
    EXPECT_EQ(ok->default_highlight, 1);
}

TEST_F(FormEvents, EventTablesBindToFormsAndControlsByName) {
    WindowRecord* first = NewObject(kTypeForm, nullptr);
    WindowRecord* second = NewObject(kTypeForm, nullptr);
    WindowRecord* other = NewObject(kTypeForm, nullptr);
    Name(first, "dlg");
    Name(second, "dlg");
    Name(other, "Dlg");
    WindowRecord* a = NewObject(kTypeTextBox, first);
    WindowRecord* b = NewObject(kTypeTextBox, second);
    WindowRecord* twin = NewObject(kTypeTextBox, second);
    Name(a, "name");
    Name(b, "name");
    Name(twin, "name");
    // The result is the number of objects bound. Both forms called "dlg" count, so a name need not
    // be unique among forms. The number 41 is stored just as it is passed.
    EXPECT_EQ(BindEventTableByName("dlg", 41), 2);
    EXPECT_EQ(GetPropertyField(first->property_words, kPropOwnEventTable), 41u);
    EXPECT_EQ(GetPropertyField(other->property_words, kPropOwnEventTable), 0u);  // case matters
    // The part before the dot picks the forms and the part after it a control in each. Each form
    // gives at most one control, the first with that name, so a and b are bound and the result is
    // 2.
    EXPECT_EQ(BindEventTableByName("dlg.name", 42), 2);
    EXPECT_EQ(GetPropertyField(a->property_words, kPropOwnEventTable), 42u);
    EXPECT_EQ(GetPropertyField(b->property_words, kPropOwnEventTable), 42u);
    EXPECT_EQ(GetPropertyField(twin->property_words, kPropOwnEventTable), 0u);  // only the first
    // Forms with the name exist but have no such control, so nothing is bound and the count is 0.
    EXPECT_EQ(BindEventTableByName("dlg.none", 43), 0);
}

}  // namespace

}  // namespace desktop
