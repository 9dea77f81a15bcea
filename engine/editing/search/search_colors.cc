#include "engine/editing/search/search_colors.h"

namespace engine {

namespace {

// No color coding: every character is plain text.
class PlainTextColors : public SearchColors {
  public:
    void Begin(WindowRecord*, uint32_t color_set) override { set_ = color_set; }
    bool Accepts(BufferRecord*, const LinePosition&, int32_t) override {
        return (set_ & kColorSetPlainText) != 0;
    }
    void End(uint32_t) override {}

  private:
    uint32_t set_ = 0;
};

// Where a search asks whether a character's color lets it match: the display's installed
// source, or while none is installed the plain-text stand-in.
struct SearchColorSource {
    PlainTextColors plain;
    SearchColors* installed = nullptr;
};
SearchColorSource g_search_colors;

}  // namespace

SearchColors& ActiveSearchColors() {
    return g_search_colors.installed ? *g_search_colors.installed : g_search_colors.plain;
}

void InstallSearchColors(SearchColors* colors) {
    g_search_colors.installed = colors;
}

}  // namespace engine
