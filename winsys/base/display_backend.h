// Where the desktop surface is shown and real input comes from.
//
// The stand-in always draws into one software surface, the desktop, composed in z-order; for a
// backend that shows top-level windows apart it keeps each one's own pixels as well (LayerOf in
// session.h). A backend shows those pixels somewhere and feeds input back through the calls of
// input.h and window.h. The headless backend shows nothing and has no input of its own; a
// display backend (windows on an X server, x11/display.h) plugs in behind the same calls.
//
// What flows which way:
// - stand-in to backend: the pixels to show (Present), the wait for input (WaitForInput, or the
//   descriptor the message loop polls together with its other descriptors and PumpInput), the
//   pointer shape, the alarm, and the clipboard (text and private formats) to offer to other
//   programs.
// - backend to stand-in, always from inside PumpInput or WaitForInput: keys and pointer through
//   the injection calls (InjectKey, InjectButton, ...), a top-level window resized or moved by
//   the user through SetWindowPos, focus gained or lost through SetFocus and SetActiveWindow, a
//   close request as a posted WM_CLOSE, files dragged from other programs as the drag messages
//   of drag.h.
// A backend finds the top-level windows it shows in the session (the desktop's children) each
// time it presents or pumps; the window code needs no calls of its own for them.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "winsys/base/surface.h"

namespace winsys {

// What the clipboard shared with other programs holds: text (when there is some) and private
// formats by their registered names, each with its exact bytes.
struct SharedClipboard {
    bool has_text = false;
    std::string text;
    std::vector<std::pair<std::string, std::string>> private_formats;  // name, bytes
};

class DisplayBackend {
  public:
    virtual ~DisplayBackend() = default;
    // Whether each top-level window is shown on its own, so that the stand-in keeps each one's
    // pixels apart as well (LayerOf in session.h) besides the desktop it composes.
    virtual bool ShowsWindowsApart() const { return false; }
    // The pixels of `dirty` (desktop coordinates) changed; show them when convenient.
    virtual void Present(const Surface& desktop, const Rect& dirty) = 0;
    // Waits at most `timeoutMs` (-1: no limit) for outside input and injects what arrives.
    // Answers true when it waited (input may have arrived); false at once when it has no
    // input source, and the caller then lets the clock pass the time itself.
    virtual bool WaitForInput(int64_t timeoutMs) = 0;
    // The descriptor that turns readable when input arrives, or -1. With one, the message loop
    // waits in one poll() on it and on the descriptors given to WatchFd, and then calls
    // PumpInput; WaitForInput is not used.
    virtual int InputFd() const { return -1; }
    // Injects the input that has arrived, without waiting. Answers whether any did. Input may
    // already have been read from the descriptor (into a library's own queue), so the loop
    // pumps once before every poll().
    virtual bool PumpInput() { return false; }
    // The pointer shape (a system pointer number, SPTR_*) to show over the windows, or none
    // while the pointer is hidden.
    virtual void PointerChanged(uint32_t /*shape*/, bool /*visible*/) {}
    // The alarm sounds.
    virtual void SoundAlarm() {}
    // The clipboard shared with other programs. When the clipboard is opened, a backend whose
    // system clipboard belongs to another program answers what that program offers: its text
    // (as it came, with no NUL added) and, of the private formats named (the registered
    // formats of this process), those it offers too (another editor process); the stand-in's
    // clipboard then holds just that. When a change to the stand-in's clipboard is closed, the
    // backend receives its text and private formats to offer to others. Other programs'
    // requests are answered whenever the backend pumps input, also while it waits for another
    // program's clipboard itself. A change that leaves nothing withdraws what was offered.
    virtual bool ForeignClipboard(const std::vector<std::string>& /*private_names*/,
                                  SharedClipboard* /*content*/) {
        return false;
    }
    virtual void ClipboardPublished(const SharedClipboard& /*content*/) {}
    virtual void ClipboardWithdrawn() {}
    // The keys held at this moment, by scan code, asked of the input source itself: a busy
    // program reads no input, so the key states it keeps go stale. False when the backend
    // cannot tell (the session's own key states answer then).
    virtual bool HeldKeysNow(std::bitset<256>* /*held*/) { return false; }
};

class HeadlessBackend final : public DisplayBackend {
  public:
    void Present(const Surface&, const Rect&) override {}
    bool WaitForInput(int64_t) override { return false; }
};

}  // namespace winsys
