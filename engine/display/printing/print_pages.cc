/*
 * Lays text lines or hex rows out on pages, either just counting the pages or drawing them as
 * well. Both passes run the same placing code on a fresh PageLayout and put text on the device in
 * pass 1 only, so the counts agree as long as the source gives the same lines. Run gets the font
 * measures, sets up the columns, rewinds the source and hands over to TextPages or HexPages. These
 * ask PlaceLine for room before each output row, and it calls EndColumn and StartPage when a
 * column is full or a page is new. page_, column_ and y_ hold the place of the next row.
 */
#include "engine/display/printing/print_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "common/error_codes.h"
#include "engine/display/screen/color_pool.h"

namespace engine {

namespace {
// The first line of a file that holds this (any case) is a note for the editor, not printed.
constexpr std::string_view kEditorMarker = "@norv ";
constexpr size_t kMarkerSearchLength = 1024;
constexpr int32_t kLineNumberChars = 7;
constexpr int32_t kHexRowBytes = 16;
constexpr int32_t kHexRowLength = 62;  // "XXXXXXXX: " + 4 groups + blank + 16 characters

// The whole marker, with its closing blank, must lie within the searched length. Adding to i
// instead of subtracting from n keeps the unsigned test right for texts shorter than the marker.
bool HoldsEditorMarker(const std::vector<uint8_t>& text) {
    const size_t n = std::min(text.size(), kMarkerSearchLength);
    for (size_t i = 0; i + kEditorMarker.size() <= n; ++i) {
        size_t k = 0;
        while (k < kEditorMarker.size() &&
               std::tolower(text[i + k]) == static_cast<unsigned char>(kEditorMarker[k]))
            ++k;
        if (k == kEditorMarker.size()) return true;
    }
    return false;
}

// One hex-dump row: offset, four groups of four bytes at columns 10, 19, 28 and 37, the
// characters from column 46.
std::vector<uint8_t> HexRow(int64_t offset, const uint8_t* bytes, int32_t count) {
    std::vector<uint8_t> row(kHexRowLength, ' ');
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08llX:", static_cast<unsigned long long>(offset));
    std::copy(digits, digits + 9, row.begin());
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (int32_t i = 0; i < count; ++i) {
        // Each group takes eight digits and a blank, hence the 9: byte 5 is the second of group 1
        // and goes to 10 + 9 + 2 = 21, its character to column 51.
        const size_t at = 10 + size_t(i / 4) * 9 + size_t(i % 4) * 2;
        row[at] = uint8_t(kHex[bytes[i] >> 4]);
        row[at + 1] = uint8_t(kHex[bytes[i] & 15]);
        row[46 + size_t(i)] = bytes[i];
    }
    // A short last row keeps its characters at column 46, since the unused digit places stay
    // blank; with 3 bytes the row is 49 long.
    row.resize(46 + size_t(count));
    return row;
}

class PageLayout {
  public:
    PageLayout(int pass, const PrintJob& job, PrintLineSource& source, PrintDevice& device,
               PrintPageCallback* callback, int32_t pages)
        : pass_(pass), job_(job), source_(source), device_(device), callback_(callback),
          pages_(pages) {}

    int Run(int32_t* pages_out) {
        int rc = device_.SelectBaseFont(job_.face, job_.size, job_.style, &font_);
        if (rc == 0) rc = device_.CreateFonts(job_.face, job_.size, job_.style);
        if (rc != 0) return rc;
        // The columns depend on the line height and the footer on the font widths, so the font
        // must be selected before SetUpColumns and before anything is drawn.
        lh_ = font_.line_height;
        number_width_ = job_.line_number_interval > 0 ? kLineNumberChars * font_.average_width : 0;
        SetUpColumns();
        source_.Rewind();
        source_.BeginColoring();
        rc = (job_.flags & kPrintHexDump) != 0 ? HexPages() : TextPages();
        if (rc == 0) {
            *pages_out = page_;
            // EndColumn draws the footer of a page that is followed by another; the last page gets
            // its footer here. Empty input starts no page, so it gets none, yet it counts as one
            // page.
            if (pass_ == 1 && page_started_) Footer();
        }
        return rc;
    }

  private:
    bool Drawing() const { return pass_ == 1; }

    void SetUpColumns() {
        const bool footer = !job_.footer_left.empty() || !job_.footer_centre.empty() ||
                            !job_.footer_right.empty();
        header_ = !job_.header_left.empty() || !job_.header_centre.empty() ||
                  !job_.header_right.empty();
        // pb_ is the lowest y a row may reach. With height 6000, bottom margin 300 and a footer
        // line of 100 it is 5600.
        pb_ = job_.height - job_.bottom - (footer ? lh_ : 0);
        if (pb_ < 1) pb_ = 10;
        two_columns_ = (job_.flags & kPrintTwoColumns) != 0;
        if (two_columns_) {
            column_x_[0] = job_.left;
            // Half the column space comes off each side of the page's middle. Width 4800, margins
            // 300 and space 200 give columns at 300 and 2500, both 2400 - 300 - 100 = 2000 wide.
            column_width_[0] = job_.width / 2 - job_.left - job_.column_space / 2;
            column_x_[1] = job_.width / 2 + job_.column_space / 2;
            column_width_[1] = job_.width / 2 - job_.right - job_.column_space / 2;
        } else {
            column_x_[0] = job_.left;
            column_width_[0] = job_.width - job_.left - job_.right;
        }
        for (int32_t& w : column_width_)
            if (w < 1) w = 10;
    }

    // Before each line or hex row: the callback on a new page, and the cancel check.
    int BeforeLine() {
        // told_page_ starts at 0 and page_ at 1, so the very first call reports page 1; later
        // calls report only when the page number has changed.
        if (page_ != told_page_ && callback_ != nullptr) {
            told_page_ = page_;
            callback_->PageBegins(page_, Drawing() ? pages_ : 0);
            source_.BeginColoring();
        }
        return device_.CancelRequested() ? kErrCommandCancelled : 0;
    }

    // Makes room for one more line in the current column. A column that holds nothing yet
    // takes its first line whatever the room, so a page too short for one line still ends.
    int PlaceLine(bool force_break) {
        // A row may end exactly on pb_: with a line height of 100 and pb_ 5600, y_ 5500 still fits
        // and 5600 breaks.
        if (force_break || (column_used_ && y_ + lh_ > pb_)) {
            const int rc = EndColumn();
            if (rc != 0) return rc;
        }
        // y_ 0 in the first column means that no row has been placed on this page. The test must
        // follow EndColumn, which may just have set that state.
        if (y_ == 0 && column_ == 0) StartPage();
        column_used_ = true;
        return 0;
    }

    void StartPage() {
        if (Drawing()) Header();
        page_started_ = true;
        y_ = (header_ ? lh_ : 0) + job_.top;
    }

    int EndColumn() {
        // Reached when a form feed ends a page that has no row yet: the blank page still gets its
        // header, and its footer below.
        if (!page_started_) {
            if (Drawing()) Header();
            page_started_ = true;
        }
        column_used_ = false;
        // A full left column or a form feed in it only moves on to the right column; the page
        // itself ends after the right one.
        if (two_columns_ && column_ == 0) {
            column_ = 1;
            y_ = lh_ + job_.top;
            if (Drawing()) device_.DrawLine(job_.width / 2, y_, job_.width / 2, pb_);
            return 0;
        }
        if (Drawing()) {
            // The footer belongs to the page still open on the device and shows its number, so it
            // comes before NewPage and before page_ goes up.
            Footer();
            const int rc = device_.NewPage();
            if (rc != 0) return rc;
            source_.BeginColoring();
        }
        ++page_;
        column_ = 0;
        y_ = 0;
        page_started_ = false;
        return 0;
    }

    int TextPages() {
        PrintLine line;
        int64_t position = job_.first_line - 1;
        int64_t number = job_.first_line - 1;
        for (;;) {
            int rc = BeforeLine();
            if (rc != 0) return rc;
            rc = source_.NextLine(&line);
            if (rc < 0) return rc;
            if (rc == 0) return 0;
            // Hidden lines advance both counters before they are skipped, so the numbers of the
            // lines after them stay true to the buffer.
            ++position;
            if (!line.imaginary) ++number;
            if (line.hidden && (job_.flags & kPrintSkipHidden) != 0) continue;
            bool form_feed = false;
            if (!line.text.empty() && line.text[0] == 12) {
                form_feed = true;
                line.text.erase(line.text.begin());
                // The color of the form feed goes with it, or every later character would take its
                // neighbour's color.
                if (!line.colors.empty()) line.colors.erase(line.colors.begin());
            }
            // Drawing reads one color per character, so missing entries are filled with index 0.
            line.colors.resize(line.text.size(), 0);
            if (position == 1 && HoldsEditorMarker(line.text)) continue;
            // A form feed alone ends the column without taking a row; one followed by text makes
            // PrintTextLine break before the first piece.
            if (form_feed && line.text.empty()) {
                rc = EndColumn();
                if (rc != 0) return rc;
                continue;
            }
            const bool numbered = job_.line_number_interval > 0 &&
                                  (position == job_.first_line ||
                                   position % job_.line_number_interval == 0);
            rc = PrintTextLine(line, form_feed, numbered ? number : -1);
            if (rc != 0) return rc;
        }
    }

    // How many characters of text[start..] go into the piece.
    int32_t PieceLength(const std::vector<uint8_t>& text, int32_t start, bool first_piece) {
        const int32_t length = int32_t(text.size()) - start;
        int32_t width = column_width_[column_];
        if (first_piece) width -= number_width_;
        int32_t capacity;
        if (font_.fixed_pitch && font_.average_width > 0) {
            // A column of 800 pixels and characters of 10 hold 80, or 73 beside a line number.
            capacity = column_width_[column_] / font_.average_width;
            if (first_piece && number_width_ > 0) capacity -= kLineNumberChars;
            capacity = std::max(capacity, 1);
        } else {
            capacity = CountCharsInWidth(text.data() + start, length, width);
        }
        if (capacity >= length) return length;
        // At least one character is taken even where none fits, so the loop in PrintTextLine moves
        // on and ends.
        capacity = std::max(capacity, 1);
        // This is the first character that no longer fits. If it is no word character, the cut
        // before it splits no word.
        if (!job_.word_chars[text[size_t(start + capacity)]]) return capacity;
        for (int32_t k = capacity - 1; k >= 1; --k) {
            const uint8_t c = text[size_t(start + k)];
            // Goes back to the last break: a blank is left for the caller to skip, any other
            // character stays at the end of the piece. "foo bar,baz" gives "foo" for capacity 6
            // and "foo bar," for 9. A word longer than the column is cut at the capacity.
            if (!job_.word_chars[c]) return c == ' ' ? k : k + 1;
        }
        return capacity;
    }

    int32_t CountCharsInWidth(const uint8_t* text, int32_t length, int32_t width) const {
        int32_t sum = 0;
        for (int32_t i = 0; i < length; ++i) {
            sum += font_.widths[text[i]];
            // The character that goes over is not counted: three of 10 pixels in a width of 25
            // give 2, in 30 all three.
            if (sum > width) return i;
        }
        return length;
    }

    int32_t BaseWidth(std::string_view text) const {
        int32_t sum = 0;
        for (const char c : text) sum += font_.widths[static_cast<unsigned char>(c)];
        return sum;
    }

    int PrintTextLine(const PrintLine& line, bool form_feed, int64_t number) {
        const int32_t length = int32_t(line.text.size());
        int32_t start = 0;
        bool first = true;
        // The body runs at least once, so an empty line takes a row too.
        do {
            if (!first) {
                const int rc = BeforePiece();
                if (rc != 0) return rc;
            }
            const int32_t n = length == 0 ? 0 : PieceLength(line.text, start, first);
            const int rc = PlaceLine(first && form_feed);
            if (rc != 0) return rc;
            int32_t x = column_x_[column_];
            if (first && number_width_ > 0) {
                if (number >= 0 && Drawing()) DrawLineNumber(x, number);
                // The number's room is kept even when no number is drawn, so first pieces line up;
                // wrapped pieces start at the column's edge.
                x += number_width_;
            }
            if (Drawing() && n > 0)
                DrawColoredRun(x, line.text.data() + start, line.colors.data() + start, n);
            y_ += lh_;
            // Blanks at the cut are dropped, so continuations are not indented and trailing blanks
            // alone make no further row.
            start += n;
            while (start < length && line.text[size_t(start)] == ' ') ++start;
            first = false;
        } while (start < length);
        return 0;
    }

    // The cancel check between the pieces of a wrapped line.
    int BeforePiece() { return device_.CancelRequested() ? kErrCommandCancelled : 0; }

    void DrawLineNumber(int32_t x, int64_t number) {
        const std::string text = std::to_string(number);
        const bool colored = (job_.flags & kPrintColors) != 0;
        int32_t fg = kBlackRgb, bg = kWhiteRgb, font = 0;
        if (colored) {
            GetColorEntry(kLineNumberColor, &fg, &bg, &font);
            device_.SetTextColor(fg);
        }
        device_.DrawText(x, y_, reinterpret_cast<const uint8_t*>(text.data()), int32_t(text.size()));
        if (colored) device_.SetTextColor(kBlackRgb);
    }

    // Runs of one look: the same colors (when printing in colors) and the same font variant
    // (when printing font styles).
    void DrawColoredRun(int32_t x, const uint8_t* text, const uint8_t* colors, int32_t n) {
        const bool use_colors = (job_.flags & kPrintColors) != 0;
        const bool use_styles = (job_.flags & kPrintFontStyles) != 0;
        if (!use_colors && !use_styles) {
            device_.DrawText(x, y_, text, n);
            return;
        }
        // The run relies on finding the device at black on white in the normal variant, and puts
        // it back so at its end for the next caller.
        int32_t fg_now = kBlackRgb, bg_now = kWhiteRgb, variant_now = kPrintNormalVariant;
        int32_t i = 0;
        while (i < n) {
            int32_t fg = kBlackRgb, bg = kWhiteRgb, font = 0;
            GetColorEntry(colors[i], &fg, &bg, &font);
            int32_t end = i + 1;
            while (end < n) {
                int32_t fg2 = kBlackRgb, bg2 = kWhiteRgb, font2 = 0;
                GetColorEntry(colors[end], &fg2, &bg2, &font2);
                // Looks are compared, not color indexes, so neighbours with different indexes but
                // equal entries are drawn together.
                if ((use_colors && (fg2 != fg || bg2 != bg)) || (use_styles && font2 != font))
                    break;
                ++end;
            }
            if (use_colors && fg != fg_now) device_.SetTextColor(fg_now = fg);
            if (use_colors && bg != bg_now) device_.SetBackColor(bg_now = bg);
            const int32_t variant = use_styles ? (font & 3) : kPrintNormalVariant;
            if (variant != variant_now) device_.SelectFontVariant(variant_now = variant);
            device_.DrawText(x, y_, text + i, end - i);
            // Measured by the device while the run's variant is still selected, since the base
            // font's widths need not hold for the other variants.
            x += device_.TextWidth(text + i, end - i);
            i = end;
        }
        if (fg_now != kBlackRgb) device_.SetTextColor(kBlackRgb);
        if (bg_now != kWhiteRgb) device_.SetBackColor(kWhiteRgb);
        if (variant_now != kPrintNormalVariant) device_.SelectFontVariant(kPrintNormalVariant);
    }

    void Header() {
        HeaderFooterLine(job_.header_left, job_.header_centre, job_.header_right, 0,
                         job_.flags & kPrintHeaderAlignMask);
    }
    void Footer() {
        // The shift brings the footer bits to the header's scale: flags 0x8 give 2, centred.
        HeaderFooterLine(job_.footer_left, job_.footer_centre, job_.footer_right,
                         job_.height - lh_, (job_.flags & kPrintFooterAlignMask) >> 2);
    }

    void HeaderFooterLine(const std::string& left, const std::string& centre,
                          const std::string& right, int32_t y, int32_t align) {
        // BaseWidth measures with the base font, so the normal variant must be selected for the
        // alignment to hold.
        device_.SelectFontVariant(kPrintNormalVariant);
        const HeaderFooterValues values{job_.date, job_.time, job_.title, page_, pages_};
        // The alignment flags move the left text only when it stands alone; otherwise the three
        // texts keep left, centre and right.
        const bool left_alone = centre.empty() && right.empty() &&
                                (job_.flags & (kPrintHeaderAlignMask | kPrintFooterAlignMask)) != 0;
        auto draw = [&](const std::string& text, int32_t where) {
            if (text.empty()) return;
            const std::string s = ExpandHeaderFooterCodes(text, values);
            const int32_t w = BaseWidth(s);
            int32_t x = 0;
            if (where == 1) x = job_.width - w;
            if (where >= 2) x = (job_.width - w) / 2;
            // On a page 4800 wide a text of 800 goes to 4000 (right) or 2000 (centred); one wider
            // than the page starts at 0.
            device_.DrawText(std::max(x, 0), y, reinterpret_cast<const uint8_t*>(s.data()),
                             int32_t(s.size()));
        };
        draw(left, left_alone ? align : 0);
        draw(centre, 2);
        draw(right, 1);
    }

    int HexPages() {
        uint8_t bytes[kHexRowBytes];
        for (int64_t offset = 0;; offset += kHexRowBytes) {
            int rc = BeforeLine();
            if (rc != 0) return rc;
            const int32_t n = source_.ReadBytes(offset, bytes, kHexRowBytes);
            if (n < 0) return n;
            // Reading before PlaceLine keeps the end of the data from opening another page. 32
            // bytes end here after two rows, 20 bytes at the short second row.
            if (n == 0) return 0;
            rc = PlaceLine(false);
            if (rc != 0) return rc;
            if (Drawing()) {
                const std::vector<uint8_t> row = HexRow(job_.first_line + offset, bytes, n);
                device_.DrawText(column_x_[column_], y_, row.data(), int32_t(row.size()));
            }
            y_ += lh_;
            if (n < kHexRowBytes) return 0;
        }
    }

    const int pass_;
    const PrintJob& job_;
    PrintLineSource& source_;
    PrintDevice& device_;
    PrintPageCallback* callback_;
    // Copied before Run overwrites the caller's count, so %N keeps the total of pass 0.
    const int32_t pages_;

    PrintFontMetrics font_;
    int32_t lh_ = 0;
    int32_t number_width_ = 0;
    int32_t pb_ = 0;
    bool header_ = false;
    bool two_columns_ = false;
    int32_t column_x_[2] = {0, 0};
    int32_t column_width_[2] = {10, 10};
    int32_t page_ = 1;
    int32_t told_page_ = 0;
    int column_ = 0;
    int32_t y_ = 0;
    bool page_started_ = false;
    bool column_used_ = false;
};
}  // namespace

std::array<bool, 256> DefaultWordChars() {
    std::array<bool, 256> table{};
    for (int c = 'a'; c <= 'z'; ++c) table[size_t(c)] = table[size_t(c - 'a' + 'A')] = true;
    table['_'] = table['$'] = true;
    return table;
}

int PrintPages(int pass, const PrintJob& job, PrintLineSource& source, PrintDevice& device,
               PrintPageCallback* callback, int32_t* pages) {
    PageLayout layout(pass, job, source, device, callback, *pages);
    return layout.Run(pages);
}

}  // namespace engine
