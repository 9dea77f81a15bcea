// Objects made from form templates over the headless window system: a p-code machine whose names
// table holds the templates (saved from objects built by hand), stand-in window classes under
// the names the object model asks for (one of them can be made to refuse its windows), and a
// record of the events the object model raised, with whether the object had its window then.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/object_types.h"
#include "common/property_numbers.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/tests/fresh_window_ids.h"
#include "desktop/frontend/windows/screen_metrics.h"
#include "desktop/frontend/windows/window_classes.h"
#include "desktop/objects/forms/embedded_forms.h"
#include "desktop/objects/forms/form_templates.h"
#include "desktop/objects/forms/object_creation.h"
#include "desktop/objects/object_defaults.h"
#include "desktop/objects/properties/property_dispatch_install.h"
#include "desktop/objects/testing/property_dispatch_install_testing.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/string_properties.h"
#include "desktop/objects/tests/object_records.h"
#include "desktop/objects/windows/object_geometry_host.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/records/engine_block_heap.h"
#include "engine/editing/tests/text_view_fixture.h"
#include "engine/macro/builtins/installed/object_creation_cells.h"
#include "engine/macro/commands/command_environment.h"
#include "engine/macro/modules/form_template.h"
#include "engine/macro/testing/null_command_environment.h"
#include "tools/nxtw/tests/machine.h"
#include "winsys/core/window.h"
#include "winsys/session_start.h"
#include "winsys/testing/manual_clock.h"

namespace desktop {

struct RaisedEvent {
    int32_t id;
    int32_t code;
    bool had_window;
};

inline std::vector<RaisedEvent> g_raised_events;
inline std::set<std::string> g_refused_classes;

// Notes every event looked up for an object; nothing is bound.
class EventNotingEnvironment : public NullCommandEnvironment {
  public:
    int32_t FindEventHandler(int32_t window, int32_t code, int32_t* binding,
                             int32_t* object) override {
        const WindowRecord* w = GetWindowRecord(window);
        g_raised_events.push_back({window, code, w != nullptr && w->client_handle != 0});
        *binding = 0;
        *object = window;
        return 0;
    }
};

// A stand-in class procedure: refuses the window when its class is listed as refused.
inline winsys::MResult StandInProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                                   winsys::MParam mp2) {
    if (msg == winsys::WM_CREATE && g_refused_classes.count(winsys::QueryClassName(hwnd)) != 0)
        return 1;
    return DefaultWindowProc(hwnd, msg, mp1, mp2);
}

class CreationTest : public TextViewTest {
  protected:
    void SetUp() override {
        TextViewTest::SetUp();
        ASSERT_EQ(InitEngineBlockHeap(20, 2), 0);
        winsys::InitOptions o;
        o.width = 1024;
        o.height = 768;
        o.clock = &clock_;
        ASSERT_TRUE(winsys::Initialize(std::move(o)));
        ResetWindowClassRegistry();
        ComputeWindowWordSizes(nullptr, nullptr);
        for (const char* name :
             {"nx_form", "nx_editform", "nx_control", "nx_frame", "nx_label", "nx_list",
              "nx_cblist", "nx_scroll", "nx_combo", "nx_picture", "nx_guage", "nx_spin",
              "nx_tree", "nx_sstab", "nx_hthelp_hook", "nx_input_field"}) {
            ASSERT_TRUE(
                RegisterWindowClass(name, StandInProc, g_window_words.object_offset + 8, 0));
        }
        g_raised_events.clear();
        g_refused_classes.clear();
        InstallPropertyDispatch();
        InstallStringPropertyHandlers();
        InstallObjectCreationBuiltins();
        InstallEmbeddedFormProperty();
        InstallTemplatePropertyAccess(m.in);
        m.in.commands = &events_;
        g_screen_metrics.twipsPerPixelX = 15;
        g_screen_metrics.twipsPerPixelY = 15;
        SetCurrentWindow(nullptr);
    }
    void TearDown() override {
        SetObjectCreationBuiltins({});
        SetCurrentWindow(nullptr);
        for (WindowRecord* w : made_) {
            if (!IsWindowIdValid(w->id) || WindowRecordByHandle(w->id) != w) continue;
            FreeObjectStringProperties(w);
            FreeWindowRecord(w);
        }
        g_screen_metrics = ScreenMetricsRecord{};
        ResetWindowClassRegistry();
        winsys::Terminate();
        TextViewTest::TearDown();
    }

    // A new object of the type with a name, appended to the parent's ring of children; freed at
    // the end unless the test frees it.
    WindowRecord* Make(int32_t type, const std::string& name, WindowRecord* parent = nullptr,
                       uint32_t tab_index = 0) {
        WindowRecord* w = AllocWindowRecord();
        made_.push_back(w);
        SetObjectType(w, w->property_words, type);
        SetPropertyField(w->property_words, kPropTabIndex, tab_index);
        SetPropertyField(w->property_words, kPropVisible, 1);
        SetPropertyField(w->property_words, kPropEnabled, 1);
        if (!name.empty()) {
            EXPECT_EQ(
                SetPropertyBytes(w->property_words, kPropName, name.data(), int32_t(name.size())),
                0);
        }
        w->design_visit = 1;
        AppendChildObject(w, parent);
        return w;
    }
    // Saves the tree as a template and frees its objects: the template handle.
    int32_t SaveAndDrop(WindowRecord* root) {
        const int32_t handle = SaveFormAsTemplate(m.in, root);
        EXPECT_GT(handle, 0);
        Drop(root);
        return handle;
    }
    void Drop(WindowRecord* w) {
        while (w->first_child != nullptr) {
            WindowRecord* child = w->first_child;
            child->sibling_prev->sibling_next = child->sibling_next;
            child->sibling_next->sibling_prev = child->sibling_prev;
            w->first_child = child->sibling_next == child ? nullptr : child->sibling_next;
            Drop(child);
        }
        FreeObjectStringProperties(w);
        FreeWindowRecord(w);
    }
    void AddPicture(const std::string& name) {
        NameEntry entry;
        entry.kind = kNamePicture;
        ASSERT_GT(AddNameEntryBytes(m.in.names, name.data(), int32_t(name.size()), entry, nullptr,
                                    -1),
                  0);
    }

    static std::vector<WindowRecord*> Children(const WindowRecord* w) {
        std::vector<WindowRecord*> out;
        if (WindowRecord* first = w->first_child) {
            WindowRecord* c = first;
            do {
                out.push_back(c);
                c = c->sibling_next;
            } while (c != first);
        }
        return out;
    }
    static std::string Name(const WindowRecord* w) {
        return std::string(GetPropertyString(w, kPropName));
    }
    static int32_t LiveRecords() {
        int32_t n = 0;
        for (int32_t id = 1; id <= WindowTableHighWater(); ++id) n += IsWindowIdValid(id) ? 1 : 0;
        return n;
    }
    static int32_t LiveBuffers() {
        int32_t n = 0;
        // Buffer ids start at 0 (window id 0 is reserved, buffer id 0 is not).
        for (int32_t id = 0; id < BufferTableHighWater(); ++id) n += IsBufferIdValid(id) ? 1 : 0;
        return n;
    }
    static int32_t DesktopWindows() {
        int32_t n = 0;
        for (winsys::Hwnd w = winsys::QueryWindow(winsys::kDesktop, winsys::Relation::kTop); w != 0;
             w = winsys::QueryWindow(w, winsys::Relation::kNext)) {
            ++n;
        }
        return n;
    }

    winsys::ManualClock clock_;
    Machine m;
    std::vector<WindowRecord*> made_;
    EventNotingEnvironment events_;
};

}  // namespace desktop
