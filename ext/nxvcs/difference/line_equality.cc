/*
 * Tests one line of A against one of B as text, in normal form, or as raw buffer bytes. The two
 * methods that take options differ only in the flag they hand to Compare, while EqualRaw goes
 * through the read cursor instead. Results rest on member buffers that later calls overwrite, so
 * one object serves one comparison at a time.
 */
#include "ext/nxvcs/difference/line_equality.h"

#include "api/nxapi.h"
#include "ext/nxvcs/comparison_options.h"
#include "ext/nxvcs/editor_text.h"

namespace nxvcs {
namespace {

// Into `bytes`, whose memory is reused from line to line.
void ReadRawLineBytes(int32_t view, int32_t line, Bytes& bytes) {
    MakeViewCurrent(view);
    GoToLine(line);
    NXPROPSETI(0, kPropCursorColumn, 1);
    // The read cursor starts from the view's cursor, so line and column are set first.
    NXPOSINIT(0);
    bytes.clear();
    // The line may arrive in several pieces, so each is appended.
    WalkReadCursorLine(LineEndText(), [&bytes](const uint8_t* piece, size_t length) {
        bytes.insert(bytes.end(), piece, piece + length);
    });
}

}  // namespace

bool LineComparer::Compare(int32_t view_a, int32_t line_a, int32_t view_b, int32_t line_b,
                           uint32_t options, bool normalize) {
    CurrentViewScope keep_view;
    text_a_ = ReadLineOfView(view_a, line_a);
    if (normalize) {
        normalizer_.Normalize(normal_a_, text_a_.data(), static_cast<int32_t>(text_a_.size()),
                              options);
    }
    text_b_ = ReadLineOfView(view_b, line_b);
    // Without normalising, the normal forms may still be those of an earlier pair and must not be
    // compared.
    if (!normalize) return text_a_ == text_b_;
    normalizer_.Normalize(normal_b_, text_b_.data(), static_cast<int32_t>(text_b_.size()), options);
    return normal_a_ == normal_b_;
}

bool LineComparer::EqualUnderOptions(int32_t view_a, int32_t line_a, int32_t view_b,
                                     int32_t line_b, uint32_t options) {
    return Compare(view_a, line_a, view_b, line_b, options, Normalizes(options));
}

bool LineComparer::EqualNormalized(int32_t view_a, int32_t line_a, int32_t view_b,
                                   int32_t line_b, uint32_t options) {
    return Compare(view_a, line_a, view_b, line_b, options, true);
}

bool LineComparer::EqualRaw(int32_t view_a, int32_t line_a, int32_t view_b, int32_t line_b) {
    CurrentViewScope keep_view;
    ReadRawLineBytes(view_a, line_a, text_a_);
    ReadRawLineBytes(view_b, line_b, text_b_);
    return text_a_ == text_b_;
}

void LineComparer::Release() {
    normalizer_.Release();
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    Bytes().swap(text_a_);
    Bytes().swap(text_b_);
    Bytes().swap(normal_a_);
    Bytes().swap(normal_b_);
}

}  // namespace nxvcs
