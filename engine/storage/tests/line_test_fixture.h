// A buffer loaded from a file through a small cache, and a plain model of its lines: the
// oracle of the line, cursor and line-number tests.
#pragma once

#include <string>
#include <vector>

#include "common/error_codes.h"
#include "engine/storage/engine_namespace.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/line_reading.h"
#include "engine/storage/read_cursor.h"
#include "storage_fixture.h"

namespace engine {

// The lines a buffer should have: line 0 (the last line-end byte), then the text cut after
// each last-line-end byte; line ends as detection chooses them.
struct LineModel {
    uint8_t first_eol = 13;
    uint8_t last_eol = 10;
    std::vector<std::string> lines;  // line ends included
    std::vector<int64_t> offsets;    // offsets[0] == -1

    explicit LineModel(const std::string& text) {
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                first_eol = last_eol = 10;
                break;
            }
            if (text[i] == '\r') {
                first_eol = 13;
                last_eol = i + 1 < text.size() && text[i + 1] == '\n' ? 10 : 13;
                break;
            }
        }
        lines.push_back(std::string(1, char(last_eol)));
        for (const std::string& line : ExpectedLines(text, char(last_eol))) lines.push_back(line);
        int64_t offset = -1;
        for (const std::string& line : lines) {
            offsets.push_back(offset);
            offset += int64_t(line.size());
        }
    }
    int32_t count() const { return int32_t(lines.size()) - 1; }
    std::string WithoutEol(int32_t n) const {
        std::string s = lines[size_t(n)];
        if (first_eol != last_eol) {
            if (!s.empty() && uint8_t(s.back()) == last_eol) s.pop_back();
            if (!s.empty() && uint8_t(s.back()) == first_eol) s.pop_back();
        } else if (!s.empty() && uint8_t(s.back()) == last_eol) {
            s.pop_back();
        }
        return s;
    }
    // The line holding `offset` (the end of the buffer belongs to the last line).
    int32_t LineAt(int64_t offset) const {
        for (int32_t n = count(); n >= 0; --n) {
            if (offsets[size_t(n)] <= offset && !lines[size_t(n)].empty()) return n;
        }
        return 0;
    }
};

class LineTest : public ::testing::Test {
  protected:
    void SetUp() override { Init(3); }
    void TearDown() override {
        FreeBufferText(cache_, store_);
        GetLineText(cache_, nullptr, false, position_, store_);
    }
    void Init(int nodes) {
        cache_.Shutdown();
        InitSmallCache(cache_, nodes);
        cache_.spill().SetDirectory(dir_.path());
    }
    int Load(const std::string& bytes, LoadOptions options = {}) {
        FreeBufferText(cache_, store_);
        const int32_t record_length = store_.record_length;
        store_ = TextStore{};
        store_.record_length = record_length;
        WriteFile(dir_.File("file"), bytes);
        store_.source_handle = OpenForReading(dir_.File("file"));
        return LoadBufferFile(cache_, &position_, store_, options);
    }
    // A new buffer without a file.
    int LoadNothing() {
        FreeBufferText(cache_, store_);
        const int32_t record_length = store_.record_length;
        store_ = TextStore{};
        store_.record_length = record_length;
        return LoadBufferFile(cache_, &position_, store_, {});
    }
    LinePosition Line(int32_t n) {
        LinePosition p;
        InitPositionAtBufferStart(&p, store_);
        EXPECT_EQ(GotoLine(cache_, n, &p, store_), 0) << n;
        return p;
    }
    std::string Text(const LinePosition& p, bool keep) {
        const uint8_t* text = nullptr;
        int64_t n = GetLineText(cache_, &text, keep, p, store_);
        if (n < 0) return "<error " + std::to_string(n) + ">";
        return std::string(reinterpret_cast<const char*>(text), size_t(n));
    }
    static int64_t OffsetOf(const LinePosition& p) { return p.block_base + p.line_offset; }

    TempDir dir_;
    BlockCache cache_;
    TextStore store_;
    LinePosition position_;
};

}  // namespace engine
