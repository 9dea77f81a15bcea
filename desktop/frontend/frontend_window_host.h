// The front end's side of the editing engine's WindowHost: the PM windows of the engine's
// window records. An editor window's first view gets an MDI child frame in the main frame's MDI
// client, captioned with the buffer's file name; destroying the object destroys that frame.
// Stepping through MDI children follows the records' sibling ring, passing over one hidden
// sibling.
//
// Until the main frame holds an MDI client with the editor window class registered, a window
// record lives without a PM window (as it does headless): typing still reaches it as the current
// window, and CreateMissingViewWindows gives it its frame once the MDI client exists. The edit
// command's placement of a new window ("+i:x y w h S", or maximized beside a single window) is
// kept until that frame is made. The
// client of the frame attaches itself to the record while it is created (the record is the
// creation object) and gets its screen record there (editor_screens.h). Focus-change events, the delete hooks of extension libraries and hosted editor
// controls belong to the object model and the callback registry; they do nothing here yet.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/mdi_child_window.h"
#include "engine/editing/windows/window_host.h"
#include "winsys/base/types.h"

namespace desktop {

class FrontEndWindowHost final : public WindowHost {
  public:
    // The main frame's client, in which the MDI client lives (0: none yet).
    void SetMainClient(winsys::Hwnd client) { main_client_ = client; }
    // Editor windows opened while there was no MDI client yet (by the start macros) get their
    // frames now; the current one becomes the active child with the focus.
    void CreateMissingViewWindows();

    // Where the edit command wants the MDI editor window just made: kept for the window until
    // its frame is made (CreateViewWindow), which then takes that position, size and state.
    void PlaceNewWindow(WindowRecord* window, const WindowPlacement& placement) override;
    int32_t CreateViewWindow(WindowRecord* window, const BufferRecord* buffer) override;
    int32_t DestroyObjectWindow(WindowRecord* window) override;
    int32_t DestroyHostedEditorControl(WindowRecord* window) override;
    int32_t ActivateAdjacentMdiChild(bool next) override;
    int32_t AdjacentMdiChildId(int32_t window_id, bool next) override;
    // The pending focus events go out (the lost-focus event of the object that had the last
    // got-focus event first); the objects come from the focus-event record.
    void SendFocusChangeEvents(WindowRecord*, WindowRecord*) override;
    // The object's own frame is shown (its visible property); a minimised frame counts, and so
    // does a window that has no frame.
    bool IsVisible(const WindowRecord* window) override;
    void CallBufferDeleteHooks(BufferRecord* buffer) override;
    bool IsProtectedBuffer(const BufferRecord* buffer) override;
    void RestoreProcessOutputLine() override;
    int32_t EditTextBox(WindowRecord* box, TextBoxEdit edit) override;
    int32_t InsertTextBoxText(WindowRecord* box, std::string_view text) override;

  private:
    winsys::Hwnd MdiClient() const;
    // The placement kept for the window (and forgotten); the default one when none was kept.
    WindowPlacement TakePlacement(const WindowRecord* window);
    winsys::Hwnd main_client_ = 0;
    // Placements of windows whose frames are not made yet, by window id. An entry lives until
    // the window's frame is made or the window goes, so a later window that reuses the id never
    // inherits it.
    std::unordered_map<int32_t, WindowPlacement> pending_placements_;
};

// The sibling after (before) the window in its ring, passing over one hidden sibling; the
// window itself when it is alone.
WindowRecord* AdjacentMdiSibling(WindowRecord* window, bool next);

}  // namespace desktop
