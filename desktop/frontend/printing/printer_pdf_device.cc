/*
 * Draws print output into a PDF through cairo, one cairo context per document. Open or
 * OpenDescriptor creates the surface and context and must succeed before anything is drawn; fonts
 * are then selected, text, lines and pictures drawn, and NewPage called between pages. Close emits
 * the last page and reports failures gathered on the way. Colors are only remembered when set and
 * applied by DrawText, while a font choice goes to the context at once and stays until the next.
 * Coordinates are points with y growing downward from the top of the page.
 */
#include "desktop/frontend/printing/printer_pdf_device.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <cstring>

#include "common/error_codes.h"
#include "platform/os/os_file.h"

namespace desktop {

namespace {
constexpr int32_t kTwipsPerInch = 1440;
// Bits that are combined with or: bold italic is 3. Cairo's simple font selection knows slant and
// weight but no underline, so DrawText draws that itself.
constexpr int32_t kStyleBold = 1, kStyleItalic = 2, kStyleUnderline = 8;
constexpr char kDefaultFace[] = "monospace";

// Color-pool colors keep red in the low byte.
void SetSource(cairo_t* cr, int32_t rgb) {
    cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         ((rgb >> 16) & 0xFF) / 255.0);
}
}  // namespace

// The context goes before the surface it draws on. Destroying a surface that Close has not
// finished makes cairo finish it, which may still write; a descriptor must therefore stay open
// until Close or this destructor has run.
PdfPrintDevice::~PdfPrintDevice() {
    if (cr_ != nullptr) cairo_destroy(cr_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

int PdfPrintDevice::Open(const std::string& path) {
    surface_ = cairo_pdf_surface_create(path.c_str(), page_width_, page_height_);
    // Cairo returns an error object instead of null, so failure shows only in the status. The
    // object is left in the member for the destructor to release.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return kErrUnableToStartPrinter;
    cr_ = cairo_create(surface_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? 0 : kErrUnableToStartPrinter;
}

cairo_status_t PdfPrintDevice::WriteToDescriptor(void* self, const unsigned char* data,
                                                 unsigned int n) {
    auto* device = static_cast<PdfPrintDevice*>(self);
    // OsWrite goes on after short writes and interrupted calls; anything short of all is a failure.
    if (n > 0 && OsWrite(device->fd_, data, int64_t(n)) != int64_t(n)) {
        // Recorded separately from the surface's status; Close checks both.
        device->write_failed_ = true;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

int PdfPrintDevice::OpenDescriptor(int fd) {
    // Set before the surface exists, because the callback writes to fd_ whenever cairo decides to
    // put out data.
    fd_ = fd;
    surface_ = cairo_pdf_surface_create_for_stream(WriteToDescriptor, this, page_width_, page_height_);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return kErrUnableToStartPrinter;
    cr_ = cairo_create(surface_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? 0 : kErrUnableToStartPrinter;
}

int PdfPrintDevice::Close() {
    // A document that was not opened, or is closed already, has nothing to end and counts as
    // success.
    if (surface_ == nullptr) return 0;
    cairo_show_page(cr_);
    cairo_destroy(cr_);
    cr_ = nullptr;
    // Finishing writes what cairo still holds, such as fonts and the file's trailer. The status is
    // read after it to include those writes, and before the destroy that lets go of the surface.
    cairo_surface_finish(surface_);
    const bool ok = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && !write_failed_;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return ok ? 0 : kErrPrintingFailed;
}

void PdfPrintDevice::PageSize(int32_t* width, int32_t* height) {
    *width = page_width_;
    *height = page_height_;
}

// Multiplied before dividing, to keep the precision: 30 twips are 2160 / 1440 = 1 unit, where
// dividing first would give 0. Fractions are cut off.
void PdfPrintDevice::TwipsToUnits(int32_t* x, int32_t* y) {
    *x = *x * kPdfUnitsPerInch / kTwipsPerInch;
    *y = *y * kPdfUnitsPerInch / kTwipsPerInch;
}

// Applies face_ and size_ in the given style and leaves style_ alone, so a variant can be dropped
// again. drawn_style_ keeps the underline bit for DrawText.
void PdfPrintDevice::UseFont(int32_t style) {
    const std::string face = face_.empty() ? kDefaultFace : face_;
    cairo_select_font_face(cr_, face.c_str(),
                           (style & kStyleItalic) ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           (style & kStyleBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, size_);
    drawn_style_ = style;
}

int PdfPrintDevice::SelectBaseFont(const std::string& face, int32_t size, int32_t style,
                                   PrintFontMetrics* out) {
    if (cr_ == nullptr || size <= 0) return kErrNotEnoughMemory;
    face_ = face;
    size_ = size;
    style_ = style;
    UseFont(style);
    // A cairo context holds on to its first error, so one test covers all the calls before it,
    // earlier drawing included.
    if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return kErrNotEnoughMemory;
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    ascent_ = int32_t(std::lround(fe.ascent));
    out->line_height = int32_t(std::lround(fe.height));
    int32_t total = 0, counted = 0;
    // Each byte is measured alone and rounded to whole units. Control codes get width 0; the
    // average is taken over the 95 characters from 32 to 126 only.
    for (int c = 0; c < 256; ++c) {
        const uint8_t byte = uint8_t(c);
        cairo_text_extents_t te;
        const std::string s = c < 32 ? std::string() : Utf8(&byte, 1);
        cairo_text_extents(cr_, s.c_str(), &te);
        out->widths[size_t(c)] = int32_t(std::lround(te.x_advance));
        if (c >= 32 && c < 127) total += out->widths[size_t(c)], ++counted;
    }
    out->average_width = counted > 0 ? total / counted : 1;
    out->fixed_pitch = true;
    // Fixed pitch means that neighboring characters are equally wide; pairs with a zero width are
    // passed over. Widths of 3 for 'l' and 8 for 'm' are enough to make the font proportional.
    for (int c = 33; c < 256; ++c)
        if (out->widths[size_t(c)] != 0 && out->widths[size_t(c - 1)] != 0 &&
            out->widths[size_t(c)] != out->widths[size_t(c - 1)])
            out->fixed_pitch = false;
    return 0;
}

int PdfPrintDevice::CreateFonts(const std::string& face, int32_t size, int32_t style) {
    face_ = face;
    size_ = size;
    style_ = style;
    UseFont(style);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? 0 : kErrNotEnoughMemory;
}

void PdfPrintDevice::SelectFontVariant(int32_t variant) {
    static constexpr int32_t kVariantStyle[4] = {0, kStyleBold, kStyleItalic, kStyleUnderline};
    // A negative variant returns to the base font; others add one style to it. With a bold base
    // (1), variant 2 gives 1 | 2 = 3, bold italic.
    UseFont(variant < 0 ? style_ : (style_ | kVariantStyle[variant % 4]));
}

std::string PdfPrintDevice::Utf8(const uint8_t* text, int32_t length) const {
    // The buffer's bytes are Latin-1 here; cairo takes UTF-8.
    std::string out;
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t c = text[i];
        if (c < 0x80) {
            // Control codes become spaces; a zero byte would otherwise end the C string handed to
            // cairo.
            out += char(c < 32 ? ' ' : c);
        } else {
            // Two bytes for 0x80 and above: 0xE9 becomes 0xC3 0xA9.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Measured in the current variant and rounded once for the whole text, so it can differ from the
// sum of the single widths: three characters of 6.4 make 19 here, but 3 * 6 = 18 from the table.
int32_t PdfPrintDevice::TextWidth(const uint8_t* text, int32_t length) {
    cairo_text_extents_t te;
    cairo_text_extents(cr_, Utf8(text, length).c_str(), &te);
    return int32_t(std::lround(te.x_advance));
}

void PdfPrintDevice::DrawText(int32_t x, int32_t y, const uint8_t* text, int32_t length) {
    const std::string s = Utf8(text, length);
    cairo_text_extents_t te;
    cairo_text_extents(cr_, s.c_str(), &te);
    cairo_font_extents_t fe;
    cairo_font_extents(cr_, &fe);
    // White is taken as the paper and not painted; the mask ignores the top byte. Other
    // backgrounds go down first, or they would cover the text.
    if ((back_rgb_ & 0xFFFFFF) != 0xFFFFFF) {
        SetSource(cr_, back_rgb_);
        cairo_rectangle(cr_, x, y, te.x_advance, fe.height);
        cairo_fill(cr_);
    }
    SetSource(cr_, text_rgb_);
    // `y` is the top of the line while cairo places text by its baseline. With y 100 and an ascent
    // of 9 the baseline is 109, and an underline runs at 110.5.
    cairo_move_to(cr_, x, y + fe.ascent);
    cairo_show_text(cr_, s.c_str());
    if ((drawn_style_ & kStyleUnderline) != 0) {
        cairo_set_line_width(cr_, 0.5);
        cairo_move_to(cr_, x, y + fe.ascent + 1.5);
        cairo_rel_line_to(cr_, te.x_advance, 0);
        cairo_stroke(cr_);
    }
}

void PdfPrintDevice::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, 1);
    // A stroke is centered on its path, so half a unit to the right makes a vertical line at x 100
    // cover 100 to 101.
    cairo_move_to(cr_, x1 + 0.5, y1);
    cairo_line_to(cr_, x2 + 0.5, y2);
    cairo_stroke(cr_);
}

void PdfPrintDevice::DrawImage(int32_t x, int32_t y, int32_t dest_width, int32_t dest_height,
                               const uint32_t* pixels, int32_t width, int32_t height) {
    if (cr_ == nullptr || width <= 0 || height <= 0 || dest_width <= 0 || dest_height <= 0) return;
    // Pictures are opaque: the pixels go in as RGB, whatever their top byte holds.
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int32_t row = 0; row < height; ++row) {
        // Copied row by row because cairo's stride may be larger than width * 4 bytes. `pixels`
        // must hold width * height values without gaps.
        std::memcpy(data + size_t(row) * size_t(stride), pixels + size_t(row) * size_t(width),
                    size_t(width) * sizeof(uint32_t));
    }
    cairo_surface_mark_dirty(image);
    cairo_save(cr_);
    cairo_translate(cr_, x, y);
    // From here on units are image pixels, so the rectangle below has the picture's own size: 200
    // pixels into 100 units is a scale of 0.5. The save and restore around it keep this from later
    // drawing.
    cairo_scale(cr_, double(dest_width) / width, double(dest_height) / height);
    cairo_set_source_surface(cr_, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr_, 0, 0, width, height);
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_surface_destroy(image);
}

void PdfPrintDevice::SetTextColor(int32_t rgb) {
    text_rgb_ = rgb;
}

void PdfPrintDevice::SetBackColor(int32_t rgb) {
    back_rgb_ = rgb;
}

int PdfPrintDevice::NewPage() {
    // Tested first, so a cancelled document does not emit the page it was on.
    if (CancelRequested()) return kErrCommandCancelled;
    cairo_show_page(cr_);
    return cairo_status(cr_) == CAIRO_STATUS_SUCCESS ? 0 : kErrPrintingFailed;
}

void ReleasePdfFontCaches() {
    // Resets cairo for the whole process, so cairo objects held by other code must be gone as
    // well.
    cairo_debug_reset_static_data();
}

}  // namespace desktop
