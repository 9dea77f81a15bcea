// What the page engine prints on: one printer document, its fonts and the few drawing calls a
// page needs, in printer pixels with y growing downwards from the top of the page. The front
// end implements it over its printer device (a queue or a file); tests implement it by
// recording every call, or over a memory presentation space whose pixels they look at.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The base print font as measured after it was selected.
struct PrintFontMetrics {
    int32_t average_width = 0;  // CW
    int32_t line_height = 0;    // LH: character height plus external leading
    bool fixed_pitch = false;
    std::array<int32_t, 256> widths{};  // the base font's width of each character
};

// Font variants of a print: the color pool's font index picks one of these.
inline constexpr int32_t kPrintNormalVariant = -1;

class PrintDevice {
  public:
    virtual ~PrintDevice() = default;
    // Page width and height of the printer in its pixels.
    virtual void PageSize(int32_t* width, int32_t* height) = 0;
    // Twips to printer pixels by the printer's font resolution.
    virtual void TwipsToUnits(int32_t* x, int32_t* y) = 0;
    // Makes the base font current and measures it; 0 or kErrNotEnoughMemory (no such font).
    virtual int SelectBaseFont(const std::string& face, int32_t size, int32_t style,
                               PrintFontMetrics* out) = 0;
    // Creates the four variants (normal, bold, italic, underlined); 0 or kErrNotEnoughMemory.
    virtual int CreateFonts(const std::string& face, int32_t size, int32_t style) = 0;
    // 0-3 (taken modulo 4), or kPrintNormalVariant.
    virtual void SelectFontVariant(int32_t variant) = 0;
    // Width of the text in the current variant.
    virtual int32_t TextWidth(const uint8_t* text, int32_t length) = 0;
    // Draws with the top of the character cells at y.
    virtual void DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t length) = 0;
    // A solid black line one pixel wide.
    virtual void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
    // A picture of width x height pixels (0xAARRGGBB, rows top first, one after another)
    // stretched over the rectangle of dest_width x dest_height whose top-left corner is (x, y).
    virtual void DrawImage(int32_t x, int32_t y, int32_t dest_width, int32_t dest_height,
                           const uint32_t* pixels, int32_t width, int32_t height) = 0;
    virtual void SetTextColor(int32_t rgb) = 0;
    virtual void SetBackColor(int32_t rgb) = 0;
    // Ends the page and starts the next: 0, kErrCommandCancelled (the document was aborted) or
    // kErrPrintingFailed.
    virtual int NewPage() = 0;
    // True once a cancel was asked for (built-in 440, or the break key).
    virtual bool CancelRequested() = 0;
};

}  // namespace engine
