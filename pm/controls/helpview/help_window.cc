/*
 * Shows a help file in a window of its own, a standard frame whose client runs the viewer's
 * procedure. HelpWindow keeps the two handles, and a table maps the client back to its HelpWindow
 * so that messages can reach it. Open must succeed before one of the Show methods can put a topic
 * on view; they all end in Show. Closing may start from the object, from the user or from the
 * window system, and in each case the table entry is removed before the rest is torn down.
 */
#include "pm/controls/helpview/help_window.h"

#include <algorithm>
#include <unordered_map>

#include "common/chars.h"
#include "common/error_codes.h"
#include "pm/controls/helpview/help_commands.h"
#include "pm/controls/helpview/help_file.h"
#include "pm/controls/helpview/help_view.h"
#include "pm/controls/helpview/help_viewer_window.h"
#include "pm/frontend/host_windows.h"
#include "pm/frontend/input/input_wrappers.h"
#include "pm/frontend/windows/window_classes.h"
#include "winsys/input.h"
#include "winsys/message_loop.h"
#include "winsys/window.h"

namespace {

constexpr char kHelpWindowClass[] = "nx_helpwindow";
constexpr uint32_t kFrameControls = pm::FCF_TITLEBAR | pm::FCF_SYSMENU | pm::FCF_SIZEBORDER |
                                    pm::FCF_MINBUTTON | pm::FCF_MAXBUTTON | pm::FCF_TASKLIST |
                                    pm::FCF_VERTSCROLL | pm::FCF_HORZSCROLL;
// The window's share of the main window (or of the screen), in percent, and its least size.
constexpr int32_t kWidthPercent = 70, kHeightPercent = 80;
// The least size wins over the percentage, but the screen size wins over both (see HelpPlaceOver).
constexpr int32_t kLeastWidth = 480, kLeastHeight = 360;

// A key of the window: the virtual key (or character with kChar), the shift state it needs, and
// the viewer's command word it runs.
constexpr uint16_t kChar = 0x8000;
struct HelpKey {
    uint16_t key;
    uint16_t shift;  // KC_ALT, KC_CTRL or 0; Shift is part of the virtual key (Backtab)
    const char* word;
};
// Entries match on key and shift state exactly, so Left alone scrolls while Alt+Left goes to the
// previous topic. Characters carry kChar, which keeps them apart from virtual keys with the same
// number.
constexpr HelpKey kHelpKeys[] = {
    {pm::VK_UP, 0, "scrollup"},         {pm::VK_DOWN, 0, "scrolldown"},
    {pm::VK_PAGEUP, 0, "pageup"},       {pm::VK_PAGEDOWN, 0, "pagedown"},
    {pm::VK_HOME, 0, "top"},            {pm::VK_END, 0, "bottom"},
    {pm::VK_LEFT, 0, "scrollleft"},     {pm::VK_RIGHT, 0, "scrollright"},
    {pm::VK_TAB, 0, "nextht"},          {pm::VK_BACKTAB, 0, "prevht"},
    {pm::VK_NEWLINE, 0, "gotoht"},      {pm::VK_ENTER, 0, "gotoht"},
    {pm::VK_LEFT, pm::KC_ALT, "prevtopic"}, {pm::VK_RIGHT, pm::KC_ALT, "nexttopic"},
    {kChar | 'c', pm::KC_CTRL, "copy"},
};

// The open help windows by client (user-interface thread only).
std::unordered_map<pm::Hwnd, HelpWindow*>& Windows() {
    static std::unordered_map<pm::Hwnd, HelpWindow*> windows;
    return windows;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    // The lengths are compared first, because the byte comparison reads a.size() bytes from both.
    return a.size() == b.size() && CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

// True when the key was one of the window's.
bool RunKey(pm::Hwnd client, pm::MParam mp1, pm::MParam mp2) {
    const uint16_t flags = pm::LowWord(mp1);
    // Releases are ignored, so a command runs on the press only.
    if (flags & pm::KC_KEYUP) return false;
    // Shift is left out of the state, so Shift+Page Down does the same as Page Down.
    const uint16_t shift = flags & (pm::KC_ALT | pm::KC_CTRL);
    uint16_t key = 0;
    if (flags & pm::KC_VIRTUALKEY) key = pm::HighWord(mp2);
    else if (flags & pm::KC_CHAR) key = kChar | uint16_t(std::tolower(pm::LowWord(mp2) & 0xFF));
    if (key == pm::VK_ESC && shift == 0) {
        pm::SendMsg(client, pm::WM_CLOSE, 0, 0);
        return true;
    }
    HelpViewState* state = GetHelpViewState(client);
    for (const HelpKey& k : kHelpKeys) {
        if (k.key != key || k.shift != shift) continue;
        // A key of the table counts as handled even if there is no state to run it on.
        if (state != nullptr) RunHelpCommand(*state, k.word, "");
        pm::UpdateWindow(client);
        return true;
    }
    return false;
}

pm::MResult HelpWindowProc(pm::Hwnd hwnd, uint32_t msg, pm::MParam mp1, pm::MParam mp2) {
    switch (msg) {
    case pm::WM_CHAR:
        if (RunKey(hwnd, mp1, mp2)) return 1;
        break;
    case pm::WM_CLOSE:
        // The window goes; the program goes on.
        if (auto it = Windows().find(hwnd); it != Windows().end()) it->second->Close();
        // Default handling must not see WM_CLOSE, since the window system answers it by posting
        // WM_QUIT, which would end the program.
        return 0;
    case pm::WM_DESTROY: {
        auto it = Windows().find(hwnd);
        HelpWindow* owner = it != Windows().end() ? it->second : nullptr;
        // With the entry gone, nothing that follows can find the owner by this client. If Close
        // started the destruction, the entry was removed there already, so owner is null and Close
        // is not called a second time.
        if (owner != nullptr) Windows().erase(it);
        // The viewer frees its state before the owner forgets its handles.
        const pm::MResult r = HelpViewerWindowProc(hwnd, msg, mp1, mp2);
        if (owner != nullptr) owner->Close();
        return r;
    }
    default:
        break;
    }
    return HelpViewerWindowProc(hwnd, msg, mp1, mp2);
}

// The editor's main window on the screen (top-left coordinates) while it is shown and not
// minimised; false else.
bool MainWindowPlace(HelpWindowPlace* out) {
    const pm::Hwnd main = MainFrameWindow();
    pm::WindowPos pos;
    if (main == 0 || !pm::IsWindowVisible(main) || !pm::QueryWindowPos(main, &pos) ||
        (pm::GetWindowStyle(main) & pm::WS_MINIMIZED) || pos.cx <= 0 || pos.cy <= 0)
        return false;
    pm::Point origin{0, 0};
    pm::MapWindowPoints(main, pm::kDesktop, &origin, 1);
    // Turns the bottom-left origin into a top-left one: on a screen 768 high, a window at y 100
    // with height 500 has its top at 768 - 600 = 168.
    const int32_t screen_h = pm::QuerySysValue(pm::SV_CYSCREEN);
    *out = {origin.x, screen_h - (origin.y + pos.cy), pos.cx, pos.cy};
    return true;
}

bool RegisterHelpWindowClass() {
    // The class is registered by the first window and found again by later ones.
    return FindWindowClass(kHelpWindowClass) != nullptr ||
           RegisterWindowClass(kHelpWindowClass, &HelpWindowProc, 0, kHelpViewerClassStyle) != 0;
}

}  // namespace

// Keywords go before topic titles, both compared without regard to case, and the first match wins.
// The outputs are written only when the answer is true.
bool FindHelpTopicByName(const HelpViewState& state, std::string_view name, int32_t* topic,
                         int32_t* text_offset) {
    for (int32_t k = 0; k < state.tables.Count(kHelpKeywords); ++k) {
        if (!SameNoCase(state.tables.KeywordName(k), name)) continue;
        const HelpKeywordEntry e = state.tables.Keyword(k);
        // A keyword pointing to a topic the file lacks is skipped, so a later keyword or a title
        // can still match.
        if (!state.tables.Has(kHelpTopics, e.topic)) continue;
        *topic = e.topic;
        *text_offset = e.text_offset;
        return true;
    }
    for (int32_t t = 0; t < state.tables.Count(kHelpTopics); ++t) {
        if (!SameNoCase(state.tables.TopicTitle(t), name)) continue;
        *topic = t;
        *text_offset = 0;
        return true;
    }
    return false;
}

// Places the window at the owner's right edge, centred vertically and kept on the screen. For an
// owner at (100, 50) of 1000 x 800 on a 1280 x 1024 screen, the size is 700 x 640, x is 100 + 1000
// - 700 = 400 and y is 50 + 160 / 2 = 130.
HelpWindowPlace HelpPlaceOver(const HelpWindowPlace* owner, int32_t screen_width,
                              int32_t screen_height) {
    const HelpWindowPlace area =
        owner != nullptr ? *owner : HelpWindowPlace{0, 0, screen_width, screen_height};
    HelpWindowPlace at;
    at.width = std::min(screen_width, std::max(kLeastWidth, area.width * kWidthPercent / 100));
    at.height = std::min(screen_height, std::max(kLeastHeight, area.height * kHeightPercent / 100));
    at.x = std::clamp(area.x + area.width - at.width, 0, std::max(0, screen_width - at.width));
    at.y = std::clamp(area.y + (area.height - at.height) / 2, 0,
                      std::max(0, screen_height - at.height));
    return at;
}

HelpViewState* HelpWindow::state() const {
    return client_ != 0 ? GetHelpViewState(client_) : nullptr;
}

// Creates the window on first use and reuses it later; `place` counts only when a window is
// created. Returns 0 or an error code, and after an error the window is closed, even if it was
// showing another file before.
int32_t HelpWindow::Open(const std::string& path, std::string_view title,
                         const HelpWindowPlace* place) {
    // Gone with the window system (whose handles a new one may hand out again).
    if (frame_ != 0 && (!pm::IsWindow(frame_) || state() == nullptr)) {
        // Only forgets the handles. Destroying them could hit a different window that has been
        // given the same handle since.
        Windows().erase(client_);
        frame_ = client_ = 0;
    }
    if (frame_ == 0) {
        if (!RegisterHelpWindowClass()) return kErrInsufficientMemory;
        const int32_t screen_w = pm::QuerySysValue(pm::SV_CXSCREEN);
        const int32_t screen_h = pm::QuerySysValue(pm::SV_CYSCREEN);
        HelpWindowPlace main;
        const HelpWindowPlace at =
            place != nullptr
                ? *place
                : HelpPlaceOver(MainWindowPlace(&main) ? &main : nullptr, screen_w, screen_h);
        frame_ = CreateStdWindow(kCreateFrame, kFrameControls, kHelpWindowClass, title, 0, at.x,
                                 at.y, at.width, at.height, 0, 0, nullptr, nullptr);
        client_ = frame_ != 0 ? pm::WindowFromId(frame_, pm::FID_CLIENT) : 0;
        // A frame without a client, or a client without viewer state, is useless, so whatever was
        // created is taken down again.
        if (client_ == 0 || state() == nullptr) {
            Close();
            return kErrInsufficientMemory;
        }
        // Entered only after the checks, so messages sent during creation find no owner.
        Windows()[client_] = this;
    } else {
        pm::SetWindowText(frame_, title);
    }
    HelpViewState& s = *state();
    // The same path is not loaded again, so the topic on show stays.
    if (s.HasFile() && s.file_name == path) return 0;
    const int32_t rc = OpenHelpFile(s, path);
    if (rc != 0) Close();
    return rc;
}

// The topic is checked before the window is touched, so a wrong number neither raises nor shows
// it. If displaying the topic fails later, the answer is false but the window is already visible.
bool HelpWindow::Show(int32_t topic, int32_t text_offset) {
    HelpViewState* s = state();
    if (s == nullptr || !s->HasFile() || !s->tables.Has(kHelpTopics, topic)) return false;
    // Neither move nor size is among the flags, so the zeros are ignored and the window keeps the
    // place the user gave it.
    pm::SetWindowPos(frame_, pm::HWND_TOP, 0, 0, 0, 0,
                     pm::SWP_ZORDER | pm::SWP_SHOW | pm::SWP_ACTIVATE);
    SetFocusWindow(client_);
    if (ShowHelpTopic(*s, topic, text_offset) != 0) return false;
    pm::UpdateWindow(client_);
    return true;
}

bool HelpWindow::ShowNamed(std::string_view name) {
    HelpViewState* s = state();
    int32_t topic = 0, offset = 0;
    return s != nullptr && FindHelpTopicByName(*s, name, &topic, &offset) && Show(topic, offset);
}

bool HelpWindow::ShowContents() {
    HelpViewState* s = state();
    if (s == nullptr) return false;
    const int32_t entry = s->tables.trailer.contents_entry;
    // The contents entry is a keyword index; a file without a valid one opens at its first topic.
    if (!s->tables.Has(kHelpKeywords, entry)) return Show(0, 0);
    const HelpKeywordEntry k = s->tables.Keyword(entry);
    return Show(k.topic, k.text_offset);
}

// Numbers start at 1, so 1 shows topic 0; the range check is left to Show.
bool HelpWindow::ShowNumber(int32_t number) {
    return Show(number - 1, 0);
}

// Looks at topic titles only, while ShowNamed tries the keywords first.
bool HelpWindow::ShowTitled(std::string_view title) {
    HelpViewState* s = state();
    if (s == nullptr) return false;
    for (int32_t t = 0; t < s->tables.Count(kHelpTopics); ++t)
        if (SameNoCase(s->tables.TopicTitle(t), title)) return Show(t, 0);
    return false;
}

// The entry and the handles are cleared before the frame is destroyed, because destroying it sends
// WM_DESTROY to the client, whose procedure would otherwise call Close again. A second call finds
// no frame and does nothing.
void HelpWindow::Close() {
    const pm::Hwnd frame = frame_;
    Windows().erase(client_);
    frame_ = client_ = 0;
    if (frame != 0) pm::DestroyWindow(frame);
}
