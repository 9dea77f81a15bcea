/*
 * Turns a parsed help book into the bytes of a help file. The topics' texts come first, then the
 * tables, and last a trailer with the version, the contents keyword and each table's entry count
 * and file offset. Names and titles are gathered in a string pool while the tables are built, and
 * the tables refer to them by pool offset.
 */
#include "tools/nxhc/help_book_image.h"

#include <limits>

#include "common/help_file_format.h"

using namespace ::common;
using namespace ::platform;

namespace nxhc {
namespace {

constexpr char kFace[] = "Helv";
// 3960 twips are 2.75 inches. A row's first line is pulled back by as much as the paragraph is
// indented, so it starts at 0 and its tab lands where the wrapped lines begin.
constexpr int32_t kRowIndentTwips = 3960;

struct Style {
    int32_t flags;
    int32_t size;  // tenths of a point
};
// By HelpBookStyle.
constexpr Style kStyles[] = {
    {0, 100},
    {kHelpStyleBold, 140},
    {kHelpStyleLink | kHelpStyleUnderline, 100},
    {kHelpStyleBold, 100},
};

struct Format {
    int32_t first_line_indent;
    int32_t left_indent;
    int32_t tab;  // 0: none
};
// By HelpBookFormat.
constexpr Format kFormats[] = {
    {0, 0, 0},
    {-kRowIndentTwips, kRowIndentTwips, kRowIndentTwips},
};

// Appends the low 32 bits, lowest byte first; a negative value comes out in two's complement, so
// -3960 becomes 88 F0 FF FF.
void Put32(std::vector<uint8_t>* out, int64_t v) {
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(uint64_t(v) >> (8 * i)));
}

class Layout {
  public:
    explicit Layout(std::vector<uint8_t>* file) : file_(*file) { pool_.push_back(0); }

    std::string Run(const HelpBook& book) {
        std::vector<int64_t> text_at;
        for (const HelpBookTopic& t : book.topics) {
            text_at.push_back(int64_t(file_.size()));
            file_.insert(file_.end(), t.text.begin(), t.text.end());
        }
        std::vector<uint8_t> tables[kHelpTableCount];
        for (const HelpBookKeyword& k : book.keywords) {
            Put32(&tables[kHelpKeywords], AddString(k.name));
            Put32(&tables[kHelpKeywords], k.place.topic);
            Put32(&tables[kHelpKeywords], k.place.offset);
        }
        for (const HelpBookPlace& l : book.links) {
            Put32(&tables[kHelpLinks], l.topic);
            Put32(&tables[kHelpLinks], l.offset);
        }
        for (size_t i = 0; i < book.topics.size(); ++i) {
            Put32(&tables[kHelpTopics], AddString(book.topics[i].title));
            Put32(&tables[kHelpTopics], text_at[i]);
            Put32(&tables[kHelpTopics], int64_t(book.topics[i].text.size()));
        }
        for (const Style& s : kStyles) {
            for (int64_t word : {int64_t(0), int64_t(s.flags), int64_t(s.size), int64_t(0)})
                Put32(&tables[kHelpStyles], word);
        }
        for (const Format& f : kFormats) {
            // The words not named here are zero; the sixth is the number of tabs, the seventh the
            // tab's position.
            int32_t words[23] = {0, 0, f.first_line_indent, f.left_indent, 0, f.tab != 0 ? 1 : 0,
                                 f.tab};
            for (int32_t w : words) Put32(&tables[kHelpParagraphFormats], w);
        }
        Put32(&tables[kHelpFaceNames], AddString(kFace));
        // The pool is copied, so every AddString call must come before this.
        tables[kHelpTextPool] = pool_;
        std::vector<uint8_t> trailer;
        Put32(&trailer, kHelpFileVersion);
        Put32(&trailer, book.contents_keyword);
        for (int t = 0; t < kHelpTableCount; ++t) {
            Put32(&trailer, int64_t(tables[t].size()) / kHelpEntryBytes[t]);
            Put32(&trailer, int64_t(file_.size()));
            file_.insert(file_.end(), tables[t].begin(), tables[t].end());
        }
        file_.insert(file_.end(), trailer.begin(), trailer.end());
        // Offsets above this limit would not fit the signed 32-bit fields. The check comes last,
        // so on this error the vector still holds the bytes laid out.
        if (file_.size() > size_t(std::numeric_limits<int32_t>::max()))
            return "the book is larger than 2 GB";
        return {};
    }

  private:
    // Equal strings are stored again, not shared. With "ab" added first, it sits at 1 and the next
    // string at 4.
    int64_t AddString(const std::string& s) {
        const int64_t at = int64_t(pool_.size());
        pool_.insert(pool_.end(), s.begin(), s.end());
        pool_.push_back(0);
        return at;
    }

    std::vector<uint8_t>& file_;
    std::vector<uint8_t> pool_;  // offset 0: the empty string
};

}  // namespace

// Returns an empty string on success, else the error. Clearing comes first because the offsets are
// taken from the vector's size.
std::string LayOutHelpBook(const HelpBook& book, std::vector<uint8_t>* file) {
    file->clear();
    return Layout(file).Run(book);
}

}  // namespace nxhc
