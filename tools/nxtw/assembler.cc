// Two passes over the listing: the first collects the module-level declarations (so calls and
// function pointers may name procedures declared further down), the second encodes the
// procedures in order, resolving labels when each procedure ends. The image is laid out as
// header, code, symbol table, constant pool.
#include "tools/nxtw/assembler.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>

#include "common/varint.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/core/opcode_table.h"
#include "engine/macro/modules/module_format.h"
#include "engine/macro/modules/run_length.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// One word or string of a listing line. A prefixed string such as name:"a b" is a single token
// with the text name:a b and quoted set: the quotes are gone, but the token still differs from a
// bare word.
struct Token {
    std::string text;
    bool quoted = false;
};

// Rows that hold only blanks or a comment are never stored, so tokens[0] exists in each stored
// line, and the later steps read it without a test.
struct Line {
    int32_t number = 0;
    std::vector<Token> tokens;
};

// An entry of the image's symbol table in the making. Declare fills in what the listing states,
// EncodeProcedure sets word 3 of a procedure to its code offset, and Finish sets word 0 of named
// symbols and word 2 of those with an initial value.
struct SymbolDef {
    std::string name;
    uint16_t kind = 0;
    uint16_t words[4] = {0, 0, 0, 0};  // w0, kind (unused), w4, w6
    bool name_in_pool = false;         // word 0 is the name-pool offset of the name
    std::vector<Token> value;          // the initial value's words (after "=")
    int32_t line = 0;
};

struct Fixup {
    int32_t at;  // image offset of the i16 word
    std::string label;
    int32_t line;
};

constexpr int32_t kEventTableSlots = 575;
// 4 + 4 * 575 = 2304 bytes: four bytes that begin with the parent's word, then one 32-bit entry
// per slot.
constexpr int32_t kEventTableBytesInFile = 4 + 4 * kEventTableSlots;

// Assembles one listing. Run drives the steps: Tokenize fills lines_, Declare fills the symbol and
// constant tables, Encode appends code to image_, and Finish adds the tables and writes the
// records. The gathered symbols and pools are not cleared between runs, so each listing needs an
// Assembler of its own.
class Assembler {
  public:
    explicit Assembler(AssemblyError* error) : error_(error) {}
    bool Run(std::string_view text, Assembly* out);

  private:
    bool Fail(int32_t line, std::string message) {
        error_->line = line;
        error_->message = std::move(message);
        return false;
    }
    bool Tokenize(std::string_view text);
    bool Declare();
    bool Encode();
    bool EncodeProcedure(size_t* i);
    bool EncodeInstruction(const Line& line);
    bool EncodeOperand(const Line& line, char kind, const Token& token);
    bool Finish(Assembly* out);
    bool EncodeValue(const SymbolDef& s, size_t* i, std::vector<uint8_t>* out, int depth);

    bool Number(const Line& line, const Token& t, int64_t lo, int64_t hi, int64_t* out);
    int32_t PoolConstant(std::string_view text);
    int32_t NamePoolString(std::string_view text);
    int32_t SymbolNumber(std::string_view name) const;
    void Emit8(uint8_t v) { image_.push_back(v); }
    // Low byte first: 0x1234 goes out as 0x34, 0x12. Emit32 keeps the same order by sending its
    // low half first.
    void Emit16(uint16_t v) {
        Emit8(uint8_t(v));
        Emit8(uint8_t(v >> 8));
    }
    void Emit32(uint32_t v) {
        Emit16(uint16_t(v));
        Emit16(uint16_t(v >> 16));
    }

    AssemblyError* error_;
    std::vector<Line> lines_;
    std::vector<SymbolDef> symbols_;  // symbol n is symbols_[n - 3]
    // Keyed by the spelling of the listing, which is what operands are looked up by; the name pool
    // gets the spelling that Stored returns.
    std::map<std::string, int32_t> symbol_index_;
    std::map<std::string, std::string> consts_;
    std::map<std::string, int32_t> pool_offsets_;
    std::vector<uint8_t> pool_;
    std::map<std::string, int32_t> name_offsets_;
    // Holds length-prefixed names and, once Finish runs, encoded initial values as well. It is
    // only appended to, so an offset handed out stays valid.
    std::vector<uint8_t> names_;
    std::vector<uint8_t> image_;
    std::map<std::string, int32_t> labels_;  // of the procedure being encoded
    std::vector<Fixup> fixups_;
    std::string proc_name_;
    // Index 0 is defmain, 1 is definit and 2 is defload; an empty name means that the listing
    // gives no such entry.
    std::string entry_proc_[3];
    int32_t entry_line_[3] = {0, 0, 0};
    bool resident_ = false;
    Assembly* out_ = nullptr;
    // Event tables the module file carries: name, parent ("" leave, "none" no parent) and the
    // slots it sets (a target "unbind" clears the slot).
    struct EventTableDef {
        std::string name;
        std::string parent;
        std::vector<std::pair<int32_t, std::string>> slots;
    };
    std::vector<EventTableDef> event_tables_;
    void AppendEventTables(std::vector<uint8_t>* file);
    // Empty menu templates the module file carries, by name: the macros load one as a live
    // menu and fill it at run time.
    std::vector<std::string> menu_templates_;
    void AppendMenuTemplates(std::vector<uint8_t>* file) const;
};

std::string Stored(std::string_view name) {
    std::string s(name);
    NormalizeNameDashes(s.data(), int32_t(s.size()));
    return s;
}

void PutVarint(std::vector<uint8_t>* out, uint32_t value) {
    uint8_t header[kMaxVarintSize];
    const int32_t n = WriteVarint(header, nullptr, int32_t(value));
    out->insert(out->end(), header, header + n);
}

// The offset of `text` in a pool of varint-prefixed strings, the string appended when new.
int32_t Intern(std::string_view text, std::map<std::string, int32_t>* offsets,
               std::vector<uint8_t>* pool) {
    // The offset recorded is the pool's size before the text goes in, which is where its length
    // prefix will stand. A text met again adds nothing and gets its first offset back, so
    // interning "ab" twice into an empty pool gives 0 both times.
    const auto [it, added] = offsets->try_emplace(std::string(text), int32_t(pool->size()));
    if (added) {
        PutVarint(pool, uint32_t(text.size()));
        pool->insert(pool->end(), text.begin(), text.end());
    }
    return it->second;
}

// A label stands alone on its line: "loop:" is one, but ":" by itself is not, nor is "loop:" with
// an instruction behind it.
bool IsLabel(const Line& line) {
    return line.tokens.size() == 1 && !line.tokens[0].quoted && line.tokens[0].text.size() > 1 &&
           line.tokens[0].text.back() == ':';
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Assembler::Tokenize(std::string_view text) {
    int32_t number = 0;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        at = end + 1;
        ++number;
        Line line;
        // Rows without any token are counted too, so that faults name the line as it stands in the
        // listing.
        line.number = number;
        size_t i = 0;
        while (i < row.size()) {
            const char c = row[i];
            if (c == ' ' || c == '\t' || c == '\r') {
                ++i;
                continue;
            }
            if (c == ';') break;
            Token token;
            // A quoted string, possibly after a "c:" prefix.
            size_t start = i;
            // The word ends at a quote as well as at a blank, so a prefix such as const: is in the
            // token before the string's bytes are added. When the quote comes first, the prefix is
            // empty.
            while (i < row.size() && row[i] != ' ' && row[i] != '\t' && row[i] != '"' &&
                   row[i] != ';' && row[i] != '\r') {
                ++i;
            }
            token.text = std::string(row.substr(start, i - start));
            if (i < row.size() && row[i] == '"') {
                token.quoted = true;
                ++i;
                bool closed = false;
                while (i < row.size()) {
                    char d = row[i++];
                    if (d == '"') {
                        closed = true;
                        break;
                    }
                    if (d == '\\') {
                        // A backslash as the last byte of the row leaves closed false, so the row
                        // is reported as a string without its closing quote.
                        if (i >= row.size()) break;
                        const char e = row[i++];
                        if (e == 'n')
                            d = '\n';
                        else if (e == 't')
                            d = '\t';
                        else if (e == '"' || e == '\\')
                            d = e;
                        else if (e == 'x' && i + 1 < row.size() && HexDigit(row[i]) >= 0 &&
                                 HexDigit(row[i + 1]) >= 0) {
                            // Exactly two hex digits are taken: \x41 gives the byte 0x41, and a
                            // third digit would be plain text.
                            d = char(HexDigit(row[i]) * 16 + HexDigit(row[i + 1]));
                            i += 2;
                        } else {
                            return Fail(number, "unknown escape in string");
                        }
                    }
                    token.text += d;
                }
                // Strings cannot run over a line end, because the scan sees one row at a time; a
                // newline inside one is written \n.
                if (!closed) return Fail(number, "string without closing quote");
                // The prefix (if any) stays in front of the string's bytes in the token's
                // text; the operand that takes a prefix ("name:", "const:") strips it.
            }
            line.tokens.push_back(std::move(token));
        }
        if (!line.tokens.empty()) lines_.push_back(std::move(line));
        if (end == text.size()) break;
    }
    return true;
}

// Reads the whole token as a decimal or 0x number, negative with a minus in front, and accepts lo
// to hi inclusive: "-0x10" gives -16. The result is stored only on success; otherwise the fault is
// already recorded.
bool Assembler::Number(const Line& line, const Token& t, int64_t lo, int64_t hi, int64_t* out) {
    if (t.quoted) return Fail(line.number, "a number was expected, not a string");
    std::string_view s = t.text;
    bool negative = false;
    if (!s.empty() && s[0] == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    int base = 10;
    // from_chars does not accept a 0x prefix, so it is cut off here. A bare "0x" stays as it is
    // and fails below, where its x is left unread.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    int64_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return Fail(line.number, "'" + t.text + "' is not a number");
    }
    if (negative) v = -v;
    if (v < lo || v > hi) {
        return Fail(line.number, "number " + t.text + " out of range " + std::to_string(lo) + ".." +
                                     std::to_string(hi));
    }
    *out = v;
    return true;
}

int32_t Assembler::PoolConstant(std::string_view text) {
    return Intern(text, &pool_offsets_, &pool_);
}

int32_t Assembler::NamePoolString(std::string_view text) {
    return Intern(text, &name_offsets_, &names_);
}

int32_t Assembler::SymbolNumber(std::string_view name) const {
    auto it = symbol_index_.find(std::string(name));
    return it == symbol_index_.end() ? -1 : it->second;
}

// Pass 1: symbols, constants, entries.
bool Assembler::Declare() {
    bool seen_listing = false;
    // Numbers symbols from kFirstSymbol in the order of their declarations, which is also their
    // order in symbols_. The pointer returned holds only until the next symbol is added, since the
    // vector may move; it is null after a duplicate name.
    auto add_symbol = [&](const Line& line, const std::string& name, uint16_t kind) -> SymbolDef* {
        if (symbol_index_.count(name)) {
            Fail(line.number, "'" + name + "' is declared twice");
            return nullptr;
        }
        symbol_index_[name] = int32_t(symbols_.size()) + kFirstSymbol;
        SymbolDef def;
        def.name = name;
        def.kind = kind;
        symbols_.push_back(std::move(def));
        return &symbols_.back();
    };
    bool in_proc = false;
    for (const Line& line : lines_) {
        const std::string& word = line.tokens[0].text;
        const size_t n = line.tokens.size();
        // This comes before the test for a procedure body and so covers instructions too. The
        // later steps can therefore compare a line's first word without looking at its quoted
        // flag.
        if (line.tokens[0].quoted)
            return Fail(line.number, "a statement cannot start with a string");
        if (in_proc) {
            if (word == "endproc")
                in_proc = false;
            else if (word == "proc")
                return Fail(line.number, "'proc' inside a procedure");
            continue;
        }
        if (word == "listing") {
            if (seen_listing || n != 2 || line.tokens[1].text != "1") {
                return Fail(line.number, "expected 'listing 1' once");
            }
            seen_listing = true;
        } else if (word == "resident") {
            resident_ = true;
        } else if (word == "entry") {
            if (n != 3) return Fail(line.number, "expected 'entry defmain|definit|defload PROC'");
            int e = line.tokens[1].text == "defmain"   ? 0
                    : line.tokens[1].text == "definit" ? 1
                    : line.tokens[1].text == "defload" ? 2
                                                       : -1;
            if (e < 0) return Fail(line.number, "unknown entry '" + line.tokens[1].text + "'");
            if (!entry_proc_[e].empty()) return Fail(line.number, "entry given twice");
            // Only the name is kept: the procedure may be declared further down, and it has no
            // offset until it is encoded. Finish looks it up.
            entry_proc_[e] = line.tokens[2].text;
            entry_line_[e] = line.number;
        } else if (word == "const") {
            if (n != 3 || !line.tokens[2].quoted)
                return Fail(line.number, "expected 'const NAME \"text\"'");
            if (consts_.count(line.tokens[1].text))
                return Fail(line.number, "const declared twice");
            consts_[line.tokens[1].text] = line.tokens[2].text;
        } else if (word == "global" || word == "static") {
            if (n < 2 ||
                (n > 2 && (line.tokens[2].text != "=" || line.tokens[2].quoted || n < 4))) {
                return Fail(line.number, "expected '" + word + " NAME [= VALUE]'");
            }
            uint16_t kind = word == "global" ? kSymbolGlobal : kSymbolStatic;
            if (n > 2) kind |= kSymbolKindExtra;
            SymbolDef* s = add_symbol(line, line.tokens[1].text, kind);
            if (!s) return false;
            // The name of a static stays out of the pool, so its word 0 remains 0.
            s->name_in_pool = word == "global";
            s->line = line.number;
            // The words stay tokens until Finish, because a 'ref' among them may name a symbol
            // that is declared later.
            if (n > 2) s->value.assign(line.tokens.begin() + 3, line.tokens.end());
        } else if (word == "extern") {
            if (n < 2 || n > 4) return Fail(line.number, "expected 'extern NAME [ARGS [BITS]]'");
            int64_t args = 0, bits = 0;
            if (n > 2 && !Number(line, line.tokens[2], 0, 255, &args)) return false;
            if (n > 3 && !Number(line, line.tokens[3], 0, 0xFFFF, &bits)) return false;
            SymbolDef* s = add_symbol(line, line.tokens[1].text, kSymbolCall);
            if (!s) return false;
            s->name_in_pool = true;
            s->words[2] = uint16_t(args);
            s->words[3] = uint16_t(bits);
        } else if (word == "symbol") {
            if (n != 6) return Fail(line.number, "expected 'symbol NAME KIND W0 W4 W6'");
            int64_t kind = 0;
            if (!Number(line, line.tokens[2], 0, 0xFFFF, &kind)) return false;
            SymbolDef* s = add_symbol(line, line.tokens[1].text, uint16_t(kind));
            if (!s) return false;
            // W0, W4 and W6 go to words 0, 2 and 3, which lie at bytes 0, 4 and 6 of the table
            // entry. Word 1 is skipped because the kind takes its place when the entry is written.
            const int word_slot[3] = {0, 2, 3};
            for (int k = 0; k < 3; ++k) {
                const Token& t = line.tokens[size_t(3 + k)];
                int64_t v = 0;
                if (t.text.rfind("name:", 0) == 0) {
                    // A quoted name goes to the pool exactly as written, a bare one in the
                    // spelling that Stored returns.
                    v = NamePoolString(t.quoted ? t.text.substr(5) : Stored(t.text.substr(5)));
                } else if (t.text.rfind("const:", 0) == 0) {
                    // What follows the prefix is the text to pool, not the name given in a 'const'
                    // statement.
                    v = PoolConstant(t.text.substr(6));
                } else if (!Number(line, t, -32768, 0xFFFF, &v)) {
                    return false;
                }
                s->words[word_slot[k]] = uint16_t(v);
            }
        } else if (word == "proc") {
            if (n < 2) return Fail(line.number, "expected 'proc NAME ...'");
            uint16_t kind = kSymbolProcedure;
            // Only the kind is picked out here, and if both words are given the last one counts.
            // EncodeProcedure checks the remaining settings and their values.
            for (size_t k = 2; k < n; ++k) {
                if (line.tokens[k].text == "static") kind = kSymbolStaticProcedure;
                if (line.tokens[k].text == "command") kind = kSymbolCommand;
            }
            SymbolDef* s = add_symbol(line, line.tokens[1].text, kind);
            if (!s) return false;
            s->name_in_pool = kind != kSymbolStaticProcedure;
            in_proc = true;
        } else if (word == "events") {
            if (n < 2) {
                return Fail(line.number,
                            "expected 'events NAME [parent NAME|none] [SLOT TARGET]...'");
            }
            EventTableDef def;
            def.name = line.tokens[1].text;
            size_t k = 2;
            if (k + 1 < n && line.tokens[k].text == "parent" && !line.tokens[k].quoted) {
                def.parent = line.tokens[k + 1].text;
                k += 2;
            }
            // Slots and targets come in pairs. A slot listed twice ends up with its later target,
            // since AppendEventTables writes the pairs in order.
            for (; k < n; k += 2) {
                int64_t slot = 0;
                if (k + 1 >= n) return Fail(line.number, "a slot without its target");
                if (!Number(line, line.tokens[k], 0, kEventTableSlots - 1, &slot)) return false;
                def.slots.emplace_back(int32_t(slot), line.tokens[k + 1].text);
            }
            event_tables_.push_back(std::move(def));
        } else if (word == "menu") {
            if (n != 2 || line.tokens[1].quoted) return Fail(line.number, "expected 'menu NAME'");
            menu_templates_.push_back(line.tokens[1].text);
        } else if (word == "module") {
            // The module's name is its file name; the statement is accepted for readability.
        } else {
            return Fail(line.number, "'" + word + "' outside a procedure");
        }
    }
    if (in_proc)
        return Fail(lines_.empty() ? 0 : lines_.back().number, "procedure without 'endproc'");
    return true;
}

bool Assembler::Encode() {
    // The header is reserved as zeros for Finish to fill, so code offsets count from the start of
    // the image, header included.
    image_.assign(kImageHeaderSize, 0);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].tokens[0].text == "proc") {
            if (!EncodeProcedure(&i)) return false;
        }
    }
    return true;
}

// Writes one procedure: its head, the table of default entries if it has optional parameters, and
// its code. On success *index is left at the 'endproc' line, so the loop in Encode goes on behind
// the procedure.
bool Assembler::EncodeProcedure(size_t* index) {
    const Line& head = lines_[*index];
    proc_name_ = head.tokens[1].text;
    int64_t params = 0, optional = 0, locals = 0, copyin = 0;
    for (size_t k = 2; k < head.tokens.size(); ++k) {
        const std::string& w = head.tokens[k].text;
        if (w == "static" || w == "command") continue;
        if (k + 1 >= head.tokens.size()) return Fail(head.number, "'" + w + "' needs a value");
        const Token& v = head.tokens[++k];
        bool ok = true;
        if (w == "params")
            ok = Number(head, v, 0, kArgumentSlots, &params);
        else if (w == "optional")
            ok = Number(head, v, 0, kArgumentSlots, &optional);
        else if (w == "locals")
            ok = Number(head, v, 0, 255, &locals);
        else if (w == "copyin")
            ok = Number(head, v, 0, 0xFFFF, &copyin);
        else
            return Fail(head.number, "unknown procedure setting '" + w + "'");
        if (!ok) return false;
    }
    if (optional > params) return Fail(head.number, "more optional parameters than parameters");
    const int32_t required = int32_t(params - optional);
    const int32_t start = int32_t(image_.size());
    out_->procedures[proc_name_] = start;
    // The offset is cut to 16 bits here. Nothing is lost in a module that gets through, because
    // Finish refuses an image larger than a 16-bit offset can reach.
    symbols_[size_t(SymbolNumber(proc_name_) - kFirstSymbol)].words[3] = uint16_t(start);
    // Labels belong to one procedure, so two procedures may use the same name. In out_->labels
    // they are kept apart by the procedure's name and a dot.
    labels_.clear();
    fixups_.clear();

    Emit8(uint8_t(locals));
    int32_t table = 0;
    if (optional > 0) {
        // The flag in this byte tells the two forms of the head apart. With params 3 and optional
        // 2 the byte carries the flag and a required count of 1, and the full count of 3 follows
        // after copyin.
        Emit8(uint8_t(kHeadHasDefaults | required));
        Emit16(uint16_t(copyin));
        Emit8(uint8_t(params));
        table = int32_t(image_.size());
        // One word more than there are optional parameters: entry k serves a call that lacks k
        // arguments, and entry 0 serves a call that gives all of them.
        for (int64_t k = 0; k <= optional; ++k) Emit16(0);
    } else {
        Emit8(uint8_t(params));
        Emit16(uint16_t(copyin));
    }
    // An entry holds the distance from its own position, not from the table's start. With a table
    // of three words at 100, the code begins at 106; entry 2 lies at 104 and so holds 2 for the
    // first default.
    auto set_entry = [&](int32_t k, int32_t target) {
        const int32_t at = table + 2 * k;
        PutU16(&image_[size_t(at)], uint16_t(int16_t(target - at)));
    };

    // Parameters count from 1. With params 3 and optional 2 the listing has to give 'default 2'
    // and then 'default 3', which fill table entries 2 and 1, and 'body' fills entry 0.
    int32_t next_default = required + 1;
    bool in_body = optional == 0;
    size_t i = *index + 1;
    for (; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        const std::string& word = line.tokens[0].text;
        if (word == "endproc") break;
        if (word == "default") {
            int64_t k = 0;
            if (in_body) return Fail(line.number, "'default' after the body began");
            if (line.tokens.size() != 2 || !Number(line, line.tokens[1], 1, kArgumentSlots, &k)) {
                // When the number of words is right, Number has already recorded the fault; only a
                // wrong count still needs its message.
                return line.tokens.size() != 2 ? Fail(line.number, "expected 'default K'") : false;
            }
            if (k != next_default) {
                return Fail(line.number, "expected 'default " + std::to_string(next_default) + "'");
            }
            // Missing (params - k + 1) arguments start here.
            set_entry(int32_t(params - k + 1), int32_t(image_.size()));
            ++next_default;
            continue;
        }
        if (word == "body") {
            if (in_body && optional > 0) return Fail(line.number, "'body' given twice");
            if (next_default <= params && optional > 0) {
                return Fail(line.number, "missing 'default " + std::to_string(next_default) + "'");
            }
            if (optional > 0) {
                // This byte lies between the code of the last default and the body. Entry 0 is set
                // after it is emitted, so a call with all its arguments starts behind it. Without
                // optional parameters 'body' emits nothing.
                Emit8(44);
                set_entry(0, int32_t(image_.size()));
            }
            in_body = true;
            continue;
        }
        // Code in this place would lie between the table and the first default, where no table
        // entry leads.
        if (!in_body && next_default == required + 1) {
            return Fail(line.number, "code before the first 'default'");
        }
        if (IsLabel(line)) {
            const std::string label = word.substr(0, word.size() - 1);
            // A label stands for the offset of the next byte to be emitted, so one right before
            // 'endproc' marks the end of the procedure's code.
            if (!labels_.emplace(label, int32_t(image_.size())).second) {
                return Fail(line.number, "label '" + label + "' defined twice");
            }
            out_->labels[proc_name_ + "." + label] = int32_t(image_.size());
            continue;
        }
        if (!EncodeInstruction(line)) return false;
    }
    if (i >= lines_.size()) return Fail(head.number, "procedure without 'endproc'");
    if (!in_body) return Fail(lines_[i].number, "procedure with defaults but no 'body'");
    for (const Fixup& f : fixups_) {
        auto it = labels_.find(f.label);
        if (it == labels_.end()) return Fail(f.line, "unknown label '" + f.label + "'");
        // The distance counts from the branch word itself, not from the instruction's start or
        // end: a word at 200 that names a label at 190 gets -10.
        const int32_t delta = it->second - f.at;
        if (delta < -32768 || delta > 32767) return Fail(f.line, "branch too far");
        PutU16(&image_[size_t(f.at)], uint16_t(int16_t(delta)));
    }
    *index = i;
    return true;
}

bool Assembler::EncodeInstruction(const Line& line) {
    const Token& op = line.tokens[0];
    if (op.text == ".byte" || op.text == ".word" || op.text == ".long") {
        if (line.tokens.size() < 2) return Fail(line.number, "'" + op.text + "' needs values");
        for (size_t k = 1; k < line.tokens.size(); ++k) {
            int64_t v = 0;
            if (op.text == ".byte") {
                // The range admits signed and unsigned notation, so -1 and 255 both give the byte
                // 0xFF. The other two sizes work the same way.
                if (!Number(line, line.tokens[k], -128, 255, &v)) return false;
                Emit8(uint8_t(v));
            } else if (op.text == ".word") {
                if (!Number(line, line.tokens[k], -32768, 0xFFFF, &v)) return false;
                Emit16(uint16_t(v));
            } else {
                if (!Number(line, line.tokens[k], INT32_MIN, UINT32_MAX, &v)) return false;
                Emit32(uint32_t(v));
            }
        }
        return true;
    }
    int32_t cell = -1;
    // An opcode may be given by its cell number instead of its name; a digit as the first
    // character decides for the number.
    if (!op.text.empty() && op.text[0] >= '0' && op.text[0] <= '9') {
        int64_t v = 0;
        if (!Number(line, op, 0, kOpcodeCount - 1, &v)) return false;
        cell = int32_t(v);
    } else {
        cell = FindOpcodeByName(op.text);
        if (cell < 0) return Fail(line.number, "unknown opcode '" + op.text + "'");
    }
    uint8_t bytes[2];
    const int32_t n = EncodeOpcode(cell, bytes);
    if (n == 0)
        return Fail(line.number, "cell " + std::to_string(cell) + " is an escape, not an opcode");
    for (int32_t k = 0; k < n; ++k) Emit8(bytes[k]);

    // One letter per operand, naming the kind that EncodeOperand writes. A layout of "*" has no
    // fixed list: each operand in the listing carries its own letter, and there may be none at
    // all.
    const std::string_view layout = kOpcodeTable[cell].operands;
    const size_t given = line.tokens.size() - 1;
    if (layout == "*") {
        for (size_t k = 1; k < line.tokens.size(); ++k) {
            const Token& t = line.tokens[k];
            if (t.text.size() < 2 || t.text[1] != ':' ||
                std::strchr("bwhdjscvk", t.text[0]) == nullptr) {
                return Fail(line.number,
                            "operands of " + op.text +
                                " need their size, as b:N w:N h:N d:N j:L s:S c:\"t\" v:V");
            }
            // b:5 is passed on as kind b with the text 5. The quoted flag goes along, so that
            // c:"t" is still taken as a string and not as the name of a const.
            Token rest{t.text.substr(2), t.quoted};
            if (!EncodeOperand(line, t.text[0], rest)) return false;
        }
        return true;
    }
    if (given != layout.size()) {
        return Fail(line.number, op.text + " takes " + std::to_string(layout.size()) +
                                     " operand(s), not " + std::to_string(given));
    }
    for (size_t k = 0; k < layout.size(); ++k) {
        if (!EncodeOperand(line, layout[k], line.tokens[k + 1])) return false;
    }
    return true;
}

// Appends one operand to the image. Kinds b and k take one byte, d takes four, and the others take
// two. Where both names and numbers are allowed, the order in which they are tried decides what a
// word made of digits means.
bool Assembler::EncodeOperand(const Line& line, char kind, const Token& t) {
    int64_t v = 0;
    switch (kind) {
        case 'b':
        case 'k':
            if (!Number(line, t, 0, 255, &v)) return false;
            Emit8(uint8_t(v));
            return true;
        case 'w':
            if (!Number(line, t, 0, 0xFFFF, &v)) return false;
            Emit16(uint16_t(v));
            return true;
        case 'h':
            // Two bytes like 'w', but with a signed range: 40000 is accepted there and refused
            // here.
            if (!Number(line, t, -32768, 32767, &v)) return false;
            Emit16(uint16_t(v));
            return true;
        case 'd':
            if (!Number(line, t, INT32_MIN, UINT32_MAX, &v)) return false;
            Emit32(uint32_t(v));
            return true;
        case 'j':
            if (t.quoted || t.text.empty()) return Fail(line.number, "a label was expected");
            // The offset is recorded before the two zero bytes go out, so it points at the word
            // that EncodeProcedure later overwrites with the distance.
            fixups_.push_back({int32_t(image_.size()), t.text, line.number});
            Emit16(0);
            return true;
        case 's': {
            // A declared name wins over a number: if a command is named 0, the operand 0 means
            // that command's symbol. Only text that names no symbol is read as a raw symbol
            // number.
            const int32_t n = SymbolNumber(t.text);
            if (n >= 0) {
                Emit16(uint16_t(n));
                return true;
            }
            if (t.quoted || t.text.empty() || !(t.text[0] >= '0' && t.text[0] <= '9')) {
                return Fail(line.number, "unknown symbol '" + t.text + "'");
            }
            if (!Number(line, t, 0, 0xFFFF, &v)) return false;
            Emit16(uint16_t(v));
            return true;
        }
        case 'c': {
            if (t.quoted) {
                Emit16(uint16_t(PoolConstant(t.text)));
                return true;
            }
            // A bare word is looked up among the named constants first. If it is none of them and
            // starts with a digit, it is written as a ready pool offset.
            auto it = consts_.find(t.text);
            if (it != consts_.end()) {
                Emit16(uint16_t(PoolConstant(it->second)));
                return true;
            }
            if (t.text.empty() || !(t.text[0] >= '0' && t.text[0] <= '9')) {
                return Fail(line.number, "unknown const '" + t.text + "'");
            }
            if (!Number(line, t, 0, 0xFFFF, &v)) return false;
            Emit16(uint16_t(v));
            return true;
        }
        case 'v': {
            // A variable is never named by digits: they are an argument or local number, even
            // where a procedure has such a name (the command "0").
            const bool digits = !t.quoted && !t.text.empty() &&
                                t.text.find_first_not_of("0123456789") == std::string::npos;
            const int32_t n = digits ? -1 : SymbolNumber(t.text);
            if (n >= 0) {
                // The extra bit marks an initial value and has to be masked out: with it left in,
                // a global declared with "= 5" would not compare equal to kSymbolGlobal.
                const uint16_t k =
                    symbols_[size_t(n - kFirstSymbol)].kind & kSymbolKindMask & ~kSymbolKindExtra;
                if (k != kSymbolGlobal && k != kSymbolStatic) {
                    return Fail(line.number, "'" + t.text + "' is not a variable");
                }
                // The symbol number is shifted by kGlobalOperandBase to set it apart from argument
                // and local numbers, which are written as given.
                Emit16(uint16_t(kGlobalOperandBase + n));
                return true;
            }
            if (t.quoted || t.text.empty() || !((t.text[0] >= '0' && t.text[0] <= '9'))) {
                return Fail(line.number, "unknown variable '" + t.text + "'");
            }
            if (!Number(line, t, 0, 0xFFFF, &v)) return false;
            Emit16(uint16_t(v));
            return true;
        }
        default:
            return Fail(line.number, "unknown operand size");
    }
}

// value := "text" | NUMBER | empty | keep | ref SYMBOL | array ( {value | at N} ) |
//          hash ( {"key" value} )
bool Assembler::EncodeValue(const SymbolDef& s, size_t* i, std::vector<uint8_t>* out, int depth) {
    // *i is the next unread word of the value and moves past whatever is used, in nested calls
    // too. Finish compares it with the number of words to find any left over.
    if (*i >= s.value.size()) return Fail(s.line, "a value is missing");
    // Bounds the recursion: a value may stand inside at most 32 nested arrays or hashes.
    if (depth > 32) return Fail(s.line, "values nest too deep");
    const Token& t = s.value[(*i)++];
    // Numbers are stored as their text and not converted: 12 and "12" give the same bytes, a
    // length of 2 and the two digits.
    if (t.quoted || (!t.text.empty() && (std::isdigit(uint8_t(t.text[0])) || t.text[0] == '-'))) {
        // A length stands in the same place as a marker, and the markers used below run from
        // 0xFFF9 to 0xFFFF, so the length of a string value has to stay under them.
        if (t.text.size() > 0xFFF8) return Fail(s.line, "string value too long");
        PutVarint(out, uint32_t(t.text.size()));
        out->insert(out->end(), t.text.begin(), t.text.end());
        return true;
    }
    if (t.text == "empty") {
        PutVarint(out, 0xFFFE);
        return true;
    }
    if (t.text == "keep") {
        PutVarint(out, 0xFFFB);
        return true;
    }
    if (t.text == "ref") {
        if (*i >= s.value.size()) return Fail(s.line, "'ref' needs a symbol");
        const int32_t n = SymbolNumber(s.value[(*i)++].text);
        if (n < 0) return Fail(s.line, "unknown symbol '" + s.value[*i - 1].text + "'");
        PutVarint(out, 0xFFFA);
        PutVarint(out, uint32_t(n));
        return true;
    }
    const bool array = t.text == "array";
    if (!array && t.text != "hash") return Fail(s.line, "'" + t.text + "' is not a value");
    // The tokenizer does not split at parentheses, so the "(" needs a blank before it: "array("
    // would be one unknown word.
    if (*i >= s.value.size() || s.value[*i].text != "(") {
        return Fail(s.line, "'" + t.text + "' needs '(' ... ')'");
    }
    ++*i;
    // "array ( 1 2 )" is written as 0xFFFD, a length of 1 and "1", a length of 1 and "2", and
    // 0xFFFF for the end.
    PutVarint(out, array ? 0xFFFD : 0xFFFC);
    for (;;) {
        if (*i >= s.value.size()) return Fail(s.line, "missing ')'");
        const Token& e = s.value[*i];
        // Only a bare ")" closes the list; a quoted one is an ordinary element.
        if (e.text == ")" && !e.quoted) {
            ++*i;
            PutVarint(out, 0xFFFF);
            return true;
        }
        if (array && e.text == "at" && !e.quoted) {
            int64_t index = 0;
            Line line;
            // Number needs a line only for its messages, so this empty one carries the number of
            // the declaration.
            line.number = s.line;
            if (*i + 1 >= s.value.size() || !Number(line, s.value[*i + 1], 0, INT32_MAX, &index)) {
                return *i + 1 >= s.value.size() ? Fail(s.line, "'at' needs an index") : false;
            }
            // The marker and the index go out by themselves, and the loop goes on; the element
            // meant for that index follows as the next value.
            PutVarint(out, 0xFFF9);
            PutVarint(out, uint32_t(index));
            *i += 2;
            continue;
        }
        if (!array) {
            // Keys are written as a plain length and bytes in front of their value, so a bare word
            // such as empty or ref cannot be a key.
            if (!e.quoted) return Fail(s.line, "a hash key must be a string");
            PutVarint(out, uint32_t(e.text.size()));
            out->insert(out->end(), e.text.begin(), e.text.end());
            ++*i;
        }
        if (!EncodeValue(s, i, out, depth + 1)) return false;
    }
}

bool Assembler::Finish(Assembly* out) {
    // This has to wait until all code is encoded, when each procedure has its offset. An entry
    // that the listing does not give leaves its header word at 0.
    for (int e = 0; e < 3; ++e) {
        if (entry_proc_[e].empty()) continue;
        auto it = out->procedures.find(entry_proc_[e]);
        if (it == out->procedures.end()) {
            return Fail(entry_line_[e], "entry names no procedure '" + entry_proc_[e] + "'");
        }
        const int32_t word = e == 0 ? kImageDefmain : e == 1 ? kImageDefinit : kImageDefload;
        PutU16(&image_[size_t(word)], uint16_t(it->second));
    }
    // Names of symbols go to the name pool now, in declaration order.
    for (SymbolDef& s : symbols_) {
        if (s.name_in_pool) s.words[0] = uint16_t(NamePoolString(Stored(s.name)));
    }
    // Values are appended to the same pool behind the names, and word 2 of the symbol receives the
    // offset. Symbols without a value keep the word that Declare gave them.
    for (SymbolDef& s : symbols_) {
        if (s.value.empty()) continue;
        std::vector<uint8_t> bytes;
        size_t i = 0;
        // "force 5" is written as 0xFFFB, a length of 1 and "5". The marker is the one that 'keep'
        // writes, but here a value follows it.
        if (s.value[0].text == "force" && !s.value[0].quoted) {
            PutVarint(&bytes, 0xFFFB);
            ++i;
        }
        if (!EncodeValue(s, &i, &bytes, 0)) return false;
        if (i != s.value.size())
            return Fail(s.line, "unexpected '" + s.value[i].text + "' after the value");
        s.words[2] = uint16_t(names_.size());
        names_.insert(names_.end(), bytes.begin(), bytes.end());
    }
    const int32_t table = int32_t(image_.size());
    // The highest symbol number in use, not a count; it is kFirstSymbol - 1 when the listing
    // declares no symbol.
    const int32_t last = int32_t(symbols_.size()) + kFirstSymbol - 1;
    // Zeroed entries for the numbers below kFirstSymbol, so that symbol n can be found at table +
    // n * kSymbolSize without a correction.
    image_.resize(image_.size() + size_t(kSymbolSize * kFirstSymbol), 0);
    for (const SymbolDef& s : symbols_) {
        Emit16(s.words[0]);
        Emit16(s.kind);
        Emit16(s.words[2]);
        Emit16(s.words[3]);
    }
    // Constant operands were encoded as offsets within pool_, so the header has to tell where the
    // pool begins in the image.
    const int32_t pool = int32_t(image_.size());
    image_.insert(image_.end(), pool_.begin(), pool_.end());
    // Checked before the header is written, because its sizes and offsets are 16-bit words and
    // would wrap around silently.
    if (image_.size() > size_t(kMaxImageSize)) {
        return Fail(0, "the module is larger than 65535 bytes");
    }
    if (names_.size() > size_t(kMaxImageSize))
        return Fail(0, "the name pool is larger than 65535 bytes");
    PutU16(&image_[kImageSize], uint16_t(image_.size()));
    PutU16(&image_[kImageSymbolTable], uint16_t(table));
    PutU16(&image_[kImageLastSymbol], uint16_t(last));
    PutU16(&image_[kImageConstantPool], uint16_t(pool));
    // The check reads the finished image, so the header words have to be in place before it.
    if (CheckModuleImage(image_.data(), int32_t(image_.size())) != 0) {
        return Fail(0,
                    "the module image does not check out (a procedure head or entry is damaged)");
    }
    out->file.clear();
    // The name pool has to be the first record, since AppendEventTables replaces whatever record
    // leads the file.
    AppendModuleRecord(&out->file, kRecordNamePool, names_.data(), names_.size());
    AppendModuleRecord(&out->file, resident_ ? kRecordResidentModuleImage : kRecordModuleImage,
                       image_.data(), image_.size());
    AppendEventTables(&out->file);
    AppendMenuTemplates(&out->file);
    // Tested a second time because the event tables may have added names to the pool since the
    // first test.
    if (names_.size() > size_t(kMaxImageSize))
        return Fail(0, "the name pool is larger than 65535 bytes");
    for (const auto& [name, n] : symbol_index_) out->symbols[name] = n;
    return true;
}

// Each menu template as a packed form record holding one control record of the menu type (18)
// and no children, followed by its string area, whose first string is the template's name. In
// a record read from a module file the name's field (property 28: property word 5, bits 16 to
// 31, after the 8-byte record head) holds the size of the records.
void Assembler::AppendMenuTemplates(std::vector<uint8_t>* file) const {
    constexpr int32_t kRecordBytes = 120;
    constexpr int32_t kMenuType = 18;
    // 8 + 5 * 4 + 2 = 30: property word 5 starts at byte 28, and its upper 16 bits are the two
    // bytes from 30 on, as the word is little-endian.
    constexpr int32_t kNameFieldOffset = 8 + 5 * 4 + 2;
    for (const std::string& name : menu_templates_) {
        std::vector<uint8_t> form(kRecordBytes, 0);
        PutU16(&form[0], uint16_t(kMenuType));
        PutU16(&form[kNameFieldOffset], uint16_t(kRecordBytes));
        PutVarint(&form, uint32_t(name.size()));
        form.insert(form.end(), name.begin(), name.end());
        // The first call has no output buffer and only yields the packed size; the second one
        // fills the buffer made to that size.
        std::vector<uint8_t> packed(size_t(RleEncode(nullptr, form.data(), int64_t(form.size()))));
        RleEncode(packed.data(), form.data(), int64_t(form.size()));
        AppendModuleRecord(file, kRecordModuleForm, packed.data(), packed.size());
    }
}

// Each table as a type-24 record (the name's pool offset) and a packed type-22 record whose
// words are pool offsets of names (0 leave, 0xFFFF clear). The name pool record is written
// again at the front, since the tables' names were added to it.
void Assembler::AppendEventTables(std::vector<uint8_t>* file) {
    if (event_tables_.empty()) return;
    // Offset 0 means "leave as it is": a name that sits there gets a second copy.
    auto name_offset = [&](const std::string& text) {
        int32_t at = NamePoolString(Stored(text));
        if (at == 0) {
            at = int32_t(names_.size());
            const std::string stored = Stored(text);
            PutVarint(&names_, uint32_t(stored.size()));
            names_.insert(names_.end(), stored.begin(), stored.end());
        }
        return uint32_t(at);
    };
    std::vector<uint8_t> records;
    for (const EventTableDef& def : event_tables_) {
        // Begins as all zeros, so a parent or slot that the listing does not mention is left as it
        // is.
        uint8_t table[kEventTableBytesInFile] = {};
        if (def.parent == "none") {
            PutU16(table, 0xFFFF);
        } else if (!def.parent.empty()) {
            PutU16(table, uint16_t(name_offset(def.parent)));
        }
        for (const auto& [slot, target] : def.slots) {
            const uint32_t v = target == "unbind" ? 0xFFFF : name_offset(target);
            // Slot 0 lies at byte 4 and slot 574 at byte 2300, the last four of the 2304 bytes.
            PutU32(table + 4 + 4 * slot, v);
        }
        uint8_t name[4];
        // The name record goes out directly before the table it belongs to, so the pair must stay
        // together and in this order.
        PutU32(name, name_offset(def.name));
        AppendModuleRecord(&records, kRecordEventTableName, name, 4);
        std::vector<uint8_t> packed(size_t(RleEncode(nullptr, table, sizeof table)));
        RleEncode(packed.data(), table, sizeof table);
        AppendModuleRecord(&records, kRecordEventTable, packed.data(), packed.size());
    }
    // The pool record leads the file: rewrite it with the names added.
    const size_t old_pool = kRecordHeaderSize + GetU32(file->data() + 4);
    std::vector<uint8_t> rebuilt;
    AppendModuleRecord(&rebuilt, kRecordNamePool, names_.data(), names_.size());
    rebuilt.insert(rebuilt.end(), file->begin() + std::ptrdiff_t(old_pool), file->end());
    // The table records were gathered apart because the pool in front of them is complete only
    // after the last table has added its names.
    rebuilt.insert(rebuilt.end(), records.begin(), records.end());
    *file = std::move(rebuilt);
}

// Runs the steps in their required order and stops at the first that fails. The output may then
// hold part of the procedures and labels, so a caller has to go by the result.
bool Assembler::Run(std::string_view text, Assembly* out) {
    out_ = out;
    *out = Assembly{};
    if (!Tokenize(text)) return false;
    if (!Declare()) return false;
    // Named constants are pooled in declaration order, before the strings of the code.
    for (const Line& line : lines_) {
        if (line.tokens[0].text == "const" && line.tokens.size() == 3) {
            PoolConstant(consts_[line.tokens[1].text]);
        }
    }
    if (!Encode()) return false;
    return Finish(out);
}

}  // namespace

// error may be null; a message then goes to the scratch object. A successful run leaves *error as
// it was.
bool AssembleListing(std::string_view text, Assembly* out, AssemblyError* error) {
    AssemblyError scratch;
    Assembler a(error ? error : &scratch);
    return a.Run(text, out);
}

// Judges by the first line that holds more than blanks and a comment: it has to be the word
// listing, blanks and a 1. Text without such a line is no listing.
bool LooksLikeListing(std::string_view text) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view row = text.substr(at, end - at);
        const size_t semi = row.find(';');
        if (semi != std::string_view::npos) row = row.substr(0, semi);
        const size_t b = row.find_first_not_of(" \t\r");
        if (b != std::string_view::npos) {
            row = row.substr(b);
            const size_t e = row.find_last_not_of(" \t\r");
            row = row.substr(0, e + 1);
            if (row.substr(0, 7) != "listing") return false;
            row.remove_prefix(7);
            const size_t v = row.find_first_not_of(" \t");
            // v > 0 asks for a blank after the word, so "listing1" is refused while "listing   1"
            // passes. "listing 1 x" fails the comparison.
            return v != std::string_view::npos && v > 0 && row.substr(v) == "1";
        }
        at = end + 1;
    }
    return false;
}

std::string CompiledModulePath(std::string_view source) {
    const size_t slash = source.rfind('/');
    const size_t name = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = source.rfind('.');
    // A dot in a directory name, or one that begins the file name, does not count as an extension:
    // "a.d/m" becomes "a.d/m.ex" and ".m" becomes ".m.ex", while "m.e" only gains an x and becomes
    // "m.ex".
    if (dot == std::string_view::npos || dot <= name) return std::string(source) + ".ex";
    return std::string(source) + "x";
}
