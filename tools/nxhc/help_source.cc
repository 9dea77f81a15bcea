/*
 * Reads help source text line by line and builds a HelpBook from it. Running text gathers in a
 * paragraph until a blank line, a table row, a directive or the end of the source flushes it,
 * coded, into the newest topic. Links get their numbers at that moment, but their targets stay
 * open until the last line is read, so a link may name a topic further down. Then the index topic
 * is added, the links are resolved and the keywords sorted, in that order. The first fault is kept
 * with its line number and ends the reading.
 */
#include "tools/nxhc/help_source.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

#include "common/chars.h"

using namespace ::common;
using namespace ::platform;

namespace nxhc {
namespace {

constexpr char kIndexTitle[] = "Index";

// Code('c', 2) gives byte 1 and then "c2 ". Without the closing blank, shown text that starts with
// a digit would run into the number.
std::string Code(char letter, int32_t n) {
    return std::string("\x01") + letter + std::to_string(n) + ' ';
}

// Blanks and tabs trimmed at both ends; at the end a carriage return (a source saved with CR LF
// line ends) counts as a blank too.
std::string_view Trimmed(std::string_view s) {
    // One trim is not enough: "save \r" first loses its carriage return and then the blank that
    // stood before it.
    s = TrimBlanksAndTabs(s);
    while (!s.empty() && s.back() == '\r') s = TrimBlanksAndTabs(s.substr(0, s.size() - 1));
    return s;
}

// Titles and keyword names are compared in this form, so "Keys" and "KEYS" count as the same name.
std::string Folded(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(UpperByte(uint8_t(c)));
    return out;
}

// Where a source line starts inside text gathered from several lines.
struct LineStart {
    size_t offset = 0;
    int line = 0;
};

// A link whose target is resolved once every topic is known.
struct PendingLink {
    // Empty for a link whose place was known when it was written; Finish leaves such a link alone.
    std::string title;
    int line = 0;
};

// Serves one source only, since nothing resets the gathered state. The book is held by reference
// and must outlive the reader.
class SourceReader {
  public:
    explicit SourceReader(HelpBook* book) : book_(*book) {}

    std::string Read(std::string_view source) {
        int line_number = 0;
        while (!source.empty() && error_.empty()) {
            const size_t end = source.find('\n');
            const std::string_view line = source.substr(0, end);
            // The last line may lack its newline. npos + 1 would wrap to 0 and hand out the same
            // line again without end, so that case empties the source instead.
            source = end == std::string_view::npos ? std::string_view() : source.substr(end + 1);
            line_ = ++line_number;
            ReadLine(line);
        }
        if (!error_.empty()) return error_;
        // The last paragraph may have no line after it to end it. A fault found here is returned
        // only after the index is built, which is harmless because Fail keeps the first message.
        EndParagraph();
        if (book_.topics.empty()) return Fail("no @topic in the source");
        AddIndexTopic();
        if (!error_.empty()) return error_;
        return Finish();
    }

  private:
    void ReadLine(std::string_view raw) {
        // The viewer ends a topic's text at a NUL byte, so nothing after one would show.
        if (raw.find('\0') != std::string_view::npos)
            return void(Fail("a NUL byte, which the help cannot show"));
        // Tested on the raw line, so a '#' after a blank is ordinary text. A comment does not end
        // the paragraph around it.
        if (!raw.empty() && raw.front() == '#') return;
        const std::string_view line = Trimmed(raw);
        if (line.empty()) {
            EndParagraph();
            // EndParagraph has written the paragraph's own line end; this further one makes the
            // blank line. Blank lines before a topic's first text are dropped.
            if (Topic() != nullptr && !Topic()->text.empty()) Topic()->text += '\n';
            return;
        }
        if (line.front() == '@') return Directive(line);
        if (Topic() == nullptr) return void(Fail("text before the first @topic"));
        // Leading tabs are trimmed by now, so only a tab with text on both sides makes a row.
        if (const size_t tab = line.find('\t'); tab != std::string_view::npos) {
            EndParagraph();
            Row(Trimmed(line.substr(0, tab)), Trimmed(line.substr(tab + 1)));
            return;
        }
        if (!paragraph_.empty()) paragraph_ += ' ';
        // The offset is taken after the joining blank: "first" followed by "see" gives the offsets
        // 0 and 6.
        paragraph_lines_.push_back({paragraph_.size(), line_});
        paragraph_ += line;
    }

    void Directive(std::string_view line) {
        const size_t blank = line.find(' ');
        const std::string_view word = line.substr(0, blank);
        const std::string_view argument =
            blank == std::string_view::npos ? std::string_view() : Trimmed(line.substr(blank));
        if (argument.empty()) return void(Fail(std::string(word) + " needs an argument"));
        // Flushed before the directive acts: otherwise @topic would move the waiting text into the
        // new topic, and @keyword would record a place in front of it.
        EndParagraph();
        if (word == "@contents") {
            contents_ = argument;
            contents_line_ = line_;
        } else if (word == "@topic") {
            if (titles_.count(Folded(argument)) != 0)
                return void(Fail("a second topic titled \"" + std::string(argument) + "\""));
            titles_[Folded(argument)] = int32_t(book_.topics.size());
            book_.topics.push_back({std::string(argument), {}});
        } else if (word == "@keyword") {
            if (Topic() == nullptr) return void(Fail("@keyword before the first @topic"));
            AddKeyword(argument, Here());
        } else if (word == "@heading") {
            if (Topic() == nullptr) return void(Fail("@heading before the first @topic"));
            AppendHeading(argument, &Topic()->text);
        } else {
            Fail("unknown directive " + std::string(word));
        }
    }

    void Row(std::string_view key, std::string_view text) {
        std::string& out = Topic()->text;
        // A row of "Ctrl+S" and "save it" is coded as p1, c3, the key, c0, a tab, the text, a line
        // end and p0, so whatever follows is back in the body format.
        out += Code('p', kRowFormat) + Code('c', kKeyStyle);
        Inline(key, {{0, line_}}, &out);
        out += Code('c', kBodyStyle) + "\t";
        Inline(text, {{0, line_}}, &out);
        out += "\n" + Code('p', kBodyFormat);
    }

    void EndParagraph() {
        if (paragraph_.empty() || Topic() == nullptr) return;
        // Inline moves line_ to the line of each link it meets; the caller still needs the line
        // being read for its own faults.
        const int ending_line = line_;
        Inline(paragraph_, paragraph_lines_, &Topic()->text);
        line_ = ending_line;
        Topic()->text += '\n';
        paragraph_.clear();
        paragraph_lines_.clear();
    }

    // Running text with its links coded; byte 1 in the text stands for itself. `lines` gives
    // the source line of each of the text's lines (their first offsets, ascending), so that a
    // fault is reported at the line that holds it, not where the paragraph ends.
    void Inline(std::string_view text, const std::vector<LineStart>& lines, std::string* out) {
        const std::string_view whole = text;
        while (!text.empty()) {
            const size_t open = text.find("[[");
            AppendPlain(text.substr(0, open), out);
            if (open == std::string_view::npos) return;
            line_ = LineAt(lines, size_t(text.data() - whole.data()) + open);
            text.remove_prefix(open + 2);
            const size_t close = text.find("]]");
            if (close == std::string_view::npos) return void(Fail("a link without its \"]]\""));
            const std::string_view link = text.substr(0, close);
            text.remove_prefix(close + 2);
            const size_t bar = link.find('|');
            const std::string_view shown = bar == std::string_view::npos ? link : link.substr(0, bar);
            const std::string_view title =
                bar == std::string_view::npos ? link : Trimmed(link.substr(bar + 1));
            // The title is tested before the shown text, so "[[]]" is reported as lacking its
            // title.
            if (Trimmed(title).empty()) return void(Fail("a link without the title of its topic"));
            if (Trimmed(shown).empty()) return void(Fail("a link that shows no text"));
            AppendLink(shown, title, out);
        }
    }

    static int LineAt(const std::vector<LineStart>& lines, size_t offset) {
        int line = lines.empty() ? 0 : lines.front().line;
        for (const LineStart& start : lines) {
            if (start.offset > offset) break;
            line = start.line;
        }
        return line;
    }

    void AppendPlain(std::string_view text, std::string* out) {
        for (char c : text) {
            if (c == '\x01') *out += '\x01';
            *out += c;
        }
    }

    void AppendHeading(std::string_view text, std::string* out) {
        *out += Code('c', kHeadingStyle) + std::string(text) + Code('c', kBodyStyle) + "\n";
    }

    // A link to a topic by its title, resolved once every title is known.
    void AppendLink(std::string_view shown, std::string_view title, std::string* out) {
        AppendLinkCode(shown, {std::string(title), line_}, {}, out);
    }

    // A link to a place known already.
    void AppendLinkTo(std::string_view shown, HelpBookPlace place, std::string* out) {
        AppendLinkCode(shown, {}, place, out);
    }

    void AppendLinkCode(std::string_view shown, PendingLink pending, HelpBookPlace place,
                        std::string* out) {
        // pending_ and book_.links grow together, one entry each per link, so n is the right index
        // into both.
        const int32_t n = int32_t(pending_.size());
        pending_.push_back(std::move(pending));
        book_.links.push_back(place);
        *out += Code('c', kLinkStyle);
        AppendPlain(shown, out);
        *out += Code('l', n) + Code('c', kBodyStyle);
    }

    // Where the contents request leads: the @contents keyword's place, else the first topic.
    HelpBookPlace ContentsPlace() const {
        for (const HelpBookKeyword& k : book_.keywords)
            if (!contents_.empty() && Folded(k.name) == Folded(contents_)) return k.place;
        return {0, 0};
    }

    // The index: its heading, the way back to the contents, then every keyword name once, as a
    // link to its first place.
    void AddIndexTopic() {
        // A source with its own topic of this title keeps it, and no index is generated.
        if (titles_.count(Folded(kIndexTitle)) != 0) return;
        const HelpBookPlace contents = ContentsPlace();
        titles_[Folded(kIndexTitle)] = int32_t(book_.topics.size());
        book_.topics.push_back({kIndexTitle, {}});
        // Taken before the index gets its own keyword, so the index does not list itself.
        std::vector<HelpBookKeyword> sorted = SortedKeywords();
        std::string& text = book_.topics.back().text;
        AppendHeading(kIndexTitle, &text);
        text += "Every keyword of this help. See also the ";
        AppendLinkTo("Contents", contents, &text);
        text += ".\n\n";
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (i > 0 && Folded(sorted[i].name) == Folded(sorted[i - 1].name)) continue;
            AppendLinkTo(sorted[i].name, sorted[i].place, &text);
            text += "\n";
        }
        AddKeyword(kIndexTitle, {int32_t(book_.topics.size()) - 1, 0});
    }

    std::string Finish() {
        for (size_t n = 0; n < pending_.size(); ++n) {
            if (pending_[n].title.empty()) continue;
            const auto it = titles_.find(Folded(pending_[n].title));
            if (it == titles_.end()) {
                // Fail reports line_, which by now stands at the end of the source, so it is set
                // back to the link's line.
                line_ = pending_[n].line;
                return Fail("a link to \"" + pending_[n].title + "\", which no topic has as title");
            }
            book_.links[n] = {it->second, 0};
        }
        if (contents_.empty()) {
            contents_ = book_.topics.front().title;
            AddKeyword(contents_, {0, 0});
        }
        // The contents keyword is looked up after the sorting because contents_keyword is an index
        // into the sorted list; no keyword may be added after this point.
        book_.keywords = SortedKeywords();
        const auto contents = std::find_if(
            book_.keywords.begin(), book_.keywords.end(),
            [&](const HelpBookKeyword& k) { return Folded(k.name) == Folded(contents_); });
        if (contents == book_.keywords.end()) {
            line_ = contents_line_;
            return Fail("@contents names the keyword \"" + contents_ + "\", which no topic has");
        }
        book_.contents_keyword = int32_t(contents - book_.keywords.begin());
        return {};
    }

    // Equal names stand next to each other, in the order they were given.
    std::vector<HelpBookKeyword> SortedKeywords() const {
        std::vector<HelpBookKeyword> sorted = book_.keywords;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const HelpBookKeyword& a, const HelpBookKeyword& b) {
                             // By bytes alone "Index" would come before "beta"; folded, it comes
                             // after it. The exact spelling decides only between names that fold
                             // alike.
                             const std::string fa = Folded(a.name), fb = Folded(b.name);
                             return fa != fb ? fa < fb : a.name < b.name;
                         });
        return sorted;
    }

    void AddKeyword(std::string_view name, HelpBookPlace place) {
        book_.keywords.push_back({std::string(name), place});
    }

    HelpBookPlace Here() {
        return {int32_t(book_.topics.size()) - 1, int32_t(Topic()->text.size())};
    }

    // The pointer holds only until the next topic is added, since the vector may move its
    // elements.
    HelpBookTopic* Topic() { return book_.topics.empty() ? nullptr : &book_.topics.back(); }

    std::string Fail(const std::string& message) {
        if (error_.empty()) error_ = std::to_string(line_) + ": " + message;
        return error_;
    }

    HelpBook& book_;
    std::string paragraph_;
    std::vector<LineStart> paragraph_lines_;  // where each source line of the paragraph starts
    std::string contents_;
    int contents_line_ = 0;
    std::map<std::string, int32_t> titles_;  // folded title -> topic
    std::vector<PendingLink> pending_;       // one per link, by link number
    std::string error_;
    int line_ = 0;
};

}  // namespace

// The book is emptied first, so nothing of an earlier reading stays. After a fault it is left
// partly filled, with links that may still be unresolved.
std::string ReadHelpSource(std::string_view source, HelpBook* book) {
    *book = HelpBook{};
    return SourceReader(book).Read(source);
}

}  // namespace nxhc
