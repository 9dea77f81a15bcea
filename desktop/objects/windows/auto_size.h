// Natural sizes of controls: a text box or the command line is as high as its font needs, a
// list box or editor control shows whole lines, a label fits its caption, a picture fits its
// bitmap, scroll bars take the system's scroll-bar thickness, and images that draw bars and
// lines take their fixed thickness. The rules work in pixels; sizes are read from and stored
// into properties 39 (width) and 36 (height) in the object's scale mode.
//
// Label captions are measured by the label renderer, a layer above; it installs
// LabelSizeHooks. Without them a label keeps its size.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/property_numbers.h"
#include "desktop/frontend/desktop_namespace.h"

namespace engine { struct WindowRecord; }

namespace desktop {

// System metrics (the window system's numbering).
inline constexpr int kMetricBorderWidth = 5;
inline constexpr int kMetricBorderHeight = 6;
inline constexpr int kMetricVScrollWidth = 20;
inline constexpr int kMetricHScrollHeight = 21;

// What the label renderer is asked to measure: the caption in the label's font, laid out in a
// rectangle `width` pixels wide with the label's alignment (0 left, 1 right, 2 centre) and word
// break.
struct LabelTextRequest {
    const WindowRecord* label = nullptr;
    std::string_view caption;
    int32_t alignment = 0;
    bool word_break = false;
    std::string_view face;  // at most 32 characters
    int32_t size_tenths = 0;
    uint32_t style = 0;     // font-key style bits
    int32_t width = 0;
};
struct LabelSizeHooks {
    // True when the label's caption is held as segments.
    bool (*has_segments)(const WindowRecord* label) = nullptr;
    // Lays the segments out again (the label keeps its size).
    void (*layout_segments)(WindowRecord* label) = nullptr;
    // The measured size in pixels; false when no presentation space can be had.
    bool (*measure)(const LabelTextRequest& request, int32_t* width, int32_t* height) = nullptr;
};
// Installs the hooks (all null: none); returns the previous ones.
LabelSizeHooks InstallLabelSizeHooks(const LabelSizeHooks& hooks);

// The pixel height a single-line entry of the object needs (at least 16; at least 20 inside a
// combo box), and the height of its line.
int32_t CommandLineAutoHeight(const WindowRecord* object, int32_t* line_height);
// The API export (slot 199): `object` a window id (0: the current window). Fills height and
// line height (either may be null); 0, or -2088 "Invalid object handle".
int NXGUICMDLINEAUTORESIZE(int object, int* height, int* line_height);
void RegisterAutoSizeApiSlot();

// The natural size of the object by its type; w and h (pixels, in/out) start as its current
// size. Stores what the type's rule names into 39 and 36.
void ComputeAutoSize(WindowRecord* object, int32_t* w, int32_t* h, bool refresh);
// The same starting from the object's current size.
void AutoSizeObject(WindowRecord* object, bool refresh);
// Fits a label to its caption; a label with segments only lays them out.
void LabelAutoSize(WindowRecord* label);
// The width of a combo box's button: its picture's width + 4 pixels.
int32_t PictureButtonWidth(const WindowRecord* picture_object, int32_t picture);

// The display's height of one line of a list or editor view of the object (its font, bold
// font, list picture and spacings), 0 when the display cannot measure.
int32_t ViewLineHeight(const WindowRecord* object, bool with_bold_font);
// Writes w and h (pixels) into 39 and 36 in the object's scale mode.
void StoreObjectSize(WindowRecord* object, const int32_t* w, const int32_t* h);

}  // namespace desktop
