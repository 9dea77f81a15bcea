// The PNG files of surfaces the tests read and write (winsys/testing/png_io.h declares them;
// the editor calls none of them).
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "winsys/base/surface.h"
#include "winsys/base/types.h"
#include "winsys/core/session.h"

namespace winsys {

namespace {

// Closes the file on every way out of WritePng, the early returns included.
struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};

}  // namespace

// Writes 8-bit RGB, so the alpha of the surface is lost. An empty surface is refused before the
// file is created.
bool WritePng(const std::string& path, const Surface& surface) {
    if (surface.Width() <= 0 || surface.Height() <= 0) return false;
    std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // Allocated before setjmp, so that an error jump from libpng does not skip the vector's
    // destructor.
    std::vector<uint8_t> row(size_t(surface.Width()) * 3);
    // An error in the png_ calls below jumps back here with a nonzero value, and the write
    // structures are released in this one place.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, png_uint_32(surface.Width()), png_uint_32(surface.Height()), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < surface.Height(); ++y) {
        const uint32_t* src = surface.Row(y);
        for (int32_t x = 0; x < surface.Width(); ++x) {
            // Takes the word apart as red, green, blue: 0xFF102030 becomes the bytes 0x10, 0x20,
            // 0x30.
            row[size_t(x) * 3] = uint8_t(src[x] >> 16);
            row[size_t(x) * 3 + 1] = uint8_t(src[x] >> 8);
            row[size_t(x) * 3 + 2] = uint8_t(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Forces buffered bytes out, so that a full disk is reported; the closer ignores what fclose
    // answers.
    return std::fflush(f.get()) == 0;
}

namespace {

// 4194304 pixels: an image of 2048 by 2048 just passes.
constexpr uint64_t kMaxPngPixels = uint64_t(1) << 22;

// Finishes a read begun on `image`; frees it in every case.
bool FinishRead(png_image* image, Surface* out) {
    image->format = PNG_FORMAT_BGRA;
    // Multiplied in 64 bits, as two large 32-bit sides could wrap and slip under the limit. The
    // check comes before the buffer is allocated.
    uint64_t pixels = uint64_t(image->width) * image->height;
    if (image->width == 0 || image->height == 0 || pixels > kMaxPngPixels) {
        png_image_free(image);
        return false;
    }
    std::vector<uint32_t> buffer(static_cast<size_t>(pixels));
    // A row stride of 0 means rows packed without gaps, which the index below relies on.
    if (!png_image_finish_read(image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(image);
        return false;
    }
    Surface s(int32_t(image->width), int32_t(image->height));
    for (uint32_t y = 0; y < image->height; ++y)
        for (uint32_t x = 0; x < image->width; ++x)
            s.Row(int32_t(y))[x] = buffer[size_t(y) * image->width + x];  // BGRA bytes: ARGB word
    *out = std::move(s);
    return true;
}

}  // namespace

bool ReadPng(const std::string& path, Surface* out) {
    // libpng wants the structure zeroed and its version set before a read begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    return FinishRead(&image, out);
}

bool ReadPngBytes(const uint8_t* data, size_t size, Surface* out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    return FinishRead(&image, out);
}

// Cut from the desktop, so windows lying over this one show in the picture. An unknown window
// gives an empty surface, which WritePng refuses.
Surface CaptureWindow(Hwnd hwnd) {
    WindowRec* w = FindWindow(hwnd);
    if (!w) return {};
    return S().desktop.Extract(DesktopRectOf(*w));
}

Surface CaptureDesktop() {
    return S().desktop;
}

bool DumpWindowPng(Hwnd hwnd, const std::string& path) {
    return WritePng(path, CaptureWindow(hwnd));
}

bool DumpDesktopPng(const std::string& path) {
    return WritePng(path, S().desktop);
}

}  // namespace winsys
