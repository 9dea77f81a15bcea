// The lines and bytes of a buffer as a print takes them: each line with its tabs expanded and
// the colors the color coding gives it (every character in the imaginary-line color for a
// line that is not in the file, in the plain-text color when the buffer has no lexer).
#pragma once

#include "engine/display/printing/print_pages.h"
#include "engine/editing/buffer_record.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_position.h"

namespace engine {

// The colors a print gives lines that are not colored by a lexer.
inline constexpr uint8_t kPrintPlainColor = 2;
inline constexpr uint8_t kPrintImaginaryColor = 27;

class BufferPrintSource : public PrintLineSource {
  public:
    explicit BufferPrintSource(BufferRecord* buffer) : buffer_(buffer) {}

    void Rewind() override;
    int NextLine(PrintLine* out) override;
    int32_t ReadBytes(int64_t offset, uint8_t* out, int32_t count) override;
    void BeginColoring() override;

  private:
    BufferRecord* buffer_;
    LinePosition line_;
    bool started_ = false;  // line_ names the last line given
    bool ended_ = false;
};

}  // namespace engine
