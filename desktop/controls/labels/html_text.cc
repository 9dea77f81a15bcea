/*
 * Turns caption text with inline markup into lines of single-font runs, then draws them or only
 * measures them, and keeps a record of the lines for later reading. One shared renderer serves all
 * calls: each call resets the text state and builds the base font, then repeatedly scans a word,
 * appends it to the current line and takes it back if the line grew too wide. Plain text collects
 * in one pool, which runs address by offset, and fonts sit in a list addressed by index, so
 * neither may be cleared while a line is being built. A font tag pushes the current font index and
 * its closing tag restores it. Underlines are drawn as separate lines and are not part of the
 * fonts.
 */
#include "desktop/controls/labels/html_text.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstddef>
#include <new>

#include "desktop/controls/labels/html_text_markup.h"
#include "desktop/frontend/fonts/font_matching.h"
#include "desktop/objects/windows/object_coordinates.h"
#include "winsys/core/input.h"

namespace desktop {

namespace {

// At this limit a piece that needs a new run is dropped, while text that continues the last run is
// still accepted.
constexpr int32_t kMaxRunsPerLine = 200;
constexpr int32_t kMaxLines = 10000;
constexpr int32_t kAlarmsAtLineLimit = 3;
constexpr uint32_t kWarningAlarm = 0;
constexpr int32_t kReservedFonts = 20;
constexpr int32_t kReservedStyles = 10;
constexpr int32_t kMaxSepChars = 255;
// Used for a hanging indent tag without a value. It is divided by the twips per pixel, so at 15
// twips a pixel 200 becomes 13 pixels.
constexpr int32_t kDefaultHangingIndentTwips = 200;
constexpr int32_t kBaseSizeIndex = 2;
constexpr int32_t kFixedPitchSize = 100;  // what size index 2 means for another face
// Tenths of a point by size index.
constexpr std::array<int32_t, 8> kTextFontSizes = {70, 80, 100, 120, 140, 180, 240, 240};
constexpr const char* kFixedPitchFace = "Courier New";
constexpr int32_t kTextFontId = 1;
// Holds 31 characters and a terminating zero; longer face names are cut.
constexpr int32_t kFaceBytes = 32;

// One distinct font of a caption. Two records are the same font when style bits, size index,
// face, fixed-pitch marker and max font flags are equal. `measureAttrs` equal `drawAttrs`
// unless max font flags were in force when the record was made: then they carry the style
// with those flags added.
struct TextFontRecord {
    winsys::FontAttrs drawAttrs;
    winsys::FontAttrs measureAttrs;
    int32_t maxFontFlags = 0;
    char face[kFaceBytes] = {};
    uint32_t style = 0;
    int32_t ascent = 0;      // pixels, of the drawing font
    int32_t lineHeight = 0;  // character height plus external leading
    int32_t fixedPitch = 0;  // 1 for the face switched on by CODE, KBD, PRE
    int32_t sizeIndex = kBaseSizeIndex;
};

// The attributes themselves are not compared, because they follow from the compared fields
// together with the caller's face and size, and a change of either of those empties the list.
bool SameFont(const TextFontRecord& a, const TextFontRecord& b) {
    return a.style == b.style && a.sizeIndex == b.sizeIndex &&
           std::strncmp(a.face, b.face, kFaceBytes) == 0 && a.fixedPitch == b.fixedPitch &&
           a.maxFontFlags == b.maxFontFlags;
}

// Fonts that differ at most by underline are measured and drawn as one string.
bool SameFontButUnderline(const TextFontRecord& a, const TextFontRecord& b) {
    // A mnemonic letter makes a run of its own: an underlined "F" followed by "ile" is two runs,
    // yet measuring them as one string gives the word the same width it would have without the
    // underline.
    return a.maxFontFlags == b.maxFontFlags && a.sizeIndex == b.sizeIndex &&
           std::strncmp(a.face, b.face, kFaceBytes) == 0 &&
           (a.style & ~kTextUnderline) == (b.style & ~kTextUnderline);
}

// Text of one font: `length` bytes at `offset` in the text pool, `width` pixels measured with
// the font's measuring attributes.
struct TextRun {
    int32_t font = 0;
    int32_t offset = 0;
    int32_t length = 0;
    int32_t width = 0;
};

// For a hard break the position is left on the CR or LF, and the caller must step over it. A plain
// break leaves it on a space or just after a separator.
enum class WordEnd { kEndOfText, kHardBreak, kBreak };

// The renderer's state. The font list, the caller's face and size and the reserved space
// persist between calls; everything else is reset by each call.
class LabelTextRenderer {
  public:
    LabelTextRenderer() {
        fonts_.reserve(kReservedFonts);
        styleStack_.reserve(kReservedStyles);
        runs_.reserve(kMaxRunsPerLine);
    }

    void Render(PaintContext* c, const char* text, int32_t length, TopDownRect* rect,
                uint32_t flags, const char* face, int32_t size, uint32_t style,
                const winsys::FontAttrs& baseAttrs);
    const std::vector<TextLayoutLine>& Layout() const { return layout_; }

  private:
    void StartCall(PaintContext* c, const char* text, int32_t length, uint32_t flags,
                   const char* face, int32_t size, uint32_t style,
                   const winsys::FontAttrs& baseAttrs);
    void LayOutLines(TopDownRect* rect);

    // Fonts.
    int32_t TextFontSize(const TextFontRecord& f) const;
    void SelectFont(int32_t index, bool measuring);
    void RealizeTextFont(TextFontRecord record, bool base);
    void PushFont(const TextFontRecord& record);
    void PushFontStyle(uint32_t bits);
    void PushFontFace(const char* face);
    void PopFont();

    // Words, markup, runs.
    WordEnd ScanWord();
    void ApplyMarkup(const MarkupPiece& piece);
    void ApplyTag(const MarkupPiece& piece);
    void AddTextRun(int32_t font, const char* bytes, int32_t count);
    int32_t MeasureRun(int32_t font, int32_t offset, int32_t length, bool drawing);
    int32_t GroupEnd(const std::vector<TextRun>& runs, size_t first) const;
    int32_t MeasureLine(const std::vector<TextRun>& runs, bool drawing);
    void StripLeadingSpaces(std::vector<TextRun>* runs);
    std::vector<TextRun> TakeBackFrom(size_t count, int32_t lastLength);

    // Drawing.
    int32_t LineX(int32_t left, int32_t lineWidth, int32_t available, int32_t indent) const;
    void DrawTextLine(int32_t x, int32_t left, int32_t top, int32_t lineHeight, int32_t available,
                      int32_t ascent);
    void DrawRunUnderlines(size_t first, size_t end, int32_t groupX, int32_t top);
    void RecordLine(int32_t x, int32_t y, int32_t width, int32_t height);

    // Persistent.
    std::vector<TextFontRecord> fonts_;  // entry 0: the caller's base font of the last call
    bool haveLastCaller_ = false;
    char lastFace_[kFaceBytes] = {};
    int32_t lastSize_ = 0;

    // Per call.
    PaintContext* c_ = nullptr;
    const char* text_ = nullptr;
    int32_t length_ = 0;
    int32_t pos_ = 0;
    uint32_t flags_ = 0;
    int32_t callerSize_ = 0;
    // Font indices to go back to, not style bits.
    std::vector<int32_t> styleStack_;
    int32_t current_ = 0;
    std::array<bool, 256> breaks_{};
    // The break set before the space was added; a separator tag starts again from it.
    std::array<bool, 256> savedBreaks_{};
    // Caption text with the markup removed. It grows during the call and may move, which is why
    // runs keep offsets and not pointers.
    std::string pool_;
    std::vector<TextRun> runs_;  // the line being built
    // In pixels; applied to the lines of a paragraph after its first.
    int32_t hangingIndent_ = 0;
    // The flags in force now; a font pushed by a tag takes them into its record.
    int32_t maxFontFlags_ = 0;
    // -1 means unknown, which forces the next selection through.
    int32_t selected_ = -1;  // the font selected in the space and whether for measuring
    bool selectedMeasuring_ = false;
    std::vector<TextLayoutLine> layout_;
};

// The base size index means the caller's size for the caller's own face and the fixed size for
// another face. It reads the remembered face and size, so both must be set before a font is made.
int32_t LabelTextRenderer::TextFontSize(const TextFontRecord& f) const {
    if (f.sizeIndex == kBaseSizeIndex)
        return std::strncmp(f.face, lastFace_, kFaceBytes) == 0 ? callerSize_ : kFixedPitchSize;
    return kTextFontSizes[size_t(std::clamp(f.sizeIndex, 0, 7))];
}

void LabelTextRenderer::SelectFont(int32_t index, bool measuring) {
    // Skips the selection when nothing changes. This holds only as long as the index still names
    // the same font, so code that rewrites an entry must reset `selected_` first.
    if (index == selected_ && measuring == selectedMeasuring_) return;
    const TextFontRecord& f = fonts_[size_t(index)];
    SelectLogicalFont(c_, measuring ? f.measureAttrs : f.drawAttrs, kTextFontId);
    selected_ = index;
    selectedMeasuring_ = measuring;
}

// Makes the record's fonts, appends it (or makes it the base entry 0) and makes it current.
void LabelTextRenderer::RealizeTextFont(TextFontRecord record, bool base) {
    auto logFont = [&](LogFontRecord* lf, uint32_t style) {
        // The underline bit is left out here because underlines are drawn as lines of their own.
        InitLogFont(lf, record.face, TextFontSize(record), (style & kTextBold) ? 700 : 400,
                    style & (kTextItalic | kTextStrikeOut), 0, 0, 0, 0, 1, 0, 0, 0);
    };
    // The base font keeps the attributes the caller supplied; other fonts are matched from face,
    // size and style.
    if (!base) {
        LogFontRecord lf;
        logFont(&lf, record.style);
        MatchLogicalFont(&record.drawAttrs, &lf, false);
        record.drawAttrs.selection &= uint16_t(~winsys::FATTR_SEL_UNDERSCORE);
    }
    // Without max font flags both sets are equal. With them, text is measured in the style with
    // the flags added: if the flag is bold, plain text is given the room of its bold form.
    record.measureAttrs = record.drawAttrs;
    if (maxFontFlags_ != 0) {
        LogFontRecord lf;
        logFont(&lf, record.style | uint32_t(maxFontFlags_));
        MatchLogicalFont(&record.measureAttrs, &lf, false);
        record.measureAttrs.selection &= uint16_t(~winsys::FATTR_SEL_UNDERSCORE);
    }
    int32_t index = 0;
    if (base) {
        if (fonts_.empty()) fonts_.emplace_back();
        fonts_[0] = record;
    } else {
        // The matching push for `PushFont`, done before `current_` changes so that the old index
        // is the one saved.
        styleStack_.push_back(current_);
        fonts_.push_back(record);
        index = int32_t(fonts_.size()) - 1;
    }
    current_ = index;
    // The base font is rewritten in place at index 0. If 0 still counted as selected, the
    // selection would be skipped and the metrics would be those of the previous font.
    selected_ = -1;
    SelectFont(index, false);
    TextMetricsRecord m;
    QueryTextMetrics(c_, &m);
    fonts_[size_t(index)].ascent = m.ascent;
    fonts_[size_t(index)].lineHeight = m.height + m.externalLeading;
}

// Looks for an equal font before making one, so a repeated tag costs no new match. Both ways save
// the current index exactly once, so one `PopFont` undoes one `PushFont`.
void LabelTextRenderer::PushFont(const TextFontRecord& record) {
    for (size_t i = 0; i < fonts_.size(); ++i) {
        if (SameFont(fonts_[i], record)) {
            styleStack_.push_back(current_);
            current_ = int32_t(i);
            return;
        }
    }
    RealizeTextFont(record, false);
}

void LabelTextRenderer::PushFontStyle(uint32_t bits) {
    TextFontRecord record = fonts_[size_t(current_)];
    // Bits are only added, so nested tags combine: italic inside bold gives both.
    record.style |= bits;
    record.maxFontFlags = maxFontFlags_;
    // A style pushed inside a fixed-pitch face keeps the face but not the marker.
    record.fixedPitch = 0;
    PushFont(record);
}

void LabelTextRenderer::PushFontFace(const char* face) {
    TextFontRecord record = fonts_[size_t(current_)];
    std::memset(record.face, 0, kFaceBytes);
    // The record was copied from another font, so the face is zeroed first; copying one byte less
    // than the field then leaves a terminating zero.
    std::strncpy(record.face, face, kFaceBytes - 1);
    record.maxFontFlags = maxFontFlags_;
    record.fixedPitch = 1;
    PushFont(record);
}

// A surplus closing tag finds only the bottom of the stack and does nothing.
void LabelTextRenderer::PopFont() {
    if (styleStack_.empty()) return;
    // The tag name plays no part. In "bold, italic, x, end bold, y" the closing tag removes the
    // italic font and y is still bold.
    current_ = styleStack_.back();
    styleStack_.pop_back();
}

void LabelTextRenderer::AddTextRun(int32_t font, const char* bytes, int32_t count) {
    if (count <= 0) return;
    const int32_t end = int32_t(pool_.size());
    // The last run can grow only if it has the same font and its bytes end where the pool ends;
    // otherwise the new bytes would not adjoin it.
    const bool extends = !runs_.empty() && runs_.back().font == font &&
                         runs_.back().offset + runs_.back().length == end;
    if (!extends && int32_t(runs_.size()) >= kMaxRunsPerLine) return;  // dropped
    try {
        // A failed append leaves the pool as it was, and no run has been touched yet, so the line
        // stays consistent.
        pool_.append(bytes, size_t(count));
    } catch (const std::bad_alloc&) {
        return;  // the text is not added
    }
    if (!extends) runs_.push_back({font, end, 0, 0});
    TextRun& run = runs_.back();
    run.length += count;
    // The whole run is measured again instead of adding the width of the new part, since the
    // widths of two pieces need not add up to that of the joined string.
    run.width = MeasureRun(font, run.offset, run.length, false);
}

int32_t LabelTextRenderer::MeasureRun(int32_t font, int32_t offset, int32_t length,
                                      bool drawing) {
    SelectFont(font, !drawing);
    return GetTextWidth(c_, pool_.data() + offset, length);
}

// Answers the index one past the last run that can be handled together with `first`, which must be
// a valid index. The bytes must adjoin in the pool because the group is passed on as one stretch
// of it.
int32_t LabelTextRenderer::GroupEnd(const std::vector<TextRun>& runs, size_t first) const {
    size_t j = first + 1;
    while (j < runs.size() &&
           SameFontButUnderline(fonts_[size_t(runs[first].font)], fonts_[size_t(runs[j].font)]) &&
           runs[j].offset == runs[j - 1].offset + runs[j - 1].length)
        ++j;
    return int32_t(j);
}

// The width of the line: the sum over its groups, each measured as one string.
int32_t LabelTextRenderer::MeasureLine(const std::vector<TextRun>& runs, bool drawing) {
    int32_t width = 0;
    for (size_t i = 0; i < runs.size();) {
        const size_t end = size_t(GroupEnd(runs, i));
        // A run on its own already carries its measuring width. A longer group, or a width in the
        // drawing font, has to be measured now.
        if (end == i + 1 && !drawing) {
            width += runs[i].width;
        } else {
            const TextRun& last = runs[end - 1];
            width += MeasureRun(runs[i].font, runs[i].offset,
                                last.offset + last.length - runs[i].offset, drawing);
        }
        i = end;
    }
    return width;
}

// Spaces may spread over several runs, so a run that becomes empty is erased and the next one is
// looked at. Runs "  " and " ab" leave one run "ab". The pool is not changed, only the offset and
// length.
void LabelTextRenderer::StripLeadingSpaces(std::vector<TextRun>* runs) {
    while (!runs->empty()) {
        TextRun& r = runs->front();
        while (r.length > 0 && pool_[size_t(r.offset)] == ' ') {
            ++r.offset;
            --r.length;
        }
        if (r.length > 0) {
            r.width = MeasureRun(r.font, r.offset, r.length, false);
            return;
        }
        runs->erase(runs->begin());
    }
}

// Cuts the line back to its first `count` runs, the last of them `lastLength` bytes long, and
// answers the runs cut off (the word taken back).
std::vector<TextRun> LabelTextRenderer::TakeBackFrom(size_t count, int32_t lastLength) {
    std::vector<TextRun> rest;
    // The word may have lengthened the last run of the line, which must then be split. With "The
    // quick" as one run of 9 bytes and a mark of 3, the line keeps "The" and " quick" is handed
    // back. The pool keeps its bytes, so the offsets in the tail remain valid.
    if (count > 0 && runs_[count - 1].length > lastLength) {
        TextRun& cut = runs_[count - 1];
        TextRun tail{cut.font, cut.offset + lastLength, cut.length - lastLength, 0};
        tail.width = MeasureRun(tail.font, tail.offset, tail.length, false);
        cut.length = lastLength;
        cut.width = MeasureRun(cut.font, cut.offset, cut.length, false);
        rest.push_back(tail);
    }
    rest.insert(rest.end(), runs_.begin() + ptrdiff_t(count), runs_.end());
    runs_.resize(count);
    return rest;
}

void LabelTextRenderer::ApplyTag(const MarkupPiece& piece) {
    switch (TextTagEffectOf(piece.tag)) {
        case TextTagEffect::kBold:
        case TextTagEffect::kItalic:
        case TextTagEffect::kUnderline: {
            const TextTagEffect e = TextTagEffectOf(piece.tag);
            if (piece.closing)
                PopFont();
            else
                PushFontStyle(e == TextTagEffect::kBold     ? kTextBold
                              : e == TextTagEffect::kItalic ? kTextItalic
                                                            : kTextUnderline);
            break;
        }
        case TextTagEffect::kFixedPitch:
            if (piece.closing)
                PopFont();
            else
                PushFontFace(kFixedPitchFace);
            break;
        case TextTagEffect::kSepChars:
            // Separators matter only when wrapping. A closing tag leaves the set as it is, so it
            // lasts until the next such tag or the end of the call.
            if (!piece.closing && (flags_ & kTextWordBreak)) {
                // This set lacks the space, so unless the value lists it, spaces no longer end a
                // word: with the separator "/" the text "a b/c" becomes the words "a b/" and "c".
                breaks_ = savedBreaks_;
                const size_t n = std::min(piece.value.size(), size_t(kMaxSepChars));
                // The cast keeps bytes from 128 up from becoming negative indices where char is
                // signed.
                for (size_t i = 0; i < n; ++i) breaks_[uint8_t(piece.value[i])] = true;
            }
            break;
        case TextTagEffect::kHangingIndent:
            if (piece.closing) {
                hangingIndent_ = 0;
            } else if (!piece.hasValue) {
                hangingIndent_ = kDefaultHangingIndentTwips / TwipsPerPixelX();
            } else {
                hangingIndent_ = piece.twips ? piece.number / TwipsPerPixelX() : piece.number;
            }
            break;
        case TextTagEffect::kMaxFontFlags:
            if (piece.closing) {
                maxFontFlags_ = 0;
                PopFont();
            } else {
                // Must be set before the push, which copies it into the new record.
                maxFontFlags_ = piece.hasValue ? piece.number : 1;
                // Adds no style, but gives text from here on a font with the new measuring
                // attributes, and puts an entry on the stack for the closing tag to take off.
                PushFontStyle(0);
            }
            break;
        case TextTagEffect::kParagraph:  // a paragraph marker that the layout never consults
        case TextTagEffect::kNone:
            break;
    }
}

void LabelTextRenderer::ApplyMarkup(const MarkupPiece& piece) {
    switch (piece.kind) {
        case MarkupPiece::Kind::kText:
            AddTextRun(current_, piece.text, piece.textLength);
            break;
        case MarkupPiece::Kind::kMnemonic: {
            // The underline is pushed and popped around this piece alone, so the text after it
            // continues in the font before it.
            PushFontStyle(kTextUnderline);
            AddTextRun(current_, piece.text, piece.textLength);
            PopFont();
            break;
        }
        case MarkupPiece::Kind::kTag:
            ApplyTag(piece);
            break;
        case MarkupPiece::Kind::kDropped:
        case MarkupPiece::Kind::kNotMarkup:
            break;
    }
}

// One word: with word wrap the spaces before it first (they stay its front), then everything up
// to a break character that is no markup. A separator character belongs to the word.
WordEnd LabelTextRenderer::ScanWord() {
    // Without word wrap a space is no break character, so a "word" is everything up to the next
    // CR, LF or end of text.
    const int32_t start = pos_;
    if (flags_ & kTextWordBreak)
        while (pos_ < length_ && text_[pos_] == ' ') ++pos_;
    // Starts before the skipped spaces so that they become part of the word; "The quick" yields
    // "The" and then " quick".
    int32_t pending = start;
    while (pos_ < length_) {
        const char ch = text_[pos_];
        if (!breaks_[uint8_t(ch)]) {
            ++pos_;
            continue;
        }
        if (ch != '&' && ch != kMarkupIntroducer) break;
        // The text before the markup must be added first, while `current_` is still its font.
        AddTextRun(current_, text_ + pending, pos_ - pending);
        const MarkupPiece piece = ReadMarkupPiece(text_, length_, pos_);
        ApplyMarkup(piece);
        pos_ += piece.length;
        pending = pos_;
    }
    // Only a separator can get past this test, since markup characters never leave the loop above.
    // Taking it in keeps it at the end of its word instead of at the start of the next line.
    if (pos_ < length_ && text_[pos_] != ' ' && text_[pos_] != '\r' && text_[pos_] != '\n')
        ++pos_;  // a separator
    AddTextRun(current_, text_ + pending, pos_ - pending);
    if (pos_ >= length_) return WordEnd::kEndOfText;
    if (text_[pos_] == '\r' || text_[pos_] == '\n') return WordEnd::kHardBreak;
    return WordEnd::kBreak;
}

void LabelTextRenderer::StartCall(PaintContext* c, const char* text, int32_t length,
                                  uint32_t flags, const char* face, int32_t size, uint32_t style,
                                  const winsys::FontAttrs& baseAttrs) {
    c_ = c;
    text_ = text;
    // A negative length counts as empty text.
    length_ = std::max(length, 0);
    pos_ = 0;
    flags_ = flags;
    maxFontFlags_ = 0;
    hangingIndent_ = 0;
    char callerFace[kFaceBytes] = {};
    std::strncpy(callerFace, face ? face : "", kFaceBytes - 1);
    // The sizes of the listed fonts were derived from the caller's face and size, so a change of
    // either makes the whole list stale.
    if (haveLastCaller_ &&
        (std::strncmp(callerFace, lastFace_, kFaceBytes) != 0 || size != lastSize_))
        fonts_.clear();  // FlushTextFonts
    std::memcpy(lastFace_, callerFace, kFaceBytes);
    lastSize_ = size;
    callerSize_ = size;
    haveLastCaller_ = true;

    pool_.clear();
    styleStack_.clear();
    runs_.clear();
    layout_.clear();
    selected_ = -1;

    TextFontRecord base;
    base.drawAttrs = baseAttrs;
    // The caller's underline is still drawn, because the bit stays in `style` and the drawing code
    // looks there.
    base.drawAttrs.selection &= uint16_t(~winsys::FATTR_SEL_UNDERSCORE);
    std::memcpy(base.face, callerFace, kFaceBytes);
    base.style = style;
    // Needs the remembered face, the size and the cleared max font flags from above. After it
    // entry 0 exists, which the layout relies on.
    RealizeTextFont(base, true);
    styleStack_.clear();

    breaks_.fill(false);
    for (char ch : {'\r', '\n', kMarkupIntroducer, '&'}) breaks_[uint8_t(ch)] = true;
    // Copied before the space is added, so that a separator list can replace the space.
    savedBreaks_ = breaks_;
    if (flags_ & kTextWordBreak) breaks_[uint8_t(' ')] = true;
}

// A hanging indent overrides centre and right alignment. With left 10, 100 available and a line of
// 40, centred text starts at 40 and right-aligned text at 70; a line wider than the space starts
// left of `left` in both cases.
int32_t LabelTextRenderer::LineX(int32_t left, int32_t lineWidth, int32_t available,
                                 int32_t indent) const {
    if (indent != 0) return left + indent;
    if (flags_ & kTextCenter) return left + (available - lineWidth) / 2;
    if (flags_ & kTextRight) return left + available - lineWidth;
    return left;
}

// Draws a line below each underlined run in the group `first` to `end`, whose text was drawn as
// one string starting at `groupX`. `top` is the top of the group's font, not of the text line.
void LabelTextRenderer::DrawRunUnderlines(size_t first, size_t end, int32_t groupX, int32_t top) {
    PenRecord pen;
    PenRecord oldPen = SelectPenRecord(c_, *MakePen(&pen, kPenSolid, 1, c_->state->textColor));
    const TextRun& head = runs_[first];
    for (size_t i = first; i < end; ++i) {
        const TextRun& run = runs_[i];
        const TextFontRecord& f = fonts_[size_t(run.font)];
        if (!(f.style & kTextUnderline)) continue;
        SelectFont(head.font, false);
        // The group was drawn as one string in the head's font, so the distance to this run is
        // measured in that font from the group's start.
        const int32_t before =
            run.offset > head.offset ? GetTextWidth(c_, pool_.data() + head.offset,
                                                    run.offset - head.offset)
                                     : 0;
        int32_t overhang = 0;
        const int32_t width = QueryTextBoxWidths(c_, pool_.data() + run.offset, run.length,
                                                 &overhang);
        int32_t start = groupX + before - overhang;
        int32_t stop = groupX + before + width - overhang;
        // The overhang moved the line out to the left of the group; it is put back to the plain
        // start with the same width.
        if (start < groupX) {
            start = groupX + before;
            stop = start + width;
        }
        // Half way into the space below the baseline, but at least one pixel down: ascent 12 and
        // line height 18 give 15 below the top, ascent 13 and height 14 give 14.
        const int32_t y = top + f.ascent + std::max(1, (f.lineHeight - f.ascent) / 2);
        // `stop` is the first pixel after the run, hence the one less.
        const TopDownPoint line[2] = {{start, y}, {stop - 1, y}};
        DrawPolyline(c_, line, 2);
    }
    SelectPenRecord(c_, oldPen);
}

void LabelTextRenderer::DrawTextLine(int32_t x, int32_t left, int32_t top, int32_t lineHeight,
                                     int32_t available, int32_t ascent) {
    const TopDownRect clip{left, top, left + available, top + lineHeight};
    const int32_t baseline = top + ascent;
    for (size_t i = 0; i < runs_.size();) {
        const size_t end = size_t(GroupEnd(runs_, i));
        const TextRun& head = runs_[i];
        const TextRun& last = runs_[end - 1];
        const int32_t length = last.offset + last.length - head.offset;
        const TextFontRecord& f = fonts_[size_t(head.font)];
        // Puts fonts of different heights on one baseline: in a line with ascent 13, a font with
        // ascent 10 starts 3 pixels lower.
        const int32_t fontTop = baseline - f.ascent;
        SelectFont(head.font, false);
        DrawTextAt(c_, x, fontTop, winsys::CHS_CLIP, &clip, pool_.data() + head.offset, length,
                   nullptr);
        bool underlined = false;
        for (size_t k = i; k < end; ++k)
            underlined |= (fonts_[size_t(runs_[k].font)].style & kTextUnderline) != 0;
        if (underlined) DrawRunUnderlines(i, end, x, fontTop);
        // Advances by the measuring width, not the drawn one, so under max font flags the
        // following text stays in place whichever style is drawn.
        x += end == i + 1 ? head.width : MeasureRun(head.font, head.offset, length, false);
        i = end;
    }
}

// Copies the text of the runs, since the pool is reused by the next call. Lines are recorded when
// only measuring, too.
void LabelTextRenderer::RecordLine(int32_t x, int32_t y, int32_t width, int32_t height) {
    TextLayoutLine line{x, y, width, height, {}};
    for (const TextRun& r : runs_) {
        const TextFontRecord& f = fonts_[size_t(r.font)];
        line.runs.push_back(
            {f.style, f.fixedPitch != 0, std::string(pool_, size_t(r.offset), size_t(r.length))});
    }
    layout_.push_back(std::move(line));
}

void LabelTextRenderer::LayOutLines(TopDownRect* rect) {
    const bool measuring = (flags_ & kTextMeasureOnly) != 0;
    const bool wrapping = (flags_ & kTextWordBreak) != 0;
    const int32_t available = rect->right - rect->left;
    const int32_t baseHeight = fonts_[0].lineHeight;
    int32_t y = rect->top;
    int32_t widest = 0;
    int32_t lines = 0;
    bool paragraphStart = true;
    bool leftoverEndsParagraph = false;  // the word taken back ended at a hard break
    std::vector<TextRun> leftover;

    while (pos_ < length_ || !leftover.empty()) {
        if (lines == kMaxLines) {
            for (int32_t i = 0; i < kAlarmsAtLineLimit; ++i) winsys::Alarm(kWarningAlarm);
            break;
        }
        runs_ = std::move(leftover);
        leftover.clear();
        // The word taken back still has the spaces that stood before it; they must not indent the
        // new line. Spaces at the start of the text itself are not touched here.
        if (!runs_.empty() && (wrapping || hangingIndent_ != 0)) StripLeadingSpaces(&runs_);
        const int32_t indent = paragraphStart ? 0 : hangingIndent_;
        bool hardBreak = false;
        if (leftoverEndsParagraph && !runs_.empty()) {
            hardBreak = true;  // the taken-back word forms this line alone
        } else {
            while (pos_ < length_) {
                // The state of the line before the word, enough to undo it: the number of runs and
                // the length of the last one, which the word may extend.
                const size_t markCount = runs_.size();
                const int32_t markLength = runs_.empty() ? 0 : runs_.back().length;
                const bool heldSomething = !runs_.empty();
                const int32_t before = pos_;
                const WordEnd end = ScanWord();
                // A line that held nothing keeps its word however wide it is; otherwise the same
                // word would be taken back for ever. With 100 available, a line of 80 and a word
                // of 30, the word moves to the next line.
                if (heldSomething && available < MeasureLine(runs_, false) + indent) {
                    // The finished runs are carried over and `pos_` is not moved back, because
                    // scanning the word again would apply its tags twice.
                    leftover = TakeBackFrom(markCount, markLength);
                    if (end == WordEnd::kHardBreak) {
                        // CR LF counts as one break, a lone CR or LF as one each. The break
                        // belongs after the word taken back, so it is consumed here and remembered
                        // for the next line.
                        pos_ += (text_[pos_] == '\r' && pos_ + 1 < length_ && text_[pos_ + 1] == '\n') ? 2 : 1;
                        leftoverEndsParagraph = true;
                    }
                    break;
                }
                if (end == WordEnd::kHardBreak) {
                    pos_ += (text_[pos_] == '\r' && pos_ + 1 < length_ && text_[pos_ + 1] == '\n') ? 2 : 1;
                    hardBreak = true;
                    break;
                }
                if (end == WordEnd::kBreak && pos_ == before) ++pos_;  // never stand still
            }
        }
        if (hardBreak) leftoverEndsParagraph = false;
        // Nothing is left to show, as with text made up of tags alone or trailing spaces that were
        // stripped; no line is counted for it. An empty line ended by a hard break does get past
        // this.
        if (runs_.empty() && !hardBreak && pos_ >= length_ && leftover.empty()) break;

        int32_t lineHeight = 0, ascent = 0;
        for (const TextRun& r : runs_) {
            lineHeight = std::max(lineHeight, fonts_[size_t(r.font)].lineHeight);
            ascent = std::max(ascent, fonts_[size_t(r.font)].ascent);
        }
        // An empty line has no run to take a height from, so "a", two line feeds and "b" make
        // three lines, the middle one as high as the base font.
        if (runs_.empty()) lineHeight = baseHeight;
        // The first run decides: if its font was made under max font flags, the width for
        // alignment and for the record is that of the drawing font, while the wrap test used the
        // measuring font.
        const bool measuredAsDrawn = !runs_.empty() && fonts_[size_t(runs_[0].font)].maxFontFlags != 0;
        const int32_t lineWidth = MeasureLine(runs_, measuredAsDrawn);
        const int32_t x = LineX(rect->left, lineWidth, available, indent);
        if (!measuring) DrawTextLine(x, rect->left, y, lineHeight, available, ascent);
        RecordLine(x, y, lineWidth, lineHeight);
        y += lineHeight;
        widest = std::max(widest, lineWidth + indent);
        ++lines;
        // Only a hard break starts a new paragraph; a wrapped line is followed by one with the
        // hanging indent.
        paragraphStart = hardBreak;
    }
    // Left and top are kept, and when drawing the rectangle is not changed at all. Empty text
    // measures as zero by zero.
    if (measuring) {
        rect->right = rect->left + widest;
        rect->bottom = y;
    }
}

void LabelTextRenderer::Render(PaintContext* c, const char* text, int32_t length,
                               TopDownRect* rect, uint32_t flags, const char* face, int32_t size,
                               uint32_t style, const winsys::FontAttrs& baseAttrs) {
    StartCall(c, text, length, flags, face, size, style, baseAttrs);
    LayOutLines(rect);
    // Forces a real selection, so that the caller gets the context back with the base drawing font
    // in it.
    selected_ = -1;
    SelectFont(0, false);
}

// Created on first use and shared by all captions, which is what lets the font list outlive a
// call.
LabelTextRenderer& Renderer() {
    static LabelTextRenderer renderer;
    return renderer;
}

}  // namespace

void RenderLabelText(PaintContext* c, const char* text, int32_t length, TopDownRect* rect,
                     uint32_t flags, const char* face, int32_t size, uint32_t style,
                     const winsys::FontAttrs& baseAttrs) {
    Renderer().Render(c, text, length, rect, flags, face, size, style, baseAttrs);
}

// The reference is to the shared renderer's own list: the next rendering call overwrites it, and
// before the first one it is empty.
const std::vector<TextLayoutLine>& LastTextLayout() {
    return Renderer().Layout();
}

}  // namespace desktop
