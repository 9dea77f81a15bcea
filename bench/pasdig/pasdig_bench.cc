// Tagging Pascal against a plain tokenizer pass over the same text in the same binary: the
// parser may cost at most three times the tokens it reads.
//
//   tag200k/ours       the declaration parser over 200,000 lines of a unit (classes with
//                      fields, methods and properties, records, enumerations, constants, and
//                      method bodies of ordinary statements), every declaration reported
//   tag200k/tokenizer  the same tokenizer, configured for Pascal, reading every token of it
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "ext/pasdig/pascal_parser.h"
#include "ext/pasdig/pascal_tokens.h"
#include "ext/tokenizer/scanner.h"

namespace {

// A lower bound: the text grows by whole classes, so it ends slightly above this number.
constexpr int kLines = 200000;

// One class of 25 interface lines and its 5 methods of 9 lines each in the implementation.
void AppendClass(int n, std::string* interface_part, std::string* implementation_part) {
    // The number keeps the type and constant names of different classes apart, as in TShape3,
    // TShape3Kind and TShape3Max for n = 3.
    const std::string c = "TShape" + std::to_string(n);
    *interface_part +=
        "  " + c + "Kind = (sk" + c + "A, sk" + c + "B, sk" + c + "C);\n"
        "  " + c + "Point = record\n"
        "    X, Y: Double;\n"
        "    case Tag: Integer of\n"
        "      0: (Radius: Double);\n"
        "      1: (Side: Double; Corner: Integer);\n"
        "  end;\n"
        "  " + c + " = class(TObject)\n"
        "  private\n"
        "    FName: string;   { the shape's name }\n"
        "    FArea: Double;\n"
        "    FKind: " + c + "Kind;\n"
        "    function GetArea: Double; virtual;\n"
        "  protected\n"
        "    procedure Changed(Sender: TObject);\n"
        "  public\n"
        "    constructor Create(const AName: string; AKind: " + c + "Kind);\n"
        "    destructor Destroy; override;\n"
        "    procedure Draw(Canvas: TCanvas; X, Y: Integer);\n"
        "    property Name: string read FName write FName;\n"
        "    property Area: Double read GetArea;\n"
        "    property Items[Index: Integer]: Double read GetItem; default;\n"
        "  end;\n"
        "const\n"
        "  " + c + "Max = " + std::to_string(n) + ";\n";
    // Each template needs one "%s" where the class name goes. It is replaced as plain text, not by
    // printf; without it, find returns npos and replace throws.
    static const char* const kMethods[] = {"constructor %s.Create(const AName: string; AKind: Integer);",
                                           "destructor %s.Destroy;",
                                           "function %s.GetArea: Double;",
                                           "procedure %s.Changed(Sender: TObject);",
                                           "procedure %s.Draw(Canvas: TCanvas; X, Y: Integer);"};
    for (const char* method : kMethods) {
        // Copied for each class, because the replacement changes the string and the templates are
        // shared by all classes.
        std::string header = method;
        header.replace(header.find("%s"), 2, c);
        *implementation_part += header + "\nvar\n  I: Integer;\nbegin\n"
            "  for I := 0 to 10 do\n"
            "    if (FArea > I * 2.5) and (FName <> 'x') then FArea := FArea - 1.0;\n"
            "  Canvas.TextOut(X + 1, Y + 2, FName + ' (' + IntToStr(I) + ')'); // draw it\n"
            "end;\n\n";
    }
}

// Built on the first call and kept, so both benchmarks read identical bytes. Each calls it before
// its timed loop, which keeps the generation out of the measurement.
const std::string& UnitText() {
    static const std::string text = [] {
        // Collected apart because each class adds to both, while a unit places its whole interface
        // before its implementation.
        std::string interface_part, implementation_part;
        // The lines outside the classes: four from "unit" to "type", then "implementation" and
        // "end.".
        int lines = 6;
        for (int n = 0; lines < kLines; ++n) {
            AppendClass(n, &interface_part, &implementation_part);
            // Must agree with what AppendClass writes, since the text itself is not counted. With
            // 70 lines a class, 2857 classes reach 199996, so one more is added and the text ends
            // at 200066 lines.
            lines += 25 + 5 * 9;
        }
        return "unit Bench;\ninterface\nuses SysUtils, Classes;\ntype\n" + interface_part +
               "implementation\n" + implementation_part + "end.\n";
    }();
    return text;
}

// Feeds the scanner from memory through a read callback. It borrows the text and keeps only an
// offset, so a new object starts again at the first byte.
struct MemorySource {
    const std::string* text;
    size_t at = 0;
    static int32_t Read(void* source, char* destination, int32_t maximum) {
        auto* self = static_cast<MemorySource*>(source);
        // The offset never passes the end: with 10 bytes left and a maximum of 4096, this call
        // returns 10 and the next returns 0.
        const size_t n = std::min(self->text->size() - self->at, size_t(maximum));
        std::memcpy(destination, self->text->data() + self->at, n);
        self->at += n;
        return int32_t(n);
    }
};

// Both benchmarks share this one lexer state, so they tokenize under the same configuration. The
// setup runs again on each call, and a nonzero result ends the process rather than timing a
// misconfigured scanner.
tokenizer::LexerState& PascalState() {
    static tokenizer::LexerState state{};
    if (pasdig::PascalLexerSetUp(&state) != 0) std::abort();
    return state;
}

// Keeps what a tag output would look at: the name and the signature.
struct CountingSink : pasdig::DeclarationSink {
    int64_t tags = 0;
    int64_t bytes = 0;
    // Adds up lengths without copying the strings, so the sink adds little to the parser's time
    // while still using each declaration's fields.
    void EmitTag(const pasdig::Declaration& d) override {
        ++tags;
        bytes += int64_t(d.name.size() + d.signature.size() + d.class_name.size());
    }
    void EndContext(pasdig::SourcePosition) override {}
    void SetClassParents(std::string_view, std::string_view) override {}
};

void BM_TagOurs(benchmark::State& state) {
    const std::string& text = UnitText();
    // Declared before the parser, which receives a bare pointer to it, and therefore destroyed
    // after it.
    auto scanner = std::make_unique<tokenizer::Scanner>();
    pasdig::PascalParser parser(scanner.get());
    int64_t tags = 0;
    for (auto _ : state) {
        // Source and sink live for one iteration, so each pass hands their addresses over anew.
        // The scanner must have its input before the parser starts on it, and both objects must
        // last until ParseFile returns.
        MemorySource source{&text};
        CountingSink sink;
        parser.Reset();
        parser.SetSink(&sink);
        scanner->BeginLexing(&PascalState(), &MemorySource::Read, &source);
        parser.StartInput(&PascalState());
        parser.ParseFile();
        benchmark::DoNotOptimize(sink.bytes);
        // Assigned, not added: the counter shows the declarations of one pass, however many
        // iterations ran.
        tags = sink.tags;
    }
    state.counters["tags"] = double(tags);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TagOurs)->Name("tag200k/ours")->Unit(benchmark::kMillisecond);

void BM_TokenizerPass(benchmark::State& state) {
    const std::string& text = UnitText();
    auto scanner = std::make_unique<tokenizer::Scanner>();
    int64_t tokens = 0;
    for (auto _ : state) {
        MemorySource source{&text};
        scanner->BeginLexing(&PascalState(), &MemorySource::Read, &source);
        // Starts over with each pass, so the reported number is that of a single reading of the
        // text.
        tokens = 0;
        // Block comments come as opener tokens; they are skipped as the parser skips them.
        for (int kind = scanner->NextToken(); kind != tokenizer::kEndOfInput;
             kind = scanner->ScanToken()) {
            if (kind == pasdig::kBraceCommentOpen) scanner->SkipComment(pasdig::kBracePair);
            if (kind == pasdig::kParenStarCommentOpen)
                scanner->SkipComment(pasdig::kParenStarPair);
            // A block comment counts as one token, its opener; the body adds none. Each generated
            // class holds one such comment, beside FName.
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = double(tokens);
    // The same byte count per iteration as in BM_TagOurs, so the two throughputs compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_TokenizerPass)->Name("tag200k/tokenizer")->Unit(benchmark::kMillisecond);

}  // namespace
