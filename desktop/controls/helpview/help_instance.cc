/*
 * Runs the editor's two help windows: one for a shelf of books, and one lasting instance on a
 * chosen library. ShowBookTopic searches the books in order and opens the first that has the
 * topic. CreateHelpInstance records the library and title, and the panel calls then reach the
 * window through Instance, which opens it again if it has gone. Until a library has been recorded,
 * those calls return false.
 */
#include "desktop/controls/helpview/help_instance.h"

#include "common/error_codes.h"
#include "desktop/controls/helpview/help_file.h"
#include "winsys/core/input.h"
#include "winsys/core/window.h"

namespace desktop {

namespace {

constexpr char kIndexTitle[] = "Index";
constexpr char kHelpForHelpTitle[] = "Using Help";

// The window title of a book: its first topic's title, else its file name.
std::string BookTitle(const HelpWindow& window, const std::string& path) {
    const HelpViewState* s = window.state();
    if (s != nullptr && s->tables.Count(kHelpTopics) > 0 && !s->tables.TopicTitle(0).empty())
        return std::string(s->tables.TopicTitle(0));
    // Without a usable title the last part of the path serves: "docs/guide.hlp" gives "guide.hlp",
    // and a path without a slash is used whole.
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// True when the book opens and has the topic (read without any window).
bool BookHasTopic(const std::string& path, std::string_view topic) {
    // The probe is a separate state, so the search does not disturb the book now on show.
    HelpViewState probe;
    if (OpenHelpFile(probe, path) != 0) return false;
    int32_t t = 0, offset = 0;
    const bool found = FindHelpTopicByName(probe, topic, &t, &offset);
    CloseHelpFile(probe);
    return found;
}

}  // namespace

HelpWindowPlace HelpCoverPage(int32_t screen_width, int32_t screen_height) {
    // The percentage depends on the width alone, but is applied to both axes. At 1024 x 768 it is
    // 15: x is 2 * 153 = 306 and y is 2 * 115 = 230, which leaves 718 x 538, reaching the right
    // and bottom edges.
    const int32_t p = screen_width <= 640 ? 2 : screen_width <= 800 ? 5 : 15;
    HelpWindowPlace place;
    place.x = 2 * (p * screen_width / 100);
    place.y = 2 * (p * screen_height / 100);
    place.width = screen_width - place.x;
    place.height = screen_height - place.y;
    return place;
}

int32_t EditorHelpViewer::ShowBookTopic(const std::vector<std::string>& books,
                                        std::string_view topic) {
    if (books.empty()) return kErrStringNotFound;
    size_t chosen = 0;
    // An empty topic counts as found at once, which selects the first book and shows its contents.
    bool found = topic.empty();
    for (size_t i = 0; i < books.size() && !found; ++i) {
        if (BookHasTopic(books[i], topic)) {
            chosen = i;
            found = true;
        }
    }
    // A shelf without the topic shows nothing; a single book is shown at its contents.
    if (!found && books.size() > 1) return kErrStringNotFound;
    const std::string& path = books[chosen];
    if (books_.Open(path, "") != 0) return kErrFileNotFound;
    winsys::SetWindowText(books_.frame(), BookTitle(books_, path));
    if (found && !topic.empty()) return books_.ShowNamed(topic) ? 0 : kErrStringNotFound;
    books_.ShowContents();
    // A single book without the topic is still shown, but the caller is told that the topic was
    // not found.
    return found ? 0 : kErrStringNotFound;
}

bool EditorHelpViewer::CreateHelpInstance(std::string_view library, std::string_view title) {
    if (library.empty()) return false;
    // A new library or title closes the old window, so Instance opens one with the new values; a
    // repeated call with the same pair keeps the window.
    if (library_ != library || title_ != title) {
        library_ = library;
        title_ = title;
        instance_.Close();
    }
    if (Instance() != nullptr) return true;
    library_.clear();  // a later call tries again
    return false;
}

HelpWindow* EditorHelpViewer::Instance() {
    if (library_.empty()) return nullptr;
    // The frame can be destroyed while instance_ still counts as open, so both are tested before
    // the window is reused.
    if (instance_.IsOpen() && winsys::IsWindow(instance_.frame())) return &instance_;
    // The place is worked out at each opening, from the screen size at that moment.
    const HelpWindowPlace place = HelpCoverPage(winsys::QuerySysValue(winsys::SV_CXSCREEN),
                                                winsys::QuerySysValue(winsys::SV_CYSCREEN));
    return instance_.Open(library_, title_, &place) == 0 ? &instance_ : nullptr;
}

bool EditorHelpViewer::ShowHelpContents() {
    HelpWindow* w = Instance();
    return w != nullptr && w->ShowContents();
}

bool EditorHelpViewer::ShowHelpForHelp() {
    HelpWindow* w = Instance();
    return w != nullptr && w->ShowTitled(kHelpForHelpTitle);
}

bool EditorHelpViewer::ShowHelpIndex() {
    HelpWindow* w = Instance();
    return w != nullptr && w->ShowTitled(kIndexTitle);
}

bool EditorHelpViewer::ShowHelpPanel(int32_t number) {
    HelpWindow* w = Instance();
    return w != nullptr && w->ShowNumber(number);
}

bool EditorHelpViewer::ShowHelpPanelNamed(std::string_view name) {
    HelpWindow* w = Instance();
    return w != nullptr && w->ShowNamed(name);
}

EditorHelpViewer& ProgramHelpViewer() {
    // Created on the first call and kept until the program ends, so all callers share the same two
    // windows.
    static EditorHelpViewer viewer;
    return viewer;
}

// The test-support functions (testing/help_instance_testing.h).

HelpWindow& BookWindow(EditorHelpViewer& viewer) {
    return viewer.books_;
}

HelpWindow& InstanceWindow(EditorHelpViewer& viewer) {
    return viewer.instance_;
}

}  // namespace desktop
