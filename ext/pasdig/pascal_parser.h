// PascalParser: a tolerant recogniser of the declarations of Pascal and Delphi sources over the
// table-driven tokenizer, reporting each one through a DeclarationSink.
//
// It walks the declaration parts (program, library or unit headers, uses, const, type, var and
// label sections, procedure and function headers, class, interface and record types with their
// members, properties and variant parts, enumerations) and skips statement blocks by counting
// begin and end. There are no syntax errors: a token that fits no rule is skipped, alone or up
// to the next delimiter (';', ')', a section keyword, class, begin or end). Every loop takes at
// least one token per turn, so the parse ends with the input.
//
// Comments: "{ }" and "(* *)" comments come as opener tokens and are skipped by the source's
// comment rule (comment_rule.h), which follows its mode directives; Settle does it for every
// token taken.
//
// Deliberately left out: a compiler's view. Statement blocks are not parsed (they are skipped
// by counting begin, case, try and asm against end), a generic is declared under its name
// alone (its type parameters are stepped over), dotted unit names keep their first part only,
// and conditional compilation is followed for the structure alone (conditional_branches.h): no
// symbol is evaluated; the first branch is read, and a later one too when the first left the
// blocks as it found them (a class's own header repeated in another branch is recognised).
//
// Bounds: nested procedures, class types and variant parts recurse; below kMaxNesting levels a
// deeper one is not entered (a procedure header is reported without reading its body, a type
// or variant part is stepped over), so no source can exhaust the stack.
//
// The parser keeps its state between calls (module kind, section, body depth, the module's
// name, the current token, the declaration lists a found search stopped in, the declarations
// of such a list it passed over, and how far a locals parse got), so that a search can resume
// where the previous one stopped: inside the class body, type, var or const section it stopped
// in, with the class and section the declarations there belong to, with the other names of a
// var list or the other values of an enumeration, inside the bodies of the procedures around
// a nested one it found (each reported once its body is done), and inside a procedure's
// parameter list, local declarations or statement block.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ext/pasdig/comment_rule.h"
#include "ext/pasdig/conditional_branches.h"
#include "ext/pasdig/declaration.h"
#include "ext/tokenizer/lexer_state.h"
#include "ext/tokenizer/scanner.h"

namespace pasdig {

class PascalParser {
  public:
    static constexpr int kMaxNesting = 48;

    explicit PascalParser(tokenizer::Scanner* scanner) : scanner_(scanner) {}

    // A new input: module kind, section, body depth and the module name cleared.
    void Reset();
    void SetSink(DeclarationSink* sink) { sink_ = sink; }
    // Var sections give local variables (lvar) instead of globals.
    void SetLocalsMode(bool on) { locals_mode_ = on; }
    // Parsing stops once the current offset reaches `offset` (0: never).
    void SetStopOffset(int64_t offset) { stop_offset_ = offset; }
    // Parsing stops once the sink reports the searched declaration found.
    void SetSearchMode(bool on) { search_mode_ = on; }

    // Takes the first token of the input (skipping blanks and comments). `bound` is the Pascal
    // state the scanner was begun with: the comment rule of the source's mode is kept in it
    // (comment_rule.h), so it must outlive the parse and its resumed searches.
    void StartInput(tokenizer::LexerState* bound);

    // Every declaration from the current token to the end of the input (or the stop offset, or
    // a found search). A search resumed here first finishes the lists it stopped in, then goes
    // on with the module's name as outer scope.
    void ParseFile();
    // The procedure header at the current token (its parameters as param tags) and the local
    // declarations of its body. A search resumed here goes on where the previous one stopped.
    void ParseLocals();

  private:
    // A text built from tokens, at most kTextCapacity - 1 characters (of which the last two are
    // never filled, as in a 1024-byte buffer with a terminating zero).
    class TokenText {
      public:
        static constexpr size_t kTextCapacity = 1024;
        void Append(std::string_view piece);
        void Clear() { text_.clear(); }
        const std::string& str() const { return text_; }
        bool empty() const { return text_.empty(); }
        char back() const { return text_.back(); }

      private:
        std::string text_;
    };

    struct Scope {
        std::string_view class_name;
        std::string_view outer;
        uint32_t flags;
    };

    // A declaration list a found search stopped in, with its own copy of the scope's texts.
    struct OpenList {
        enum Kind { kClassBody, kTypeList, kVarList, kConstList, kClassConstList, kProcBody };
        Kind kind;
        std::string class_name;
        std::string outer;
        uint32_t flags;
        int32_t var_type;  // the tag type of a var list
    };

    // A tag read but reported later. A procedure whose header is read reports it once its body
    // is done; a search found inside the body keeps it open (with kProcBody) for its resumption.
    struct OpenProc {
        std::string name;
        int32_t type;
        std::string class_name;
        std::string outer;
        uint32_t flags;
        std::string signature;
        SourcePosition start, scope;
    };

    // A declaration reported after the search had found its own, kept for the next search.
    struct HeldDeclaration {
        OpenProc tag;
        SourcePosition end;
        bool opens_context;
    };

    // How far a locals parse got.
    enum class LocalsStage { kHeader, kParameters, kBody, kStatements, kDone };

    // Answers 1 when it stopped at begin (stop_at_begin), else the current token's kind.
    int ParseDeclarations(const Scope& scope, bool single_step, bool stop_at_begin);
    void ParseModuleHeader(int32_t type);
    void ParseUses();
    void ParseLabel();
    void ParseConstSection(const Scope& scope);
    void ParseTypeSection(const Scope& scope);
    void ParseVarSection(const Scope& scope, int32_t type);
    void ParseVarList(const Scope& scope, int32_t type, std::string first, SourcePosition at);
    void ParseEnumType(const Scope& scope, const std::string& name, SourcePosition at);
    // The kind of class type the current token starts (class, dispinterface, interface,
    // record, and the Objective-C objcclass, objccategory and objcprotocol), 0 for none.
    int32_t ClassTypeAt() const;
    // The name a type is declared under, at the current token: a leading "generic" and type
    // parameters after it are stepped over (generic TList<T> = ... declares TList).
    void ReadTypeName(std::string* name, SourcePosition* at);
    // From the '<' of a type parameter list past its '>'.
    void SkipTypeParameters();
    // At the keyword of a class, interface, record or object type.
    void ParseClassType(const Scope& scope, const std::string& name, SourcePosition at);
    // At the word helper of "type helper for X" (the type keyword read): a helper of any type,
    // reported as a record helper is.
    void ParseTypeHelper(const Scope& scope, const std::string& name, SourcePosition at);
    // Behind the keyword: a helper's extended type, external names, parents, an interface's
    // GUID, and the members.
    void ParseClassRest(const Scope& scope, const std::string& name, SourcePosition at,
                        int keyword, int32_t type);
    // At a name outside any type section: Name = class ... (record, interface, object) is a
    // class type all the same. An include file may hold the middle of a type section whose
    // keyword stands in the file that includes it. Other declarations there are passed over: a
    // constant and a type alias look alike without their section's keyword.
    void ParseStrayClassType(const Scope& scope);
    // At "packed" or "bitpacked" before a structured type: steps over it.
    void SkipPacking();
    // The members of a class body up to and past its end.
    void ParseClassBody(Scope members);
    void ParseTypeList(const Scope& scope);
    void ParseVarEntries(const Scope& scope, int32_t type);
    // A const section's entries; in a class body (in_class_body) the words that start the
    // class's other members end it as well.
    void ParseConstList(const Scope& scope, bool in_class_body);
    bool StartsClassMember(int kind) const;
    void ParseLocalsHeader();
    void ParseLocalsDirectives();
    // After a list's loop: a search found inside keeps the list open for its resumption.
    void KeepOpenIfFound(OpenList::Kind kind, const Scope& scope, int32_t var_type = 0);
    // A resumed search: the declarations held, then the lists it stopped in, innermost first.
    void ResumeOpenLists();
    // The declarations held by the previous search, until one is found again.
    void ReportHeld();
    void ParseMember(const Scope& scope, int32_t type);
    void ParseProperty(const Scope& scope);
    void ParseRecordCase(const Scope& scope);
    // Answer 1 when parsing stopped inside (a search found its declaration, or the stop
    // offset was reached): the header is then not reported.
    int ParseProcHeader(int32_t type, const Scope& scope);
    // Behind the keyword: the name, parameters, return type, directives and body. An
    // operator's name is its symbol or word (=, :=, xor, Implicit).
    int ParseProcRest(int32_t type, const Scope& scope, SourcePosition start, uint32_t flags,
                      bool is_operator);
    int ParseProcBody(const Scope& scope);
    // The body of the procedure, then its tag. Answers 1 when parsing stopped inside.
    int FinishProcDefinition(const OpenProc& proc);
    void ParseParameterEntries();
    void SkipBeginEnd();
    void SkipStatementBlock();

    // Text collectors.
    void AppendTokenText(TokenText* text);
    // Up to a delimiter (IsDelimiter), or to a record keyword when `stop_at_record`.
    void CollectUntilDelimiter(TokenText* text, bool stop_at_record = false);
    // A variable's or field's type. An inline record type (Name: record .. end, also as an
    // array's element type: array[0..3] of packed record .. end) is written as "record": its
    // fields up to its own end are no part of the list, and what follows its end is.
    void CollectVariableType(TokenText* text);
    // From the record keyword past its end.
    void SkipInlineRecord();
    void CollectParenthesized(TokenText* text);
    // Answers whether the list ended at its ']' (the current token then).
    bool CollectBracketed(TokenText* text);
    void ParseQualifiedName(std::string* name, std::string* qualifier);
    // An operator's name (TFoo.= gives the name = and the qualifier TFoo), up to its '('.
    void ParseOperatorName(std::string* name, std::string* qualifier);
    // An operator's result may be named before its type: operator + (a, b: T) r: T.
    std::string ParseParamsAndReturn(bool result_may_be_named = false);

    // Token helpers. Every token is taken through Settle.
    int Next() { return kind_ = Settle(scanner_->ScanToken()); }
    // The token answered by the scanner, made the parser's: block comments are skipped by the
    // comment rule, and a word escaped by '&' (&end, &type) is an identifier.
    int Settle(int kind);
    // After a comment: follows the conditional directive it was. Answers false when the input
    // ends inside a skipped branch.
    bool FollowConditional();
    // From the start of a skipped branch past the end of its group ({$endif}): the group's
    // later branches are skipped with it.
    bool SkipBranches();
    // The current token is the identifier `word` (letters compared folded).
    bool AtWord(std::string_view word) const;
    std::string TokenString() const;
    SourcePosition TokenStart() const;
    SourcePosition Here() const;
    bool IsDelimiter(int kind) const;
    bool EndsDeclarationList(int kind) const;
    void SkipToDelimiter();
    void SkipToSemicolon();
    void SkipPastSemicolon();
    void SkipToSection();
    bool Stopped() const;
    bool FoundBySearch() const;
    void Emit(std::string_view name, int32_t type, const Scope& scope, std::string_view signature,
              SourcePosition start, SourcePosition scope_at, SourcePosition end,
              bool opens_context = false);

    tokenizer::Scanner* scanner_;
    tokenizer::LexerState* bound_ = nullptr;  // the state the scanner scans with
    CommentRule comments_;
    ConditionalBranches branches_;
    // Blocks open around the current token: begin .. end (and case, asm, try) levels being
    // skipped, class and record bodies, inline record types.
    int32_t block_depth_ = 0;
    DeclarationSink* sink_ = nullptr;
    int kind_ = 1;
    int module_kind_ = 0;  // 0 none, 1 program, 2 unit, 4 library
    int section_ = 0;      // 0 none, 1 interface, 2 implementation
    int body_depth_ = 0;
    int nesting_ = 0;
    bool locals_mode_ = false;
    bool search_mode_ = false;
    int64_t stop_offset_ = 0;
    std::string module_name_;
    std::vector<OpenList> open_lists_;  // innermost first
    std::vector<OpenProc> open_procs_;  // of the kProcBody lists, in the same order
    std::vector<HeldDeclaration> held_;  // in source order
    LocalsStage locals_stage_ = LocalsStage::kHeader;
    int statement_depth_ = 0;  // begin .. end levels open in a locals parse's statement block
};

}  // namespace pasdig
