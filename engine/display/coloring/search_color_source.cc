#include "engine/display/coloring/search_color_source.h"

#include "engine/display/coloring/color_search.h"
#include "engine/display/coloring/recolor.h"
#include "engine/editing/search/search_colors.h"

namespace engine {

namespace {

class DisplaySearchColors : public SearchColors {
  public:
    void Begin(WindowRecord* window, uint32_t color_set) override {
        RelexModifiedRange(window);
        SetColorSearchFlags(int32_t(color_set), 1);
    }
    bool Accepts(BufferRecord* buffer, const LinePosition& line, int32_t column) override {
        return GetColorAtColumn(buffer, line, column) != 0;
    }
    void End(uint32_t color_set) override { SetColorSearchFlags(int32_t(color_set), 0); }
};

// What the display installs into the search: it holds nothing, so one serves every search.
DisplaySearchColors g_search_colors;

}  // namespace

void InstallDisplaySearchColors() {
    InstallSearchColors(&g_search_colors);
}

}  // namespace engine
