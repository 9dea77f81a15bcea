/*
 * Turns the pending section of a lexer definition into scanner entries, keywords, comment rules
 * and style bits. ParseLexerDefinition takes the section off the definition, reads it entry by
 * entry and passes each entry to a SectionParser, which remembers how far the section has come.
 * Identifier settings are gathered first, since the first other known key uses them to reset the
 * definition, and what follows adds to the clean tables. A false result from Key stops the loop;
 * other errors are reported and the next entry is read.
 */
#include "engine/display/coloring/lexer_parser.h"

#include <cstring>
#include <vector>

#include "common/chars.h"
#include "common/error_codes.h"
#include "common/zstr.h"
#include "engine/display/coloring/ini_reader.h"
#include "engine/display/coloring/lexer_error_hook.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/coloring/lexer_words.h"

namespace engine {

namespace {

constexpr int32_t kValueSize = 65536;

// One STYLES word and the bits it sets, `a` for style_a and `b` for style_b. A word may carry the
// bit of another: DQBACKSLASH is 0x3, which includes the 0x1 of DQUOTE.
struct StyleWord {
    const char* word;
    uint32_t a;
    uint32_t b;
};

constexpr StyleWord kStyleWords[] = {
    {"DQUOTE", 0x1, 0},
    {"DQBACKSLASH", 0x3, 0},
    {"DQDOUBLES", 0x5, 0},
    {"DQLEN1", 0x9, 0},
    {"SQUOTE", 0x10, 0},
    {"SQBACKSLASH", 0x30, 0},
    {"SQDOUBLES", 0x50, 0},
    {"SQLEN1", 0x90, 0},
    {"LAZYNUM", 0x100, 0},
    {"ZEROOCT", 0x800, 0},
    {"BINB", 0x2000, 0},
    {"DASHKWDS", 0x4000, 0},
    {"OCTB", 0x10000, 0},
    {"HEXH", 0x200, 0},
    {"XHEX", 0x400, 0},
    {"EFLOAT", 0x1000, 0},
    {"DFLOAT", 0x8000, 0},
    {"UNDERLINEINT", 0x20000, 0},
    {"POUNDBASE", 0x40000, 0},
    {"LINENUM", 0x80000, 0},
    {"AMPOOCT", 0x100000, 0},
    {"AMPHHEX", 0x200000, 0},
    {"OCTO", 0x400000, 0},
    {"OCTQ", 0x800000, 0},
    {"ZQHEX", 0x1000000, 0},
    {"DQMULTILINE", 0x2000001, 0},
    {"SQMULTILINE", 0x4000010, 0},
    {"DQBACKSLASHML", 0x8000001, 0},
    {"SQBACKSLASHML", 0x10000010, 0},
    {"DOLLARHEX", 0x20000000, 0},
    {"NONUMBERS", 0x40000000, 0},
    {"REXXHEX", 0x80000000, 0},
    {"DQTERMINATE", 0, 0x1},
    {"SQTERMINATE", 0, 0x2},
    {"PACKAGEIMPORT", 0, 0x4},
    {"IDPARENFUNCTION", 0, 0x8},
    {"HTML", 0, 0x10},
    {"BACKSLASHESCAPECHARS", 0, 0x20},
    {"HEREDOCUMENT", 0, 0x40},
    {"PERL", 0, 0x80},
    {"DQMLTRIPLES", 0, 0x100},
    {"SQMLTRIPLES", 0, 0x200},
};

struct ColorWord {
    const char* word;
    int32_t slot;
};
constexpr ColorWord kColorWords[] = {
    {"KEYWORDCOLOR", 2},   {"NUMBERCOLOR", 3},   {"STRINGCOLOR", 4},  {"COMMENTCOLOR", 5},
    {"PPKEYWORDCOLOR", 6}, {"LINENUMCOLOR", 7},  {"SYMBOL1COLOR", 8}, {"SYMBOL2COLOR", 9},
    {"SYMBOL3COLOR", 10},  {"SYMBOL4COLOR", 11},
};

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperByte(uint8_t(a[i])) != UpperByte(uint8_t(b[i]))) return false;
    }
    return true;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Words separated by blanks; a tab is no separator.
std::vector<std::string_view> SplitBlanks(std::string_view value) {
    // The results are views into `value`, so they last no longer than its bytes do.
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && value[i] == ' ') ++i;
        const size_t start = i;
        while (i < value.size() && value[i] != ' ') ++i;
        if (i > start) words.push_back(value.substr(start, i - start));
    }
    return words;
}

// Blank-separated or double-quoted arguments, 49 characters at most (tag names).
std::vector<std::string> SplitArguments(std::string_view value) {
    std::vector<std::string> words;
    std::string rest(value);
    char word[kMaxKeywordLength + 1];
    while (!rest.empty()) {
        PopArgument(rest.data(), word, sizeof word);
        // PopArgument cuts the word off the buffer in place, so the string's size must be brought
        // back to the new terminator.
        rest.resize(std::strlen(rest.c_str()));
        // An empty word ends the list even when text is left, which also keeps the loop from
        // running on without progress.
        if (word[0] == '\0') break;
        words.emplace_back(word);
    }
    return words;
}

// The leading number of a word; *plus is set when a "+" follows it.
int32_t ColumnNumber(std::string_view word, bool* plus) {
    int64_t n = 0;
    size_t i = 0;
    for (; i < word.size() && IsDigit(word[i]); ++i) {
        // Capping at every digit keeps a very long number from overflowing; it ends up as
        // kAnyColumn.
        n = std::min<int64_t>(n * 10 + (word[i] - '0'), kAnyColumn);
    }
    *plus = i < word.size() && word[i] == '+';
    return int32_t(n);
}

// Looks at the first character alone, so "7+" and "7x" both count as columns and ColumnNumber
// reads 7 from either.
bool IsColumnWord(std::string_view word) {
    return !word.empty() && IsDigit(word[0]);
}

// The line number of offsets that only grow: each byte is counted once.
class LineCounter {
  public:
    explicit LineCounter(std::string_view text) : text_(text) {}
    int32_t LineOf(size_t offset) {
        if (offset < at_) {  // (never while offsets grow; a fresh count keeps it right)
            at_ = 0;
            line_ = 1;
        }
        line_ += LexerLineNumber(text_.substr(at_), offset - at_) - 1;
        at_ = offset;
        return line_;
    }

  private:
    std::string_view text_;
    size_t at_ = 0;
    int32_t line_ = 1;
};

// The state of one section's parse. It moves from collecting the identifier keys to filling the
// tables when reset_ turns true, and never back, so one object serves a single section.
class SectionParser {
  public:
    SectionParser(LexerDefinition* d, const LexerFileText* file) : d_(d), file_(file) {}

    // Returns false when the error ends the parse. `line` is the file's line that holds it.
    bool Key(const char* key, std::string_view value, int32_t line);
    // The section ended: one that never got both identifier keys (cut short, or damaged
    // before them) defines nothing, which the user is told.
    void End(int32_t section_line) {
        if (reset_ || (have_idchars_ && have_case_)) return;
        // Key and value are emptied so that the report does not quote the last entry read, which
        // is not at fault here.
        key_.clear();
        value_ = {};
        line_ = section_line;
        Report(kErrLexerIdCharsFirst);
    }

  private:
    void Report(int32_t code) {
        ReportLexerError(file_->file_name, code, name_, key_, value_, line_);
    }
    static bool KnownKey(std::string_view key);
    // Gives callers one expression that both reports the error and ends the parse.
    bool Fail(int32_t code) {
        Report(code);
        return false;
    }
    void WordList(std::string_view value, int32_t kind, bool exact_case);
    void Styles(std::string_view value);
    bool MlComment(std::string_view value);
    bool LineComment(std::string_view value);

    LexerDefinition* d_;
    const LexerFileText* file_;
    // A copy, because ResetLexerDefinition zeroes the record, name included, before it stores the
    // name passed to it. It must stay declared after d_, which its initializer reads.
    std::string name_{d_->name};
    std::string key_;
    // Views the caller's value buffer, which the next entry overwrites.
    std::string_view value_;
    int32_t line_ = 0;
    bool have_idchars_ = false;
    bool have_case_ = false;
    bool reset_ = false;
    bool case_sensitive_ = false;
    std::string start_set_;
    std::string other_set_;
    // Set through AddMlComment by an MLCOMMENT line and used by the MLCKEYWORDS and KEYWORDATTRS
    // lines after it, so the order of these entries in the file matters.
    int32_t recent_comment_ = 0;
};

// The comparison is exact in case. It runs before any state changes, so an unknown key neither
// triggers the reset nor counts as a key that came too early.
bool SectionParser::KnownKey(std::string_view key) {
    static constexpr std::string_view kKeys[] = {
        "IDCHARS",     "CASE-SENSITIVE", "KEYWORDS", "CSKEYWORDS", "PPKEYWORDS",
        "SYMBOL1",     "SYMBOL2",        "SYMBOL3",  "SYMBOL4",    "MLCKEYWORDS",
        "KEYWORDATTRS", "STYLES",        "MLCOMMENT", "LINECOMMENT"};
    for (std::string_view k : kKeys) {
        if (key == k) return true;
    }
    return false;
}

bool SectionParser::Key(const char* key_text, std::string_view value, int32_t line) {
    key_ = key_text;
    value_ = value;
    line_ = line;
    const std::string_view key = key_;
    // A line that is no entry of ours (damaged, or a key we do not know) is reported and
    // passed over: the rest of the section still colors what it can.
    if (!KnownKey(key)) {
        Report(kErrLexerInvalidName);
        return true;
    }
    if (!reset_) {
        if (!(have_idchars_ && have_case_)) {
            if (key == "IDCHARS") {
                const std::vector<std::string_view> sets = SplitBlanks(value);
                // Missing sets become empty. Until both identifier keys are in, a repeated one
                // replaces the earlier value.
                start_set_ = sets.size() > 0 ? std::string(sets[0]) : "";
                other_set_ = sets.size() > 1 ? std::string(sets[1]) : "";
                have_idchars_ = true;
                return true;
            }
            if (key == "CASE-SENSITIVE") {
                // The first letter decides: "Yes" and "y" mean case-sensitive, while an empty
                // value or anything else does not.
                case_sensitive_ = !value.empty() && (value[0] == 'y' || value[0] == 'Y');
                have_case_ = true;
                return true;
            }
            // Without both identifier keys the reset cannot run, so a word list, style or comment
            // has no clean table to go into and the parse ends.
            return Fail(kErrLexerIdCharsFirst);
        }
        // Put off until now because it needs both identifier keys at once. It clears the old
        // tables, so it must run once, before the first entry that adds to them. A null result
        // ends the parse without a report.
        if (ResetLexerDefinition(name_, case_sensitive_, start_set_, other_set_) == nullptr) {
            return false;
        }
        reset_ = true;
    }
    if (key == "KEYWORDS") {
        WordList(value, kKindKeyword, false);
    } else if (key == "CSKEYWORDS") {
        WordList(value, kKindKeyword, true);
    } else if (key == "PPKEYWORDS") {
        WordList(value, kKindPreprocessor, false);
    } else if (key.size() == 7 && key.starts_with("SYMBOL") && key[6] >= '1' && key[6] <= '4') {
        // The digit picks the kind: SYMBOL1 gives kKindSymbol1 and SYMBOL4 gives kKindSymbol1 + 3.
        WordList(value, kKindSymbol1 + (key[6] - '1'), false);
    } else if (key == "MLCKEYWORDS") {
        for (const std::string& w : SplitArguments(value)) {
            if (AddTagName(d_, recent_comment_, w) != 0) break;
        }
    } else if (key == "KEYWORDATTRS") {
        AddTagAttributes(d_, recent_comment_, SplitArguments(value));
    } else if (key == "STYLES") {
        Styles(value);
    } else if (key == "MLCOMMENT") {
        return MlComment(value);
    } else if (key == "LINECOMMENT") {
        return LineComment(value);
    } else {
        Report(kErrLexerInvalidName);  // the identifier keys again: passed over
    }
    return true;
}

void SectionParser::WordList(std::string_view value, int32_t kind, bool exact_case) {
    size_t at = 0;
    for (;;) {
        const std::string word = PopLexerWord(value, &at);
        if (word.empty()) return;
        // A word that cannot be added ends the list without a report, and the parse goes on with
        // the next entry.
        if (AddKeyword(d_, word, kind, 0, 1, kAnyColumn, exact_case, false) != 0) return;
    }
}

void SectionParser::Styles(std::string_view value) {
    // The style bits are replaced by each STYLES line, not merged with those of an earlier one.
    d_->style_a = 0;
    d_->style_b = 0;
    for (std::string_view word : SplitBlanks(value)) {
        const StyleWord* found = nullptr;
        for (const StyleWord& s : kStyleWords) {
            if (EqualNoCase(word, s.word)) found = &s;
        }
        if (found == nullptr) {
            Report(kErrLexerInvalidStyle);
            // The words before the unknown one keep their bits, and the scanners for them are
            // still installed below.
            break;
        }
        // "DQBACKSLASH SQUOTE" gives 0x3 | 0x10 = 0x13 in style_a.
        d_->style_a |= found->a;
        d_->style_b |= found->b;
    }
    // Scanners are only ever added: an earlier STYLES line keeps what it installed.
    const uint32_t a = d_->style_a, b = d_->style_b;
    if (a & kStyleDquote) {
        d_->scanners[uint8_t('"')] = ScannerKind::kDoubleQuote;
        d_->char_flags[uint8_t('"')] |= kCharQuote;
    }
    if (a & kStyleSquote) {
        d_->scanners[uint8_t('\'')] = ScannerKind::kSingleQuote;
        d_->char_flags[uint8_t('\'')] |= kCharQuote;
    }
    if (a & kStylePoundBase) d_->scanners[uint8_t('#')] = ScannerKind::kNumber;
    if (a & (kStyleAmpOct | kStyleAmpHex)) d_->scanners[uint8_t('&')] = ScannerKind::kAmpersand;
    if (a & kStyleDollarHex) d_->scanners[uint8_t('$')] = ScannerKind::kDollarHex;
    if (a & (kStyleEFloat | kStyleDFloat)) d_->scanners[uint8_t('.')] = ScannerKind::kDot;
    if (a & kStyleNoNumbers) {
        // Replaces the number scanners that the reset gave to the digits.
        for (int c = '0'; c <= '9'; ++c) d_->scanners[c] = ScannerKind::kCopyChar;
    }
    if (b & kStyleBackslashEscape) {
        d_->scanners[uint8_t('\\')] = ScannerKind::kBackslashEscape;
        d_->char_flags[uint8_t('\\')] |= kCharBackslash;
    }
    if (b & kStylePerl) {
        d_->char_flags[uint8_t('f')] = 1;
        MlCommentSpec pod;
        pod.start = "=";
        pod.end = "";
        pod.first_column = 1;
        pod.last_column = 1;
        // A local stands in for recent_comment_ so that later MLCKEYWORDS and KEYWORDATTRS lines
        // still apply to the last MLCOMMENT line, not to this built-in comment.
        int32_t recent = 0;
        AddMlComment(d_, pod, &recent);
    }
}

bool SectionParser::MlComment(std::string_view value) {
    const std::vector<std::string_view> w = SplitBlanks(value);
    if (w.size() < 2) return Fail(kErrLexerInvalidMlComment);
    MlCommentSpec spec;
    spec.start = w[0];
    bool surplus = false;
    if (IsColumnWord(w[1])) {
        bool plus = false;
        spec.first_column = ColumnNumber(w[1], &plus);
        // A plain "1" confines the start to column 1, while "1+" allows column 1 and all after it.
        spec.last_column = plus ? kAnyColumn : spec.first_column;
        if (w.size() < 3) return Fail(kErrLexerInvalidMlComment);
        if (EqualNoCase(w[2], "LEADING")) {
            spec.column_mode = kColumnLeading;
        } else if (EqualNoCase(w[2], "CHECKFIRST")) {
            spec.column_mode = kColumnCheckFirst;
        } else {
            return Fail(kErrLexerInvalidMlComment);
        }
        if (w.size() < 4) return Fail(kErrLexerInvalidMlComment);
        spec.end = w[3];
        size_t next = 4;
        if (next < w.size() && EqualNoCase(w[next], "LASTCHAR")) {
            spec.last_char = true;
            ++next;
        }
        // Remembered rather than failed at once: the comment is complete without the extra words,
        // so it is added first and the surplus is reported afterwards.
        surplus = next < w.size();
    } else {
        spec.end = w[1];
        for (size_t i = 2; i < w.size(); ++i) {
            if (EqualNoCase(w[i], "NESTING")) {
                spec.nesting = true;
                continue;
            }
            if (EqualNoCase(w[i], "FOLLOWEDBY")) {
                if (i + 1 >= w.size()) return Fail(kErrLexerInvalidMlComment);
                spec.has_followed_by = true;
                // Steps over the operand so that the loop does not read it as an option.
                spec.followed_by = w[++i];
                continue;
            }
            bool color = false;
            for (const ColorWord& c : kColorWords) {
                if (EqualNoCase(w[i], c.word)) {
                    spec.color_slot = c.slot;
                    color = true;
                }
            }
            if (!color) return Fail(kErrLexerInvalidMlComment);
        }
    }
    const int32_t status = AddMlComment(d_, spec, &recent_comment_);
    if (status != 0) return Fail(status);
    if (surplus) Report(kErrLexerInvalidMlComment);
    return true;
}

// Reads a lone column number, or a delimiter with an optional column range and one option. It
// works on a copy of the value because the dash of a range is overwritten, while value_ must keep
// the text as read for reports.
bool SectionParser::LineComment(std::string_view value) {
    std::string text(value);
    std::vector<std::string_view> w = SplitBlanks(text);
    if (w.empty()) {
        Report(kErrLexerInvalidLineComment);
        return true;
    }
    bool plus = false;
    if (IsColumnWord(w[0]) && w.size() == 1) {
        const int32_t column = ColumnNumber(w[0], &plus);
        if (column < 1) {
            Report(kErrLexerInvalidLineComment);
            return true;
        }
        // A lone number such as "7" needs no delimiter: the comment covers column 7 onward, with
        // or without a "+".
        const int32_t status = AddLineComment(d_, "", column, kAnyColumn, 0, false);
        return status == 0 || Fail(status);
    }
    const std::string delimiter(w[0]);
    // A "-" after the delimiter selects the reading "n-m": it becomes a blank.
    const size_t after = size_t(w[0].data() - text.data()) + w[0].size();
    // The search starts behind the delimiter, so the dashes of "--" are not taken for a range. "--
    // 1-5" becomes "-- 1 5", and the words must be split again since "1-5" was one word before.
    const size_t dash = text.find('-', after);
    const bool two_numbers = dash != std::string::npos;
    if (two_numbers) {
        text[dash] = ' ';
        w = SplitBlanks(text);
    }
    // With no column the delimiter counts anywhere. "; 3" gives 3 to 3, "; 3+" gives 3 to
    // kAnyColumn, and "; 3-8" gives 3 to 8.
    int32_t first = 1, last = kAnyColumn;
    std::string_view option;
    if (w.size() >= 2 && IsColumnWord(w[1])) {
        first = ColumnNumber(w[1], &plus);
        size_t next = 2;
        if (two_numbers && w.size() >= 3 && IsColumnWord(w[2])) {
            last = ColumnNumber(w[2], &plus);
            next = 3;
        } else if (!plus) {
            last = first;
        }
        if (next < w.size()) option = w[next];
    } else if (w.size() >= 2) {
        option = w[1];
    }
    uint8_t mode = 0;
    bool preceded_by_blank = false;
    if (!option.empty()) {
        if (EqualNoCase(option, "CHECKFIRST")) {
            mode = kColumnCheckFirst;
        } else if (EqualNoCase(option, "LEADING")) {
            mode = kColumnLeading;
        } else if (EqualNoCase(option, "PRECEDEDBYBLANK")) {
            preceded_by_blank = true;
        } else {
            // Unlike a bad option in MlComment, this does not end the parse: the comment is still
            // added, without a mode.
            Report(kErrLexerInvalidLineComment);
        }
    }
    const int32_t status = AddLineComment(d_, delimiter, first, last, mode, preceded_by_blank);
    return status == 0 || Fail(status);
}

}  // namespace

// Works as a cursor: each call resumes at *at and leaves it just behind the word. For the value "a
// b" c with the quotes written, the first call returns a b and sets *at to 5, and the second
// returns c.
std::string PopLexerWord(std::string_view value, size_t* at) {
    size_t i = *at;
    while (i < value.size() && value[i] == ' ') ++i;
    std::string word;
    if (i < value.size() && value[i] == '"') {
        ++i;
        while (i < value.size() && value[i] != '"') {
            if (value[i] == '\\') {
                if (++i >= value.size()) break;  // a backslash at the end is dropped
            }
            // Characters beyond the limit are dropped but still consumed, so the next call does
            // not start in the middle of this word.
            if (word.size() < size_t(kMaxKeywordLength)) word.push_back(value[i]);
            ++i;
        }
        if (i < value.size()) ++i;  // the closing quote
    } else {
        while (i < value.size() && value[i] != ' ') {
            if (word.size() < size_t(kMaxKeywordLength)) word.push_back(value[i]);
            ++i;
        }
    }
    *at = i;
    return word;
}

void ParseLexerDefinition(LexerDefinition* d) {
    LexerFileText* file = d->pending_file;
    if (file == nullptr) return;
    ++file->references;  // kept alive for this parse
    const uint32_t offset = d->pending_offset;
    // Gives up the definition's own reference, which may be the last besides the one just taken,
    // and zeroes pending_offset, which is why the offset was copied first.
    ClearPendingSection(d);
    SectionParser parser(d, file);
    std::vector<char> value(kValueSize);
    char key[kIniKeySize];
    uint32_t position = offset;
    const char* text = file->text.data();
    const uint32_t length = uint32_t(file->text.size());
    // Line numbers for the reports, counted as the parse goes: the section's first line
    // follows its "[name]" line.
    LineCounter lines(file->text);
    const int32_t section_line = offset > 0 ? lines.LineOf(offset - 1) : 1;
    bool stopped = false;
    while (!stopped &&
           IniNextKeyValue(text, length, &position, key, value.data(), kValueSize) == 0) {
        // The entry's line ends where the run of line ends before `position` starts.
        uint32_t end = position;
        while (end > offset && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
        // Stepping back over the line ends keeps blank lines after an entry from raising its
        // number. The offsets passed here do not shrink, as LineCounter expects.
        stopped = !parser.Key(key, value.data(), lines.LineOf(end > 0 ? end - 1 : 0));
    }
    // Skipped after a stop, so a section that has already failed does not get a second report.
    if (!stopped) parser.End(section_line);
    // With no word tables there is nothing to look an identifier up in, so its characters are just
    // copied.
    if (d->words == nullptr) {
        for (ScannerKind& s : d->scanners) {
            if (s == ScannerKind::kIdentifier) s = ScannerKind::kCopyChar;
        }
    }
    // Other definitions loaded from the same file may still hold its text; whoever drops the last
    // reference deletes it.
    if (--file->references == 0) delete file;
}

}  // namespace engine
