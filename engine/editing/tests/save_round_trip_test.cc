// Files of every shape, loaded and saved as the editor's own commands do it (the edit command
// keeps a final Ctrl-Z, the save takes no options), against a model of the file's bytes. A file
// saved without an edit must come back byte for byte; after random edits (bytes typed and
// deleted, lines split and joined), the file must be the old bytes with exactly those edits, and
// the backup of the first save the file as it was loaded. Each shape is edited and saved in
// several rounds, so later saves start from a buffer that an earlier save already wrote.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/tests/temp_dir.h"
#include "engine/editing/buffer_text.h"
#include "engine/editing/files/edit_command.h"
#include "engine/editing/saving/buffer_save.h"
#include "engine/editing/tests/save_window_fixture.h"
#include "engine/editing/windows/view_id.h"
#include "engine/storage/line_edit.h"
#include "engine/storage/line_numbers.h"
#include "engine/storage/text_storage.h"
#include "engine/storage/text_store.h"

namespace engine {

namespace {

// The file's bytes as the buffer should hold them, cut into lines as the line engine cuts them:
// a line ends after each of the buffer's last line-end character.
struct FileModel {
    std::string bytes;
    uint8_t first_end = '\n';
    uint8_t last_end = '\n';

    bool Pair() const { return first_end != last_end; }
    std::string LineEnd() const {
        return Pair() ? std::string{char(first_end), char(last_end)}
                      : std::string(1, char(last_end));
    }
    // Offsets of each line's first byte (line n at [n - 1]).
    std::vector<size_t> Starts() const {
        std::vector<size_t> starts;
        size_t at = 0;
        while (at < bytes.size()) {
            starts.push_back(at);
            const size_t end = bytes.find(char(last_end), at);
            at = end == std::string::npos ? bytes.size() : end + 1;
        }
        return starts;
    }
    // The line's bytes without its line end, as the save and the line engine tell them apart: the
    // last line-end character, and before it the first one when the buffer's ends are a pair.
    size_t TextLength(size_t start, size_t end) const {
        size_t n = end - start;
        if (n > 0 && uint8_t(bytes[start + n - 1]) == last_end) {
            --n;
            if (Pair() && n > 0 && uint8_t(bytes[start + n - 1]) == first_end) --n;
        }
        return n;
    }
};

struct Shape {
    const char* label;
    std::string bytes;
};

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Lines of random length and bytes, ending in LF, CR LF or a lone CR as `ends` allows.
std::string RandomText(std::mt19937& rng, size_t size, const std::string& alphabet,
                       const std::vector<std::string>& ends) {
    std::string out;
    while (out.size() < size) {
        const size_t length = rng() % 90;
        for (size_t i = 0; i < length; ++i) out += alphabet[rng() % alphabet.size()];
        out += ends[rng() % ends.size()];
    }
    return out;
}

std::vector<Shape> Shapes() {
    std::mt19937 rng(7);
    std::string all_bytes;
    for (int b = 0; b < 256; ++b) all_bytes += char(b);
    const std::string words = "abc xyz\t  ";
    return {
        {"crlf", "one\r\ntwo\r\nthree\r\n"},
        {"lf", "one\ntwo\nthree\n"},
        {"mixed, lf first", "a\nb\r\nc\n\r\nd\n"},
        {"mixed, crlf first", "a\r\nb\nc\r\n\nd\r\n"},
        {"lone cr", "a\rb\rc\r"},
        {"cr, then crlf", "a\rb\r\nc\r"},
        {"no final line end", "a\nb\nlast"},
        {"no line end at all", "just one line"},
        {"empty", ""},
        {"one lf", "\n"},
        {"one crlf", "\r\n"},
        {"blank lines only", "\n\n\n"},
        {"trailing blanks", "a  \nb\t \n  \n\t\n"},
        {"tabs", "\tx\n\t\ty\tz\n        w\n"},
        {"nul bytes", std::string("a\0b\n\0\n\0", 7)},
        {"invalid utf-8", "\xc3\x28 \xff\xfe\n\xe2\x82\n\xed\xa0\x80\xf8\x88\x80\x80\x80\n"},
        {"utf-8 with a bom", "\xef\xbb\xbfhello\r\nw\xc3\xb6rld\r\n"},
        {"latin-1", "caf\xe9 na\xefve\n\xa0\xff\n"},
        {"ctrl-z at the end, crlf", "a\r\nb\r\n\x1a"},
        {"ctrl-z at the end, lf", "a\nb\n\x1a"},
        {"ctrl-z alone", "\x1a"},
        {"ctrl-z inside",
         "a\x1a\nb\x1a"
         "c\n"},
        {"form feeds and escapes", "\f\n\x1b[1m\x7f\v\n"},
        {"every byte value", all_bytes + all_bytes},
        {"long lines", Repeat(Repeat("0123456789", 500) + "\n", 3)},
        {"a line over several blocks", Repeat("x\ty ", 60000) + "\r\nend\r\n"},
        {"many chunks, mixed ends", RandomText(rng, 1500000, words, {"\n", "\r\n"})},
        {"many chunks, binary bytes", RandomText(rng, 600000, all_bytes, {"\n"})},
        {"many chunks, no final line end", RandomText(rng, 300000, words, {"\n"}) + "tail"},
    };
}

class SaveRoundTripTest : public SaveWindowTest {
  protected:
    // Loads the file as the edit command of the editor's macros does.
    BufferRecord* Load(const std::string& path) {
        EXPECT_EQ(EditFiles("+q +le " + path), 0);
        return CurrentBuffer();
    }

    // One random edit of the buffer and the model alike; a label of what it did.
    std::string Edit(std::mt19937& rng, BufferRecord* buffer, FileModel* m) {
        const std::vector<size_t> starts = m->Starts();
        BufferEdit edit(buffer);
        EditBuffer& b = edit.edit();
        LinePosition line;
        if (starts.empty()) {  // an empty buffer: a first line is typed
            EXPECT_EQ(GotoLine(TextCache(), 0, &line, *buffer->text), 0);
            const std::string text = Typed(rng);
            EXPECT_EQ(hinsertlineb(b, &line, Bytes(text), int64_t(text.size()), true, nullptr), 0);
            m->bytes = text + m->LineEnd();
            return "first line " + std::to_string(text.size());
        }
        const size_t n = rng() % starts.size();
        const size_t start = starts[n];
        const size_t end = n + 1 < starts.size() ? starts[n + 1] : m->bytes.size();
        const size_t text_length = m->TextLength(start, end);
        EXPECT_EQ(GotoLine(TextCache(), int32_t(n + 1), &line, *buffer->text), 0);
        const std::string where = " line " + std::to_string(n + 1);
        switch (rng() % 8) {
            case 0:
            case 1:
            case 2: {
                const size_t column = rng() % (text_length + 1);
                const std::string text = Typed(rng);
                EXPECT_EQ(hInsertLineText(b, line, int64_t(column), Bytes(text),
                                          int64_t(text.size()), nullptr),
                          0);
                m->bytes.insert(start + column, text);
                return "insert" + where;
            }
            case 3:
            case 4: {
                if (text_length == 0) return "nothing";
                const size_t column = rng() % text_length;
                const size_t count = 1 + rng() % std::min<size_t>(4, text_length - column);
                EXPECT_EQ(hDeleteLineText(b, line, int64_t(column), int64_t(count)), 0);
                m->bytes.erase(start + column, count);
                return "delete" + where;
            }
            case 5:
            case 6: {
                const size_t column = rng() % (text_length + 1);
                EXPECT_EQ(hSplitLine(b, line, int64_t(column), 0), 0);
                m->bytes.insert(start + column, m->LineEnd());
                return "split" + where;
            }
            default: {
                if (n + 1 == starts.size()) return "nothing";
                EXPECT_EQ(hJoinLine(b, line, false), 0);
                m->bytes.erase(start + text_length, end - start - text_length);
                return "join" + where;
            }
        }
    }

    // What a user types: letters, blanks, tabs, UTF-8 and other non-ASCII bytes, never a line end.
    static std::string Typed(std::mt19937& rng) {
        static const std::string kKeys = "aZ \t\xc3\xa9\xe4\xff\x01";
        std::string text;
        for (size_t i = 1 + rng() % 3; i > 0; --i) text += kKeys[rng() % kKeys.size()];
        return text;
    }
    static const uint8_t* Bytes(const std::string& s) {
        return reinterpret_cast<const uint8_t*>(s.data());
    }
};

TEST_F(SaveRoundTripTest, EveryShapeSavesItsBytesAndExactlyTheEdits) {
    int file = 0;
    for (const Shape& shape : Shapes()) {
        for (uint32_t seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(std::string(shape.label) + ", seed " + std::to_string(seed));
            const std::string path = Write("shape" + std::to_string(file++), shape.bytes);
            BufferRecord* buffer = Load(path);
            ASSERT_NE(buffer, nullptr);
            ASSERT_EQ(Text(buffer), shape.bytes) << "the buffer does not hold the file's bytes";

            ASSERT_EQ(SaveCurrentBuffer(""), 0);
            ASSERT_EQ(TempDir::Read(path), shape.bytes) << "a save without an edit changed it";

            FileModel model{shape.bytes, buffer->text->first_line_end, buffer->text->last_line_end};
            std::mt19937 rng(seed);
            std::string log;
            for (int round = 0; round < 3; ++round) {
                for (int i = 1 + int(rng() % 6); i > 0; --i)
                    log += Edit(rng, buffer, &model) + "; ";
                ASSERT_EQ(Text(buffer), model.bytes) << "after " << log;
                ASSERT_EQ(SaveCurrentBuffer(""), 0) << log;
                ASSERT_EQ(TempDir::Read(path), model.bytes) << "saved after " << log;
                ASSERT_EQ(Text(buffer), model.bytes) << "the save changed the buffer; " << log;
            }
            // The backup keeps the file as it was before the first save.
            EXPECT_EQ(TempDir::Read(dir_.path() + "/mirror" + path), shape.bytes);
            // A fresh load of what was saved holds the same bytes.
            ASSERT_EQ(EditFiles("+q +le +d " + path), 0);
            EXPECT_EQ(Text(CurrentBuffer()), model.bytes);
        }
    }
}

}  // namespace

}  // namespace engine
