// What the display needs of the window system to lay out and mark rows: the metrics and width
// table of a window's fonts, picture sizes, the client area, the text cursor and the screen's
// twips per pixel. The front end implements it over its presentation-space wrapper and font
// table; tests fill it from the window system's built-in faces.
//
// One host serves the process (user-interface thread only); ScopedScreenHost installs one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The measurements of one font that the geometry uses.
struct TextFontMetrics {
    int32_t height = 0;  // maximum ascender + maximum descender
    int32_t ascent = 0;
    int32_t internal_leading = 0;
    int32_t external_leading = 0;
    int32_t average_width = 0;
    bool fixed_pitch = false;
    bool italic = false;
    bool overhang = false;  // the font reports an italic overhang
    std::vector<int32_t> kerning_pairs;  // one entry per pair (first << 16 | second)
    std::array<int32_t, 256> widths{};   // advance of each byte, 0 where the font has no glyph
};

// Twips per pixel: the layout values (fitted to reference texts) for margins, indents, row
// spacing and the default cursor width; the exact value (1440 / font resolution) for the
// line-number column.
struct ScreenTwips {
    int32_t layout_x = 15;
    int32_t layout_y = 15;
    int32_t exact_x = 15;
};

// The client rectangle of a window in its own top-down pixels, and the height of list column
// headers (0 without).
struct ClientArea {
    int32_t width = 0;
    int32_t height = 0;
    int32_t header_height = 0;
};

// Cursor styles handed to CreateCursor.
inline constexpr uint32_t kCursorSolid = 0;
inline constexpr uint32_t kCursorHalftone = 4;

class ScreenHost {
  public:
    virtual ~ScreenHost() = default;

    virtual ScreenTwips Twips() = 0;
    // A presentation space for measuring in the window (with a stock brush); 0 when none can
    // be had. Closed by ClosePaintContext.
    virtual int32_t OpenPaintContext(uint32_t window) = 0;
    virtual void ClosePaintContext(int32_t context) = 0;
    // Selects the font (a font-table index; 0 the space's current font) and reads it. False
    // when the font cannot be selected.
    virtual bool ReadFont(int32_t context, int32_t font, TextFontMetrics* out) = 0;
    // The fallback for an unusable font: "System Proportional", logical height 100, weight 400.
    virtual bool ReadFallbackFont(int32_t context, TextFontMetrics* out) = 0;
    // The advance of a character beyond ISO-8859-1 (a code point) in the context's current
    // font, with the fallback fonts the window system draws it with; -1 when the host cannot
    // tell (the average width is used then).
    virtual int32_t CharWidth(int32_t context, char32_t character) = 0;
    // Width and height of a picture entry; 0 x 0 when there is none.
    virtual void PictureSize(int32_t picture, int32_t* width, int32_t* height) = 0;
    virtual ClientArea QueryClientArea(uint32_t window, bool list_headers) = 0;

    // The window's text cursor (one per window): made `width` x `height` in `style`, moved
    // (top-down pixels), shown or hidden, destroyed.
    virtual bool CreateCursor(uint32_t window, int32_t width, int32_t height, uint32_t style) = 0;
    virtual void MoveCursor(uint32_t window, int32_t x, int32_t y) = 0;
    virtual void ShowCursor(uint32_t window, bool show) = 0;
    virtual void DestroyCursor(uint32_t window) = 0;
    // True while a paint of the window is in progress (the paint shows the cursor at its end).
    virtual bool PaintInProgress(uint32_t window) = 0;
};

// The installed host; null when none is.
ScreenHost* CurrentScreenHost();

class ScopedScreenHost {
  public:
    explicit ScopedScreenHost(ScreenHost* host);
    ~ScopedScreenHost();
    ScopedScreenHost(const ScopedScreenHost&) = delete;
    ScopedScreenHost& operator=(const ScopedScreenHost&) = delete;

  private:
    ScreenHost* old_;
};

}  // namespace engine
