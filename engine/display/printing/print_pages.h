// The page engine of a print: lays the buffer out in pages twice, once to count them (nothing
// is drawn) and once to draw them, so a footer can show the page number together with the
// number of pages. Text lines wrap at word boundaries into one or two columns per page, with
// line numbers, headers and footers, colors and font styles; or the bytes print as a hex dump.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/display/printing/print_device.h"
#include "engine/display/printing/print_options.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

// One line as the page engine prints it.
struct PrintLine {
    std::vector<uint8_t> text;     // tabs expanded
    std::vector<uint8_t> colors;   // one color-pool index per character
    bool imaginary = false;        // shown but not a line of the file: no line number
    bool hidden = false;
};

// Where the lines and bytes come from (the buffer, or a test's lines).
class PrintLineSource {
  public:
    virtual ~PrintLineSource() = default;
    // Back to the first line and the first byte.
    virtual void Rewind() = 0;
    // 1 and the next line, 0 at the end, or an error (kErrNotEnoughMemory, a read error).
    virtual int NextLine(PrintLine* out) = 0;
    // Up to `count` bytes from `offset`: how many were read (0 at the end), or an error.
    virtual int32_t ReadBytes(int64_t offset, uint8_t* out, int32_t count) = 0;
    // Starts the color coding of the lines again from where the walk stands (after a callback
    // or a new page, since other code may have colored lines in between).
    virtual void BeginColoring() = 0;
};

// The macro callback of a print: told when each page begins (pages is 0 while counting).
class PrintPageCallback {
  public:
    virtual ~PrintPageCallback() = default;
    virtual void PageBegins(int32_t page, int32_t pages) = 0;
};

// Color index of line numbers.
inline constexpr uint8_t kLineNumberColor = 18;

// Everything fixed for both passes. Lengths are in printer pixels.
struct PrintJob {
    std::string header_left, footer_left, header_centre, footer_centre, header_right,
        footer_right;
    int32_t flags = 0;
    int32_t line_number_interval = 0;
    int32_t first_line = 1;
    int32_t width = 0;  // W and H of the page
    int32_t height = 0;
    std::string face;
    int32_t size = 10;
    int32_t style = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0, column_space = 0;
    std::array<bool, 256> word_chars{};  // where a line may not be broken
    std::string title;                   // %F
    std::string date, time;              // %D and %T, taken once per print
};

// The letters, "_" and "$": the word characters when the buffer's setting gives none.
std::array<bool, 256> DefaultWordChars();

// Pass 0 counts the pages, pass 1 draws them. Returns 0 or an error (kErrCommandCancelled and
// the pages drawn so far; kErrNotEnoughMemory or a read error when a line cannot be had; an
// error of the device). *pages: in pass 1 the count of pass 0, for %N; set to the count found.
int PrintPages(int pass, const PrintJob& job, PrintLineSource& source, PrintDevice& device,
               PrintPageCallback* callback, int32_t* pages);

}  // namespace engine
