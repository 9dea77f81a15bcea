// The display's color pool as the engine's start hands it the default colors: entries are
// taken from the pool, system color numbers become the window system's colors, and a change
// of the status-line or message-line colors reaches the status line.
#pragma once

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/modules/default_colors.h"

namespace desktop {

class FrontEndColorPool final : public ColorPoolSink {
  public:
    int32_t AllocColorEntry() override;
    void SetColorEntry(int32_t entry, const DefaultColor& color) override;
    bool GetColorEntry(int32_t entry, DefaultColor* color) override;
    void ApplyStatusLineColors() override;
};

}  // namespace desktop
