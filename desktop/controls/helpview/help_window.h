// A help viewer in a top-level window of its own: the window that books and the help instance
// are shown in (help_instance.h). Its client is a help viewer (class "nx_helpwindow", derived
// from "nx_hthelp") that also answers keys, since no macro drives it:
//
//   Up, Down, Page Up, Page Down   scroll          Home, End      the top, the end
//   Tab, Shift+Tab                 next, previous link            Enter   follow it
//   Alt+Left, Alt+Right            the previous, the next topic   Ctrl+C  copy
//   Esc                            close the window
//
// The window is made when a file is first opened in it and closed by the user or by Close();
// the HelpWindow object lives on and makes a new window when asked again.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/controls/helpview/help_view_state.h"
#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/types.h"

namespace desktop {

// Where a help window stands, in screen pixels from the top-left corner.
struct HelpWindowPlace {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The place of a help window opened without one given: over the right part of `owner` (the
// editor's main window; null: the whole screen), 70% of its width and 80% of its height but at
// least 480 by 360 pixels, its right edge on the owner's and level with the owner's middle;
// then moved, and cut when larger, to lie wholly on the screen.
HelpWindowPlace HelpPlaceOver(const HelpWindowPlace* owner, int32_t screen_width,
                              int32_t screen_height);

class HelpWindow {
  public:
    HelpWindow() = default;
    // Leaves the window to the window system's end: a process-wide HelpWindow goes after it.
    ~HelpWindow() = default;
    HelpWindow(const HelpWindow&) = delete;
    HelpWindow& operator=(const HelpWindow&) = delete;

    // Makes the window when there is none (titled `title`, at `place` or else over the main
    // window's right part, HelpPlaceOver), hidden until a topic is shown, and opens the file in it
    // unless it is the file already open: 0, or the open's error (help_file.h), after which the
    // window is closed.
    int32_t Open(const std::string& path, std::string_view title,
                 const HelpWindowPlace* place = nullptr);
    // Shows a topic and brings the window to the front with the focus: by keyword, else by
    // topic title (without regard to case); the contents; the topic numbered from 1; the topic
    // with exactly that title without regard to case. False when there is no such topic or no
    // open file.
    bool ShowNamed(std::string_view name);
    bool ShowContents();
    bool ShowNumber(int32_t number);
    bool ShowTitled(std::string_view title);
    void Close();

    bool IsOpen() const { return frame_ != 0; }
    winsys::Hwnd frame() const { return frame_; }
    // The viewer's state; null while the window is closed.
    HelpViewState* state() const;

  private:
    bool Show(int32_t topic, int32_t text_offset);

    winsys::Hwnd frame_ = 0;
    winsys::Hwnd client_ = 0;
};

// The first keyword entry with that name, or the first topic with that title, without regard to
// case: the topic and text offset; false when neither is there.
bool FindHelpTopicByName(const HelpViewState& state, std::string_view name, int32_t* topic,
                         int32_t* text_offset);

}  // namespace desktop
