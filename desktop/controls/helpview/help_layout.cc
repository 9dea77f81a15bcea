/*
 * Breaks a topic's text into lines of measured runs and finds the height at which a given text
 * offset appears. LayoutHelpTopic makes one TopicLayout, whose Run opens a line with StartLine and
 * has FillLine read text items into it until the line is full or a paragraph or the text ends.
 * Text position, style and paragraph format are members, so they carry on from line to line. The
 * lines go straight into the view state, which also supplies the fonts, pictures and format
 * tables.
 */
#include "desktop/controls/helpview/help_layout.h"

#include <algorithm>

#include "desktop/controls/helpview/help_device.h"
#include "desktop/controls/helpview/help_file.h"
#include "desktop/controls/helpview/help_fonts.h"
#include "desktop/controls/helpview/help_topic_text.h"

namespace desktop {

namespace {

constexpr int64_t kDefaultTabTwips = 720;

// One line being filled, and where the layout stands in the text.
class TopicLayout {
  public:
    TopicLayout(HelpViewState& state, int32_t offset, int32_t width)
        : s_(state), offset_(offset), width_(width) {}

    HelpLayoutResult Run() {
        s_.lines.clear();
        bool paragraph_start = true;
        bool more = true;
        while (more) {
            StartLine(paragraph_start);
            more = FillLine(&paragraph_start);
            // y_ grows only after the line is filled: the height is not final until then, and
            // NoteOffset takes y_ as the top of the current line.
            y_ += s_.lines.back().height;
            if (more && !paragraph_start) SkipSpaces();
        }
        DropTrailingLines();
        s_.top_line = s_.top_y = s_.top_offset = s_.h_pos = 0;
        return {widest_, found_ ? offset_y_ : 0};
    }

  private:
    const char* Text() const { return s_.text.data(); }

    int32_t LineStart(bool first_line) const {
        const HelpParagraphFormat f = s_.tables.Format(format_);
        int64_t twips = ScaledHelpTwips(s_, f.left_indent);
        if (first_line) twips += ScaledHelpTwips(s_, f.first_line_indent);
        return HelpMargin() + TwipsToPixelsX(twips);
    }

    // The line starts with the metrics of the style in force, so even a line that stays empty has
    // a height. extendable_ is reset because it indexes the runs of the line before.
    void StartLine(bool paragraph_start) {
        HelpLine line;
        const HelpFontSlot& font = GetHelpStyleFont(s_, style_);
        line.height = font.line_height;
        line.ascent = font.ascent;
        s_.lines.push_back(std::move(line));
        first_line_ = paragraph_start;
        x_ = LineStart(paragraph_start);
        extendable_ = -1;
        NoteOffset();
    }

    HelpLine& Line() { return s_.lines.back(); }
    bool LineEmpty() { return Line().runs.empty(); }

    // The line's metrics take in a style placed on it.
    void TakeMetrics(int32_t style) {
        const HelpFontSlot& f = GetHelpStyleFont(s_, style);
        HelpLine& line = Line();
        const int32_t descent = std::max(line.height - line.ascent, f.line_height - f.ascent);
        line.ascent = std::max(line.ascent, f.ascent);
        line.height = std::max(line.height, descent + line.ascent);
    }

    void NoteOffset() {
        if (!found_ && pos_ >= offset_) {
            found_ = true;
            offset_y_ = y_;
        }
    }

    void Place(HelpRun run) {
        x_ = run.x + run.width;
        widest_ = std::max(widest_, x_);
        Line().runs.push_back(run);
    }

    HelpRun NewRun(int32_t position, int32_t length, int32_t width) const {
        HelpRun run;
        run.x = x_;
        run.position = position;
        run.length = length;
        run.width = width;
        run.style = style_;
        return run;
    }

    // False when the word wrapped to the next line.
    bool PlaceWord(const HelpTextItem& item) {
        // The run is measured again as a whole, from its first character to the end of the new
        // word, instead of adding widths. Its text must be unbroken, which is why codes, tabs and
        // pictures reset extendable_.
        if (extendable_ >= 0) {
            HelpRun& run = Line().runs[size_t(extendable_)];
            const int32_t length = item.next - run.position;
            const int32_t width = MeasureHelpText(s_, style_, Text() + run.position, length);
            if (run.x + width > width_) return false;
            run.length = length;
            run.width = width;
            x_ = run.x + width;
            widest_ = std::max(widest_, x_);
            return true;
        }
        const int32_t length = item.next - item.start;
        const int32_t width = MeasureHelpText(s_, style_, Text() + item.start, length);
        // An empty line takes the word whatever its width; otherwise the word would wrap to a new
        // line again and again without end.
        if (!LineEmpty() && x_ + width > width_) return false;
        TakeMetrics(style_);
        Place(NewRun(item.start, length, width));
        extendable_ = int32_t(Line().runs.size()) - 1;
        return true;
    }

    // Fills the current line; false when the text ended. *paragraph_start tells whether the
    // next line begins a paragraph.
    bool FillLine(bool* paragraph_start) {
        *paragraph_start = false;
        for (;;) {
            // pos_ moves only past an item that was used. A return for a full line leaves it
            // alone, so the next line reads the same item again.
            const HelpTextItem item = NextHelpTextItem(Text(), s_.text_length, pos_);
            switch (item.kind) {
            case HelpItemKind::kEnd: return false;
            case HelpItemKind::kWord:
                if (!PlaceWord(item)) return true;
                break;
            case HelpItemKind::kNewline: {
                const int32_t width = MeasureHelpText(s_, style_, "s", 1);
                if (!LineEmpty() && x_ + width > width_) return true;
                Place(NewRun(item.start, 1, width));
                pos_ = item.next;
                *paragraph_start = true;
                return true;
            }
            case HelpItemKind::kTab: {
                // A tab is not checked against the width; a word after it wraps if need be. The
                // max keeps the run's width from going negative.
                const int32_t to = std::max(AdvanceToTabStop(s_, x_, format_), x_);
                TakeMetrics(style_);
                Place(NewRun(item.start, 1, to - x_));
                extendable_ = -1;
                break;
            }
            case HelpItemKind::kLiteral: {
                const char one = 1;
                const int32_t width = MeasureHelpText(s_, style_, &one, 1);
                if (!LineEmpty() && x_ + width > width_) return true;
                TakeMetrics(style_);
                Place(NewRun(item.start, 1, width));
                extendable_ = -1;
                break;
            }
            case HelpItemKind::kPicture:
                if (!PlacePicture(item)) return true;
                break;
            case HelpItemKind::kStyle:
                style_ = item.number;
                // On an empty line the new style replaces the old one's metrics, so a smaller font
                // gives a lower line; after the first run it can only raise them.
                if (LineEmpty()) {
                    const HelpFontSlot& f = GetHelpStyleFont(s_, style_);
                    Line().height = f.line_height;
                    Line().ascent = f.ascent;
                } else {
                    TakeMetrics(style_);
                }
                extendable_ = -1;
                break;
            case HelpItemKind::kLink:
                // The number belongs to the run just before the code; resetting extendable_ keeps
                // the text that follows out of that run.
                if (!LineEmpty()) Line().runs.back().link = item.number;
                extendable_ = -1;
                break;
            case HelpItemKind::kFormat:
                format_ = item.number;
                // With nothing placed yet, the format moves the line's start; later on a line it
                // affects only the tabs and the lines that follow.
                if (LineEmpty()) x_ = LineStart(true);
                extendable_ = -1;
                break;
            case HelpItemKind::kLineBreak: pos_ = item.next; return true;
            case HelpItemKind::kSkipped: extendable_ = -1; break;
            }
            pos_ = item.next;
            if (item.kind != HelpItemKind::kWord) NoteOffset();
        }
    }

    bool PlacePicture(const HelpTextItem& item) {
        int32_t w = 0, h = 0;
        GetHelpPictureSize(s_, item.number, &w, &h);
        if (!LineEmpty() && x_ + w > width_) return false;
        HelpRun run = NewRun(item.start, 1, w);
        run.picture = item.number;
        HelpLine& line = Line();
        if (h > line.ascent) {
            const int32_t descent = line.height - line.ascent;
            line.ascent = h;
            line.height = std::max(line.height, h + descent);
        }
        Place(run);
        extendable_ = -1;
        return true;
    }

    void SkipSpaces() {
        while (pos_ < s_.text_length && Text()[pos_] == ' ') ++pos_;
    }

    void DropTrailingLines() {
        const auto is_newline = [&](const HelpRun& r) {
            return r.picture < 0 && r.length == 1 && Text()[r.position] == '\n';
        };
        // One line stays even in an empty topic. Looking at the first run is enough, since a
        // newline ends its line and so comes first only when it is alone.
        while (s_.lines.size() > 1) {
            const HelpLine& last = s_.lines.back();
            if (!last.runs.empty() && !is_newline(last.runs.front())) break;
            s_.lines.pop_back();
        }
    }

    HelpViewState& s_;
    const int32_t offset_;
    const int32_t width_;
    int32_t pos_ = 0;
    int32_t style_ = 0;
    int32_t format_ = 0;
    int32_t x_ = 0;
    int32_t y_ = 0;
    int32_t widest_ = 0;
    int32_t extendable_ = -1;  // run of the line that the next word may extend
    bool first_line_ = true;
    bool found_ = false;
    int32_t offset_y_ = 0;
};

}  // namespace

int64_t ScaledHelpTwips(const HelpViewState& state, int64_t twips) {
    // A zero divisor means no scaling. Otherwise multiplying first keeps the loss under one twip:
    // 720 at 1000 / 900 gives 800.
    if (state.scale_div == 0) return twips;
    return twips * state.scale_mul / state.scale_div;
}

int32_t AdvanceToTabStop(const HelpViewState& state, int32_t x, int32_t format) {
    const HelpParagraphFormat f = state.tables.Format(format);
    const int64_t t = int64_t(x - HelpMargin()) * kTwipsPerInch / HelpDeviceResolution().x;
    int32_t stop = -1;
    for (int32_t i = 0; i < f.tab_count; ++i) {
        // Strictly greater, so a tab at a stop goes on to the next one. The first hit wins, which
        // needs the stops in rising order.
        if (ScaledHelpTwips(state, f.tabs[i]) > t) {
            stop = i;
            break;
        }
    }
    int64_t to;
    // Left of the left indent, the indent acts as a stop unless a format stop comes before it.
    // Unscaled, with an indent of 720 and a position of 200, a stop at 1440 gives 720 and a stop
    // at 360 gives 360.
    if (t < ScaledHelpTwips(state, f.left_indent) &&
        (stop < 0 || f.tabs[stop] > f.left_indent)) {
        to = ScaledHelpTwips(state, f.left_indent);  // a hanging indent
    } else if (stop >= 0) {
        to = ScaledHelpTwips(state, f.tabs[stop]);
    } else {
        // The next multiple of 720 past the position: 800 gives 1440, and so does 720 itself.
        to = (t + kDefaultTabTwips) / kDefaultTabTwips * kDefaultTabTwips;
    }
    return HelpMargin() + TwipsToPixelsX(to);
}

HelpLayoutResult LayoutHelpTopic(HelpViewState& state, int32_t text_offset, int32_t width) {
    if (!state.HasTopic()) {
        state.lines.clear();
        return {};
    }
    TopicLayout layout(state, text_offset, width);
    return layout.Run();
}

int32_t HelpLayoutHeight(const HelpViewState& state) {
    // Adding in 64 bits and cutting at INT32_MAX keeps a huge topic's height from turning
    // negative.
    int64_t total = 0;
    for (const HelpLine& line : state.lines) total += line.height;
    return int32_t(std::min<int64_t>(total, INT32_MAX));
}

}  // namespace desktop
