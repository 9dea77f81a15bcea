// Where the desktop surface is shown and real input comes from.
//
// The stand-in always draws into one software surface. A backend shows that surface somewhere
// and feeds input back through the injection calls of input.h. The headless backend shows
// nothing and has no input of its own; a display backend (a window on an X server) plugs in
// behind the same two calls.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pm/surface.h"

namespace pm {

class DisplayBackend {
  public:
    virtual ~DisplayBackend() = default;
    // The pixels of `dirty` (desktop coordinates) changed; show them when convenient.
    virtual void Present(const Surface& desktop, const Rect& dirty) = 0;
    // Waits at most `timeoutMs` (-1: no limit) for outside input and injects what arrives.
    // Answers true when it waited (input may have arrived); false at once when it has no
    // input source, and the caller then lets the clock pass the time itself.
    virtual bool WaitForInput(int64_t timeoutMs) = 0;
    // The clipboard shared with other programs. When the clipboard is opened, a backend whose
    // system clipboard belongs to another program answers that program's text (as it came,
    // with no NUL added) and the stand-in's clipboard then holds just that text; when a change
    // to the stand-in's clipboard is closed, the backend receives its text to offer to others.
    virtual bool ForeignClipboardText(std::string* /*text*/) { return false; }
    virtual void ClipboardPublished(std::string_view /*text*/) {}
};

class HeadlessBackend final : public DisplayBackend {
  public:
    void Present(const Surface&, const Rect&) override {}
    bool WaitForInput(int64_t) override { return false; }
};

}  // namespace pm
