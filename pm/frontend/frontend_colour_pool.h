// The engine's colour table handed to the display's colour pool: editor colours as the pool
// keeps them (red in the low byte), with the system colours of the table (window text, window
// background, ...) resolved to what the window system shows now.
#pragma once

#include <cstdint>

#include "engine/macro/default_colors.h"

class FrontEndColourPool final : public ColorPoolSink {
  public:
    int32_t AllocColorEntry() override;
    void SetColorEntry(int32_t entry, const DefaultColor& color) override;
    bool GetColorEntry(int32_t entry, DefaultColor* color) override;
};

// The colour (red in the low byte) that a table colour stands for: itself, or the system colour
// it names.
uint32_t ResolveTableColour(uint32_t colour);
