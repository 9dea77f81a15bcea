// Word indexes (".hdb") made for tests from the topic texts of a help file, with the tokenizer
// the viewer uses: words sorted by their bytes (id 0 is no word), one pair per topic that holds
// a word, its occurrences in pair order, and a stream of ids per topic.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/file_info.h"
#include "desktop/controls/helpview/help_tokenizer.h"
#include "desktop/controls/tests/help_file_writer.h"
#include "desktop/frontend/desktop_namespace.h"

namespace desktop {

// Works in passes: collect tokens, number the words, encode the streams while noting positions,
// then build the tables and fill in the header. The stamp goes into the first eight bytes.
inline std::vector<uint8_t> BuildHelpIndex(const std::vector<HelpFileWriter::Topic>& topics,
                                           const FileDateTime& stamp) {
    std::vector<std::vector<std::string>> tokens(topics.size());
    std::map<std::string, int32_t> ids;
    for (size_t t = 0; t < topics.size(); ++t) {
        const std::string& text = topics[t].text;
        HelpToken token;
        int32_t pos = 0;
        while (NextHelpToken(text.data(), int32_t(text.size()), pos, true, &token)) {
            tokens[t].push_back(token.text);
            // Only the key matters here; the 0 is replaced once all words are known and the map's
            // order can set the ids.
            ids[token.text] = 0;
            pos = token.end;
        }
    }
    std::vector<std::string> words = {""};
    // The map runs in byte order, so ids rise with the words: "apple" and "pear" alone would get 1
    // and 2.
    for (auto& [text, id] : ids) {
        id = int32_t(words.size());
        words.push_back(text);
    }
    // Streams, and where each occurrence of each word lies in them, by topic.
    std::vector<uint8_t> streams;
    // Indexed by word id, then topic. The inner map keeps topics ascending, which sets the order
    // of the pairs.
    std::vector<std::map<int32_t, std::vector<int32_t>>> at(words.size());
    for (size_t t = 0; t < topics.size(); ++t) {
        // A zero byte precedes each topic's stream and one more ends the last. No encoded id
        // contains a zero byte, because ids start at 1.
        streams.push_back(0);
        for (const std::string& token : tokens[t]) {
            const int32_t id = ids[token];
            at[size_t(id)][int32_t(t)].push_back(int32_t(streams.size()));
            uint32_t v = uint32_t(id);
            // Seven bits per byte, lowest first, with the high bit set while more follow: id 300
            // becomes AC 02.
            do {
                uint8_t byte = v & 0x7F;
                v >>= 7;
                if (v != 0) byte |= 0x80;
                streams.push_back(byte);
            } while (v != 0);
        }
    }
    streams.push_back(0);
    std::vector<uint8_t> word_table, pairs, occurrences, pool;
    int32_t pair_count = 0, occurrence_count = 0;
    // A word entry holds its pool offset, its number of topics, and the indexes of its first pair
    // and first occurrence, so both running counts must be written before the loop below advances
    // them.
    for (size_t w = 0; w < words.size(); ++w) {
        HelpFileWriter::Put32(word_table, int32_t(pool.size()));
        pool.insert(pool.end(), words[w].begin(), words[w].end());
        pool.push_back(0);
        HelpFileWriter::Put32(word_table, int32_t(at[w].size()));
        HelpFileWriter::Put32(word_table, pair_count);
        HelpFileWriter::Put32(word_table, occurrence_count);
        for (const auto& [topic, offsets] : at[w]) {
            // Topic and occurrence count take 16 bits each, so both must stay below 65536.
            pairs.push_back(uint8_t(topic));
            pairs.push_back(uint8_t(topic >> 8));
            pairs.push_back(uint8_t(offsets.size()));
            pairs.push_back(uint8_t(offsets.size() >> 8));
            ++pair_count;
            for (int32_t o : offsets) {
                HelpFileWriter::Put32(occurrences, o);
                ++occurrence_count;
            }
        }
    }
    std::vector<uint8_t> file(52, 0);
    file[0] = uint8_t(stamp.milliseconds);
    file[1] = uint8_t(stamp.milliseconds >> 8);
    file[2] = stamp.minute;
    file[3] = stamp.hour;
    file[4] = stamp.day;
    file[5] = stamp.month;
    file[6] = uint8_t(stamp.year);
    file[7] = uint8_t(stamp.year >> 8);
    // Appends a table and records its start in the header. The first lands at 52; three words take
    // 48 bytes, so the pairs would then start at 100.
    const auto place = [&](size_t header, const std::vector<uint8_t>& table) {
        const int32_t offset = int32_t(file.size());
        for (int i = 0; i < 4; ++i) file[header + size_t(i)] = uint8_t(uint32_t(offset) >> (8 * i));
        file.insert(file.end(), table.begin(), table.end());
    };
    const auto set = [&](size_t header, int32_t v) {
        for (int i = 0; i < 4; ++i) file[header + size_t(i)] = uint8_t(uint32_t(v) >> (8 * i));
    };
    place(12, word_table);
    set(16, int32_t(words.size()));
    place(20, pairs);
    place(28, occurrences);
    place(36, pool);
    place(40, streams);
    set(44, int32_t(topics.size()));
    return file;
}

}  // namespace desktop
