/*
 * Generates a text from a constant seed, so each run measures the same words, and hands it to a
 * temporary file that a dedicated editor then opens. Both the text and the editor are
 * function-local statics, made on first use and kept until the process exits.
 */
#include "bench/interp/text_buffer.h"

#include <unistd.h>

#include <cstdint>
#include <vector>

#include "bench/bench_editor.h"

namespace interp_bench {

const std::string& TextOfWords() {
    static const std::string text = [] {
        uint32_t seed = 7;
        auto next = [&seed] {
            seed = seed * 1103515245 + 12345;
            return seed >> 8;
        };
        std::vector<std::string> words;
        for (int i = 0; i < 2048; ++i) {
            std::string w(2 + next() % 8, 'a');
            for (char& c : w) c = char('a' + next() % 26);
            words.push_back(i == 300 ? std::string(kSoughtWord) : w);
        }
        std::string t;
        for (int line = 0; line < kTextLines; ++line) {
            const int count = 4 + int(next() % 9);
            for (int i = 0; i < count; ++i) {
                if (i > 0) t += ' ';
                const uint32_t a = next() % 2048, b = next() % 2048;
                // Multiplying two even draws favours low indices: 1000 and 600 give 600000 / 2048
                // = 292, and even 2047 twice gives only 2045.
                t += words[a * b / 2048];
            }
            t += '\n';
        }
        return t;
    }();
    return text;
}

void ShowTextBuffer() {
    struct Shown {
        std::string path = bench_text::WriteTempFile("interp_words", TextOfWords());
        bench_editor::ScratchEditor editor{64 * 1024};
        Shown() { editor.Edit(path); }
        ~Shown() { unlink(path.c_str()); }
    };
    static Shown shown;
}

}  // namespace interp_bench
