// The state of one help viewer window: the open help file and its tables, the topic on show,
// its layout for the window's width, the view position, fonts and pictures per device, the
// font translations and scale, the word index, the selection and the highlighted hit ranges.
//
// Invariants:
//   - a file is open exactly when `file_name` is not empty; then `stream` is its stream and
//     `tables` its tables, and the four slot arrays have one slot per picture or style;
//   - `current_topic` is -1 or a valid topic index whose text fills text[0 .. text_length)
//     with a zero byte after it;
//   - every HelpRun's text position lies inside text[0 .. text_length];
//   - `top_line` indexes `lines` (0 when there are none).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_stream.h"
#include "common/help_file_format.h"
#include "desktop/controls/pictures/picture_record.h"
#include "desktop/frontend/desktop_namespace.h"
#include "desktop/frontend/windows/paint_context.h"
#include "winsys/base/types.h"
#include "winsys/core/font.h"

namespace engine { class PrintDevice; }

namespace desktop {

// One item of a laid-out line: a run of words of one style, a tab, a newline, the literal
// character 1, or a picture.
struct HelpRun {
    int32_t x = 0;          // left edge in pixels from the window's left edge, unscrolled
    int32_t picture = -1;   // picture index, -1 for a text item
    bool highlighted = false;  // drawn as the current link
    int32_t position = 0;   // offset of the item's first byte in the topic text
    int32_t length = 0;     // bytes
    int32_t width = 0;      // pixels
    int32_t style = 0;
    int32_t link = -1;      // link-table index carried by this run, -1 none
};

struct HelpLine {
    int32_t height = 0;
    int32_t ascent = 0;  // baseline below the line's top
    std::vector<HelpRun> runs;
};

// A style's font realised for one device.
struct HelpFontSlot {
    bool realised = false;
    winsys::FontAttrs attrs;
    int32_t line_height = 0;  // height plus external leading
    int32_t ascent = 0;
    int32_t overhang = 0;
    bool has_widths = false;  // widths are additive: measured from the table
    std::array<int32_t, 256> widths{};
    // On a print device: the font to select again before drawing (size in points).
    std::string print_face;
    int32_t print_size = 0;
    int32_t print_style = 0;
};

struct HelpPictureSlot {
    PictureRecord* picture = nullptr;
    bool tried = false;  // made once; a picture that cannot be made stays 0 x 0
    int32_t width = 0;
    int32_t height = 0;
};

// A font translation of the options file: face (at any size when `size` is 0) becomes the new
// face at the new size (the requested size when the new size is 0).
struct HelpFontTranslation {
    std::string name;  // at most 99 characters
    std::string face;  // at most 31
    int32_t size = 0;
    std::string new_face;
    int32_t new_size = 0;
};

struct HelpRange {
    int32_t start = 0;
    int32_t end = 0;
};

struct HelpWordIndex;

struct HelpViewState {
    std::string file_name;  // at most 255 characters; empty: no file
    FileStream* stream = nullptr;
    int32_t current_topic = -1;
    int32_t requested_offset = 0;
    std::vector<char> text = std::vector<char>(5000);  // grown, never shrunk
    int32_t text_length = 0;

    std::vector<HelpLine> lines;
    int32_t v_max = 0;
    int32_t h_max = 0;

    HelpTables tables;
    std::vector<HelpPictureSlot> pictures[2];  // [0] screen, [1] printer
    std::vector<HelpFontSlot> fonts[2];
    HelpFontSlot fallback_font[2];  // for text of a file without styles

    winsys::Hwnd window = 0;
    winsys::Hwnd frame = 0;
    PaintContext paint;

    int32_t top_line = 0;
    int32_t top_y = 0;       // sum of the heights of the lines above the top line
    int32_t top_offset = 0;  // view offset into the top line
    int32_t h_pos = 0;

    std::vector<HelpFontTranslation> translations[2];  // [0] screen, [1] printer
    int32_t scale_mul = 1;
    int32_t scale_div = 1;
    bool scale_set = false;

    HelpWordIndex* word_index = nullptr;  // owned; none while no index is open
    uint8_t search_for_topics_containing = 0;
    uint8_t show_words_that = 0;
    std::vector<int32_t> topics_by_title;

    bool printing = false;     // the copy that a topic is printed from
    int32_t page_width = 0;    // printable width of the page, while printing
    PrintDevice* print_device = nullptr;  // what the printing copy measures and draws on
    int32_t sel_start = 0;
    int32_t sel_end = 0;
    std::vector<HelpRange> hits;

    HelpViewState() = default;
    HelpViewState(const HelpViewState&) = delete;
    HelpViewState& operator=(const HelpViewState&) = delete;
    ~HelpViewState();  // closes the file (help_file.cc)

    bool HasFile() const { return !file_name.empty(); }
    bool HasTopic() const { return current_topic >= 0; }
    int32_t Device() const { return printing ? 1 : 0; }
};

}  // namespace desktop
