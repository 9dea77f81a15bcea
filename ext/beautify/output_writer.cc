#include "ext/beautify/output_writer.h"

#include <algorithm>
#include <cstring>

namespace beautify {
namespace {

constexpr size_t kMaxTraceChars = 3995;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks written from here need no string of their own: indentation is at most this wide.
constexpr int kBlankRunChars = 256;
constexpr char kBlankRun[kBlankRunChars + 1] =
    "                                                                "
    "                                                                "
    "                                                                "
    "                                                                ";
static_assert(sizeof(kBlankRun) == kBlankRunChars + 1);

// Most pieces are a token or two: below this length a plain loop beats a library call.
constexpr int32_t kShortPiece = 48;

}  // namespace

void OutputWriter::Start(const OptionValues* options, OutputSink sink, std::string_view line_end) {
    options_ = options;
    sink_ = sink;
    line_end_ = line_end.empty() ? std::string("\n") : std::string(line_end.substr(0, 2));
    line_end_char_ = line_end_.back();
    ClassifyPieceBytes();
    ResetLine();
    output_line_ = 1;
    suspended_ = false;
    sink_error_ = 0;
    block_used_ = 0;
    ClearTranslation();
}

void OutputWriter::Flush() {
    const int32_t used = block_used_;
    block_used_ = 0;
    if (used > 0) Deliver(block_.get(), used);
}

int OutputWriter::Deliver(const char* text, int32_t length) {
    const int result = sink_.write ? sink_.write(sink_.context, text, length) : 0;
    if (result < 0 && sink_error_ == 0) sink_error_ = result;
    return result;
}

int OutputWriter::GatherPastBlock(const char* text, int32_t length) {
    const int32_t used = block_used_;
    block_used_ = 0;
    const int result = Deliver(block_.get(), used);
    if (length >= kBlockBytes) {
        const int direct = Deliver(text, length);
        return result < 0 ? result : direct;
    }
    std::memcpy(block_.get(), text, size_t(length));
    block_used_ = length;
    return result;
}

void OutputWriter::ClassifyPieceBytes() {
    std::memset(piece_bytes_, 0, sizeof piece_bytes_);
    piece_bytes_[uint8_t(line_end_char_)] |= kPieceLineEnd;
    piece_bytes_[uint8_t('\t')] |= kPieceTab;
}

void OutputWriter::ResetLine() {
    width_ = indent_ = 0;
    ends_blank_ = false;
    line_comment_open_ = false;
    last_char_ = 0;
    line_bytes_ = 0;
}

int OutputWriter::ImaginaryLength(const char* text, int32_t length, int start_col, int tab) {
    int col = start_col;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == '\t' && tab > 0)
            col = col % tab != 0 ? col + tab - col % tab + 1 : col + 1;
        else
            ++col;
    }
    return col - start_col;
}

std::string OutputWriter::IndentText(int start_col, int n, int tab, bool with_tabs) {
    if (n <= 0) return {};
    if (!with_tabs || tab <= 0) return std::string(size_t(n), ' ');
    // Tab stops at 1, 1 + tab, 1 + 2 tab, ...: the first one after start_col.
    const int first_stop = start_col + tab - (start_col - 1) % tab;
    if (start_col + n < first_stop) return std::string(size_t(n), ' ');
    const int rest = start_col + n - first_stop;
    std::string text(size_t(1 + rest / tab), '\t');
    text.append(size_t(rest % tab), ' ');
    return text;
}

// A line comment still open ends before a piece that does not start with a line end.
void OutputWriter::CloseLineCommentBefore(char first) {
    if (!line_comment_open_) return;
    line_comment_open_ = false;
    if (first != '\n' && first != '\r') WriteBuf(line_end_);
}

// The line state follows the text: after the last line end in the piece a new line starts.
int OutputWriter::WriteBuf(const char* text, int32_t length) {
    if (length <= 0) return 0;
    CloseLineCommentBefore(text[0]);
    // One pass from the end: the last line end, and whether a tab follows it.
    PieceShape shape;
    if (length <= kWordPieceBytes && line_end_char_ != 0) {
        // Up to 16 bytes are looked at as two words: most hold neither a tab nor a line end.
        const PieceBytes bytes = PieceWords(text, length);
        const bool has_end = PieceHolds(bytes, uint8_t(line_end_char_));
        shape.has_tab = PieceHolds(bytes, '\t');
        if (has_end) {
            shape.has_tab = false;
            shape.last_end = length - 1;
            for (; text[shape.last_end] != line_end_char_; --shape.last_end)
                shape.has_tab |= text[shape.last_end] == '\t';
        }
    } else if (length < kShortPiece) {
        // Most pieces hold no line end: one look at each byte says so, and whether it has a tab.
        uint8_t seen = 0;
        for (int32_t i = 0; i < length; ++i) seen |= piece_bytes_[uint8_t(text[i])];
        shape.has_tab = (seen & kPieceTab) != 0;
        if (seen & kPieceLineEnd) {
            shape.has_tab = false;
            shape.last_end = length - 1;
            for (; text[shape.last_end] != line_end_char_; --shape.last_end)
                shape.has_tab |= text[shape.last_end] == '\t';
        }
    } else {
        const void* found = memrchr(text, line_end_char_, size_t(length));
        shape.last_end = found ? int32_t(static_cast<const char*>(found) - text) : -1;
        shape.has_tab = HoldsTab(text + shape.last_end + 1, length - shape.last_end - 1);
    }
    return WriteShaped(text, length, shape);
}

int OutputWriter::WritePlain(const char* text, int32_t length) {
    if (length <= 0) return 0;
    CloseLineCommentBefore(text[0]);
    return WriteShaped(text, length, PieceShape{});
}

int OutputWriter::WriteShaped(const char* text, int32_t length, const PieceShape& shape) {
    const int tab = (*options_)[kTabSize];
    const int32_t last_end = shape.last_end;
    const bool has_tab = shape.has_tab;
    const char* part = text + last_end + 1;
    const int32_t part_length = length - last_end - 1;
    const bool line_was_indentation = last_end >= 0 || width_ == indent_;
    if (last_end >= 0) {
        width_ = indent_ = 0;
        line_bytes_ = 0;
    }
    const int start = width_;
    line_bytes_ += part_length;
    width_ += has_tab ? ImaginaryLength(part, part_length, start + 1, tab) : part_length;
    if (line_was_indentation) {
        int32_t blanks = 0;
        while (blanks < part_length && IsBlank(part[blanks])) ++blanks;
        indent_ += has_tab ? ImaginaryLength(part, blanks, indent_ + 1, tab) : blanks;
    }
    ends_blank_ = IsBlank(text[length - 1]);
    last_char_ = last_end == length - 1 ? 0 : text[length - 1];
    if (suspended_) {
        Say("!!!write_buf: suspended");
        return 0;
    }
    if (translation_armed_) ResolveTranslation(text, length);
    if (last_end >= 0) ++output_line_;
    return Gather(text, length);
}

void OutputWriter::ResolveTranslation(const char* text, int32_t length) {
    int line = output_line_;
    for (int32_t i = 0; i < length; ++i) {
        if (text[i] == line_end_char_) {
            ++line;
        } else if (!IsBlank(text[i]) && text[i] != '\r' && text[i] != '\n') {
            translated_line_ = std::max(1, line - translation_lines_before_);
            translation_armed_ = false;
            return;
        }
    }
}

// The line end holds no tab and ends with its line-end character: what WriteShaped makes of
// it is known without looking at it (a new line, empty).
void OutputWriter::WriteNewline() {
    Say("###write_newline");
    CloseLineCommentBefore(line_end_[0]);
    width_ = indent_ = 0;
    line_bytes_ = 0;
    ends_blank_ = IsBlank(line_end_.back());
    last_char_ = 0;
    if (suspended_) {
        Say("!!!write_buf: suspended");
        return;
    }
    const auto length = int32_t(line_end_.size());
    if (translation_armed_) ResolveTranslation(line_end_.data(), length);
    ++output_line_;
    Gather(line_end_.data(), length);
}

void OutputWriter::WriteBlanks(int start_col, int n) {
    if (n <= 0) return;
    if (Tracing()) SayIndent(n);
    const int tab = (*options_)[kTabSize];
    if ((*options_)[kIndentWithTabs] == 0 || tab <= 0) {
        WriteSpaces(n);  // what IndentText gives without tabs
        return;
    }
    WriteBuf(IndentText(start_col, n, tab, true));
}

// Blanks hold no line end and no tab: their shape is known without looking at them.
void OutputWriter::WriteSpaces(int n) {
    if (n <= 0) return;
    if (n > kBlankRunChars) {
        WriteBuf(std::string(size_t(n), ' '));
        return;
    }
    CloseLineCommentBefore(' ');
    // What WriteShaped makes of blanks: the line goes on, as indentation when it held only that.
    if (width_ == indent_) indent_ += n;
    width_ += n;
    line_bytes_ += n;
    ends_blank_ = true;
    last_char_ = ' ';
    if (suspended_) {
        Say("!!!write_buf: suspended");
        return;
    }
    if (translation_armed_) ResolveTranslation(kBlankRun, n);
    Gather(kBlankRun, n);
}

void OutputWriter::SayLine(std::string_view text) const {
    std::string line = "say ";
    line.append(text.substr(0, kMaxTraceChars));
    trace_.line(trace_.context, line);
}

void OutputWriter::SayIndent(int n) const { SayLine("***write_indent  indent=" + std::to_string(n)); }

}  // namespace beautify
