// NullRefreshHost: a RefreshHost that does nothing, as if every window were visible and without the
// focus, and the host had no MDI callbacks. Tests and scripted stand-ins derive from it and
// override what they script; the production host derives from RefreshHost itself, so the compiler
// holds it to every method.
#pragma once

#include "engine/display/refresh/refresh_cycle.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class NullRefreshHost : public RefreshHost {
  public:
    bool IsVisible(WindowRecord* window) override { return true; }
    bool HasKeyboardFocus(WindowRecord* window) override { return false; }
    void StatusLine(WindowRecord* window, uint32_t bits) override {}
    void CallPaintHook(WindowRecord* window) override {}
    void InvalidateWindow(WindowRecord* window) override {}
    void UpdateWindowTree(WindowRecord* window) override {}
    void SetScrollBar(WindowRecord* window, char bar, const ScrollBarRange& range) override {}
    void ReleasePaintHoldBack() override {}
    void FixUpFocus() override {}
    bool AtOutermostMacroLevel() override { return true; }
    void HideCommandLine() override {}
    WindowRecord* ActiveMdiChild() override { return nullptr; }
    void MessageLine(std::string_view text) override {}
    bool HiddenByHostedMaximisedChild(WindowRecord* window) override { return false; }
    bool AllowsMdiArrangement(WindowRecord* window) override { return false; }
    bool TileMdiChildren(uint32_t letters, int32_t argument) override { return false; }
    bool CascadeMdiChildren(int32_t argument) override { return false; }
    bool ArrangeMdiIcons(int32_t argument) override { return false; }
    void GroupMdiChildren(bool numbered) override {}
    MarginPictureSet MarginPictures() override { return {}; }
    bool GlobalMarginPictures(const BufferRecord* buffer) override { return false; }
};

}  // namespace engine
