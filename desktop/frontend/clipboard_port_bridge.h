// The engine's clipboard port over the window system's clipboard.
//
// Copies made in the engine go onto the window system's clipboard (the standard text and the
// private "Norvex Text" description beside it) through the front end's clipboard services
// (clipboard.h); a display backend that shares the clipboard with other programs offers the
// text to them, and their text comes back the same way when the engine pastes. The private
// formats reach other editor processes only, beside the text they came with: another
// program's clipboard replaces the whole of ours, so a description never stands beside text
// it does not describe.
//
// Without a window system (before it starts, after it ends) the port finds no clipboard: no
// formats, and -2085 "Unable to get clipboard data" for every read and write.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/editing/selections/clipboard.h"

namespace desktop {

class SystemClipboardPort final : public ClipboardPort {
  public:
    int32_t PrivateFormat(std::string_view name) override;
    int32_t QueryFormat(int32_t format) override;
    int WriteText(std::string_view text, std::string_view header) override;
    int Read(int32_t format, std::string* out) override;
};

// Makes the window system's clipboard the engine's when the window system runs (headless, the
// engine keeps its in-memory clipboard), and gives the engine its in-memory clipboard back.
void InstallSystemClipboard();
void RemoveSystemClipboard();

}  // namespace desktop
