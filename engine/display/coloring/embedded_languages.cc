// Entering and leaving embedded slots, HTML tags with their attributes, and the whole-line
// cases of embedded text (the plain definition inside HTML, here-document bodies and their
// terminator lines); the state pass's search for here-documents and Perl format blocks.
//
// HTML tags are multi-line comments whose start is "<" and whose tag table lists the tag
// names. Scanning a tag's inside (ScanTag) finds attributes and their values; a SCRIPT tag's
// LANGUAGE, a JAVA tag or a SERVER tag names the language entered at the tag's ">". A tag or
// an attribute value may run over line ends: the tag entry and the open quote stay in the
// context, which is why such lines must be colored in order.
#include "engine/display/coloring/embedded_languages.h"

#include <algorithm>
#include <cstring>

#include "common/chars.h"
#include "engine/display/coloring/color_line.h"
#include "engine/display/coloring/color_maps.h"
#include "engine/display/coloring/lexer_registry.h"
#include "engine/display/coloring/lexer_words.h"
#include "engine/display/coloring/scan_context.h"

namespace engine {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    // Names of different length are never equal, so a prefix needs StartsWithNoCase.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (UpperByte(uint8_t(a[i])) != UpperByte(uint8_t(b[i]))) return false;
    }
    return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters, digits and "_" only, independent of the identifier characters of a definition.
bool IsWordChar(uint8_t c) {
    return IsDigit(char(c)) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

void CopyName(char* out, std::string_view name) {
    // Cuts the name to leave room for the closing zero; `out` must hold kLexerNameSize bytes.
    const size_t n = std::min(name.size(), size_t(kLexerNameSize - 1));
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
}

// Text at `at` equals `word` under the host's case rule, within the line.
bool HostTextAt(const ColorScanContext& x, const char* at, std::string_view word) {
    // Text that would run past the line end cannot match, which also keeps the view below inside
    // the line.
    if (x.line_end - at < int64_t(word.size())) return false;
    const std::string_view text(at, word.size());
    return x.host->case_sensitive ? text == word : EqualNoCase(text, word);
}

void PaintSpan(ColorScanContext& x, const char* from, const char* to, int32_t slot) {
    Paint(x, from, to, slot);
}

// Applies a value to a marked attribute of the pending tag.
void ApplyAttributeValue(ColorScanContext& x, const TagAttribute* attr, std::string_view value) {
    if (attr == nullptr || x.pending_tag == nullptr) return;
    if (attr->marks & kAttrScriptLanguage) {
        // Stored as written; AssignEmbeddedSlot normalizes it when the language is entered.
        CopyName(x.pending_language, value);
    }
    if (attr->marks & kAttrJavaType) {
        const std::string_view code = "code", print = "print";
        // The mark is dropped for this tag only: the definition's tag entry keeps it.
        if (!code.starts_with(value) && !print.starts_with(value)) {
            x.pending_tag_flags &= uint8_t(~kTagJava);
        }
    }
    if ((attr->marks & kAttrPercentLanguage) && x.colors == nullptr) {
        // Only the state pass records the page's script language. An unknown name stores null, and
        // ServerScriptName then falls back to "vbscript".
        LexerDefinition* d = FindLexerByName(NormalizeLanguageName(value), false);
        x.server_script = d;
        if (x.server_script_out != nullptr) *x.server_script_out = d;
    }
}

const char* ServerScriptName(const ColorScanContext& x) {
    return x.server_script != nullptr ? x.server_script->name : "vbscript";
}

void EnterLanguage(ColorScanContext& x, const char* name) {
    const int32_t slot = AssignEmbeddedSlot(x, name, false);
    // Without a slot the text stays in the host's language.
    if (slot >= 0) EnterEmbeddedSlot(x, slot);
}

// The tag ends at x.cur (a ">" is taken, a "<" left); enters a pending language.
void EndTag(ColorScanContext& x) {
    // A "<" is left in place because it begins the next tag.
    if (*x.cur == '>') {
        PaintSpan(x, x.cur, x.cur + 1, kSlotPlain);
        ++x.cur;
    }
    // Either mark overrides a language named by an attribute, and the Java mark comes before the
    // server one.
    if (x.pending_tag_flags & kTagJava) {
        CopyName(x.pending_language, "Java");
    } else if (x.pending_tag_flags & kTagServer) {
        CopyName(x.pending_language, "JavaScript");
    }
    x.result = 0;
    // Cleared before the language is entered, because EnterEmbeddedSlot saves the pending tag:
    // leaving the script must lead back to plain host text and not into this finished tag.
    x.pending_tag = nullptr;
    x.pending_quote = 0;
    // Inside embedded text no further language is entered; the pending name is just dropped.
    if (x.pending_language[0] != '\0' && x.host == nullptr) {
        char language[kLexerNameSize];
        std::memcpy(language, x.pending_language, sizeof language);
        x.pending_language[0] = '\0';
        EnterLanguage(x, language);
    }
    x.pending_language[0] = '\0';
}

// ScanTag's word loops do not compare against line_end, so the byte there has to be one that this
// function accepts.
bool EndsAttributeWord(char c) {
    return c == 0 || IsBlank(c) || c == '=' || c == '>' || c == '<';
}

// Walks a quoted value from x.cur; `opened_here` when its quote is on this line (at
// x.cur - 1). False when the tag scan ends on this line.
bool ScanQuotedValue(ColorScanContext& x, const TagAttribute* attr, bool opened_here) {
    const char quote = x.pending_quote;
    // The opening quote is painted with the value when it is on this line; on a later line the
    // value begins at x.cur.
    const char* paint_from = opened_here ? x.cur - 1 : x.cur;
    const char* value = x.cur;
    while (x.cur < x.line_end && *x.cur != quote) {
        if (x.cur[0] == '<' && x.cur[1] == '%' && x.host == nullptr) {
            // Server script inside the value: the quote stays pending for after it.
            PaintSpan(x, paint_from, x.cur, kSlotString);
            // The state is set before the script is entered, since EnterEmbeddedSlot saves it for
            // the return. For record 2 it is 1 | 16 = 17, the same value ScanTag leaves for an
            // unfinished tag.
            x.result = 1 | (x.pending_record << 3);
            // The coloring pass stops in front of "<%" and leaves the entry to its caller.
            if (x.colors == nullptr) {
                x.cur += 2;
                EnterLanguage(x, ServerScriptName(x));
            }
            return false;
        }
        ++x.cur;
    }
    // The quote stays pending, so the next line begins inside the value.
    if (x.cur >= x.line_end) {
        PaintSpan(x, paint_from, x.cur, kSlotString);
        x.result = 1 | (x.pending_record << 3);
        return false;
    }
    const std::string_view text(value, size_t(x.cur - value));
    ++x.cur;  // the closing quote
    PaintSpan(x, paint_from, x.cur, kSlotString);
    x.pending_quote = 0;
    // If the value began on an earlier line, only its last part is known here, so it is not
    // applied.
    if (opened_here) ApplyAttributeValue(x, attr, text);
    return true;
}

// Scans the inside of the pending tag up to its end or the line end.
void ScanTag(ColorScanContext& x) {
    const int32_t continuation = 1 | (x.pending_record << 3);
    const LexerDefinition* d = x.def;
    // A value left open by an earlier line is finished first. Its attribute is no longer known,
    // hence the null.
    if (x.pending_quote != 0 && !ScanQuotedValue(x, nullptr, false)) return;
    for (;;) {
        char* p = x.cur;
        while (IsBlank(*p)) ++p;
        PaintSpan(x, x.cur, p, kSlotPlain);
        x.cur = p;
        if (x.cur >= x.line_end) {
            x.result = continuation;
            return;
        }
        if (*x.cur == '>' || *x.cur == '<') {
            EndTag(x);
            return;
        }
        char* name = x.cur;
        while (!EndsAttributeWord(*x.cur)) ++x.cur;
        // This also steps over a "=" that has no name before it, so that each turn of the loop
        // moves forward.
        if (x.cur == name) ++x.cur;  // a lone zero byte inside the tag
        const TagAttribute* attr = FindTagAttribute(d, x.pending_tag, name, int32_t(x.cur - name));
        PaintSpan(x, name, x.cur, attr != nullptr ? kSlotTagAttribute : kSlotPlain);
        p = x.cur;
        while (IsBlank(*p)) ++p;
        // An attribute without a value, such as SELECTED, ends here, and the next word is read as
        // a new attribute.
        if (*p != '=') {
            PaintSpan(x, x.cur, p, kSlotPlain);
            x.cur = p;
            continue;
        }
        ++p;
        while (IsBlank(*p)) ++p;
        PaintSpan(x, x.cur, p, kSlotPlain);
        x.cur = p;
        if (*x.cur == '"' || *x.cur == '\'') {
            x.pending_quote = *x.cur++;
            if (!ScanQuotedValue(x, attr, true)) return;
            continue;
        }
        char* value = x.cur;
        while (!EndsAttributeWord(*x.cur)) ++x.cur;
        PaintSpan(x, value, x.cur, kSlotString);
        // An unquoted value ends at a blank, "=", "<" or ">" and cannot run over the line end, so
        // it is complete here and can be applied at once.
        ApplyAttributeValue(x, attr, std::string_view(value, size_t(x.cur - value)));
    }
}

// The line (after leading blanks unless the host has PERL) is exactly the terminator.
bool IsTerminatorLine(const ColorScanContext& x, const char* terminator) {
    const char* p = x.line_start;
    // With PERL the terminator has to begin in the first column; otherwise "  EOF" is accepted
    // too.
    if (!(x.host->style_b & kStylePerl)) {
        while (IsBlank(*p)) ++p;
    }
    const size_t n = std::strlen(terminator);
    // Lengths must agree, so "EOF " with a trailing blank does not end the document.
    return size_t(x.line_end - p) == n && std::memcmp(p, terminator, n) == 0;
}

// The whole line is text of the plain definition, painted as a string.
void PaintPlainEmbeddedLine(ColorScanContext& x) {
    PaintSpan(x, x.line_start, x.line_end, kSlotString);
    // One past the line end, which leaves nothing of this line to scan.
    x.cur = x.line_end + 1;
    x.result = x.colors != nullptr ? kStateDoubleQuoted : 0;
}

// Reads the terminators of the "<<"s from `at`; the last one read wins.
bool ReadHereDocTerminators(ColorScanContext& x, const char* at, char* terminator) {
    bool found = false;
    // Inside embedded text the host's style decides, as the host's rules govern where the document
    // ends.
    const bool perl = (x.host != nullptr ? x.host : x.def)->style_b & kStylePerl;
    for (const char* p = at; p + 1 < x.line_end; ++p) {
        if (p[0] != '<' || p[1] != '<') continue;
        const char* q = p + 2;
        // Accepts the form <<\EOF; the backslash is not part of the terminator.
        if (*q == '\\') ++q;
        // In the form <<-EOF the dash is not part of the name, except with PERL.
        if (!perl) {
            while (*q == '-') ++q;
        }
        while (IsBlank(*q)) ++q;
        const char* start;
        const char* end;
        if (*q == '"' || *q == '\'') {
            const char quote = *q++;
            start = q;
            while (q < x.line_end && *q != quote && std::strchr(",;<>|", *q) == nullptr) ++q;
            if (*q != quote) {
                // Without a closing quote this "<<" is given up, and the search goes on at the
                // character where the walk stopped.
                p = q - 1;
                continue;
            }
            end = q;
        } else {
            start = q;
            while (q < x.line_end && !IsBlank(*q) && std::strchr(",;<=>|", *q) == nullptr) ++q;
            end = q;
        }
        if (end > start) {
            CopyName(terminator, std::string_view(start, size_t(end - start)));
            found = true;
        }
        // Goes on behind the terminator, and at least behind both "<" characters. In "<<<x" the
        // first pair yields an empty name, and the second and third "<" are not paired again.
        p = std::max(p + 1, end - 1);
    }
    return found;
}

// Decides from the text before a "<<" whether it starts a here-document.
bool IsHereDocContext(const ColorScanContext& x, const char* at) {
    const char* p = at;
    while (p > x.line_start && IsBlank(p[-1])) --p;
    // A "<<" with nothing before it on the line counts as a here-document.
    if (p == x.line_start) return true;
    const uint8_t c = uint8_t(p[-1]);
    // After a closing quote or bracket a value has ended, so "<<" is an operator there.
    if (c == '"' || c == '\'' || c == ')' || c == ']') return false;
    // Punctuation before "<<" allows a here-document unless a "$" precedes it, as in "$& << 2",
    // where the two characters are a variable.
    if (!IsWordChar(c)) return !(p - 1 > x.line_start && p[-2] == '$');
    const char* word = p - 1;
    while (word > x.line_start && IsWordChar(uint8_t(word[-1]))) --word;
    if (word == x.line_start) return true;
    const char before = word[-1];
    // A word introduced by one of these is a variable or the like: "$x << 3" is a shift.
    if (std::strchr("#$':^", before) != nullptr) return false;
    bool all_digits = true;
    for (const char* q = word; q < p; ++q) all_digits = all_digits && IsDigit(*q);
    // In "x = 1 << 2" the word before is the number 1, so this is a shift; in "x = print <<EOF" it
    // is a name, so a document follows.
    return !all_digits;
}

}  // namespace

std::string NormalizeLanguageName(std::string_view name) {
    size_t end = 0;
    while (end < name.size() && !IsBlank(name[end])) ++end;
    const std::string_view first = name.substr(0, std::min(end, size_t(kLexerNameSize)));
    const std::string_view rest = name.substr(end);
    std::string_view next = rest;
    while (!next.empty() && IsBlank(next.front())) next.remove_prefix(1);
    // "JavaScript 1.2" loses its version but keeps the case it was written in.
    if (EqualNoCase(first, "JavaScript") && !next.empty() && IsDigit(next.front())) {
        return std::string(first);
    }
    if (EqualNoCase(first, "JScript")) return "JavaScript";
    if (EqualNoCase(first, "PERLScript")) return "Perl";
    // "JavaScript" has ten letters, so first[10] is the character right after it: "JavaScript1.2"
    // matches, "JavaScriptX" does not.
    if (first.size() > 10 && StartsWithNoCase(first, "JavaScript") && IsDigit(first[10])) {
        return "JavaScript";
    }
    // Compares the whole name, so "c" followed by further words is returned unchanged.
    if (EqualNoCase(name, "c") || EqualNoCase(name, "c++")) return "cpp";
    return std::string(name);
}

std::string GetColorSlotLanguageName(const LexerDefinition* d, int32_t state) {
    const int32_t bits = (state >> kEmbeddedShift) & 7;
    // Zero bits mean no embedded text, so slot s is stored as s + 1.
    if (bits == 0 || d == nullptr) return "";
    const LexerDefinition* inner = d->slots[bits - 1].definition;
    if (inner == nullptr || inner == PlainLexer()) return "String";
    return inner->name;
}

// Finds or fills a slot in the host's definition and returns its index, or -1. The slots belong to
// the definition and not to the scan, so an assignment outlasts the line, and states stored in
// other lines keep referring to it.
int32_t AssignEmbeddedSlot(ColorScanContext& x, const char* name, bool here_document) {
    LexerDefinition* host = x.host != nullptr ? x.host : x.def;
    if (host == nullptr) return -1;
    // A here-document's name is its terminator and must stay as written, because IsTerminatorLine
    // compares against it.
    std::string slot_name = here_document ? std::string(name) : NormalizeLanguageName(name);
    LexerDefinition* inner = FindLexerByName(slot_name, here_document);
    if (inner == nullptr) {
        inner = EnsurePlainLexer();
        if (!here_document) slot_name = "\1String";  // every unknown language shares one slot
    }
    // Cut before the comparison: the stored names were cut to the same length, so a long name
    // finds its own slot again.
    slot_name.resize(std::min(slot_name.size(), size_t(kLexerNameSize - 1)));
    for (int32_t s = 0; s < kEmbeddedSlots; ++s) {
        EmbeddedSlot& slot = host->slots[s];
        if (slot.name[0] != '\0' && EqualNoCase(slot.name, slot_name)) {
            if (here_document) slot.end_seen = 0;
            return s;
        }
    }
    for (int32_t s = 0; s < kEmbeddedSlots; ++s) {
        EmbeddedSlot& slot = host->slots[s];
        if (slot.name[0] != '\0') continue;
        // An HTML page does not embed itself.
        if (inner == host && (host->style_b & kStyleHtml)) return -1;
        CopyName(slot.name, slot_name);
        slot.definition = inner;
        slot.end_seen = 0;
        slot.here_document = here_document;
        return s;
    }
    if (!here_document) return -1;
    for (int32_t s = 0; s < kEmbeddedSlots; ++s) {
        EmbeddedSlot& slot = host->slots[s];
        if (slot.end_seen != 0) continue;
        CopyName(slot.name, slot_name);
        slot.definition = inner;
        slot.here_document = true;
        return s;
    }
    return -1;
}

bool EnterEmbeddedSlot(ColorScanContext& x, int32_t slot) {
    LexerDefinition* host = x.host != nullptr ? x.host : x.def;
    bool saved_tag = false;
    // Only the step out of the host saves the tag. A switch from one slot to another keeps the
    // first save, so leaving still leads back to the host's own tag.
    if (x.host == nullptr) {
        x.saved_tag = x.pending_tag;
        x.saved_tag_flags = x.pending_tag_flags;
        x.saved_quote = x.pending_quote;
        x.saved_record = x.pending_record;
        x.saved_result = x.result;
        saved_tag = x.pending_tag != nullptr;
    }
    LexerDefinition* inner = host->slots[slot].definition;
    if (inner == nullptr) return false;
    // Stored as slot + 1, because zero stands for host text.
    const uint8_t bits = uint8_t((slot + 1) << kEmbeddedShift);
    SelectLexer(inner);
    // "</SCRIPT" and "%>", which LeaveEmbeddedAtEnd tests for, begin with these two characters, so
    // the inner definition must not swallow them in some other token.
    if (host->style_b & kStyleHtml) {
        // Kept after leaving: the definition keeps them also where it is used on its own.
        inner->scanners[uint8_t('<')] = ScannerKind::kSymbol;
        inner->scanners[uint8_t('%')] = ScannerKind::kSymbol;
    }
    x.color_map = x.use_embedded_map ? EmbeddedColorMap() : MainColorMap();
    RefillPlain(x);
    x.host = host;
    x.embedded_bits = bits;
    // The inner language starts with nothing open; the host's values are already in the saved
    // fields.
    x.result = 0;
    x.pending_tag = nullptr;
    x.pending_quote = 0;
    return saved_tag;
}

void LeaveEmbeddedSlot(ColorScanContext& x) {
    // Without a host there is nothing to restore, so a second call does no harm.
    if (x.host == nullptr) return;
    x.def = x.host;
    x.pending_tag = x.saved_tag;
    x.pending_tag_flags = x.saved_tag_flags;
    x.pending_quote = x.saved_quote;
    x.pending_record = x.saved_record;
    x.result = x.saved_result;
    x.color_map = MainColorMap();
    RefillPlain(x);
    x.embedded_bits = 0;
    // Cleared last, since the definition is taken from it above.
    x.host = nullptr;
}

bool LeaveEmbeddedAtEnd(ColorScanContext& x, char* at) {
    if (!(HostTextAt(x, at, "</SCRIPT") || HostTextAt(x, at, "</SERVER") ||
          HostTextAt(x, at, "%>") || HostTextAt(x, at, "</JAVA"))) {
        return false;
    }
    // The end tag itself is not consumed, so that the host scans it as an ordinary tag.
    x.cur = at;
    LeaveEmbeddedSlot(x);
    if (x.pending_tag != nullptr) {
        // The embedded text sat inside an attribute value: the host's tag goes on.
        PaintSpan(x, at, at + 2, kSlotPlain);
        x.cur = at + 2;
        ScanTag(x);
    }
    return true;
}

bool EndLineCommentAtScriptEnd(ColorScanContext& x, char* start) {
    const std::string_view rest(start, size_t(x.line_end - start));
    size_t found = std::string_view::npos;
    // Both end tags are eight characters long, so later positions cannot match.
    for (size_t i = 0; i + 8 <= rest.size(); ++i) {
        if (StartsWithNoCase(rest.substr(i), "</script") ||
            StartsWithNoCase(rest.substr(i), "</server")) {
            found = i;
            break;
        }
    }
    if (found == std::string_view::npos) return false;
    char* end = start + found;
    // Painted before leaving, while the embedded color map is still in force.
    PaintSpan(x, start, end, kSlotComment);
    LeaveEmbeddedAtEnd(x, end);
    return true;
}

void BeginHtmlTag(ColorScanContext& x, char* start, char* after, int32_t number) {
    const int32_t index = number - 1;
    const MlCommentRecord& m = x.def->ml_comments[index];
    const TagEntry* tag = nullptr;
    char* name_end = after;
    if (m.tags != nullptr) {
        while (name_end < x.line_end && !IsBlank(*name_end) &&
               (m.end_length == 0 || *name_end != m.end[0])) {
            ++name_end;
        }
        tag = FindTagEntry(x.def, index, after, int32_t(name_end - after));
        // For "<%=x" the name read is "%=x"; if the table lacks it, "%" alone is tried and the
        // name ends after that one character.
        if (tag == nullptr && *after == '%') {
            tag = FindTagEntry(x.def, index, "%", 1);
            name_end = after + 1;
        }
    }
    // A record without tags, or a name the table does not list, is walked as an ordinary comment
    // at depth 1.
    if (tag == nullptr) {
        x.cur = after;
        ScanMlComment(x, start, 1, index);
        return;
    }
    PaintSpan(x, start, after, kSlotPlain);
    PaintSpan(x, after, name_end, kSlotKeyword);
    x.cur = name_end;
    if (x.host == nullptr && (tag->flags & kTagPercent) && tag->length == 1) {
        char* p = x.cur;
        while (IsBlank(*p)) ++p;
        // "<%" followed by "@" is a directive whose attributes can name the page's language, so it
        // is scanned as a tag. Anything else after "<%" is script and enters the language at once.
        if (*p != '@') {
            PaintSpan(x, x.cur, p, kSlotPlain);
            x.cur = p;
            EnterLanguage(x, ServerScriptName(x));
            return;
        }
    }
    x.pending_tag = tag;
    // A copy, so that ApplyAttributeValue can drop a mark without touching the definition's table.
    x.pending_tag_flags = tag->flags;
    x.pending_quote = 0;
    // Needed when the tag runs over the line end, because the state left behind is built from it.
    x.pending_record = index;
    ScanTag(x);
}

void ContinueTag(ColorScanContext& x) {
    // Works only if the context still holds the tag, quote and record of the line before.
    ScanTag(x);
}

EmbeddedLine ColorEmbeddedLine(ColorScanContext& x) {
    // Requires embedded text: with zero bits the index would be -1, and x.host would be null.
    const int32_t slot_index = (x.embedded_bits >> kEmbeddedShift) - 1;
    EmbeddedSlot& slot = x.host->slots[slot_index];
    if (slot.here_document) {
        if ((x.host->style_b & kStyleHereDocument) && IsTerminatorLine(x, slot.name)) {
            slot.end_seen = 1;
            // Leaving comes before painting, so that the terminator line gets the host's colors.
            LeaveEmbeddedSlot(x);
            PaintSpan(x, x.line_start, x.line_end, kSlotPlain);
            x.result = 0;
            return EmbeddedLine::kDone;
        }
        if (x.def == PlainLexer()) {
            PaintPlainEmbeddedLine(x);
            return EmbeddedLine::kDone;
        }
        return EmbeddedLine::kScan;
    }
    // A real inner language finds its end tag during its own scan; only plain text needs the
    // search below.
    if (x.def != PlainLexer() || !(x.host->style_b & kStyleHtml)) return EmbeddedLine::kScan;
    for (char* p = x.line_start; p < x.line_end; ++p) {
        if (*p == '<' && (HostTextAt(x, p, "</SCRIPT") || HostTextAt(x, p, "</SERVER"))) {
            // The script text before the end tag stays string-colored; the host takes the
            // rest of the line from the end tag on.
            PaintSpan(x, x.line_start, p, kSlotString);
            x.cur = p;
            LeaveEmbeddedSlot(x);
            x.result = 0;
            return EmbeddedLine::kResume;
        }
    }
    PaintPlainEmbeddedLine(x);
    return EmbeddedLine::kDone;
}

void FindHereDocument(ColorScanContext& x) {
    const char* at = nullptr;
    for (const char* p = x.line_start; p + 1 < x.line_end; ++p) {
        if (p[0] == '<' && p[1] == '<') {
            at = p;
            break;
        }
    }
    // Only the first "<<" of the line is judged; the ones after it may still supply the
    // terminator.
    if (at == nullptr || !IsHereDocContext(x, at)) return;
    char terminator[kLexerNameSize];
    if (!ReadHereDocTerminators(x, at, terminator)) return;
    CopyName(x.heredoc_terminator, terminator);
    const int32_t slot = AssignEmbeddedSlot(x, terminator, true);
    // The bits are for the next line: the rest of this line still belongs to the host, and the
    // document begins below it.
    if (slot >= 0) x.next_line_bits = (slot + 1) << kEmbeddedShift;
}

bool StartFormatBlock(ColorScanContext& x, const char* word_start) {
    // Expects x.cur just behind the word, so a difference of 6 means exactly the length of
    // "format".
    if (x.host != nullptr || x.cur - word_start != 6 || std::memcmp(word_start, "format", 6) != 0) {
        return false;
    }
    const LexerDefinition* d = x.def;
    bool is_keyword = false;
    if (d->words != nullptr) {
        int32_t hash = 0;
        for (const char* p = word_start; p < x.cur; ++p) hash += d->id_map[uint8_t(*p)];
        for (const KeywordEntry* e = d->words->buckets[hash % kIdentifierBuckets]; e != nullptr;
             e = e->next) {
            // The text has been compared above, so flag and length suffice to find the entry.
            if ((e->flags & kWordFormat) && e->length == 6) is_keyword = true;
        }
    }
    if (!is_keyword) return false;
    const char* p = word_start;
    while (p > x.line_start && IsBlank(p[-1])) --p;
    if (p > x.line_start) {
        const uint8_t before = uint8_t(p[-1]);
        const bool second_colon = before == ':' && p - 1 > x.line_start && p[-2] == ':';
        const bool letter = (before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z');
        // After a letter, a quote or "::", as in "sub format" or "Foo::format", the word is a name
        // and opens no block. A single colon is allowed.
        if (letter || before == '\'' || second_colon) return false;
    }
    // The block is handled as a here-document whose terminator is a line with only ".".
    const int32_t slot = AssignEmbeddedSlot(x, ".", true);
    if (slot < 0) return false;
    x.def->slots[slot].end_seen = 1;
    x.next_line_bits = (slot + 1) << kEmbeddedShift;
    // The block begins on the next line, so nothing more on this one has to be scanned for states.
    x.stop = true;
    return true;
}

}  // namespace engine
