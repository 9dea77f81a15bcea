// Which window takes the focus for each kind of object, and SetFocusToObject on top of it: the
// parts of a combo box type into its text part, an image focuses its form, hosted windows go
// through the host's focus callbacks.
#include "desktop/frontend/input/focus_target.h"

#include <string>
#include <vector>

#include "desktop/frontend/input/focus_events.h"
#include "host_services_fixture.h"

namespace desktop {

namespace {

constexpr int32_t kForm = 2;
constexpr int32_t kTextBox = 3;
constexpr int32_t kCheckBox = 4;
constexpr int32_t kList = 9;
constexpr int32_t kCombo = 12;
constexpr int32_t kPicture = 14;
constexpr int32_t kImage = 15;

std::vector<int32_t> g_host_focus;
int32_t NoteHostFocus(int32_t id) {
    g_host_focus.push_back(id);
    return 0;
}

class FocusTarget : public HostServicesTest {
  protected:
    void SetUp() override {
        HostServicesTest::SetUp();
        if (HasFatalFailure()) return;
        g_host_focus.clear();
        form = Object(kForm, nullptr);
        combo = Object(kCombo, form);
        text = Object(kTextBox, combo);
        list = Object(kList, combo);
        arrow = Object(kPicture, combo);
        for (WindowRecord* part : {text, list, arrow}) part->combo_parts[0] = combo->id;
        combo->combo_parts[0] = arrow->id;
        combo->combo_parts[1] = list->id;
        combo->combo_parts[2] = text->id;
    }

    // An object with a window of its own inside its parent's (the desktop for a form).
    WindowRecord* Object(int32_t type, WindowRecord* parent, bool window = true) {
        WindowRecord* w = NewWindow(type);
        w->parent = parent;
        if (!window) return w;
        const winsys::Hwnd in =
            parent != nullptr ? winsys::Hwnd(parent->client_handle) : winsys::kDesktop;
        w->frame_handle = winsys::CreateWindow(in, "#1", "", winsys::WS_VISIBLE, 0, 0, 40, 40, 0,
                                               winsys::HWND_TOP, uint16_t(w->id), nullptr);
        w->client_handle = w->frame_handle;
        return w;
    }

    WindowRecord* form = nullptr;
    WindowRecord* combo = nullptr;
    WindowRecord* text = nullptr;
    WindowRecord* list = nullptr;
    WindowRecord* arrow = nullptr;
};

TEST_F(FocusTarget, EachKindOfObjectHandsTheFocusToItsWindow) {
    WindowRecord* box = Object(kTextBox, form);
    WindowRecord* check = Object(kCheckBox, form);
    WindowRecord* picture = Object(kPicture, form);  // not a part: keeps the focus itself
    WindowRecord* image = Object(kImage, check, false);
    WindowRecord* loose_image = Object(kImage, nullptr, false);
    WindowRecord* windowless = Object(kCheckBox, form, false);
    struct Case {
        std::string what;
        const WindowRecord* object;
        winsys::Hwnd want;
    };
    const std::vector<Case> cases = {
        {"text box: its entry field", box, winsys::Hwnd(box->client_handle)},
        {"check box: its client", check, winsys::Hwnd(check->client_handle)},
        {"picture of its own", picture, winsys::Hwnd(picture->client_handle)},
        {"combo box: its text part", combo, winsys::Hwnd(text->client_handle)},
        {"combo's list: the text part", list, winsys::Hwnd(text->client_handle)},
        {"combo's arrow: the text part", arrow, winsys::Hwnd(text->client_handle)},
        {"combo's text part itself", text, winsys::Hwnd(text->client_handle)},
        {"image: its form's client", image, winsys::Hwnd(form->client_handle)},
        {"image without a form", loose_image, 0},
        {"object without a window", windowless, 0},
        {"no object", nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ObjectFocusWindow(c.object), c.want) << c.what;

    // The text part gone: the combo box takes the focus itself, and so do its other parts.
    WindowRecord* gone = AllocWindowRecord();
    combo->combo_parts[2] = gone->id;
    FreeWindowRecord(gone);
    EXPECT_EQ(ObjectFocusWindow(combo), winsys::Hwnd(combo->client_handle));
    EXPECT_EQ(ObjectFocusWindow(list), winsys::Hwnd(combo->client_handle));
}

TEST_F(FocusTarget, SetFocusToObjectTypesIntoTheComboAndAsksTheHostForItsWindows) {
    SetFocusToObject(arrow);
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(text->client_handle));

    // A status window a host registered and an editor control a host holds: the host's
    // callbacks, and nothing at all without them.
    WindowRecord* status = GetWindowRecord(kStatusLineObjectId);
    for (int i = 0; i < 10 && status == nullptr; ++i) {
        if (WindowRecord* w = Object(kForm, nullptr); w->id == kStatusLineObjectId) status = w;
    }
    ASSERT_NE(status, nullptr);
    status->window_flags |= kWindowHostRegistered;
    WindowRecord* hosted = Object(kTypeEditorControl, form);
    int host_marker = 0;
    hosted->api_host = &host_marker;
    winsys::SetFocus(winsys::Hwnd(form->client_handle));
    SetFocusToObject(hosted);
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(form->client_handle));
    SetFocusToObject(status);
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(form->client_handle));
    HostCallbacks host;
    host.FocusHostedControl = &NoteHostFocus;
    host.FocusStatusWindow = &NoteHostFocus;
    SetHostCallbacks(host);
    SetFocusToObject(hosted);
    SetFocusToObject(status);
    EXPECT_EQ(g_host_focus, (std::vector<int32_t>{hosted->id, status->id}));
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(form->client_handle));
    // Without the host's flag the status-line object is a window like any other.
    status->window_flags &= ~kWindowHostRegistered;
    SetFocusToObject(status);
    EXPECT_EQ(winsys::QueryFocus(), winsys::Hwnd(status->client_handle));

    // A hidden window is left alone.
    hosted->window_flags |= kWindowHidden;
    SetFocusToObject(hosted);
    EXPECT_EQ(g_host_focus.size(), 2u);
}

}  // namespace

}  // namespace desktop
