/*
 * Keeps a framed help window: opens a help file in it, shows topics by number, title, name or
 * contents entry, and runs keys as viewer commands. Open comes first; it creates the frame or
 * reuses it, and the Show methods answer false without a window and a file. HelpWindowProc handles
 * keys and closing itself and hands the rest to HelpViewerWindowProc, which owns the view state. A
 * table from client handle to HelpWindow lets messages find their object, and it must be cleared
 * before that object's window goes.
 */
#include "desktop/controls/helpview/help_window.h"

#include <algorithm>
#include <unordered_map>

#include "common/chars.h"
#include "common/error_codes.h"
#include "desktop/controls/helpview/help_commands.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_view.h"
#include "desktop/controls/helpview/help_viewer_window.h"
#include "desktop/frontend/host_windows.h"
#include "desktop/frontend/input/input_wrappers.h"
#include "desktop/frontend/windows/window_classes.h"
#include "winsys/core/input.h"
#include "winsys/core/message_loop.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr char kHelpWindowClass[] = "nx_helpwindow";
constexpr uint32_t kFrameControls =
    winsys::FCF_TITLEBAR | winsys::FCF_SYSMENU | winsys::FCF_SIZEBORDER | winsys::FCF_MINBUTTON |
    winsys::FCF_MAXBUTTON | winsys::FCF_TASKLIST | winsys::FCF_VERTSCROLL | winsys::FCF_HORZSCROLL;
// The window's share of the main window (or of the screen), in percent, and its least size.
constexpr int32_t kWidthPercent = 70, kHeightPercent = 80;
// Applied after the percentages, so a small main window still gets a readable help window, unless
// the screen itself is smaller.
constexpr int32_t kLeastWidth = 480, kLeastHeight = 360;

// A key of the window: the virtual key (or character with kChar), the shift state it needs, and
// the viewer's command word it runs.
constexpr uint16_t kChar = 0x8000;
// A key matches only when its Alt and Ctrl state is exactly the one given: Left scrolls, Alt+Left
// goes to the previous topic, and Ctrl+Left is not a key of the window.
struct HelpKey {
    // The kChar bit keeps characters apart from virtual keys of the same number: 'c' is stored as
    // 0x8063.
    uint16_t key;
    uint16_t shift;  // KC_ALT, KC_CTRL or 0; Shift is part of the virtual key (Backtab)
    const char* word;
};
constexpr HelpKey kHelpKeys[] = {
    {winsys::VK_UP, 0, "scrollup"},         {winsys::VK_DOWN, 0, "scrolldown"},
    {winsys::VK_PAGEUP, 0, "pageup"},       {winsys::VK_PAGEDOWN, 0, "pagedown"},
    {winsys::VK_HOME, 0, "top"},            {winsys::VK_END, 0, "bottom"},
    {winsys::VK_LEFT, 0, "scrollleft"},     {winsys::VK_RIGHT, 0, "scrollright"},
    {winsys::VK_TAB, 0, "nextht"},          {winsys::VK_BACKTAB, 0, "prevht"},
    {winsys::VK_NEWLINE, 0, "gotoht"},      {winsys::VK_ENTER, 0, "gotoht"},
    {winsys::VK_LEFT, winsys::KC_ALT, "prevtopic"}, {winsys::VK_RIGHT, winsys::KC_ALT, "nexttopic"},
    {kChar | 'c', winsys::KC_CTRL, "copy"},
};

// The open help windows by client (user-interface thread only): an entry while the window is
// open.
struct HelpWindows {
    // The pointers do not own the objects.
    std::unordered_map<winsys::Hwnd, HelpWindow*> by_client;
};
HelpWindows g_help_windows;

std::unordered_map<winsys::Hwnd, HelpWindow*>& Windows() {
    return g_help_windows.by_client;
}

bool SameNoCase(std::string_view a, std::string_view b) {
    // The sizes must agree first, since the comparison takes one length for both; this also keeps
    // a mere prefix from matching.
    return a.size() == b.size() && CompareBytesNoCase(a.data(), b.data(), int32_t(a.size())) == 0;
}

// True when the key was one of the window's.
bool RunKey(winsys::Hwnd client, winsys::MParam mp1, winsys::MParam mp2) {
    const uint16_t flags = winsys::LowWord(mp1);
    // Releases are passed over, so a key press runs its command once.
    if (flags & winsys::KC_KEYUP) return false;
    const uint16_t shift = flags & (winsys::KC_ALT | winsys::KC_CTRL);
    uint16_t key = 0;
    // A virtual key wins over a character in the same message. Characters are lowered, so Ctrl+C
    // still matches 'c' with Caps Lock on.
    if (flags & winsys::KC_VIRTUALKEY) key = winsys::HighWord(mp2);
    else if (flags & winsys::KC_CHAR)
        key = kChar | uint16_t(std::tolower(winsys::LowWord(mp2) & 0xFF));
    if (key == winsys::VK_ESC && shift == 0) {
        // The close frees the view state before SendMsg returns, so nothing of the window may be
        // touched after it.
        winsys::SendMsg(client, winsys::WM_CLOSE, 0, 0);
        return true;
    }
    HelpViewState* state = GetHelpViewState(client);
    for (const HelpKey& k : kHelpKeys) {
        if (k.key != key || k.shift != shift) continue;
        // Without a state the command is left out, but the key still counts as used.
        if (state != nullptr) RunHelpCommand(*state, k.word, "");
        winsys::UpdateWindow(client);
        return true;
    }
    return false;
}

winsys::MResult HelpWindowProc(winsys::Hwnd hwnd, uint32_t msg, winsys::MParam mp1,
                               winsys::MParam mp2) {
    switch (msg) {
    case winsys::WM_CHAR:
        // 1 tells the sender that the key was used; other keys go on to the viewer's procedure.
        if (RunKey(hwnd, mp1, mp2)) return 1;
        break;
    case winsys::WM_CLOSE:
        // The window goes; the program goes on.
        if (auto it = Windows().find(hwnd); it != Windows().end()) it->second->Close();
        return 0;
    case winsys::WM_DESTROY: {
        // When Close started the destruction, the entry is already gone and the viewer just cleans
        // up. When the window is destroyed from elsewhere, the owner is found here, and its Close
        // afterwards resets the handles. The entry is erased first, so no later message can reach
        // the owner through it.
        auto it = Windows().find(hwnd);
        HelpWindow* owner = it != Windows().end() ? it->second : nullptr;
        if (owner != nullptr) Windows().erase(it);
        const winsys::MResult r = HelpViewerWindowProc(hwnd, msg, mp1, mp2);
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
    const winsys::Hwnd main = MainFrameWindow();
    winsys::WindowPos pos;
    if (main == 0 || !winsys::IsWindowVisible(main) || !winsys::QueryWindowPos(main, &pos) ||
        (winsys::GetWindowStyle(main) & winsys::WS_MINIMIZED) || pos.cx <= 0 || pos.cy <= 0)
        return false;
    // The window's lower-left corner, turned into screen coordinates.
    winsys::Point origin{0, 0};
    winsys::MapWindowPoints(main, winsys::kDesktop, &origin, 1);
    // The window system counts y upwards from the bottom, a HelpWindowPlace downwards from the
    // top. On a screen 768 high, a window 500 high with its bottom at 100 gets y = 768 - 600 =
    // 168.
    const int32_t screen_h = winsys::QuerySysValue(winsys::SV_CYSCREEN);
    *out = {origin.x, screen_h - (origin.y + pos.cy), pos.cx, pos.cy};
    return true;
}

bool RegisterHelpWindowClass() {
    // Looked up first, so opening a second help window does not register the class again.
    return FindWindowClass(kHelpWindowClass) != nullptr ||
           RegisterWindowClass(kHelpWindowClass, &HelpWindowProc, 0, kHelpViewerClassStyle) != 0;
}

}  // namespace

bool FindHelpTopicByName(const HelpViewState& state, std::string_view name, int32_t* topic,
                         int32_t* text_offset) {
    // Keywords come before titles, so a keyword wins over a topic title of the same name, and the
    // first match wins among duplicates. The outputs are left alone when nothing is found.
    for (int32_t k = 0; k < state.tables.Count(kHelpKeywords); ++k) {
        if (!SameNoCase(state.tables.KeywordName(k), name)) continue;
        const HelpKeywordEntry e = state.tables.Keyword(k);
        // A keyword that points to no existing topic is passed over, and the search goes on to
        // later keywords and then the titles.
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

HelpWindowPlace HelpPlaceOver(const HelpWindowPlace* owner, int32_t screen_width,
                              int32_t screen_height) {
    const HelpWindowPlace area =
        owner != nullptr ? *owner : HelpWindowPlace{0, 0, screen_width, screen_height};
    HelpWindowPlace at;
    // The screen size is the outer limit: an owner 600 wide gives 420, raised to 480, but never
    // more than the screen's width.
    at.width = std::min(screen_width, std::max(kLeastWidth, area.width * kWidthPercent / 100));
    at.height = std::min(screen_height, std::max(kLeastHeight, area.height * kHeightPercent / 100));
    // Lines up with the owner's right edge, centred in height. An owner at 100, 50 of 1000 x 700
    // on a 1280 x 1024 screen gives 700 x 560 at 400, 120. The clamps pull the window back onto
    // the screen when the owner hangs over its edge.
    at.x = std::clamp(area.x + area.width - at.width, 0, std::max(0, screen_width - at.width));
    at.y = std::clamp(area.y + (area.height - at.height) / 2, 0,
                      std::max(0, screen_height - at.height));
    return at;
}

HelpViewState* HelpWindow::state() const {
    // Looked up each time and not kept, so it answers null once the viewer's state is gone.
    return client_ != 0 ? GetHelpViewState(client_) : nullptr;
}

// Reuses an open window and then changes just its title; place counts only when a window is
// created. Answers 0, kErrInsufficientMemory when the window cannot be made, or the code of
// OpenHelpFile.
int32_t HelpWindow::Open(const std::string& path, std::string_view title,
                         const HelpWindowPlace* place) {
    // Gone with the window system (whose handles a new one may hand out again).
    if (frame_ != 0 && (!winsys::IsWindow(frame_) || state() == nullptr)) {
        // Drops the stale entry without destroying anything, since the old handles may now belong
        // to other windows.
        Windows().erase(client_);
        frame_ = client_ = 0;
    }
    if (frame_ == 0) {
        if (!RegisterHelpWindowClass()) return kErrInsufficientMemory;
        const int32_t screen_w = winsys::QuerySysValue(winsys::SV_CXSCREEN);
        const int32_t screen_h = winsys::QuerySysValue(winsys::SV_CYSCREEN);
        HelpWindowPlace main;
        const HelpWindowPlace at =
            place != nullptr
                ? *place
                : HelpPlaceOver(MainWindowPlace(&main) ? &main : nullptr, screen_w, screen_h);
        frame_ = CreateStdWindow(kCreateFrame, kFrameControls, kHelpWindowClass, title, 0, at.x,
                                 at.y, at.width, at.height, 0, 0, nullptr, nullptr);
        client_ = frame_ != 0 ? winsys::WindowFromId(frame_, winsys::FID_CLIENT) : 0;
        // The state is missing when the viewer's WM_CREATE had no memory; Close then removes a
        // frame that was made.
        if (client_ == 0 || state() == nullptr) {
            Close();
            return kErrInsufficientMemory;
        }
        Windows()[client_] = this;
    } else {
        winsys::SetWindowText(frame_, title);
    }
    HelpViewState& s = *state();
    // The same path again keeps the file open and the current topic on show.
    if (s.HasFile() && s.file_name == path) return 0;
    const int32_t rc = OpenHelpFile(s, path);
    // A file that fails to open takes the window with it, even one that showed another file
    // before. The reference s is dead after this.
    if (rc != 0) Close();
    return rc;
}

bool HelpWindow::Show(int32_t topic, int32_t text_offset) {
    HelpViewState* s = state();
    // Checked before the window is raised, so a bad topic does not bring it up.
    if (s == nullptr || !s->HasFile() || !s->tables.Has(kHelpTopics, topic)) return false;
    // The flags ask for no move or size, so the four zeros have no effect.
    winsys::SetWindowPos(frame_, winsys::HWND_TOP, 0, 0, 0, 0,
                         winsys::SWP_ZORDER | winsys::SWP_SHOW | winsys::SWP_ACTIVATE);
    SetFocusWindow(client_);
    // The window is already up here, so false can also mean a visible window whose topic could not
    // be read.
    if (ShowHelpTopic(*s, topic, text_offset) != 0) return false;
    winsys::UpdateWindow(client_);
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
    // Without a valid contents entry the first topic serves as the contents.
    if (!s->tables.Has(kHelpKeywords, entry)) return Show(0, 0);
    const HelpKeywordEntry k = s->tables.Keyword(entry);
    return Show(k.topic, k.text_offset);
}

bool HelpWindow::ShowNumber(int32_t number) {
    // Numbers count from 1: number 1 is topic 0.
    return Show(number - 1, 0);
}

bool HelpWindow::ShowTitled(std::string_view title) {
    HelpViewState* s = state();
    if (s == nullptr) return false;
    // Compares titles alone, without the keywords that ShowNamed tries first; the first match
    // decides the answer.
    for (int32_t t = 0; t < s->tables.Count(kHelpTopics); ++t)
        if (SameNoCase(s->tables.TopicTitle(t), title)) return Show(t, 0);
    return false;
}

void HelpWindow::Close() {
    // The entry and handles are cleared before DestroyWindow, which sends WM_DESTROY back into
    // HelpWindowProc; with the entry still there, that would call Close again. Closing an already
    // closed window does nothing.
    const winsys::Hwnd frame = frame_;
    Windows().erase(client_);
    frame_ = client_ = 0;
    if (frame != 0) winsys::DestroyWindow(frame);
}

}  // namespace desktop
