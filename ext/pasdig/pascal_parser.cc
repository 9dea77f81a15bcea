#include "ext/pasdig/pascal_parser.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "ext/pasdig/pascal_tokens.h"

namespace pasdig {
namespace {

constexpr char kArgumentSeparator = '\x01';

// Directive words a name may be (procedure TForm1.Message, property Public ...).
bool IsNamePart(int kind) {
    return kind == kIdentifier || (kind >= kPrivate && kind <= kExports) || kind == kOf ||
           kind == kOverride || kind == kPacked;
}

// Words that are no keywords of the table but matter in one place: compared by their text,
// letters folded.
bool IsWord(std::string_view token, std::string_view word) {
    return token.size() == word.size() &&
           std::equal(token.begin(), token.end(), word.begin(),
                      [](char a, char b) { return std::tolower(uint8_t(a)) == b; });
}

bool IsWordLike(int kind) {
    return kind == kIdentifier || kind == kNumber || kind == kString ||
           (kind >= kProgram && kind <= kProperty) || (kind >= kRecord && kind <= kPacked);
}

// Counts nested parts while a nesting never exceeds PascalParser::kMaxNesting.
class NestingGuard {
  public:
    explicit NestingGuard(int* depth) : depth_(depth) { ++*depth_; }
    ~NestingGuard() { --*depth_; }
    bool TooDeep() const { return *depth_ > PascalParser::kMaxNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

  private:
    int* depth_;
};

std::string MemberClass(std::string_view class_name, std::string_view type_name) {
    std::string member(class_name);
    if (!member.empty()) member += ':';
    member += type_name;
    return member;
}

}  // namespace

// ---- Text collectors ---------------------------------------------------------------------

void PascalParser::TokenText::Append(std::string_view piece) {
    constexpr size_t kMaxLength = kTextCapacity - 3;
    if (text_.size() >= kMaxLength) return;
    text_.append(piece.substr(0, kMaxLength - text_.size()));
}

// Words, numbers and strings are set apart from a word before them by one blank; symbols are
// written as they stand ("a,b:Integer").
void PascalParser::AppendTokenText(TokenText* text) {
    if (IsWordLike(kind_)) {
        if (!text->empty()) {
            const char last = text->back();
            if (std::isalnum(uint8_t(last)) || last == '_' || last == ')' || last == ']')
                text->Append(" ");
        }
        text->Append(std::string_view(scanner_->Text().text, size_t(scanner_->Text().length)));
    } else if (const char* symbol = SymbolText(kind_)) {
        text->Append(symbol);
    } else if (kind_ == kOtherCharacter) {
        const char c = char(scanner_->Character());
        text->Append(std::string_view(&c, 1));
    }
}

bool PascalParser::IsDelimiter(int kind) const {
    switch (kind) {
        case kEndOfInput: case kUses: case kConst: case kType: case kVar: case kProcedure:
        case kFunction: case kConstructor: case kDestructor: case kCloseParen: case kSemicolon:
        case kClass: case kBegin: case kEnd:
            return true;
        default:
            return false;
    }
}

void PascalParser::CollectUntilDelimiter(TokenText* text, bool stop_at_record) {
    while (!IsDelimiter(kind_) && !(stop_at_record && kind_ == kRecord)) {
        if (kind_ == kOpenParen) {
            text->Append("(");
            Next();
            CollectParenthesized(text);
            text->Append(")");
            if (kind_ == kEndOfInput) return;
        } else {
            AppendTokenText(text);
        }
        Next();
    }
}

void PascalParser::CollectVariableType(TokenText* text) {
    for (;;) {
        CollectUntilDelimiter(text, true);
        if (kind_ != kRecord) return;
        AppendTokenText(text);
        SkipInlineRecord();
    }
}

void PascalParser::SkipInlineRecord() {
    // A variant part (case .. of) has no end of its own; a nested record has.
    const int32_t outside = block_depth_;
    for (++block_depth_; block_depth_ > outside && Next() != kEndOfInput;) {
        if (kind_ == kRecord) ++block_depth_;
        if (kind_ == kEnd) --block_depth_;
    }
    block_depth_ = outside;
    if (kind_ == kEnd) Next();
}

// From the token after '(' up to its matching ')', which stays current.
void PascalParser::CollectParenthesized(TokenText* text) {
    int depth = 1;
    for (; kind_ != kEndOfInput; Next()) {
        if (kind_ == kOpenParen) ++depth;
        if (kind_ == kCloseParen && --depth == 0) return;
        AppendTokenText(text);
    }
}

// From the token after '[' up to its matching ']'; a parenthesised part is written as "()".
bool PascalParser::CollectBracketed(TokenText* text) {
    int depth = 1;
    for (; kind_ != kEndOfInput && kind_ != kBegin && kind_ != kEnd; Next()) {
        if (kind_ == kOpenBracket) ++depth;
        if (kind_ == kCloseBracket && --depth == 0) return true;
        if (kind_ == kOpenParen) {
            text->Append("()");
            int parens = 1;
            while (parens > 0 && Next() != kEndOfInput) {
                if (kind_ == kOpenParen) ++parens;
                if (kind_ == kCloseParen) --parens;
            }
            if (kind_ == kEndOfInput) return false;
            continue;
        }
        AppendTokenText(text);
    }
    return false;
}

void PascalParser::ParseQualifiedName(std::string* name, std::string* qualifier) {
    name->clear();
    qualifier->clear();
    while (IsNamePart(kind_)) {
        *name = TokenString();
        // A generic's type parameters (TList<T>.Add, Swap<T>(...)) are no part of the name.
        if (Next() == kLess) SkipTypeParameters();
        // A word right after the name is a directive written without its ';' (procedure P
        // override;), not part of the name.
        if (kind_ != kDot) return;
        if (!IsNamePart(Next())) return;
        if (!qualifier->empty()) *qualifier += '.';
        *qualifier += *name;
    }
}

void PascalParser::ParseOperatorName(std::string* name, std::string* qualifier) {
    name->clear();
    qualifier->clear();
    TokenText text;
    while (kind_ != kOpenParen && !IsDelimiter(kind_) && kind_ != kEndOfInput) {
        if (kind_ == kDot && !text.empty() &&
            (std::isalnum(uint8_t(text.back())) || text.back() == '_')) {
            // TFoo.= or TFoo.Implicit: what came before the '.' is the class.
            if (!qualifier->empty()) *qualifier += '.';
            *qualifier += text.str();
            text.Clear();
        } else {
            AppendTokenText(&text);
        }
        Next();
    }
    *name = text.str();
}

std::string PascalParser::ParseParamsAndReturn(bool result_may_be_named) {
    TokenText params, result;
    if (kind_ == kOpenParen) {
        Next();
        CollectParenthesized(&params);
        if (kind_ == kCloseParen) Next();
    }
    if (result_may_be_named && kind_ == kIdentifier) Next();
    if (kind_ == kColon) {
        Next();
        CollectUntilDelimiter(&result);
    }
    while (kind_ != kSemicolon && !IsSectionKeyword(kind_) && kind_ != kBegin &&
           kind_ != kEnd && kind_ != kEndOfInput)
        Next();
    std::string signature = result.str();
    if (!params.empty()) {
        signature += kArgumentSeparator;
        signature += params.str();
    }
    return signature;
}

// ---- Token helpers -----------------------------------------------------------------------

void PascalParser::StartInput(tokenizer::LexerState* bound) {
    bound_ = bound;
    kind_ = Settle(scanner_->NextToken());
}

int PascalParser::Settle(int kind) {
    while (kind == kBraceCommentOpen || kind == kParenStarCommentOpen) {
        if (!comments_.Skip(kind, scanner_, bound_) || !FollowConditional()) return kEndOfInput;
        kind = scanner_->ScanToken();
    }
    if (kind == kOtherCharacter && scanner_->Character() == '&') {
        const int next = scanner_->Peek(0);
        if (next > 0 && (std::isalpha(next) || next == '_')) {
            scanner_->ScanToken();  // a word: an identifier or a keyword, its text kept
            return kIdentifier;
        }
    }
    return kind;
}

bool PascalParser::FollowConditional() {
    switch (comments_.conditional()) {
        case CommentRule::Conditional::kOpen: branches_.Open(block_depth_); break;
        case CommentRule::Conditional::kClose: branches_.Close(); break;
        case CommentRule::Conditional::kBranch:
            if (branches_.SkipsBranch(block_depth_)) return SkipBranches();
            break;
        case CommentRule::Conditional::kNone: break;
    }
    return true;
}

bool PascalParser::SkipBranches() {
    for (int inner = 0;;) {
        const int kind = scanner_->ScanToken();
        if (kind == kEndOfInput) return false;
        if (kind != kBraceCommentOpen && kind != kParenStarCommentOpen) continue;
        if (!comments_.Skip(kind, scanner_, bound_)) return false;
        switch (comments_.conditional()) {
            case CommentRule::Conditional::kOpen: ++inner; break;
            case CommentRule::Conditional::kClose:
                if (inner == 0) {
                    branches_.Close();
                    return true;
                }
                --inner;
                break;
            default: break;
        }
    }
}

bool PascalParser::AtWord(std::string_view word) const {
    return kind_ == kIdentifier &&
           IsWord(std::string_view(scanner_->Text().text, size_t(scanner_->Text().length)), word);
}

std::string PascalParser::TokenString() const {
    return std::string(scanner_->Text().text, size_t(scanner_->Text().length));
}

SourcePosition PascalParser::TokenStart() const {
    return {scanner_->LineNumber(), scanner_->TokenStartOffset()};
}

SourcePosition PascalParser::Here() const {
    return {scanner_->LineNumber(), scanner_->CurrentOffset()};
}

// Const, type and var lists end at a section keyword and at the end of the input, and also at
// begin and end: a statement part never holds declarations, so its comparisons and labels
// must not be read as constants or variables, and the end of a unit or class is no member.
bool PascalParser::EndsDeclarationList(int kind) const {
    return kind == kEndOfInput || IsSectionKeyword(kind) || kind == kBegin || kind == kEnd;
}

void PascalParser::SkipToDelimiter() {
    while (!IsDelimiter(kind_)) Next();
}

void PascalParser::SkipToSemicolon() {
    while (kind_ != kSemicolon && kind_ != kEndOfInput) Next();
}

void PascalParser::SkipPastSemicolon() {
    SkipToSemicolon();
    if (kind_ == kSemicolon) Next();
}

// To the next keyword program .. property, begin, asm or end. A procedure or function keyword
// right after '=' or ':' starts a procedural type (TNotify = procedure of object), no header.
void PascalParser::SkipToSection() {
    for (int before = kEndOfInput; kind_ != kEndOfInput; before = kind_, Next()) {
        const bool procedural_type =
            (kind_ == kProcedure || kind_ == kFunction) && (before == kEquals || before == kColon);
        if ((kind_ >= kProgram && kind_ <= kProperty && !procedural_type) || kind_ == kBegin ||
            kind_ == kEnd || AtWord("asm"))
            return;
    }
}

bool PascalParser::Stopped() const {
    if (stop_offset_ != 0 && scanner_->CurrentOffset() >= stop_offset_) return true;
    return FoundBySearch();
}

bool PascalParser::FoundBySearch() const {
    return search_mode_ && sink_->Found();
}

void PascalParser::KeepOpenIfFound(OpenList::Kind kind, const Scope& scope, int32_t var_type) {
    if (!FoundBySearch() || kind_ == kEndOfInput) return;
    open_lists_.push_back(OpenList{kind, std::string(scope.class_name), std::string(scope.outer),
                                   scope.flags, var_type});
}

void PascalParser::ResumeOpenLists() {
    ReportHeld();
    std::vector<OpenList> lists = std::move(open_lists_);
    std::vector<OpenProc> procs = std::move(open_procs_);
    open_lists_.clear();
    open_procs_.clear();
    size_t next_proc = 0;
    for (size_t i = 0; i < lists.size(); ++i) {
        if (Stopped()) {
            // Found again further in: the lists around stay open behind the ones just kept.
            open_lists_.insert(open_lists_.end(), lists.begin() + std::ptrdiff_t(i), lists.end());
            open_procs_.insert(open_procs_.end(), procs.begin() + std::ptrdiff_t(next_proc),
                               procs.end());
            return;
        }
        const OpenList& list = lists[i];
        const Scope scope{list.class_name, list.outer, list.flags};
        switch (list.kind) {
            case OpenList::kClassBody: ParseClassBody(scope); break;
            case OpenList::kTypeList: ParseTypeList(scope); break;
            case OpenList::kVarList: ParseVarEntries(scope, list.var_type); break;
            case OpenList::kConstList: ParseConstList(scope, false); break;
            case OpenList::kClassConstList: ParseConstList(scope, true); break;
            case OpenList::kProcBody:
                FinishProcDefinition(procs[next_proc++]);
                break;
        }
    }
}

void PascalParser::ReportHeld() {
    std::vector<HeldDeclaration> held = std::move(held_);
    held_.clear();
    for (const HeldDeclaration& h : held) {
        const OpenProc& t = h.tag;
        Emit(t.name, t.type, Scope{t.class_name, t.outer, t.flags}, t.signature, t.start, t.scope,
             h.end, h.opens_context);
    }
}

void PascalParser::Emit(std::string_view name, int32_t type, const Scope& scope,
                        std::string_view signature, SourcePosition start,
                        SourcePosition scope_at, SourcePosition end, bool opens_context) {
    if (FoundBySearch()) {
        // Passed over inside the list the search was found in: the next search reports it.
        held_.push_back(
            HeldDeclaration{OpenProc{std::string(name), type, std::string(scope.class_name),
                                     std::string(scope.outer), scope.flags, std::string(signature),
                                     start, scope_at},
                            end, opens_context});
        return;
    }
    Declaration d;
    d.name = name;
    d.type = type;
    d.class_name = scope.class_name;
    d.outer_scope = scope.outer;
    d.flags = scope.flags;
    d.signature = signature;
    d.start = start;
    d.scope = scope_at;
    d.end = end;
    d.opens_context = opens_context;
    sink_->EmitTag(d);
}

// ---- Declarations ------------------------------------------------------------------------

void PascalParser::Reset() {
    module_kind_ = section_ = body_depth_ = nesting_ = block_depth_ = 0;
    module_name_.clear();
    comments_.Reset();
    branches_.Reset();
    open_lists_.clear();
    open_procs_.clear();
    held_.clear();
    locals_stage_ = LocalsStage::kHeader;
    statement_depth_ = 0;
    kind_ = kEndOfInput;
}

void PascalParser::ParseFile() {
    ResumeOpenLists();
    if (Stopped()) return;
    // A search that stopped inside a module resumes with that module as the outer scope.
    const Scope top = module_kind_ != 0 ? Scope{"", module_name_, kFlagInsideScope}
                                        : Scope{"", "", 0};
    ParseDeclarations(top, false, false);
}

int PascalParser::ParseDeclarations(const Scope& scope, bool single_step, bool stop_at_begin) {
    do {
        if (Stopped()) return kind_;
        switch (kind_) {
            case kProgram:
                module_kind_ = 1;
                ParseModuleHeader(kTagProgram);
                break;
            case kLibrary:
                module_kind_ = 4;
                ParseModuleHeader(kTagLibrary);
                break;
            case kUnit:
                module_kind_ = 2;
                ParseModuleHeader(kTagPackage);
                break;
            case kUses: ParseUses(); break;
            case kConst: ParseConstSection(scope); break;
            case kType: ParseTypeSection(scope); break;
            case kVar: ParseVarSection(scope, locals_mode_ ? kTagLocalVar : kTagGlobalVar); break;
            case kInterface:
                section_ = 1;
                Next();
                break;
            case kImplementation:
                section_ = 2;
                Next();
                break;
            case kLabel: ParseLabel(); break;
            case kProcedure:
            case kFunction: ParseProcHeader(kTagProc, scope); break;
            case kConstructor:
            case kDestructor:
            case kClass: ParseProcHeader(kTagFunc, scope); break;
            case kBegin:
                if (stop_at_begin) return 1;
                SkipBeginEnd();
                break;
            case kEnd:
                if (Next() == kDot) {
                    if (module_kind_ != 0) {
                        module_kind_ = section_ = 0;
                        sink_->EndContext(Here());
                        Next();
                        return kind_;  // the module is finished
                    }
                    Next();
                }
                break;
            case kExports: SkipPastSemicolon(); break;
            case kIdentifier:
                if (AtWord("operator"))
                    ParseProcHeader(kTagFunc, scope);
                else
                    ParseStrayClassType(scope);
                break;
            default: Next(); break;
        }
    } while (!single_step && kind_ != kEndOfInput);
    return kind_;
}

void PascalParser::ParseModuleHeader(int32_t type) {
    NestingGuard guard(&nesting_);
    const SourcePosition keyword = TokenStart();
    if (Next() != kIdentifier) {
        SkipToDelimiter();
        Next();
        return;
    }
    std::string name = TokenString();
    std::string signature;
    if (Next() == kOpenParen && type == kTagProgram) {
        TokenText params;
        Next();
        CollectParenthesized(&params);
        signature = kArgumentSeparator + params.str();
    }
    // The keyword's own line and offset, also when the name stands on a later line.
    Emit(name, type, Scope{"", "", 0}, signature, keyword, keyword, Here(), true);
    SkipPastSemicolon();
    if (guard.TooDeep()) return;
    module_name_ = name;
    ParseDeclarations(Scope{"", module_name_, kFlagInsideScope}, false, false);
}

void PascalParser::ParseUses() {
    const Scope none{"", "", 0};
    Next();
    while (kind_ != kEndOfInput) {
        if (kind_ == kIdentifier) {
            const SourcePosition at = TokenStart();
            Emit(TokenString(), kTagImport, none, "", at, at, Here());
            Next();
        } else if (kind_ == kComma) {
            Next();
        } else if (kind_ == kSemicolon) {
            Next();
            return;
        } else {
            SkipToDelimiter();
            if (kind_ != kSemicolon) return;
        }
    }
}

void PascalParser::ParseLabel() {
    const SourcePosition keyword = TokenStart();
    Next();
    if (kind_ == kIdentifier || kind_ == kNumber) {
        Emit(TokenString(), kTagLabel, Scope{"", "", 0}, "", keyword, keyword, Here());
        Next();
        if (kind_ == kSemicolon) Next();
    }
}

void PascalParser::ParseConstSection(const Scope& scope) {
    Next();
    ParseConstList(scope, false);
}

// A class body's words that start its other members: they end a const section there.
bool PascalParser::StartsClassMember(int kind) const {
    return kind == kClass || kind == kProperty || kind == kCase ||
           (kind >= kPrivate && kind <= kAutomated);
}

void PascalParser::ParseConstList(const Scope& scope, bool in_class_body) {
    // An operator declaration (operator = (a, b: T): Boolean) ends the list as a section
    // keyword would: its name and parameters are no constant or enumeration.
    while (!EndsDeclarationList(kind_) && !AtWord("operator") &&
           !(in_class_body && StartsClassMember(kind_)) && !Stopped()) {
        if (kind_ == kIdentifier) {
            const std::string name = TokenString();
            const SourcePosition at = TokenStart();
            if (Next() == kColon) {  // a typed constant: its dotted type name
                Next();
                while (kind_ == kIdentifier || kind_ == kDot) Next();
            }
            if (kind_ == kEquals) {
                TokenText value;
                Next();
                CollectUntilDelimiter(&value);
                Emit(name, kTagConst, scope, value.str(), at, at, Here());
            } else {
                SkipToDelimiter();
            }
        }
        if (!EndsDeclarationList(kind_) && !(in_class_body && StartsClassMember(kind_))) Next();
    }
    KeepOpenIfFound(in_class_body ? OpenList::kClassConstList : OpenList::kConstList, scope);
}

void PascalParser::ParseTypeSection(const Scope& scope) {
    Next();
    ParseTypeList(scope);
}

void PascalParser::ParseTypeList(const Scope& scope) {
    while (!EndsDeclarationList(kind_) && !AtWord("operator") && !Stopped()) {
        if (kind_ != kIdentifier) {
            Next();
            continue;
        }
        std::string name;
        SourcePosition at;
        ReadTypeName(&name, &at);
        if (kind_ != kEquals) {
            SkipToDelimiter();
            continue;
        }
        Next();
        SkipPacking();
        if (ClassTypeAt() != 0) {
            ParseClassType(scope, name, at);
        } else if (kind_ == kOpenParen) {
            ParseEnumType(scope, name, at);
        } else {
            const SourcePosition type_start = TokenStart();
            TokenText text;
            if (kind_ == kType) {  // a distinct type (type Integer), or a type helper
                AppendTokenText(&text);
                if (Next() == kIdentifier && AtWord("helper")) {
                    ParseTypeHelper(scope, name, at);
                    continue;
                }
            }
            if (kind_ == kProcedure || kind_ == kFunction) {
                // A procedural type keeps its header as its text and the type section goes
                // on: the keyword is no section start here.
                AppendTokenText(&text);
                Next();
            }
            CollectUntilDelimiter(&text);
            Emit(name, kTagTypedef, scope, text.str(), at, type_start, Here());
        }
    }
    KeepOpenIfFound(OpenList::kTypeList, scope);
}

void PascalParser::ParseVarSection(const Scope& scope, int32_t type) {
    Next();
    ParseVarEntries(scope, type);
}

void PascalParser::ParseVarEntries(const Scope& scope, int32_t type) {
    while (!EndsDeclarationList(kind_) && !Stopped()) {
        if (kind_ == kIdentifier) {
            std::string name = TokenString();
            const SourcePosition at = TokenStart();
            if (Next() == kComma || kind_ == kColon) {
                ParseVarList(scope, type, std::move(name), at);
            } else if (IsWord(name, "operator")) {
                // Not a variable: an operator declaration after the section.
                ParseProcRest(kTagFunc, scope, at, scope.flags, true);
                break;
            } else {
                SkipToDelimiter();
                if (kind_ == kSemicolon) Next();
            }
        } else if (kind_ == kColon) {
            SkipToDelimiter();
            if (kind_ == kSemicolon) Next();
        } else {
            Next();
        }
    }
    KeepOpenIfFound(OpenList::kVarList, scope, type);
}

void PascalParser::ParseVarList(const Scope& scope, int32_t type, std::string first,
                                SourcePosition at) {
    struct Name {
        std::string text;
        SourcePosition at;
    };
    std::vector<Name> names;
    names.reserve(10);
    names.push_back({std::move(first), at});
    while (kind_ != kColon && !IsDelimiter(kind_)) {
        if (kind_ == kIdentifier) names.push_back({TokenString(), TokenStart()});
        Next();
    }
    if (kind_ == kColon) {
        TokenText text;
        Next();
        CollectVariableType(&text);
        const SourcePosition end = Here();
        for (const Name& n : names) Emit(n.text, type, scope, text.str(), n.at, n.at, end);
    }
    if (kind_ == kSemicolon) Next();
}

void PascalParser::ParseEnumType(const Scope& scope, const std::string& name,
                                 SourcePosition at) {
    Emit(name, kTagEnum, scope, "", at, Here(), SourcePosition{}, true);
    const std::string member_class = MemberClass(scope.class_name, name);
    const Scope members{member_class, scope.outer, scope.flags};
    int ordinal = 0;
    Next();
    while (kind_ != kCloseParen && kind_ != kSemicolon && kind_ != kEndOfInput) {
        if (kind_ == kIdentifier) {
            const SourcePosition value_at = TokenStart();
            Emit(TokenString(), kTagEnumConstant, members, std::to_string(ordinal++), value_at,
                 value_at, Here());
        }
        Next();
    }
    if (kind_ == kCloseParen) Next();
    sink_->EndContext(Here());
    if (kind_ == kSemicolon) Next();
}

int32_t PascalParser::ClassTypeAt() const {
    switch (kind_) {
        case kClass:
        case kDispinterface: return kTagClass;
        case kInterface: return kTagInterface;
        case kRecord: return kTagStruct;
        case kIdentifier: {
            const std::string_view word(scanner_->Text().text, size_t(scanner_->Text().length));
            if (IsWord(word, "object")) return kTagClass;  // an old-style object type
            if (IsWord(word, "objcclass") || IsWord(word, "objccategory")) return kTagClass;
            if (IsWord(word, "objcprotocol")) return kTagInterface;
            return 0;
        }
        default: return 0;
    }
}

void PascalParser::ReadTypeName(std::string* name, SourcePosition* at) {
    *name = TokenString();
    *at = TokenStart();
    Next();
    if (IsWord(*name, "generic") && kind_ == kIdentifier) {
        *name = TokenString();
        *at = TokenStart();
        Next();
    }
    if (kind_ == kLess) SkipTypeParameters();
}

void PascalParser::SkipTypeParameters() {
    // Constraints may hold ';', ',' and keywords (class, constructor, record); '=' or a block
    // word never stands inside, so they end a list that is not closed.
    for (int depth = 1; depth > 0;) {
        switch (Next()) {
            case kLess: ++depth; break;
            case kGreater: --depth; break;
            case kEquals: case kBegin: case kEnd: case kEndOfInput: return;
            default: break;
        }
    }
    Next();
}

void PascalParser::ParseStrayClassType(const Scope& scope) {
    std::string name;
    SourcePosition at;
    ReadTypeName(&name, &at);
    if (kind_ != kEquals) return;
    Next();
    SkipPacking();
    if (ClassTypeAt() != 0) ParseClassType(scope, name, at);
}

void PascalParser::SkipPacking() {
    if (kind_ == kPacked || AtWord("bitpacked")) Next();
}

void PascalParser::ParseClassType(const Scope& scope, const std::string& name,
                                  SourcePosition at) {
    NestingGuard guard(&nesting_);
    const int keyword = kind_;
    const int32_t type = ClassTypeAt();
    Next();
    if (guard.TooDeep()) return;
    ParseClassRest(scope, name, at, keyword, type);
}

void PascalParser::ParseTypeHelper(const Scope& scope, const std::string& name,
                                   SourcePosition at) {
    NestingGuard guard(&nesting_);
    if (guard.TooDeep()) return;
    ParseClassRest(scope, name, at, kType, kTagStruct);
}

void PascalParser::ParseClassRest(const Scope& scope, const std::string& name,
                                  SourcePosition at, int keyword, int32_t type) {
    if (keyword == kClass && kind_ == kOf) {
        Next();
        const std::string target = kind_ == kIdentifier ? TokenString() : std::string();
        Emit(name, kTagTypedef, scope, target, at, at, Here());
        return;
    }
    if (keyword == kClass && (kind_ == kAbstract || AtWord("sealed"))) Next();
    // A helper (class helper, record helper, type helper) names the type it extends behind its
    // parents: "helper(TBaseHelper) for TFoo".
    const bool helper = AtWord("helper");
    if (helper) Next();
    // A class of another object model (Java, Objective-C): "external", a package text, and
    // "name 'x'" may stand before the parents.
    if (kind_ == kExternal && Next() == kString) Next();
    if (AtWord("name") && Next() == kString) Next();
    std::string parent;
    bool has_parents = false;
    if (kind_ == kOpenParen) {
        has_parents = true;
        if (Next() == kIdentifier) parent = TokenString();
        while (kind_ != kCloseParen && kind_ != kSemicolon && kind_ != kEndOfInput) Next();
        if (kind_ == kCloseParen) Next();
    }
    if (helper && AtWord("for")) {
        while (Next() == kIdentifier || kind_ == kDot) {}
        if (kind_ == kLess) SkipTypeParameters();
    }
    TokenText guid;
    if (kind_ == kOpenBracket) {
        Next();
        if (CollectBracketed(&guid)) Next();
    }
    // Name = class; declares ahead. Name = class(Parent); is a whole class without members.
    if (kind_ == kSemicolon && !has_parents) return;
    Emit(name, type, scope, guid.str(), at, TokenStart(), SourcePosition{}, true);
    const std::string member_class = MemberClass(scope.class_name, name);
    if (!parent.empty()) {
        std::string qualified(scope.outer);
        if (!qualified.empty()) qualified += '/';
        qualified += member_class;
        sink_->SetClassParents(qualified, parent);
    }
    if (kind_ == kSemicolon) {
        sink_->EndContext(Here());
        Next();
        return;
    }
    ParseClassBody(Scope{member_class, scope.outer, kFlagInsideScope});
}

void PascalParser::ParseClassBody(Scope members) {
    ++block_depth_;
    while (kind_ != kEnd && kind_ != kEndOfInput && !Stopped()) {
        switch (kind_) {
            case kIdentifier: ParseMember(members, kTagVar); break;
            case kProcedure:
            case kDestructor: ParseProcHeader(kTagProcProto, members); break;
            case kFunction:
            case kConstructor:
            case kClass: ParseProcHeader(kTagProto, members); break;
            case kProperty: ParseProperty(members); break;
            case kConst:
                Next();
                ParseConstList(members, true);
                break;
            case kPrivate:
                members.flags = kFlagInsideScope | kFlagPrivate;
                Next();
                break;
            case kProtected:
                members.flags = kFlagInsideScope | kFlagProtected;
                Next();
                break;
            case kPublic:
            case kPublished:
            case kAutomated:
                members.flags = kFlagInsideScope;
                Next();
                break;
            case kCase: ParseRecordCase(members); break;
            default: Next(); break;
        }
    }
    --block_depth_;  // before the token after the end is taken
    if (kind_ != kEnd) {
        KeepOpenIfFound(OpenList::kClassBody, members);
        return;
    }
    Next();
    sink_->EndContext(Here());
    if (kind_ == kSemicolon) Next();
}

void PascalParser::ParseMember(const Scope& scope, int32_t type) {
    std::string name;
    SourcePosition at;
    ReadTypeName(&name, &at);
    if (kind_ == kEquals) {
        Next();
        SkipPacking();
        const size_t own_name = scope.class_name.rfind(':') + 1;  // 0 when there is no ':'
        if (ClassTypeAt() != 0 && name == scope.class_name.substr(own_name)) {
            // The class's own header again, from the other branch of a conditional
            // ({$ifdef A} TFoo = object(TA) {$else} TFoo = object(TB) {$endif}): the members
            // that follow are still its own.
            if (Next() == kOpenParen) {
                while (kind_ != kCloseParen && kind_ != kSemicolon && kind_ != kEndOfInput) Next();
                if (kind_ == kCloseParen) Next();
            }
            return;
        }
        if (ClassTypeAt() != 0) {
            ParseClassType(scope, name, at);
        } else if (kind_ == kType && Next() == kIdentifier && AtWord("helper")) {
            ParseTypeHelper(scope, name, at);
        }
    } else if (kind_ == kComma || kind_ == kColon) {
        ParseVarList(scope, type, std::move(name), at);
    }
    if (kind_ == kSemicolon) Next();
}

void PascalParser::ParseProperty(const Scope& scope) {
    const SourcePosition keyword = TokenStart();
    if (Next() != kIdentifier) {
        SkipToDelimiter();
        return;
    }
    const std::string name = TokenString();
    TokenText index;
    if (Next() == kOpenBracket) {
        Next();
        if (!CollectBracketed(&index)) {
            SkipToDelimiter();
            return;
        }
        Next();
    }
    if (kind_ == kColon) Next();
    TokenText text;
    CollectUntilDelimiter(&text);
    std::string signature = text.str();
    if (!index.empty()) {
        signature += kArgumentSeparator;
        signature += index.str();
    }
    Emit(name, kTagProperty, scope, signature, keyword, keyword, Here());
}

void PascalParser::ParseRecordCase(const Scope& scope) {
    NestingGuard guard(&nesting_);
    Next();
    if (guard.TooDeep()) return;
    if (kind_ == kIdentifier) {
        const SourcePosition at = TokenStart();
        const std::string first = TokenString();
        if (Next() == kColon) {
            Next();
            const std::string tag_type = kind_ == kIdentifier ? TokenString() : std::string();
            Emit(first, kTagVar, scope, tag_type, at, at, Here());
        } else {
            Emit(first, kTagVar, scope, "", at, at, Here());
        }
    }
    // Every variant: its labels, then its fields in parentheses. The variant part ends at the
    // record's end, or at the ')' that closes the variant this part is nested in (left to the
    // caller); a label is never read as a field.
    while (kind_ != kEnd && kind_ != kEndOfInput && kind_ != kCloseParen && !Stopped()) {
        if (kind_ != kOpenParen) {
            Next();
            continue;
        }
        Next();
        while (kind_ != kCloseParen && kind_ != kEnd && kind_ != kEndOfInput && !Stopped()) {
            if (kind_ == kIdentifier)
                ParseMember(scope, kTagVar);
            else if (kind_ == kCase)
                ParseRecordCase(scope);
            else
                Next();
        }
        if (kind_ == kCloseParen) Next();
    }
}

int PascalParser::ParseProcHeader(int32_t type, const Scope& scope) {
    const SourcePosition start = TokenStart();
    uint32_t flags = scope.flags;
    if (kind_ == kClass) {
        flags |= kFlagClassMethod;
        Next();
    }
    const bool is_operator = AtWord("operator");
    if (is_operator) Next();
    return ParseProcRest(type, scope, start, flags, is_operator);
}

int PascalParser::ParseProcRest(int32_t type, const Scope& scope, SourcePosition start,
                                uint32_t flags, bool is_operator) {
    NestingGuard guard(&nesting_);
    const bool given_prototype = type == kTagProto || type == kTagProcProto;
    bool function_like = is_operator, procedure_like = false;
    if (!is_operator) {
        switch (kind_) {
            case kConstructor: flags |= kFlagConstructor; function_like = true; break;
            case kFunction: function_like = true; break;
            case kDestructor: flags |= kFlagDestructor; procedure_like = true; break;
            case kProcedure: procedure_like = true; break;
            default: break;
        }
        if (function_like || procedure_like) Next();
    }
    if (function_like) type = given_prototype ? kTagProto : kTagFunc;
    if (procedure_like) type = given_prototype ? kTagProcProto : kTagProc;

    std::string name, qualifier;
    if (is_operator)
        ParseOperatorName(&name, &qualifier);
    else
        ParseQualifiedName(&name, &qualifier);
    if (name.empty()) {
        SkipToDelimiter();
        return 0;
    }
    std::string class_name(scope.class_name);
    if (!qualifier.empty()) {
        class_name = qualifier;
        flags &= ~kFlagInsideScope;
    }
    const std::string signature = ParseParamsAndReturn(is_operator);
    SourcePosition scope_at = Here(), end = Here();

    // Directives, each after a ';'. In a definition's place (outside the interface section and
    // class bodies) nothing but a directive can stand there, so a word the table does not know
    // (overload, inline, ...) is a directive too and is stepped over with its arguments. Outside
    // class bodies, where it would start an access section, public is a directive as well
    // (public name 'x'); an old-style directive list in brackets ([public, alias: 'X']) is
    // stepped over anywhere.
    const bool definition_place = (type == kTagProc || type == kTagFunc) && section_ != 1;
    bool prototype = false, machine_code = false;
    for (bool after_semicolon = false;;) {
        if (kind_ == kSemicolon) {
            scope_at = end = Here();  // just behind the ';'
            Next();
            after_semicolon = true;
            continue;
        }
        if (kind_ == kVirtual || kind_ == kDynamic) {
            flags |= kFlagVirtual;
        } else if (kind_ == kAbstract) {
            flags |= kFlagAbstract;
            prototype = true;
        } else if (kind_ == kExternal) {
            flags |= kFlagExternal;
            prototype = true;
        } else if (kind_ == kForward) {
            prototype = true;
        } else if (kind_ == kMessage || (kind_ >= kRegister && kind_ <= kStdcall) ||
                   kind_ == kExport || kind_ == kOverride) {
            // stepped over
        } else if (kind_ == kOpenBracket) {
            // Directives may follow the list as they follow a ';'.
            TokenText list;
            Next();
            if (CollectBracketed(&list)) Next();
            after_semicolon = true;
            continue;
        } else if (AtWord("asm")) {
            break;  // an assembler body
        } else if (after_semicolon && ((definition_place && kind_ == kIdentifier) ||
                                       (!given_prototype && kind_ == kPublic))) {
            const bool is_inline = AtWord("inline");
            if (Next() == kOpenParen && is_inline) {
                // inline(<machine code>): the procedure's body, in place of a statement block.
                TokenText code;
                Next();
                CollectParenthesized(&code);
                if (kind_ == kCloseParen) Next();
                machine_code = true;
                continue;
            }
            while (kind_ != kSemicolon && !IsDelimiter(kind_)) Next();
            continue;
        } else {
            break;
        }
        Next();
        after_semicolon = false;
    }
    if (section_ == 1 || prototype)
        type = (type == kTagProc || type == kTagProcProto) ? kTagProcProto : kTagProto;

    const Scope own{class_name, scope.outer, flags};
    if ((type == kTagProc || type == kTagFunc) && !machine_code) {
        while ((kind_ == kUses || kind_ == kType || kind_ == kVar || kind_ == kLabel) &&
               !guard.TooDeep()) {
            Next();
            SkipToSection();
        }
        switch (kind_) {
            case kUses: case kConst: case kType: case kVar: case kProcedure: case kFunction:
            case kBegin: case kEnd:
                break;
            default:
                if (!AtWord("asm")) return 0;  // no body: not a definition after all
        }
        if (!guard.TooDeep()) {
            return FinishProcDefinition(OpenProc{std::move(name), type, std::move(class_name),
                                                 std::string(scope.outer), flags, signature, start,
                                                 scope_at});
        }
    }
    Emit(name, type, own, signature, start, scope_at, end);
    return 0;
}

int PascalParser::FinishProcDefinition(const OpenProc& proc) {
    const Scope body{proc.class_name, proc.outer, proc.flags & kFlagInsideScope};
    if (ParseProcBody(body) == 1) {
        // A nested procedure was found: this one's tag and the rest of its body come with the
        // next search.
        if (FoundBySearch() && kind_ != kEndOfInput) {
            open_lists_.push_back(
                OpenList{OpenList::kProcBody, proc.class_name, proc.outer, proc.flags, 0});
            open_procs_.push_back(proc);
        }
        return 1;
    }
    const SourcePosition end = Here();
    if (kind_ == kSemicolon) Next();
    Emit(proc.name, proc.type, Scope{proc.class_name, proc.outer, proc.flags}, proc.signature,
         proc.start, proc.scope, end);
    return 0;
}

int PascalParser::ParseProcBody(const Scope& scope) {
    // The statement block is begin .. end, or asm .. end, which holds no begin and no end.
    ++body_depth_;
    while (kind_ != kEndOfInput && kind_ != kBegin && !AtWord("asm")) {
        if (kind_ == kUses || kind_ == kConst || kind_ == kType || kind_ == kVar ||
            kind_ == kExports || kind_ == kLabel) {
            Next();
            SkipToSection();
            continue;
        }
        // A found search (a nested procedure matched) or the stop offset ends the body at once.
        if (Stopped()) {
            --body_depth_;
            return 1;
        }
        ParseDeclarations(scope, true, true);
    }
    --body_depth_;
    if (kind_ != kBegin && !AtWord("asm")) return 0;
    SkipBeginEnd();
    if (kind_ == kEnd) Next();
    SkipToDelimiter();
    return 0;
}

// From begin (or asm) to its matching end (the current token then). Inside, case, try and asm
// blocks end at an end of their own as begin does.
void PascalParser::SkipBeginEnd() {
    const int32_t outside = block_depth_;
    for (++block_depth_; block_depth_ > outside && Next() != kEndOfInput;) {
        if (kind_ == kBegin || kind_ == kCase || AtWord("try") || AtWord("asm")) ++block_depth_;
        if (kind_ == kEnd) --block_depth_;
    }
    block_depth_ = outside;
}

// ---- Locals ------------------------------------------------------------------------------

// Each stage goes on where a found local search stopped it: the parameter list, the body's
// declarations (with the lists kept open there) or the statement block.
void PascalParser::ParseLocals() {
    ReportHeld();
    if (Stopped()) return;
    if (locals_stage_ == LocalsStage::kHeader) ParseLocalsHeader();
    if (locals_stage_ == LocalsStage::kParameters) {
        ParseParameterEntries();
        if (Stopped()) return;
        ParseLocalsDirectives();
    }
    if (locals_stage_ == LocalsStage::kBody) {
        body_depth_ = 1;
        ResumeOpenLists();
        const int stopped = Stopped() ? 0 : ParseDeclarations(Scope{"", "", 0}, false, true);
        body_depth_ = 0;
        if (Stopped()) return;
        locals_stage_ =
            stopped == 1 && kind_ == kBegin ? LocalsStage::kStatements : LocalsStage::kDone;
        statement_depth_ = 1;
    }
    if (locals_stage_ == LocalsStage::kStatements) {
        SkipStatementBlock();
        if (!Stopped()) locals_stage_ = LocalsStage::kDone;
    }
}

void PascalParser::ParseLocalsHeader() {
    locals_stage_ = LocalsStage::kDone;
    if (kind_ == kClass) Next();
    if (kind_ != kProgram && kind_ != kProcedure && kind_ != kFunction &&
        kind_ != kConstructor && kind_ != kDestructor)
        return;
    Next();
    std::string name, qualifier;
    ParseQualifiedName(&name, &qualifier);
    if (name.empty()) {
        SkipToDelimiter();
        return;
    }
    if (kind_ == kOpenParen) {
        Next();
        locals_stage_ = LocalsStage::kParameters;
    } else {
        ParseLocalsDirectives();
    }
}

// The directives after the header; a procedure with a body goes on to its declarations.
void PascalParser::ParseLocalsDirectives() {
    bool has_body = true;
    for (;; Next()) {
        if (kind_ == kSemicolon) continue;
        if (kind_ == kAbstract || kind_ == kForward || kind_ == kExternal) {
            has_body = false;
            continue;
        }
        if (kind_ == kVirtual || kind_ == kDynamic || kind_ == kMessage ||
            (kind_ >= kRegister && kind_ <= kStdcall) || kind_ == kExport ||
            kind_ == kOverride)
            continue;
        break;
    }
    locals_stage_ = has_body ? LocalsStage::kBody : LocalsStage::kDone;
}

// The parameter list after its '(', up to and past its ')'. Each group (its names, ':' and its
// type) is read whole, so a search stops only between groups.
void PascalParser::ParseParameterEntries() {
    uint32_t group_flags = 0;
    while (kind_ != kCloseParen && kind_ != kEndOfInput &&
           (!IsSectionKeyword(kind_) || kind_ == kConst || kind_ == kVar) && !Stopped()) {
        if (kind_ == kConst || kind_ == kVar) {
            group_flags = kind_ == kConst ? kFlagConstParam : 0;
            Next();
        } else if (kind_ == kIdentifier) {
            std::string name = TokenString();
            const SourcePosition at = TokenStart();
            if (Next() == kComma || kind_ == kColon) {
                ParseVarList(Scope{"", "", group_flags}, kTagParam, std::move(name), at);
            } else {
                SkipToDelimiter();
                if (kind_ == kSemicolon) Next();
            }
            group_flags = 0;
        } else if (kind_ == kColon) {
            SkipToDelimiter();
            if (kind_ == kSemicolon) Next();
        } else {
            Next();
        }
    }
    if (Stopped()) return;
    if (kind_ == kCloseParen) Next();
}

// The statement block from begin to its matching end, with the labels declared in it; the
// depth is kept so that a search found at a label goes on inside the block.
void PascalParser::SkipStatementBlock() {
    // The block's open levels count as the parser's open blocks while tokens are taken, for
    // the conditional branches inside.
    const int32_t outside = block_depth_;
    while (statement_depth_ > 0 && !Stopped()) {
        block_depth_ = outside + statement_depth_;
        if (Next() == kEndOfInput) break;
        if (kind_ == kBegin) ++statement_depth_;
        if (kind_ == kEnd) --statement_depth_;
        if (kind_ == kLabel) {
            ParseLabel();
            if (kind_ == kBegin) ++statement_depth_;
            if (kind_ == kEnd && --statement_depth_ == 0) break;
        }
    }
    block_depth_ = outside;
}

}  // namespace pasdig
