// The normal form is built by one pass of a five-state reader over the list:
//   0  type words: identifier characters (and "::" or "." inside a name) gather into a pending
//      word W, which is written ("flushed") when something else follows it;
//   1  a type given after a single ':' (Pascal): copied as it stands;
//   2  after a type: the parameter name and declarator; names are dropped, marks kept;
//   3  inside a quoted literal: dropped;
//   4  a default value: dropped up to the next ',' or ';'.
// Flushing a word other than "const", "register" and "volatile" moves on to state 2, so the
// first word of a parameter that is not a qualifier is taken as its type and what follows as
// its name. The reader is deliberately literal about odd input (it never fails): both sides of
// every comparison go through the same steps, which is all the comparisons need.
#include "ext/symstore/tags/arg_list.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "ext/symstore/tags/ascii_text.h"

namespace symstore {

namespace {

bool IsQualifierWord(std::string_view word) {
    return word == "const" || word == "register" || word == "volatile";
}

// One reader serves one text: Read moves the result out and nothing resets the state. Only a view
// is held, so the text must outlive the reader.
class NormalFormReader {
  public:
    explicit NormalFormReader(std::string_view text) : text_(text) {}

    std::string Read() {
        for (i_ = 0; i_ < text_.size() && out_.size() < size_t(kMaxNormalForm); ++i_) {
            const uint8_t c = At(i_);
            switch (state_) {
                case 0: TypeWords(c); break;
                case 1: TypeAfterColon(c); break;
                case 2: NameAndDeclarator(c); break;
                case 3: Literal(c); break;
                default: DefaultValue(c); break;
            }
        }
        // A word is written only when something follows it, so one that ends the list, as in
        // "char*,int", is still pending here.
        if (state_ == 0 && !word_.empty()) Flush();
        // The loop tests the length before a step, and a step can write a blank, a whole word and
        // a mark at once, so the form may have run past the limit.
        if (out_.size() > size_t(kMaxNormalForm)) out_.resize(size_t(kMaxNormalForm));
        return std::move(out_);
    }

  private:
    // Reading past the end gives 0, which matches no character class and no mark, so the
    // look-ahead needs no bounds tests of its own.
    uint8_t At(size_t i) const { return i < text_.size() ? uint8_t(text_[i]) : 0; }
    bool DoubleColon() const { return At(i_ + 1) == ':'; }
    // Held at 0, because a negative depth after a stray closing bracket would keep the separators
    // in state 2 from ever starting a new parameter.
    void CloseBracket() { depth_ = std::max(0, depth_ - 1); }

    void Flush() {
        // Blanks of the source are dropped, so two words in a row need one put back: "const
        // char" gives "const char", while a word after ',' or '*' gets none.
        if (!out_.empty() && IsIdentifierChar(uint8_t(out_.back()))) out_ += ' ';
        // The caller's switch runs after this and may set the state again: in "int,char" the flush
        // of "int" moves to state 2 and the ',' at once back to 0.
        if (!IsQualifierWord(word_)) state_ = 2;
        out_ += word_;
        word_.clear();
    }

    // A single ':' ends a Pascal name list: the names written since the last separator go, and
    // the type after the colon is copied.
    void SingleColon() {
        const size_t separator = out_.find_last_of(",;");
        if (separator != std::string::npos) {
            // The separator itself stays, as it closes the parameter before: "a,b :int" has
            // written "a,b" at the colon, is cut to "a," and ends as "a,int".
            out_.resize(separator + 1);
        } else if (out_.empty()) {
            out_ = ":";
        } else {
            out_.resize(1);
        }
        state_ = 1;
    }

    void StartLiteral(uint8_t c) {
        quote_ = c;
        state_ = 3;
    }

    void TypeWords(uint8_t c) {
        if (IsIdentifierChar(c) || (c == '.' && IsIdentifierChar(At(i_ + 1)))) {
            word_ += char(c);
            return;
        }
        // The extra step passes the second colon, which would otherwise be read as a single one
        // and start a Pascal type.
        if (c == ':' && DoubleColon() && IsIdentifierChar(At(i_ + 2))) {
            word_ += "::";
            ++i_;
            return;
        }
        // A word before a colon is not written, as it is either a Pascal name or a qualifier with
        // no name after its "::". So "count:int" gives ":int".
        if (!word_.empty() && c != ':') Flush();
        switch (c) {
            case '&': case '*': case '^':
                out_ += char(c);
                state_ = 2;
                break;
            case '(': case '<':
                out_ += char(c);
                ++depth_;
                state_ = 2;
                break;
            case '[':
                // An array is written as a pointer, so "char[]", "char s[10]" and "char *s" all
                // give "char*"; the size goes the way of a name in state 2.
                out_ += '*';
                ++depth_;
                state_ = 2;
                break;
            case ')': case '>': case ']':
                out_ += char(c);
                CloseBracket();
                state_ = 2;
                break;
            case ',': case ';':
                out_ += char(c);
                state_ = depth_ > 0 ? 2 : 0;
                break;
            case '.':
                out_ += '.';
                break;
            case ':':
                if (DoubleColon()) {
                    word_.clear();
                    ++i_;
                } else {
                    SingleColon();
                }
                break;
            case '=':
                state_ = 4;
                break;
            default:
                break;  // blanks and other punctuation
        }
    }

    void TypeAfterColon(uint8_t c) {
        // The character is written before it is looked at, so the branch for ':' and '=' has to
        // take it back: "count:int=5" gives ":int".
        out_ += char(c);
        if (c == '"' || c == '\'') {
            StartLiteral(c);
        } else if ((c == ',' || c == ';') && depth_ == 0) {
            state_ = 0;
        } else if (c == ':' || c == '=') {
            out_.pop_back();
            state_ = 4;
        }
    }

    void NameAndDeclarator(uint8_t c) {
        if (IsIdentifierChar(c)) return;
        switch (c) {
            case '"': case '\'':
                // A literal met here or after a Pascal colon leaves its opening quote in the form;
                // one inside a default value leaves nothing.
                out_ += char(c);
                StartLiteral(c);
                break;
            case '&': case '*': case '.': case '^':
                out_ += char(c);
                break;
            case '(':
                out_ += '(';
                ++depth_;
                break;
            case '<':
                out_ += '<';
                ++depth_;
                state_ = 0;
                break;
            case ')': case '>':
                out_ += char(c);
                CloseBracket();
                break;
            case ',': case ';':
                out_ += char(c);
                // Inside brackets a separator is kept but starts no parameter, so the words after
                // it are dropped like names: "void (*f)(int, char), long n" gives
                // "void(*)(,),long".
                if (depth_ == 0) state_ = 0;
                break;
            case ':':
                if (DoubleColon()) {
                    // The class name before it was already dropped as a name, so a member pointer
                    // "int (Foo::*p)()" reads like a plain one, "int(*)()".
                    ++i_;
                } else {
                    SingleColon();
                }
                break;
            case '=':
                state_ = 4;
                break;
            case '[':
                out_ += '*';
                break;
            case ']':
                CloseBracket();
                break;
            default:
                break;
        }
    }

    void Literal(uint8_t c) {
        if (c == '\\') {
            // Passes the escaped character, so that an escaped quote does not end the literal.
            ++i_;
        } else if (c == quote_) {
            quote_ = 0;
            // Whatever state the literal began in, the rest of the parameter is dropped as a
            // default value. A separator inside the quotes is never seen as one: char *s = "a,b",
            // int n gives "char*,int".
            state_ = 4;
        }
    }

    void DefaultValue(uint8_t c) {
        if (c == ',' || c == ';') {
            out_ += char(c);
            state_ = 0;
        } else if (c == '"' || c == '\'') {
            StartLiteral(c);
        }
    }

    std::string_view text_;
    // A member rather than a loop variable, because the handlers move it on themselves over "::"
    // and escaped characters.
    size_t i_ = 0;
    std::string out_;
    std::string word_;
    int depth_ = 0;
    uint8_t quote_ = 0;
    int state_ = 0;
};

// The text after the first 0x01, or none.
bool ArgumentPart(std::string_view text, std::string_view* part) {
    const size_t mark = text.find('\x01');
    if (mark == std::string_view::npos) return false;
    *part = text.substr(mark + 1);
    return true;
}

bool IsEmptyList(std::string_view list) {
    return list.empty() || list == "void";
}

// Counts the ',' and ';' outside brackets; the depth carries over between the two lists.
void CountSeparators(std::string_view list, int* depth, int* commas, int* semicolons) {
    for (char c : list) {
        switch (c) {
            case '(': case '<': case '[': ++*depth; break;
            case ')': case '>': case ']': --*depth; break;
            // Adds 1 only at depth 0: "map<int, long> m, int n" counts one comma.
            case ',': *commas += *depth == 0; break;
            case ';': *semicolons += *depth == 0; break;
            default: break;
        }
    }
}

}  // namespace

std::string NormalizeArgList(const char* text, int32_t length, bool skip_return_type) {
    std::string_view list = TextOf(text, length);
    // Passing the same view as input and output works because the text is taken by value.
    if (skip_return_type && !ArgumentPart(list, &list)) return {};
    return NormalFormReader(list).Read();
}

int CompareArgLists(const char* a, int32_t length_a, const char* b, int32_t length_b,
                    bool unqualify) {
    // Both lists are read from their first byte, so the caller must have cut off any return type;
    // it would be taken as the first parameter's type.
    std::string form_a = NormalizeArgList(a, length_a, false);
    std::string form_b = NormalizeArgList(b, length_b, false);
    // With unqualify, "java.lang.String s" and "string t" differ here, then become "String" and
    // "string" and meet. Lists that differ only beyond kMaxNormalForm compare equal.
    if (EqualFolded(form_a, form_b)) return 0;
    if (!unqualify) return 1;
    Unqualify(form_a);
    Unqualify(form_b);
    return EqualFolded(form_a, form_b) ? 0 : 1;
}

int ArgCountMismatch(const char* a, int32_t length_a, const char* b, int32_t length_b) {
    const std::string_view list_a = TextOf(a, length_a);
    const std::string_view list_b = TextOf(b, length_b);
    // Empty lists are settled before counting, since "" and "int" both hold no separator and would
    // look alike.
    if (IsEmptyList(list_a)) return IsEmptyList(list_b) ? 0 : 1;
    if (IsEmptyList(list_b)) return 1;
    int depth = 0, commas_a = 0, semicolons_a = 0, commas_b = 0, semicolons_b = 0;
    CountSeparators(list_a, &depth, &commas_a, &semicolons_a);
    CountSeparators(list_b, &depth, &commas_b, &semicolons_b);
    return commas_a != commas_b || semicolons_a != semicolons_b ? 1 : 0;
}

// Works in place: write never passes read, so the characters still to be read are intact. start is
// where the current name began in the output, and each qualifier met sends write back there.
void Unqualify(std::string& form) {
    const size_t n = form.size();
    size_t write = 0, start = 0;
    bool inside = false;
    auto at = [&](size_t i) { return i < n ? uint8_t(form[i]) : uint8_t(0); };
    for (size_t read = 0; read < n; ++read) {
        const uint8_t c = at(read);
        if (inside) {
            if (c == '.' && IsAsciiLetter(at(read + 1))) {
                write = start;
                continue;
            }
            if (c == ':' && at(read + 1) == ':' && IsAsciiLetter(at(read + 2))) {
                write = start;
                // For "const std::string&" start is 6: "std" is overwritten by ':' and then
                // "string", giving "const :string&". inside and start stay as they are, so a
                // further "::" drops this component too, and "a::b::c" ends as ":c".
                form[write++] = ':';
                ++read;
                continue;
            }
            // Any other character ends the name, including a dot with no letter after it, so the
            // dots of "int..." are kept.
            if (!IsIdentifierChar(c)) inside = false;
        } else if (IsIdentifierChar(c)) {
            inside = true;
            start = write;
        }
        form[write++] = char(c);
    }
    form.resize(write);
}

int32_t FormatSignatureArgs(const char* signature, int32_t length, char* out, int32_t size) {
    std::string_view text = TextOf(signature, length);
    int32_t n = 0;
    auto put = [&](char c) {
        if (n < size) out[n++] = c;
    };
    // Gives 0 while nothing is written, so a leading '*' gets no blank before it.
    auto last = [&]() { return n > 0 ? uint8_t(out[n - 1]) : uint8_t(0); };
    std::string_view part;
    // "int", 0x01, "char*s,  int n" comes out as "char *s, int n". Without a 0x01 nothing is
    // written but the terminator.
    if (ArgumentPart(text, &part)) {
        uint8_t quote = 0;
        for (size_t i = 0; i < part.size() && n < size; ++i) {
            const uint8_t c = uint8_t(part[i]);
            const uint8_t next = i + 1 < part.size() ? uint8_t(part[i + 1]) : 0;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                // Also drops blanks at the start and those after a ',' that has already written
                // its own. Coming before the quote test, it makes blanks inside literals single as
                // well.
                if (n > 0 && last() != ' ') put(' ');
            } else if (quote != 0) {
                put(char(c));
                // Copies the escaped character along with its backslash, so an escaped quote does
                // not end the literal.
                if (c == '\\' && i + 1 < part.size()) put(char(part[++i]));
                else if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
                put(char(c));
            } else if (c == '&' || c == '*' || c == '^') {
                if (IsIdentifierChar(last())) put(' ');
                put(char(c));
            } else if (c == ')' || c == ']' || c == ':') {
                put(char(c));
                // Looks at the source, not the output: "x:Integer" gains a blank, while in "x:
                // Integer" the source's own blank follows by the first branch.
                if (IsIdentifierChar(next)) put(' ');
            } else if (c == ',' || c == ';') {
                put(char(c));
                put(' ');
            } else {
                put(char(c));
            }
        }
    }
    // A text that fills all of size has no terminator, so the caller must go by the returned
    // length.
    if (n < size) out[n] = '\0';
    return n;
}

}  // namespace symstore
