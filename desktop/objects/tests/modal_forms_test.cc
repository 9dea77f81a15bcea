// Modal forms run by macros over the headless window system: the result of a modal run, the
// windows disabled and enabled around nested forms, ending a form that is not topmost, closing
// every modal form at once, the close built-in's modal path, and a modal loop ended by a quit.
//
// A modal show blocks in its message loop, so each test queues its steps as messages to a driver
// window before it shows the first form: the innermost running loop dispatches them in order.
#include "desktop/objects/forms/modal_forms.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/windows/utility_window.h"
#include "desktop/objects/forms/modal_loop.h"
#include "desktop/objects/forms/object_destruction.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/object_tree.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/records/modal_state.h"
#include "engine/editing/windows/window_close_hooks.h"
#include "engine/macro/builtins/installed/modal_form_cells.h"
#include "tools/nxtw/tests/machine.h"
#include "winsys/tests/winsys_fixture.h"

namespace desktop {

namespace {

// A form's modal loop runs while it holds the flag the loop ends on.
bool LoopRuns(const WindowRecord* form) {
    return form->modal_loop_done != nullptr;
}

// DriverProc acts on this message alone; everything else goes to the default window procedure.
constexpr uint32_t kRunStep = winsys::WM_USER + 900;

// Each posted kRunStep takes one step from the front, so steps and messages have to stay paired,
// which Then sees to.
std::deque<std::function<void()>> g_steps;
std::vector<std::string> g_destroy_events;  // names of the objects given destroy events

winsys::MResult DriverProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                           winsys::MParam mp2) {
    if (msg == kRunStep && !g_steps.empty()) {
        // The step leaves the queue before it runs. A step may show another form and block in that
        // form's loop, which dispatches the next kRunStep back into this procedure; if the running
        // step were still at the front, it would start a second time.
        std::function<void()> step = std::move(g_steps.front());
        g_steps.pop_front();
        step();
        return 0;
    }
    return winsys::DefWindowProc(hwnd, msg, mp1, mp2);
}

void NoteDestroyEvents(WindowRecord* object) {
    // The name is copied while the object still exists, so the list can be compared after the
    // record has been freed.
    g_destroy_events.emplace_back(GetPropertyString(object, kPropName));
}

// show returns straight after its built-in, so the test reads the result of the modal run. The
// other three push rc before they return, so the test reads the status of the call, "0" when it
// worked.
constexpr const char* kMacros = R"(
listing 1
global rc
proc show params 1
    push_var 0
    show_modal_form 1
    return
endproc
proc end params 1
    push_var 0
    end_modal_form 1
    push_var rc
    return
endproc
proc close_all params 1
    push_var 0
    close_modal_forms 1
    push_var rc
    return
endproc
proc close params 1
    push_var 0
    close_window 1
    push_var rc
    return
endproc
)";

class ModalForms : public WinsysTest {
  protected:
    Machine m;
    winsys::Hwnd driver_ = 0;
    WindowObjectFreeHook free_hook_before_ = nullptr;
    // Records that hold the low ids during a test, so that the forms made by NewForm get ids above
    // kLastFixedObjectId.
    std::vector<WindowRecord*> fillers_;
    // Ids rather than pointers, because a test may close a form and free its record; TearDown asks
    // whether each id is still valid.
    std::vector<int32_t> forms_;
    WindowRecord* main_ = nullptr;  // a top-level form that stands for the rest of the program

    void SetUp() override {
        WinsysTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        g_steps.clear();
        g_destroy_events.clear();
        // Setting a hook returns the one before it, so this pair of calls reads the current hook
        // and leaves it in place. It has to happen before InstallModalForms so that TearDown can
        // restore the state from before the test.
        free_hook_before_ = SetWindowObjectFreeHook(nullptr);
        SetWindowObjectFreeHook(free_hook_before_);
        InstallModalForms();
        SetDestroyEventsHook(&NoteDestroyEvents);
        ASSERT_NE(CreateUtilityWindow(&m.in), 0u);
        ASSERT_TRUE(winsys::RegisterClass("modal_driver", DriverProc, 0, 0));
        ASSERT_TRUE(winsys::RegisterClass("modal_form", winsys::DefWindowProc, 0, 0));
        driver_ = winsys::CreateWindow(winsys::kDesktop, "modal_driver", "", 0, 0, 0, 10, 10, 0,
                                       winsys::HWND_TOP, 1, nullptr);
        ASSERT_NE(driver_, 0u);
        // The fixed records of the editor take the ids up to 6.
        for (WindowRecord* w = AllocWindowRecord(); w != nullptr; w = AllocWindowRecord()) {
            // The first record past the fixed range is given back at once, which leaves it free
            // for main_ or a test's form. With a last fixed id of 6, a record with id 7 is freed
            // and the loop ends.
            if (w->id > kLastFixedObjectId) {
                FreeWindowRecord(w);
                break;
            }
            fillers_.push_back(w);
        }
        ASSERT_TRUE(m.Load(kMacros));
        main_ = NewForm("main");
    }
    void TearDown() override {
        // A step left over means that a loop ended sooner than the test planned, so the checks
        // inside that step never ran.
        EXPECT_TRUE(g_steps.empty()) << "steps left that no modal loop ran";
        g_steps.clear();
        // The current window may be one of the records freed below, so it is cleared first.
        SetCurrentWindow(nullptr);
        for (int32_t id : forms_) {
            // Forms that the test closed are already gone, and their records must not be looked up
            // or freed again.
            if (!IsWindowIdValid(id)) continue;
            WindowRecord* w = WindowRecordByHandle(id);
            // The window goes before its record, while the handle can still be read from it; a
            // handle whose window is already gone is passed over.
            if (w->frame_handle != 0 && winsys::IsWindow(w->frame_handle)) {
                winsys::DestroyWindow(w->frame_handle);
            }
            FreeWindowRecord(w);
        }
        for (WindowRecord* w : fillers_) FreeWindowRecord(w);
        DestroyUtilityWindow();
        SetModalFormBuiltins({});
        SetWindowCloseHooks({});
        SetDestroyEventsHook(nullptr);
        // Hooks outlive the fixture, so the earlier one is put back for whichever test runs next.
        SetWindowObjectFreeHook(free_hook_before_);
        ResetModalState();
        WinsysTest::TearDown();
    }

    // A visible form with a top-level PM window of its own.
    WindowRecord* NewForm(const std::string& name) {
        WindowRecord* w = AllocWindowRecord();
        SetObjectType(w, w->property_words, kTypeForm);
        const winsys::Hwnd frame =
            winsys::CreateWindow(winsys::kDesktop, "modal_form", name, winsys::WS_VISIBLE, 0, 0, 50,
                                 50, 0, winsys::HWND_TOP, 2, nullptr);
        // One window serves as both frame and client, so checks on either handle look at the same
        // window.
        w->frame_handle = w->client_handle = frame;
        // The properties are set by hand to agree with the window, which is created visible and
        // enabled. The tests later read kPropEnabled next to the window's own state.
        SetPropertyField(w->property_words, kPropVisible, 1);
        SetPropertyField(w->property_words, kPropEnabled, 1);
        EXPECT_EQ(SetPropertyStringZ(w, kPropName, name.c_str()), 0);
        forms_.push_back(w->id);
        return w;
    }

    // Queues a step for the innermost modal loop.
    void Then(std::function<void()> step) {
        // The step is stored before its message is posted, one message for each step. Steps
        // usually capture locals of the test by reference, which holds because the outermost Show
        // returns only after they have run.
        g_steps.push_back(std::move(step));
        ASSERT_TRUE(winsys::PostMsg(driver_, kRunStep, 0, 0));
    }

    // rc of a macro run from outside p-code, as text.
    std::string RunText(const char* proc, Machine::Arg arg) {
        m.Run(proc, {arg});
        return m.Text(kRcCell);
    }
    // The same from inside a modal loop: a nested level, as an event's command gets.
    std::string RunNested(const char* proc, Machine::Arg arg) {
        EXPECT_EQ(m.in.PushInterpreterLevel(), 0);
        // Read after the push, so it is the number of the new level. The loop below pops until the
        // count is one less, also when the macro left further levels behind: from a count of 1 the
        // push gives 2, and popping stops at 1.
        const int32_t level = m.in.level_count;
        m.in.SetLevelTag(kLevelKeyCommand);
        std::string result = RunText(proc, arg);
        while (m.in.level_count >= level) m.in.PopInterpreterLevel();
        return result;
    }
    // Blocks until the form's run ends, so the steps that end it must be queued beforehand. An id
    // of 0 given to the same macro shows nothing and returns the last result.
    std::string Show(const WindowRecord* form) { return RunText("show", form->id); }
    std::string ShowNested(const WindowRecord* form) { return RunNested("show", form->id); }
    // Ends the current modal form (built-in 429) from a step; rc as text.
    std::string End(WindowRecord* form, const std::string& result) {
        // The macro receives only the result text; which form is ended follows from the current
        // window.
        SetCurrentWindow(form);
        return RunNested("end", result);
    }

    // Asks the window system, not the kPropEnabled property, so a test can tell when the two
    // differ.
    static bool Enabled(const WindowRecord* w) { return winsys::IsWindowEnabled(w->frame_handle); }
    // Takes an id because the record behind a pointer may already have been freed.
    static bool Exists(int32_t id) { return IsWindowIdValid(id); }
};

TEST_F(ModalForms, TheLastResultIsEmptyUntilAFormEndsAndThenItsText) {
    // No form has ended yet, so the last result is still empty.
    EXPECT_EQ(RunText("show", 0), "");
    WindowRecord* form = NewForm("dlg");
    Then([&] {
        EXPECT_EQ(form->modal_level, 1);
        EXPECT_EQ(CurrentModalFormId(), form->id);
        EXPECT_FALSE(Enabled(main_));
        EXPECT_TRUE(Enabled(form));
        // The level and the enabled windows are checked before this call, since they only hold
        // while the form is modal.
        EXPECT_EQ(End(form, "ok"), "0");
    });
    EXPECT_EQ(Show(form), "ok");
    EXPECT_EQ(form->modal_level, 0);
    EXPECT_FALSE(LoopRuns(form));
    EXPECT_TRUE(Enabled(main_));
    EXPECT_EQ(GetPropertyField(main_->property_words, kPropEnabled), 1u);
    EXPECT_EQ(RunText("show", 0), "ok");
    // Back at 0, so the run and the nested level used to end it have both been popped.
    EXPECT_EQ(m.in.level_count, 0);
}

TEST_F(ModalForms, EndingTheInnerFormReenablesOnlyTheOuterOne) {
    WindowRecord* outer = NewForm("outer");
    WindowRecord* inner = NewForm("inner");
    std::string inner_result;
    // This step blocks inside the loop of inner, which then dispatches the second step. Only when
    // inner has ended does this step return, and the loop of outer goes on to the third.
    Then([&] { inner_result = ShowNested(inner); });
    Then([&] {
        EXPECT_EQ(outer->modal_level, 1);
        EXPECT_EQ(inner->modal_level, 2);
        EXPECT_FALSE(Enabled(outer));
        EXPECT_EQ(GetPropertyField(outer->property_words, kPropEnabled), 0u);
        EXPECT_FALSE(Enabled(main_));
        EXPECT_EQ(End(inner, "in"), "0");
        // Still inside the step that ended inner, so the built-in itself enables outer again
        // before the loop of inner has returned. main_ stays disabled because outer is still
        // modal.
        EXPECT_TRUE(Enabled(outer));
        EXPECT_FALSE(Enabled(main_));
        EXPECT_EQ(CurrentWindow(), outer);
        EXPECT_EQ(CurrentModalFormId(), outer->id);
    });
    Then([&] {
        // Filled in by the first step, which finished when the loop of inner returned.
        EXPECT_EQ(inner_result, "in");
        EXPECT_EQ(End(outer, "out"), "0");
        EXPECT_TRUE(Enabled(main_));
    });
    EXPECT_EQ(Show(outer), "out");
    EXPECT_TRUE(Enabled(main_));
    EXPECT_EQ(m.in.level_count, 0);
}

TEST_F(ModalForms, EndingAFormThatIsNotTopmostLeavesBothModal) {
    WindowRecord* outer = NewForm("outer");
    WindowRecord* inner = NewForm("inner");
    Then([&] { ShowNested(inner); });
    Then([&] {
        // outer is made current while inner lies above it. The return value is ignored because the
        // refusal shows up as a message box.
        End(outer, "wrong");
        ASSERT_FALSE(m.host.boxes.empty());
        EXPECT_NE(m.host.boxes.back().text.find("Invalid argument"), std::string::npos);
        // The refused call must leave the levels as they were and both loops running, or the shows
        // still on the stack could not be ended in order.
        EXPECT_EQ(outer->modal_level, 1);
        EXPECT_EQ(inner->modal_level, 2);
        EXPECT_TRUE(LoopRuns(outer));
        EXPECT_TRUE(LoopRuns(inner));
        // The proper order from here on: inner first, then outer in the next step.
        End(inner, "");
    });
    Then([&] { End(outer, "done"); });
    EXPECT_EQ(Show(outer), "done");
    EXPECT_EQ(RunText("show", 0), "done");
}

TEST_F(ModalForms, ClosingAllDestroysThreeNestedFormsAndKeepsTheResult) {
    WindowRecord* a = NewForm("a");
    WindowRecord* b = NewForm("b");
    WindowRecord* c = NewForm("c");
    // Copied now, because the last step frees the three records while their shows are still
    // waiting on the stack.
    const int32_t ids[] = {a->id, b->id, c->id};
    std::string b_result, c_result;
    Then([&] { b_result = ShowNested(b); });
    Then([&] { c_result = ShowNested(c); });
    Then([&] {
        EXPECT_EQ(c->modal_level, 3);
        // A window that is not modal is current, so the built-in has to find the modal forms by
        // itself and make this window current again afterwards.
        SetCurrentWindow(main_);
        EXPECT_EQ(RunNested("close_all", "all"), "0");
        for (int32_t id : ids) EXPECT_FALSE(Exists(id)) << id;
        EXPECT_EQ(CurrentWindow(), main_);  // the remembered object is current again
        EXPECT_TRUE(Enabled(main_));
    });
    EXPECT_EQ(Show(a), "all");
    // Every blocked show returns the same text as the loops unwind from c to a.
    EXPECT_EQ(b_result, "all");
    EXPECT_EQ(c_result, "all");
    EXPECT_EQ(FindModalForms().top, nullptr);
    EXPECT_EQ(RunText("show", 0), "all");
    // The forms are destroyed from the top down: level 3, then 2, then 1.
    EXPECT_EQ(g_destroy_events, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(m.in.level_count, 0);
}

TEST_F(ModalForms, ClosingTheTopFormDestroysItAndReenablesTheFormBelow) {
    WindowRecord* outer = NewForm("outer");
    WindowRecord* inner = NewForm("inner");
    const int32_t inner_id = inner->id;
    std::string inner_result;
    Then([&] { inner_result = ShowNested(inner); });
    Then([&] {
        SetCurrentWindow(outer);  // not the topmost form
        // Refused while inner is above outer, so outer still exists at level 1 afterwards.
        RunNested("close", "early");
        EXPECT_TRUE(Exists(outer->id));
        EXPECT_EQ(outer->modal_level, 1);
        SetCurrentWindow(inner);
        EXPECT_EQ(RunNested("close", "closed"), "0");
        EXPECT_FALSE(Exists(inner_id));
        EXPECT_EQ(g_destroy_events, std::vector<std::string>{"inner"});
        EXPECT_TRUE(Enabled(outer));
        EXPECT_FALSE(Enabled(main_));
        EXPECT_EQ(CurrentWindow(), outer);
        // The focus goes to the form that is modal again, not just the enabled state.
        EXPECT_EQ(winsys::QueryFocus(), outer->client_handle);
        EXPECT_EQ(CurrentModalFormId(), outer->id);
    });
    Then([&] {
        EXPECT_EQ(inner_result, "closed");
        // A form that asks to be kept is hidden, not destroyed, and its run ends.
        SetPropertyField(outer->property_words, kPropEndOfModalRun, 2);
        SetCurrentWindow(outer);
        EXPECT_EQ(RunNested("close", "kept"), "0");
    });
    EXPECT_EQ(Show(outer), "kept");
    EXPECT_TRUE(Exists(outer->id));
    EXPECT_EQ(outer->modal_level, 0);
    EXPECT_FALSE(winsys::IsWindowVisible(outer->frame_handle));
    EXPECT_EQ(GetPropertyField(outer->property_words, kPropVisible), 0u);
    // outer is in the list although its record still exists: a form that is kept gets its destroy
    // events too.
    EXPECT_EQ(g_destroy_events, (std::vector<std::string>{"inner", "outer"}));
    EXPECT_TRUE(Enabled(main_));
    EXPECT_EQ(CurrentModalFormId(), 0);
}

TEST_F(ModalForms, AQuitEndsTheLoopOfAFormThatNeverEnded) {
    WindowRecord* form = NewForm("dlg");
    // Posted to no window, so the quit sits in the queue and the form's loop meets it there. No
    // result was set, hence the empty text below.
    Then([] { winsys::PostMsg(0, winsys::WM_QUIT, 0, 0); });
    EXPECT_EQ(Show(form), "");
    EXPECT_FALSE(LoopRuns(form));
    EXPECT_EQ(m.in.level_count, 0);
    winsys::QueueMessage message;
    // GetMsg returns false when it takes a WM_QUIT. If the modal loop had swallowed the quit, the
    // program's main loop would never learn of it.
    EXPECT_FALSE(winsys::GetMsg(&message, 0, 0, 0));  // the quit is left for the main loop
    EXPECT_EQ(message.msg, winsys::WM_QUIT);
}

TEST_F(ModalForms, ObjectsThatCannotBeModalAreRefused) {
    WindowRecord* box = AllocWindowRecord();
    SetObjectType(box, box->property_words, kTypeTextBox);
    forms_.push_back(box->id);
    struct Case {
        int32_t id;
        const char* message;
    };
    // Three ids fail for different reasons: an existing object of the wrong kind, 0x10000, and
    // 9999, and each has a message of its own.
    std::vector<Case> cases = {
        {box->id, "not allowed on this object"},
        {0x10000, "requires a displayed object"},
        {9999, "Invalid argument"},
    };
    WindowRecord* frame = AllocWindowRecord();  // the MDI frame object and an editor window
    SetObjectType(frame, frame->property_words, kTypeMdiEditor);
    WindowRecord* editor = NewForm("editor");
    // The type is that of a form, but a form whose parent is the MDI frame object is an editor
    // window and cannot be modal.
    editor->parent = frame;
    forms_.push_back(frame->id);
    SetMdiFrameObject(frame);
    cases.push_back({frame->id, "not allowed on this object"});
    cases.push_back({editor->id, "not allowed on this object"});
    if (!fillers_.empty()) {  // a form among the records made at start
        // The last record of the fixed range. Giving it the form type shows that the refusal rests
        // on the id and not on the type.
        WindowRecord* fixed = fillers_.back();
        SetObjectType(fixed, fixed->property_words, kTypeForm);
        cases.push_back({fixed->id, "not allowed on this object"});
    }
    for (const Case& c : cases) {
        // Emptied for each case, so the last box belongs to this case and a case without a message
        // fails.
        m.host.boxes.clear();
        m.Run("show", {c.id});
        ASSERT_FALSE(m.host.boxes.empty()) << c.id;
        EXPECT_NE(m.host.boxes.back().text.find(c.message), std::string::npos)
            << c.id << ": " << m.host.boxes.back().text;
        EXPECT_EQ(m.in.level_count, 0);
    }
    // The frame object is global and its record is freed in TearDown, so it is unset first.
    SetMdiFrameObject(nullptr);
    // A refused show must not leave the rest of the program disabled.
    EXPECT_TRUE(Enabled(main_));
}

}  // namespace

}  // namespace desktop
