// Destroying the current object: the ring its siblings keep, the object made current after it,
// the destroy events first (and a handler that destroys the object itself), the objects that are
// never destroyed, and a form whose modal loop runs when its record goes.
#include "desktop/objects/forms/object_destruction.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/object_types.h"
#include "desktop/objects/forms/modal_loop.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/tests/object_records.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/windows/window_close.h"

namespace desktop {

namespace {

std::vector<int32_t> g_events;  // ids given destroy events
std::vector<int32_t> g_menus;   // ids whose menus were destroyed

void NoteMenu(WindowRecord* object) {
    g_menus.push_back(object->id);
}
// Makes NoteEvents destroy the object from inside its own destroy events. SetUp clears it, so one
// test cannot pass it on to the next.
bool g_handler_destroys = false;

void NoteEvents(WindowRecord* object) {
    // The id is noted first, because the record may be gone once the object has been destroyed.
    g_events.push_back(object->id);
    if (g_handler_destroys) DestroyWindowObject(object);
}

class ObjectDestruction : public ::testing::Test {
  protected:
    // Ids are kept rather than pointers, since a test may free a record itself; TearDown asks
    // whether the id is still valid before it touches the record.
    std::vector<int32_t> made_;
    WindowObjectFreeHook free_hook_before_ = nullptr;

    void SetUp() override {
        g_events.clear();
        g_menus.clear();
        g_handler_destroys = false;
        SetObjectMenuDestroyHook(&NoteMenu);
        SetDestroyEventsHook(&NoteEvents);
        // The setter returns the hook it replaces, so the current one is read by setting null and
        // then put straight back. This happens before InstallModalLoop, so TearDown can restore
        // what stood before the test.
        free_hook_before_ = SetWindowObjectFreeHook(nullptr);
        SetWindowObjectFreeHook(free_hook_before_);
        InstallModalLoop();
    }
    void TearDown() override {
        // No record may be current while the records are freed below.
        SetCurrentWindow(nullptr);
        for (int32_t id : made_) {
            if (IsWindowIdValid(id)) FreeWindowRecord(WindowRecordByHandle(id));
        }
        SetDestroyEventsHook(nullptr);
        SetObjectMenuDestroyHook(nullptr);
        SetWindowObjectFreeHook(free_hook_before_);
    }

    // A view of `buffer` in the object's window ring.
    static void Show(WindowRecord* w, BufferRecord* buffer) {
        PositionRecord* view = AllocPositionRecord();
        // The buffer is set before LinkPosition, which is handed nothing but the view.
        view->buffer = buffer;
        LinkPosition(view);
        LinkViewIntoWindow(w, view);
    }

    WindowRecord* Make(int32_t type, WindowRecord* parent = nullptr) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w->id);
        SetObjectType(w, w->property_words, type);
        AppendChildObject(w, parent);
        return w;
    }
};

TEST_F(ObjectDestruction, TheFirstOfThreeGoesAndItsPreviousSiblingTakesItsPlace) {
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* a = Make(kTypeCommandButton, form);
    WindowRecord* b = Make(kTypeCommandButton, form);
    WindowRecord* c = Make(kTypeCommandButton, form);
    WindowRecord* a_child = Make(kTypeLabel, a);
    // Ids are copied now because both records are gone when they are checked.
    const int32_t a_id = a->id, a_child_id = a_child->id;
    SetCurrentWindow(a);
    EXPECT_EQ(DestroyCurrentWindow(), 0);
    EXPECT_FALSE(IsWindowIdValid(a_id));
    EXPECT_FALSE(IsWindowIdValid(a_child_id));
    // The child is freed along with its parent, but only the object being destroyed gets destroy
    // events.
    EXPECT_EQ(g_events, std::vector<int32_t>{a_id});
    // The siblings form a ring, so the one before `a` is `c`, the last. It becomes both the first
    // child and the current object, and `b` and `c` are left pointing at each other.
    EXPECT_EQ(form->first_child, c);
    EXPECT_EQ(c->sibling_next, b);
    EXPECT_EQ(b->sibling_next, c);
    EXPECT_EQ(CurrentWindow(), c);

    // An only child leaves its parent current.
    SetCurrentWindow(b);
    EXPECT_EQ(DestroyCurrentWindow(), 0);
    SetCurrentWindow(c);
    EXPECT_EQ(DestroyCurrentWindow(), 0);
    EXPECT_EQ(form->first_child, nullptr);
    EXPECT_EQ(CurrentWindow(), form);
}

// The handler frees the object in the middle of DestroyCurrentWindow, which must then leave the
// record alone and still return 0. The id is listed once, so the nested destroy raises no second
// round of events.
TEST_F(ObjectDestruction, AHandlerThatDestroysTheObjectItselfStands) {
    WindowRecord* form = Make(kTypeForm);
    const int32_t id = form->id;
    g_handler_destroys = true;
    SetCurrentWindow(form);
    EXPECT_EQ(DestroyCurrentWindow(), 0);
    EXPECT_FALSE(IsWindowIdValid(id));
    EXPECT_EQ(g_events, std::vector<int32_t>{id});
}

TEST_F(ObjectDestruction, HiddenWindowsTheFrameObjectAndTheCommandLineStay) {
    WindowRecord* hidden = Make(kTypeForm);
    hidden->window_flags |= kWindowHidden;
    WindowRecord* frame = Make(kTypeMdiEditor);
    SetMdiFrameObject(frame);
    for (WindowRecord* w : {hidden, frame}) {
        SetCurrentWindow(w);
        // The result is 0 for a refused destroy as well, so only the id, still valid afterwards,
        // and the empty event list show that nothing was destroyed.
        EXPECT_EQ(DestroyCurrentWindow(), 0);
        EXPECT_TRUE(IsWindowIdValid(w->id));
    }
    // Cleared before TearDown frees the record, so the frame setting does not outlive it.
    SetMdiFrameObject(nullptr);
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(DestroyingWindows());
}

TEST_F(ObjectDestruction, FreeingAFormWhoseLoopRunsEndsTheLoop) {
    WindowRecord* form = Make(kTypeForm);
    bool done = false;
    form->modal_level = 1;
    // The record holds only a pointer to the loop's flag, which must outlive it here: freeing the
    // record sets the flag through that pointer.
    form->modal_loop_done = &done;  // as RunModalLoop sets it
    FreeWindowRecord(form);
    EXPECT_TRUE(done);
}

// Both buffers carry the same flags, so the views alone make the difference: `own` is shown only
// in the list, while `shared` is also shown in a window outside the form being destroyed.
TEST_F(ObjectDestruction, AListBoxTakesItsHiddenBufferAlongButASharedBufferStays) {
    WindowRecord* editor = Make(kTypeForm);  // stands for an editor window showing `shared`
    WindowRecord* form = Make(kTypeForm);
    WindowRecord* list = Make(kTypeList, form);
    WindowRecord* control = Make(kTypeEditorControl, form);
    BufferRecord* own = CreateBufferRecord();
    own->buffer_flags |= kBufferHidden | kBufferOwnedByControl;
    BufferRecord* shared = CreateBufferRecord();
    shared->buffer_flags |= kBufferHidden | kBufferOwnedByControl;
    const int32_t own_id = own->id, shared_id = shared->id;
    Show(list, own);
    Show(control, shared);
    Show(editor, shared);
    SetCurrentWindow(form);
    EXPECT_EQ(DestroyCurrentWindow(), 0);
    EXPECT_FALSE(IsBufferIdValid(own_id));
    EXPECT_TRUE(IsBufferIdValid(shared_id));
    EXPECT_EQ(editor->current_view->buffer, shared);
    // The view goes first, so the editor window is not left showing a freed buffer.
    RemoveWindowCurrentView(editor);
    FreeBufferRecord(shared);  // no object owns it any more
}

}  // namespace

}  // namespace desktop
