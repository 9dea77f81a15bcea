// The refresh cycle's RefreshHost over the window system: editor windows paint into their own
// client windows (editor_screens.h), the scroll bars are their frames', the message line and the
// status fields are the status line's, and focus fix-ups go through the focus events.
//
// Program start installs one for the program's life (ScopedRefreshHost); it holds the
// interpreter only to tell whether a macro runs below the outermost level.
#pragma once

#include <cstdint>
#include <string_view>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/refresh/refresh_cycle.h"

namespace engine { class Interpreter; }

namespace desktop {

class FrontEndRefreshHost final : public RefreshHost {
  public:
    explicit FrontEndRefreshHost(Interpreter* in) : in_(in) {}

    PaintTarget* PaintTargetFor(WindowRecord* window) override;
    bool IsVisible(WindowRecord* window) override;
    bool HasKeyboardFocus(WindowRecord* window) override;
    void StatusLine(WindowRecord* window, uint32_t bits) override;
    void InvalidateWindow(WindowRecord* window) override;
    void UpdateWindowTree(WindowRecord* window) override;
    void SetScrollBar(WindowRecord* window, char bar, const ScrollBarRange& range) override;
    // The input polling here never holds WM_PAINT back, so there is nothing to release.
    void ReleasePaintHoldBack() override {}
    void FixUpFocus() override;
    bool AtOutermostMacroLevel() override;
    void HideCommandLine() override;
    WindowRecord* ActiveMdiChild() override;
    // The built-ins arrange MDI windows only from a form (an MDI editor window showing a view).
    bool AllowsMdiArrangement(WindowRecord* window) override;
    // The main window's MDI client tiles (side by side with the H letter, else one above the
    // other) and cascades its editor windows itself.
    bool TileMdiChildren(uint32_t letters, int32_t argument) override;
    bool CascadeMdiChildren(int32_t argument) override;
    // Lines the minimised editor windows up along the bottom of the MDI client.
    bool ArrangeMdiIcons(int32_t argument) override;
    // The host window groups of the MDI children (host_windows.h).
    void GroupMdiChildren(bool numbered) override;
    // The window's paint hook, handed the window id.
    void CallPaintHook(WindowRecord* window) override;
    // A window of a host's MDI frame while another child of that frame is active and maximised.
    bool HiddenByHostedMaximisedChild(WindowRecord* window) override;
    void MessageLine(std::string_view text) override;
    // The pictures "_lbplus.bmp" (collapsed lines), "_lbminus.bmp" (expanded lines) and
    // "_stackex.bmp" (margin-marked lines) of the names table, when it has them.
    MarginPictureSet MarginPictures() override;
    // The global line-picture switch is set and the buffer's margin-picture flag too.
    bool GlobalMarginPictures(const BufferRecord* buffer) override;

  private:
    Interpreter* in_;
};

// The caption the window's frame shows: the buffer's caption in the frame's state; the frame's
// title is set only when it differs.
void UpdateEditorCaption(WindowRecord* window);

}  // namespace desktop
