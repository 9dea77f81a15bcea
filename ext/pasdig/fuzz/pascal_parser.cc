// Pascal sources are outside input: any bytes must parse to the end, as a whole file, as the
// locals of a procedure and as a search resumed again and again, without reading outside the
// text, with every reported position inside it, and with each resumed search going forward.
// The first byte picks the size of the reader's pieces (small pieces split lines), the rest
// is the text.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "ext/pasdig/tests/recorded_parse.h"
#include "fuzz/replay.h"

namespace {

using namespace pasdig;

// Checks every declaration's positions against the text.
struct CheckingSink : testing::RecordingSink {
    int64_t size = 0;
    void EmitTag(const Declaration& d) override {
        for (const SourcePosition& p : {d.start, d.scope, d.end})
            if (p.offset < 0 || p.offset > size || p.line < 0) std::abort();
        if (d.name.empty()) std::abort();
        testing::RecordingSink::EmitTag(d);
    }
};

void ParseWhole(const std::string& text, size_t chunk, bool locals) {
    CheckingSink sink;
    sink.size = int64_t(text.size());
    testing::ParseEvents(text, locals, chunk, &sink);
}

// A search for every declaration in turn, each resumed from where the previous one stopped.
void SearchEverything(const std::string& text, size_t chunk) {
    auto scanner = std::make_unique<tokenizer::Scanner>();
    testing::StringSource source{&text, 0, chunk};
    CheckingSink sink;
    sink.size = int64_t(text.size());
    sink.match_any = true;
    PascalParser parser(scanner.get());
    parser.Reset();
    parser.SetSink(&sink);
    parser.SetSearchMode(true);
    scanner->BeginLexing(&testing::PascalState(), &testing::StringSource::Read, &source);
    parser.StartInput(&testing::PascalState());
    int64_t last = -1;
    for (size_t rounds = 0;; ++rounds) {  // as the editor resumes: until nothing is found
        sink.found = false;
        parser.ParseFile();
        const int64_t at = scanner->CurrentOffset();
        if (at < last || rounds > text.size() + 1) std::abort();
        last = at;
        if (!sink.found) break;
    }
}

}  // namespace

NX_FUZZ_TARGET(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chunk = data[0] >> 3;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    ParseWhole(text, chunk, false);
    ParseWhole(text, chunk, true);
    SearchEverything(text, chunk);
    return 0;
}
