// The printer device that writes a document as a PDF file ("print to file", and what a print
// queue is sent). Pages are of the size given (A4 unless said), in points; the printer's font
// resolution is 72 dots an inch, so a twip is a twentieth of a unit. Text is drawn with the fonts cairo finds for a face name.
#pragma once

#include <string>

#include <cairo.h>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/display/printing/print_device.h"

namespace desktop {

// Lets go of the fonts cairo keeps for every document printed in the process (its caches hold
// fontconfig's patterns, which would otherwise outlive the window system's end of fontconfig).
// Only once no document is open: at the program's end.
void ReleasePdfFontCaches();

// The A4 page in printer pixels (the printer space's, and a document's unless it says), and the
// printer's resolution.
inline constexpr int32_t kPdfPageWidth = 595;
inline constexpr int32_t kPdfPageHeight = 842;
inline constexpr int32_t kPdfUnitsPerInch = 72;

class PdfPrintDevice : public PrintDevice {
  public:
    // The cancel flag is read through `cancel` (the print state's flag); the pages are
    // `page_width` by `page_height` points.
    explicit PdfPrintDevice(const bool* cancel, int32_t page_width = kPdfPageWidth,
                            int32_t page_height = kPdfPageHeight)
        : cancel_(cancel), page_width_(page_width), page_height_(page_height) {}
    ~PdfPrintDevice() override;
    PdfPrintDevice(const PdfPrintDevice&) = delete;
    PdfPrintDevice& operator=(const PdfPrintDevice&) = delete;

    // Starts the document in the file: 0 or kErrUnableToStartPrinter.
    int Open(const std::string& path);
    // Starts the document on an open descriptor, which stays the caller's.
    int OpenDescriptor(int fd);
    // Ends the last page and writes the rest of the file: 0 or kErrPrintingFailed (a write
    // that failed on the way included).
    int Close();

    void PageSize(int32_t* width, int32_t* height) override;
    void TwipsToUnits(int32_t* x, int32_t* y) override;
    int SelectBaseFont(const std::string& face, int32_t size, int32_t style,
                       PrintFontMetrics* out) override;
    int CreateFonts(const std::string& face, int32_t size, int32_t style) override;
    void SelectFontVariant(int32_t variant) override;
    int32_t TextWidth(const uint8_t* text, int32_t length) override;
    void DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t length) override;
    void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void DrawImage(int32_t x, int32_t y, int32_t dest_width, int32_t dest_height,
                   const uint32_t* pixels, int32_t width, int32_t height) override;
    void SetTextColor(int32_t rgb) override;
    void SetBackColor(int32_t rgb) override;
    int NewPage() override;
    bool CancelRequested() override { return cancel_ != nullptr && *cancel_; }

  private:
    void UseFont(int32_t style);
    std::string Utf8(const uint8_t* text, int32_t length) const;

    static cairo_status_t WriteToDescriptor(void* self, const unsigned char* data, unsigned int n);

    const bool* cancel_;
    int32_t page_width_, page_height_;
    int fd_ = -1;
    bool write_failed_ = false;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::string face_;
    int32_t size_ = 10;
    int32_t style_ = 0;        // of the base font
    int32_t drawn_style_ = 0;  // of the current variant
    int32_t ascent_ = 0;
    int32_t text_rgb_ = 0;
    int32_t back_rgb_ = 0xFFFFFF;
};

}  // namespace desktop
