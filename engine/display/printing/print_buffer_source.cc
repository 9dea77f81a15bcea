/*
 * Feeds a print with the lines of a buffer in order, or with raw bytes by offset. NextLine
 * advances a stored position and pairs the line's text with one color per character; Rewind makes
 * the next call start again from the top, so a source can be read more than once. ReadBytes works
 * from its own position and does not disturb the line walk.
 */
#include "engine/display/printing/print_buffer_source.h"

#include "common/error_codes.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/color_search.h"
#include "engine/editing/buffer_text.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"

namespace engine {

namespace {
constexpr uint32_t kLineHiddenFlag = 0x1000;
}  // namespace

void BufferPrintSource::Rewind() {
    // line_ can stay stale, because NextLine sets it up again while started_ is false.
    started_ = false;
    ended_ = false;
}

void BufferPrintSource::BeginColoring() {
    BeginLexing(const_cast<LexerDefinition*>(buffer_->lexer), nullptr, true);
}

// Returns 1 with a line, 0 at the end or without a text, and a negative code on failure.
int BufferPrintSource::NextLine(PrintLine* out) {
    if (ended_ || buffer_->text == nullptr) return 0;
    TextStore& store = *buffer_->text;
    int rc = 0;
    if (!started_) {
        InitPositionAtBufferStart(&line_, store);
        started_ = true;
    }
    // Line 0 is the top of the file, never printed: the first step lands on line 1.
    rc = engine::NextLine(TextCache(), &line_, store);
    if (rc == kErrBottomOfFile) {
        // Latched, so further calls keep returning 0 until Rewind.
        ended_ = true;
        return 0;
    }
    if (rc < 0) return rc;
    ColoredLineImage image;
    const int kind = GetColoredLineImage(buffer_, line_, &image);
    if (kind < 0) return kind;
    const int64_t flags = QueryLineFlags(TextCache(), line_, store);
    if (flags < 0) return int(flags);
    out->text = std::move(image.text);
    out->imaginary = kind == kImaginaryLine;
    out->hidden = (uint32_t(flags) & kLineHiddenFlag) != 0;
    if (kind == kColoredLine) {
        out->colors = std::move(image.colors);
    } else {
        // Sized from out->text, as image.text has already been moved from.
        out->colors.assign(out->text.size(),
                           kind == kImaginaryLine ? kPrintImaginaryColor : kPrintPlainColor);
    }
    return 1;
}

int32_t BufferPrintSource::ReadBytes(int64_t offset, uint8_t* out, int32_t count) {
    if (buffer_->text == nullptr) return 0;
    LinePosition start;
    InitPositionAtBufferStart(&start, *buffer_->text);
    const int64_t n = ReadBytesAtOffset(TextCache(), out, count, offset, start, *buffer_->text);
    if (n == kErrInvalidPoint) return 0;  // past the end
    return int32_t(n);
}

}  // namespace engine
