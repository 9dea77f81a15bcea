// Printed PDF files read back with a PDF reader library: the number of pages, the size and the
// text of a page, and a page as a PNG for a person to look at.
#pragma once

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <cstring>
#include <memory>
#include <string>

#include "desktop/frontend/desktop_namespace.h"
#include "winsys/base/surface.h"
#include "winsys/testing/png_io.h"

namespace desktop {

// -1 when the file is not a PDF that can be read.
inline int PdfPageCount(const std::string& path) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    return doc == nullptr ? -1 : doc->pages();
}

// The page's media box in points, rounded ("612x792" for a US Letter page); "" when unreadable.
inline std::string PdfPageSize(const std::string& path, int page) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (doc == nullptr || page >= doc->pages()) return {};
    std::unique_ptr<poppler::page> p(doc->create_page(page));
    const poppler::rectf box = p->page_rect(poppler::media_box);
    return std::to_string(int(box.width() + 0.5)) + "x" + std::to_string(int(box.height() + 0.5));
}

inline std::string PdfPageText(const std::string& path, int page) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (doc == nullptr || page >= doc->pages()) return {};
    std::unique_ptr<poppler::page> p(doc->create_page(page));
    const poppler::byte_array bytes = p->text().to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

// Renders the page (0-based) at `dpi` and writes it as a PNG; false on any failure.
inline bool WritePdfPagePng(const std::string& path, int page, const std::string& png,
                            double dpi = 100) {
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(path));
    if (doc == nullptr || page >= doc->pages()) return false;
    std::unique_ptr<poppler::page> p(doc->create_page(page));
    poppler::page_renderer renderer;
    renderer.set_render_hint(poppler::page_renderer::text_antialiasing, true);
    renderer.set_image_format(poppler::image::format_argb32);
    const poppler::image image = renderer.render_page(p.get(), dpi, dpi);
    if (!image.is_valid()) return false;
    winsys::Surface surface(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(surface.Row(y), image.const_data() + size_t(y) * size_t(image.bytes_per_row()),
                    size_t(image.width()) * 4);
    return winsys::WritePng(png, surface);
}

}  // namespace desktop
