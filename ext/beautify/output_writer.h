// OutputWriter: the only path to the beautifier's output. It gathers the pieces of text in a
// block of its own, in the order written, and hands the block to the output sink when the next
// piece would not fit and when the run ends (Flush); text is never assembled into lines, and the
// sink sees a few large writes instead of one per token. It keeps, incrementally,
// the state of the current output line that the parser reads: its width in columns (tabs
// expanded with the output tab size), how much of it is indentation, whether it ends with a
// blank; and the output line number. While suspended it keeps that state but writes nothing.
//
// Columns passed in and out are 1-based where they name a place (write_blanks' start column)
// and widths otherwise.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "ext/beautify/options.h"
#include "ext/beautify/piece_bytes.h"

namespace beautify {

// Whether a piece of text holds a tab: a look at words for the short pieces most are, a plain
// loop for longer ones that are still short, the library beyond.
inline bool HoldsTab(const char* text, int64_t length) {
    if (length <= 0) return false;
    if (length <= kWordPieceBytes) return PieceHolds(PieceWords(text, length), '\t');
    if (length >= 48) return std::memchr(text, '\t', size_t(length)) != nullptr;
    for (int64_t i = 0; i < length; ++i)
        if (text[i] == '\t') return true;
    return false;
}

// Receives each piece of output; answers 0 or a negative error.
struct OutputSink {
    int (*write)(void* context, const char* text, int32_t length) = nullptr;
    void* context = nullptr;
};

// Receives each trace line ("say " and the text).
struct TraceSink {
    void (*line)(void* context, std::string_view text) = nullptr;
    void* context = nullptr;
};

class OutputWriter {
  public:
    OutputWriter() : block_(std::make_unique_for_overwrite<char[]>(size_t(kBlockBytes))) {
        ClassifyPieceBytes();
    }

    // A new output: the line state cleared, line 1, nothing gathered, the line-end sequence
    // (one or two characters) that every inserted line break writes.
    void Start(const OptionValues* options, OutputSink sink, std::string_view line_end);
    // Hands everything gathered to the sink: after it the sink has all that was written.
    void Flush();

    // Writes a piece of text and updates the line state; 0, or the error the sink answered
    // when the piece made the writer hand it a block.
    int WriteBuf(const char* text, int32_t length);
    int WriteBuf(std::string_view text) { return WriteBuf(text.data(), int32_t(text.size())); }
    // WriteBuf for text that the caller knows to hold no line end and no tab: its shape is
    // known without looking at it.
    int WritePlain(const char* text, int32_t length);
    void WriteNewline();
    // n columns of indentation from column 1 (nothing when n <= 0).
    void WriteIndent(int n) { WriteBlanks(1, n); }
    // n columns of indentation from column start_col (tabs with indent-with-tabs).
    void WriteBlanks(int start_col, int n);
    // n blanks, never tabs.
    void WriteSpaces(int n);

    // After a line comment the line is closed to code: the next piece that does not start
    // with a line end gets one first (code behind "//" would become comment).
    void MarkLineComment() { line_comment_open_ = true; }
    // The last character written on the current line (0 on a new line).
    char LastChar() const { return last_char_; }

    int Width() const { return width_; }
    bool EndsWithBlank() const { return ends_blank_; }
    bool Empty() const { return width_ == 0; }
    // More than indentation on the line.
    bool HoldsText() const { return width_ > indent_; }
    int OutputLine() const { return output_line_; }

    void SetSuspended(bool on) { suspended_ = on; }
    // Width, indentation, the trailing-blank flag and the byte count back to 0.
    void ResetLine();

    // The first error a sink answered (0: none).
    int SinkError() const { return sink_error_; }

    // Translation of an input line: armed when the parser reaches the first token at or past
    // it; the line is then the output line on which the next non-blank character is written,
    // less `lines_before` (blank input lines between the wanted line and that token).
    void ArmLineTranslation(int lines_before) {
        translation_armed_ = true;
        translation_lines_before_ = lines_before;
    }
    int TranslatedLine() const { return translated_line_; }
    void ClearTranslation() {
        translation_armed_ = false;
        translated_line_ = 0;
    }

    void SetTrace(TraceSink trace) { trace_ = trace; }
    bool Tracing() const { return trace_.line != nullptr; }
    // Writes a trace line ("say " and the text, cut to 3995 characters) when tracing.
    void Say(std::string_view text) const {
        if (Tracing()) SayLine(text);
    }

    // The indentation text of n columns starting at column start_col (1-based) with tab width
    // `tab`: blanks, or with tabs a tab to the first tab stop after start_col, a tab per
    // further `tab` columns and the rest as blanks.
    static std::string IndentText(int start_col, int n, int tab, bool with_tabs);
    // Width in columns of a piece of text starting at column start_col (1-based).
    static int ImaginaryLength(const char* text, int32_t length, int start_col, int tab);

  private:
    // The test-support header (testing/output_writer_testing.h) reads the indentation.
    friend int WrittenIndentation(const OutputWriter& writer);
    // What the line state needs to know of a piece: where its last line end is (-1: none),
    // and whether a tab follows that.
    struct PieceShape {
        int32_t last_end = -1;
        bool has_tab = false;
    };
    int WriteShaped(const char* text, int32_t length, const PieceShape& shape);
    // Adds written text to the block, handing the block to the sink first when the text would
    // not fit (and text at least a block long straight to it); what the sink answered, or 0.
    int Gather(const char* text, int32_t length) {
        if (length > kBlockBytes - block_used_) return GatherPastBlock(text, length);
        CopyPiece(block_.get() + block_used_, text, length);
        block_used_ += length;
        return 0;
    }
    // Most pieces are a token or a few blanks: up to 16 bytes are copied by two fixed-size
    // copies that overlap, without a library call.
    static void CopyPiece(char* to, const char* from, int32_t length) {
        if (length >= 8 && length <= 16) {
            std::memcpy(to, from, 8);
            std::memcpy(to + length - 8, from + length - 8, 8);
        } else if (length >= 4 && length < 8) {
            std::memcpy(to, from, 4);
            std::memcpy(to + length - 4, from + length - 4, 4);
        } else if (length > 0 && length < 4) {
            to[0] = from[0];
            to[length / 2] = from[length / 2];
            to[length - 1] = from[length - 1];
        } else {
            std::memcpy(to, from, size_t(length));
        }
    }
    int GatherPastBlock(const char* text, int32_t length);
    int Deliver(const char* text, int32_t length);
    // Ends an open line comment with a line end unless the piece to come, starting with
    // `first`, starts with one.
    void CloseLineCommentBefore(char first);
    // Fills piece_bytes_ for the current line-end character.
    void ClassifyPieceBytes();
    void ResolveTranslation(const char* text, int32_t length);
    // The trace lines, kept out of the writing paths they are called from.
    [[gnu::cold, gnu::noinline]] void SayLine(std::string_view text) const;
    [[gnu::cold, gnu::noinline]] void SayIndent(int n) const;

    static constexpr int32_t kBlockBytes = 1 << 16;
    std::unique_ptr<char[]> block_;  // kBlockBytes; the first block_used_ wait for the sink
    int32_t block_used_ = 0;
    const OptionValues* options_ = nullptr;
    OutputSink sink_;
    TraceSink trace_;
    std::string line_end_ = "\n";
    char line_end_char_ = '\n';  // the character that marks a line end in written text
    // What each byte is to a piece's line state: the line-end character, a tab, or neither.
    static constexpr uint8_t kPieceLineEnd = 0x1;
    static constexpr uint8_t kPieceTab = 0x2;
    uint8_t piece_bytes_[256] = {};
    int width_ = 0;
    int indent_ = 0;
    bool ends_blank_ = false;
    bool line_comment_open_ = false;
    char last_char_ = 0;
    int64_t line_bytes_ = 0;
    int output_line_ = 1;
    bool suspended_ = false;
    int sink_error_ = 0;
    bool translation_armed_ = false;
    int translation_lines_before_ = 0;
    int translated_line_ = 0;
};

}  // namespace beautify
