// Parsing a text with the Pascal parser into a record of what it reported, for the parser
// tests and the fuzz target: every tag as one line "type name class|outer flags sig" (0x01
// shown as '|'), every context end as "end line", every parent as "parents class<parent".
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ext/pasdig/declaration.h"
#include "ext/pasdig/pascal_parser.h"
#include "ext/pasdig/pascal_tokens.h"
#include "ext/tokenizer/scanner.h"
#include "ext/tokenizer/tests/lexer_fixtures.h"

namespace pasdig::testing {

using tokenizer::testing::StringSource;

// A declaration as reported, with its texts kept.
struct RecordedTag {
    std::string name, class_name, outer_scope, signature;
    int32_t type = 0;
    uint32_t flags = 0;
    SourcePosition start, scope, end;
    bool opens_context = false;
};

struct RecordingSink : DeclarationSink {
    std::vector<RecordedTag> tags;
    std::vector<std::string> events;  // one line per call, in order
    std::string wanted;               // a search: the name that counts as found
    bool match_any = false;           // a search: any declaration counts as found
    bool found = false;

    void EmitTag(const Declaration& d) override {
        std::string sig(d.signature);
        std::replace(sig.begin(), sig.end(), '\x01', '|');
        char flags[16];
        std::snprintf(flags, sizeof flags, "%x", d.flags);
        events.push_back(std::to_string(d.type) + " " + std::string(d.name) + " " +
                         std::string(d.class_name) + "|" + std::string(d.outer_scope) + " " +
                         flags + " " + sig);
        tags.push_back({std::string(d.name), std::string(d.class_name),
                        std::string(d.outer_scope), std::string(d.signature), d.type, d.flags,
                        d.start, d.scope, d.end, d.opens_context});
        if (match_any || (!wanted.empty() && d.name == wanted)) found = true;
    }
    void EndContext(SourcePosition at) override {
        events.push_back("end " + std::to_string(at.line));
    }
    void SetClassParents(std::string_view cls, std::string_view parent) override {
        events.push_back("parents " + std::string(cls) + "<" + std::string(parent));
    }
    bool Found() const override { return found; }
};

// One Pascal lexer state for the test process.
inline tokenizer::LexerState& PascalState() {
    static tokenizer::LexerState state{};
    if (PascalLexerSetUp(&state) != 0) std::abort();
    return state;
}

// The events of a whole-file parse (or a locals parse) of `text`, read in `chunk`-byte pieces.
inline std::vector<std::string> ParseEvents(const std::string& text, bool locals = false,
                                            size_t chunk = 0, RecordingSink* sink_out = nullptr) {
    auto scanner = std::make_unique<tokenizer::Scanner>();
    StringSource source{&text, 0, chunk};
    RecordingSink own;
    RecordingSink& sink = sink_out ? *sink_out : own;
    PascalParser parser(scanner.get());
    parser.Reset();
    parser.SetSink(&sink);
    parser.SetLocalsMode(locals);
    scanner->BeginLexing(&PascalState(), &StringSource::Read, &source);
    parser.StartInput(&PascalState());
    if (locals)
        parser.ParseLocals();
    else
        parser.ParseFile();
    return sink.events;
}

}  // namespace pasdig::testing
