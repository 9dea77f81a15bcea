#include "engine/editing/search/search_colours.h"

namespace {

// No colour coding: every character is plain text.
class PlainTextColours : public SearchColours {
  public:
    void Begin(WindowRecord*, uint32_t colour_set) override { set_ = colour_set; }
    bool Accepts(BufferRecord*, const LinePosition&, int32_t) override {
        return (set_ & kColourSetPlainText) != 0;
    }
    void End(uint32_t) override {}

  private:
    uint32_t set_ = 0;
};

PlainTextColours& StandIn() {
    // Built on first use, so it does not depend on the initialisation order of other files.
    static PlainTextColours colours;
    return colours;
}

SearchColours*& Installed() {
    static SearchColours* colours = nullptr;
    return colours;
}

}  // namespace

SearchColours& ActiveSearchColours() {
    return Installed() ? *Installed() : StandIn();
}

void InstallSearchColours(SearchColours* colours) {
    // Only the pointer is kept, so the object must outlive its installation.
    Installed() = colours;
}
