// Help files made for tests: topics of coded text, styles, paragraph formats, face names,
// keywords, links and pictures, laid out into the file format the viewer reads (tables first,
// then topic texts and packed pictures, then the trailer). The product only reads help files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "desktop/frontend/desktop_namespace.h"
#include "engine/macro/modules/run_length.h"

namespace desktop {

// A file of the running test's own: ctest runs tests in parallel processes.
inline std::string HelpTestPath(const std::string& name) {
    // The process id separates parallel runs and the test name separates tests within one. Call it
    // only while a test is running, because current_test_info() is null otherwise. The same name
    // used twice in one test gives the same path.
    return testing::TempDir() + "help_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
}

// Fill the lists, then call Write, or Build to damage the bytes before WriteBytes.
// Cross-references are plain positions and are written unchecked. The default face, style and
// format let a test set topics alone.
struct HelpFileWriter {
    struct Topic {
        std::string title;
        std::string text;
    };
    struct Style {
        int32_t face = 0;
        int32_t flags = 0;
        int32_t size = 100;
    };
    struct Format {
        int32_t first_line_indent = 0;
        int32_t left_indent = 0;
        std::vector<int32_t> tabs;
    };
    struct Keyword {
        std::string name;
        int32_t topic = 0;
        int32_t text_offset = 0;
    };
    struct Link {
        int32_t topic = 0;
        int32_t text_offset = 0;
    };

    // The tests expect 999 and 1001 to be refused.
    int32_t version = 1000;
    int32_t contents = 0;
    std::vector<Topic> topics;
    std::vector<std::string> faces = {"Helv"};
    std::vector<Style> styles = {Style{}};
    std::vector<Format> formats = {Format{}};
    std::vector<Keyword> keywords;
    std::vector<Link> links;
    std::vector<std::vector<uint8_t>> pictures;  // unpacked bitmap file images

    // Appends the low 32 bits, lowest byte first. The unsigned cast keeps negative values well
    // defined: -1 becomes four FF bytes.
    static void Put32(std::vector<uint8_t>& out, int64_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint64_t(v) >> (8 * i)));
    }

    // Topic texts and packed pictures go into the file first, because the tables need their
    // offsets. The tables follow, and the trailer that locates them comes last.
    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> pool = {0};  // offset 0: the empty string
        // Returns where the string starts in the pool. Equal strings are stored again: the
        // sample's keywords land at 1, 10 and 15, though the last two are both "edit".
        const auto add_string = [&](const std::string& s) {
            const int32_t at = int32_t(pool.size());
            pool.insert(pool.end(), s.begin(), s.end());
            pool.push_back(0);
            return at;
        };
        std::vector<uint8_t> file = {'H', 'L', 'P', 0};  // anything may stand before the tables
        std::vector<int32_t> text_at, packed_at, packed_size;
        // Texts are laid end to end without terminators. In the sample, topic 0 starts at 4 and is
        // 31 bytes long, so topic 1 starts at 35.
        for (const Topic& t : topics) {
            text_at.push_back(int32_t(file.size()));
            file.insert(file.end(), t.text.begin(), t.text.end());
        }
        for (const std::vector<uint8_t>& p : pictures) {
            // The call with a null output only measures, so the buffer has its full size before
            // the second call fills it.
            std::vector<uint8_t> packed(size_t(RleEncode(nullptr, p.data(), int64_t(p.size()))));
            RleEncode(packed.data(), p.data(), int64_t(p.size()));
            packed_at.push_back(int32_t(file.size()));
            packed_size.push_back(int32_t(packed.size()));
            file.insert(file.end(), packed.begin(), packed.end());
        }
        std::vector<uint8_t> tables[9];
        for (const Keyword& k : keywords) {
            Put32(tables[0], add_string(k.name));
            Put32(tables[0], k.topic);
            Put32(tables[0], k.text_offset);
        }
        for (const Link& l : links) {
            Put32(tables[2], l.topic);
            Put32(tables[2], l.text_offset);
        }
        for (size_t i = 0; i < topics.size(); ++i) {
            Put32(tables[3], add_string(topics[i].title));
            Put32(tables[3], text_at[i]);
            Put32(tables[3], int64_t(topics[i].text.size()));
        }
        for (const Style& s : styles) {
            Put32(tables[4], s.face);
            Put32(tables[4], s.flags);
            Put32(tables[4], s.size);
            Put32(tables[4], 0x5A5A5A5A);  // a word the viewer does not read
        }
        for (const Format& f : formats) {
            // An entry is always 23 words: six leading ones and room for 17 tabs, with unused tab
            // words left at 0.
            int32_t words[23] = {7, 7, f.first_line_indent, f.left_indent, 7,
                                 int32_t(f.tabs.size())};
            for (size_t t = 0; t < f.tabs.size() && t < 17; ++t) words[6 + t] = f.tabs[t];
            for (int32_t w : words) Put32(tables[5], w);
        }
        for (const std::string& face : faces) Put32(tables[6], add_string(face));
        Put32(tables[7], 12345);
        for (size_t i = 0; i < pictures.size(); ++i) {
            Put32(tables[8], packed_at[i]);
            Put32(tables[8], packed_size[i]);
            Put32(tables[8], int64_t(pictures[i].size()));
        }
        // The pool can be taken only now, since the keyword, topic and face loops above all add
        // strings to it.
        tables[1] = pool;
        // Bytes per entry, used to turn table sizes into counts. Keep these in step with the Put32
        // calls above: 12 is three words and 92 is 23. The pool is counted in bytes.
        const int32_t entry_bytes[9] = {12, 1, 8, 12, 16, 92, 4, 4, 12};
        std::vector<uint8_t> trailer;
        Put32(trailer, version);
        Put32(trailer, contents);
        // Tables are placed in reverse order, to show that their order does not matter.
        int32_t at[9];
        for (int i = 8; i >= 0; --i) {
            at[i] = int32_t(file.size());
            file.insert(file.end(), tables[i].begin(), tables[i].end());
        }
        // The trailer lists tables by index, whatever their place in the file. Two words plus nine
        // pairs make the 80 bytes the tests count back from the end.
        for (int i = 0; i < 9; ++i) {
            Put32(trailer, int32_t(tables[i].size()) / entry_bytes[i]);
            Put32(trailer, at[i]);
        }
        file.insert(file.end(), trailer.begin(), trailer.end());
        return file;
    }

    bool Write(const std::string& path) const {
        const std::vector<uint8_t> bytes = Build();
        return WriteBytes(path, bytes);
    }
    static bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (f == nullptr) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // fclose comes first so that the file is closed even after a short write, and because
        // buffered data may fail only then. An empty vector succeeds and leaves an empty file.
        return std::fclose(f) == 0 && ok;
    }
};

}  // namespace desktop
