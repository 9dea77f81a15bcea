#include "engine/editing/search/search_colors.h"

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

PlainTextColors& StandIn() {
    static PlainTextColors colors;
    return colors;
}

SearchColors*& Installed() {
    static SearchColors* colors = nullptr;
    return colors;
}

}  // namespace

SearchColors& ActiveSearchColors() {
    return Installed() ? *Installed() : StandIn();
}

void InstallSearchColors(SearchColors* colors) {
    Installed() = colors;
}
