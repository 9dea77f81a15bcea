#include "engine/editing/cursor/reflow_paragraphs.h"

#include <algorithm>
#include <new>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/cursor/text_columns.h"
#include "engine/editing/position_updates.h"
#include "engine/editing/record_rings.h"
#include "engine/editing/record_tables.h"
#include "engine/editing/refresh_flags.h"
#include "engine/editing/window_call.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/line_walk.h"
#include "engine/storage/tab_columns.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

ReflowCursor g_cursor;

// Word-wrap flag bits read here.
constexpr uint8_t kWrapNormalise = 0x1;
constexpr uint8_t kWrapJustify = 0x4;
constexpr uint8_t kWrapOneBlankAfterSentence = 0x8;

// Widest indentation made of tabs.
constexpr int32_t kTabIndentLimit = 1024;

bool IsBlank(uint8_t c) {
    return IsBlankOrTab(char(c));
}

bool EndsSentence(char c) {
    return c == '.' || c == '?' || c == '!';
}

// Display width of free text under the text-column buffer's tab stops.
int32_t DisplayLength(const std::string& text) {
    return TranslateTextColumn(reinterpret_cast<const uint8_t*>(text.data()),
                               int64_t(text.size()), 0, 'L');
}

int32_t DisplayColumnOf(const std::string& text, int32_t byte) {
    return TranslateTextColumn(reinterpret_cast<const uint8_t*>(text.data()),
                               int64_t(text.size()), byte + 1, 'I');
}

// A position record of reflow's own, linked into its buffer's ring so that edits keep it valid;
// unlinked and freed when reflow ends, whatever happened.
class RingPosition {
  public:
    explicit RingPosition(const PositionRecord& from) : record_(AllocPositionRecord()) {
        if (record_ == nullptr) return;
        const int32_t id = record_->id;
        *record_ = from;
        record_->id = id;
        record_->mark_kind = 0;
        record_->selection_type = 0;
        record_->buffer_next = record_->buffer_prev = nullptr;
        LinkDetachedView(record_);
    }
    ~RingPosition() {
        if (record_ == nullptr) return;
        UnlinkViewFromBuffer(record_);
        record_->window_next = record_->window_prev = nullptr;
        FreePositionRecord(record_);
    }
    RingPosition(const RingPosition&) = delete;
    RingPosition& operator=(const RingPosition&) = delete;
    PositionRecord* get() const { return record_; }

  private:
    PositionRecord* record_;
};

// While reflow runs, free text is laid out with the range's tab stops.
class TextColumnScope {
  public:
    explicit TextColumnScope(BufferRecord* buffer) { SetTextColumnBuffer(buffer); }
    ~TextColumnScope() { SetTextColumnBuffer(nullptr); }
};

// The settings one reflow works with.
struct ReflowSettings {
    int32_t left = 1;
    int32_t right = 1;
    int32_t paragraph = 1;
    bool fixed_records = false;
    bool normalise = false;
    bool justify = false;
    bool one_blank_after_sentence = false;
};

ReflowSettings SettingsOf(const BufferRecord* buffer, uint8_t kind) {
    ReflowSettings s;
    s.left = std::max(buffer->left_margin, 1);
    s.right = std::max(buffer->right_margin, 1);
    s.paragraph = std::max(buffer->paragraph_margin, 1);
    s.fixed_records = BufferRecordLength(buffer) != 0;
    const uint8_t flags = buffer->word_wrap_flags;
    s.normalise = !s.fixed_records &&
                  ((flags & (kWrapNormalise | kWrapJustify)) != 0 || kind == kReflowBlock);
    s.justify = !s.fixed_records && (flags & kWrapJustify) != 0;
    s.one_blank_after_sentence = (flags & kWrapOneBlankAfterSentence) != 0;
    return s;
}

// Spreads the room left before the right margin over the gaps between the words (word_ends[k]
// is the byte just after word k): gap k (after word k) gets q blanks, and one more for r of
// them, counted from the last gap down every g / r gaps; the line is measured after each gap
// and the rest are left alone once it reaches the margin.
void JustifyLine(std::string* line, const std::vector<int32_t>& word_ends, int32_t words,
                 int32_t right) {
    if (words < 2) return;
    const int32_t gaps = words - 1;
    auto last_text_column = [&] {
        size_t end = line->size();
        while (end > 0 && IsBlank(uint8_t((*line)[end - 1]))) --end;
        return end == 0 ? 0 : DisplayColumnOf(*line, int32_t(end - 1));
    };
    const int32_t room = right - last_text_column();
    if (room <= 0) return;
    const int32_t q = room / gaps;
    int32_t r = room % gaps;
    const int32_t step = r > 0 ? gaps / r : 0;
    int32_t next_marked = gaps;
    for (int32_t k = gaps; k >= 1; --k) {
        int32_t blanks = q;
        if (r > 0 && k == next_marked) {
            ++blanks;
            --r;
            next_marked -= step;
        }
        line->insert(size_t(word_ends[size_t(k - 1)]), size_t(blanks), ' ');
        if (last_text_column() >= right) break;
    }
}

// One reflow run: the output line being built and what it needs to know.
class Reflow {
  public:
    Reflow(BufferRecord* source, const ReflowSettings& settings, PositionRecord* insertion)
        : source_(source), settings_(settings), insertion_(insertion) {
        word_ends_.reserve(size_t(settings.right));
    }

    void StartParagraph() { output_ = MakeIndent(settings_.paragraph - 1, source_); }

    // Lays out the words of one source line: bytes from `from` (0-based) up to `end`.
    // `cursor_byte` is the cursor's byte in this line, or -1 when the cursor is elsewhere.
    int AddLine(const std::string& line, size_t from, size_t end, int64_t cursor_byte) {
        if (cursor_byte >= 0) NoteCursor(settings_.left);
        for (size_t at = from;;) {
            const size_t scan_start = at;
            size_t word = at;
            while (word < end && IsBlank(uint8_t(line[word]))) ++word;
            if (word >= end) return 0;
            // In a buffer of fixed-length records the blanks before a word belong to it.
            const size_t word_start = settings_.fixed_records ? scan_start : word;
            size_t word_end = word;
            while (word_end < end && !IsBlank(uint8_t(line[word_end]))) ++word_end;
            size_t after = word_end;
            while (after < end && IsBlank(uint8_t(line[after]))) ++after;
            const int32_t length = int32_t(word_end - word_start);
            int64_t cursor_offset = -1;
            if (cursor_byte >= 0 && cursor_byte >= int64_t(scan_start)) {
                cursor_offset = std::clamp<int64_t>(cursor_byte - int64_t(word_start), 0,
                                                    int64_t(length) + 1);
            }
            const int rc = AddWord(line.substr(word_start, size_t(length)),
                                   Spacing(line, word_end, after), cursor_offset);
            if (rc < 0) return rc;
            at = after;
        }
    }

    // The last output line, unless it holds only blanks and tabs.
    int Finish() {
        for (char c : output_) {
            if (!IsBlankOrTab(c)) return InsertOutput(output_);
        }
        return 0;
    }

  private:
    int32_t Spacing(const std::string& line, size_t word_end, size_t after) const {
        if (settings_.normalise) {
            const bool sentence = word_end > 0 && EndsSentence(line[word_end - 1]);
            return sentence && !settings_.one_blank_after_sentence ? 2 : 1;
        }
        const int32_t blanks = int32_t(after - word_end);
        return std::max(blanks, settings_.fixed_records ? 0 : 1);
    }

    int AddWord(const std::string& word, int32_t spacing, int64_t cursor_offset) {
        const size_t before = output_.size();
        output_ += word;
        if (int64_t(output_.size()) > settings_.left &&
            DisplayLength(output_) > settings_.right) {
            std::string full = output_.substr(0, before);
            if (settings_.justify) {
                JustifyLine(&full, word_ends_, int32_t(word_ends_.size()), settings_.right);
            }
            const int rc = InsertOutput(full);
            if (rc < 0) return rc;
            output_ = MakeIndent(settings_.left - 1, source_) + word;
            word_ends_.clear();
        }
        const size_t word_start = output_.size() - word.size();
        if (int32_t(word_ends_.size()) < settings_.right) {
            word_ends_.push_back(int32_t(output_.size()));
        }
        output_.append(size_t(spacing), ' ');
        if (cursor_offset >= 0) {
            NoteCursor(DisplayColumnOf(output_, int32_t(word_start)) + int32_t(cursor_offset));
        }
        return 0;
    }

    void NoteCursor(int32_t column) {
        g_cursor.line = inserted_;
        g_cursor.column = column;
    }

    int InsertOutput(const std::string& text) {
        BufferRecord* target = insertion_->buffer;
        BufferEdit edit(target);
        LinePosition at = LineOf(*insertion_);
        const int rc = hinsertlineb(edit.edit(), &at, reinterpret_cast<const uint8_t*>(text.data()),
                                    int64_t(text.size()), true, nullptr);
        if (rc < 0) return rc;
        SetLine(insertion_, at);
        ++inserted_;
        return 0;
    }

    BufferRecord* source_;
    ReflowSettings settings_;
    PositionRecord* insertion_;
    std::string output_;
    // The byte just after each word of the output line, for justifying it.
    std::vector<int32_t> word_ends_;
    int32_t inserted_ = 0;
};

// The line's text without its line end.
int ReadLine(const PositionRecord* position, std::string* out) {
    const uint8_t* text = nullptr;
    const int64_t n =
        GetLineText(TextCache(), &text, false, LineOf(*position), StoreOf(position));
    if (n < 0) return int(n);
    out->assign(reinterpret_cast<const char*>(text), size_t(n));
    return 0;
}

// The byte where a 1-based display column starts; inside a tab, the byte after the tab.
size_t ByteOfColumn(const std::string& line, int32_t column) {
    const uint8_t* text = reinterpret_cast<const uint8_t*>(line.data());
    const int64_t length = int64_t(line.size());
    const int32_t physical = TranslateTextColumn(text, length, column, 'P');
    if (physical <= int32_t(line.size()) &&
        TranslateTextColumn(text, length, physical, 'I') < column) {
        return size_t(physical);
    }
    return size_t(std::max(physical - 1, 0));
}

int RunReflow(PositionRecord* first, PositionRecord* last, uint8_t kind, PositionRecord* view) {
    BufferRecord* source = first->buffer;
    const ReflowSettings settings = SettingsOf(source, kind);
    const bool same_buffer = view->buffer == source;
    RingPosition insertion(same_buffer ? *last : *view);
    RingPosition read(*first);
    if (insertion.get() == nullptr || read.get() == nullptr) return kErrNotEnoughMemory;
    const int32_t start_column = kind == kReflowBlock ? first->column + 1 : 1;
    const int32_t right_column = last->column + 1;
    Reflow reflow(source, settings, insertion.get());
    reflow.StartParagraph();
    std::string line;
    for (;;) {
        int rc = ReadLine(read.get(), &line);
        if (rc < 0) return rc;
        const bool cursor_line = view->buffer == source &&
                                 SameLine(LineOf(*read.get()), LineOf(*view));
        size_t end = line.size();
        if (kind == kReflowBlock && right_column < DisplayLength(line)) {
            end = std::min(end, ByteOfColumn(line, right_column + 1));
        }
        const size_t from = std::min(ByteOfColumn(line, start_column), end);
        int64_t cursor_byte = -1;
        if (cursor_line) {
            cursor_byte = std::max(TranslateViewColumn(view, view->column + 1, 'P') - 1, 0);
        }
        rc = reflow.AddLine(line, from, end, cursor_byte);
        if (rc < 0) return rc;
        if (SameLine(LineOf(*read.get()), LineOf(*last))) return reflow.Finish();
        LinePosition next = LineOf(*read.get());
        rc = NextLine(TextCache(), &next, StoreOf(read.get()));
        if (rc < 0) return rc;
        SetLine(read.get(), next);
    }
}

}  // namespace

const ReflowCursor& ReflowCursorResult() {
    return g_cursor;
}

std::string MakeIndent(int32_t width, const BufferRecord* buffer) {
    if (width <= 0) return std::string();
    if (buffer == nullptr || buffer->indent_with_tabs == 0 || BufferRecordLength(buffer) != 0 ||
        width >= kTabIndentLimit) {
        return std::string(size_t(width), ' ');
    }
    const BufferRecord* layout = TextColumnBuffer();
    if (layout == nullptr) {
        const PositionRecord* view = TextView(CurrentWindow());
        layout = view != nullptr ? view->buffer : buffer;
    }
    // Width tabs laid out over columns 1 .. width with tabs kept where they fit whole: tabs up
    // to the last stop within the width, blanks after it.
    const std::string tabs(size_t(width), '\t');
    std::string indent(size_t(width) * 2, ' ');
    const int64_t n = ExpandTabsInText(reinterpret_cast<uint8_t*>(indent.data()),
                                       reinterpret_cast<const uint8_t*>(tabs.data()), width, 1,
                                       width, 'S', ColumnStops(layout), nullptr);
    indent.resize(size_t(std::max<int64_t>(n, 0)));
    return indent;
}

int ReflowParagraphs(PositionRecord* first, PositionRecord* last, uint8_t kind) {
    g_cursor.line = -1;
    PositionRecord* view = TextView(CurrentWindow());
    if (view == nullptr || first->buffer == nullptr || first->buffer->text == nullptr) {
        return kErrNotAllowedOnObject;
    }
    TextColumnScope columns(first->buffer);
    int rc = 0;
    try {
        rc = RunReflow(first, last, kind, view);
    } catch (const std::bad_alloc&) {
        rc = kErrNotEnoughMemory;
    }
    if (rc >= 0) MarkViewRefresh(view, kRefreshViewLines);
    return rc;
}

}  // namespace engine
