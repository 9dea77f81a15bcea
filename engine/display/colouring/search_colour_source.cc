/*
 * Lets a search test candidates by displayed colour: Begin brings the line states up to date
 * before switching the colour set on, Accepts takes any nonzero GetColorAtColumn, and End switches
 * the set off.
 */
#include "engine/display/colouring/search_colour_source.h"

#include "engine/display/colouring/colour_search.h"
#include "engine/display/colouring/recolour.h"
#include "engine/editing/search/search_colours.h"

namespace {

class DisplaySearchColours : public SearchColours {
  public:
    void Begin(WindowRecord* window, uint32_t colour_set) override {
        RelexModifiedRange(window);
        SetColorSearchFlags(int32_t(colour_set), 1);
    }
    bool Accepts(BufferRecord* buffer, const LinePosition& line, int32_t column) override {
        return GetColorAtColumn(buffer, line, column) != 0;
    }
    void End(uint32_t colour_set) override { SetColorSearchFlags(int32_t(colour_set), 0); }
};

}  // namespace

void InstallDisplaySearchColours() {
    // Static, because InstallSearchColours gets its address.
    static DisplaySearchColours colours;
    InstallSearchColours(&colours);
}
