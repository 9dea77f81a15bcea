// Files for the spell checker's tests. BuildMainDictionary makes a main dictionary file: every word
// of a cell in code order, each word its own group (a reset byte, its letters as plain bytes, the
// last one as an ending byte), the words with a third letter before "n" ahead of the split offset
// and the others after it. Byte 0 of a block and the byte at the split offset are reset bytes, so
// every scan reads the same words.
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/editing/spelling/spell_main_dictionary.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

namespace spell_test {

inline std::vector<uint8_t> Codes(const std::string& word) {
    std::vector<uint8_t> codes;
    for (char c : word) codes.push_back(uint8_t(SpellLetterCode(uint8_t(c))));
    return codes;
}

inline void PutWordGroup(std::string* block, const std::vector<uint8_t>& tail) {
    block->push_back(char(255));
    if (tail.empty()) {
        block->push_back(char(254));
        return;
    }
    for (size_t i = 0; i + 1 < tail.size(); ++i) block->push_back(char(tail[i]));
    block->push_back(char(224 + tail.back()));
}

inline void PutLittleEndian(std::string* out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) (*out)[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// The dictionary file's bytes for lower-case words of at least two letters.
inline std::string BuildMainDictionary(const std::vector<std::string>& words) {
    std::map<int32_t, std::vector<std::vector<uint8_t>>> cells;
    for (const std::string& word : words) {
        const std::vector<uint8_t> codes = Codes(word);
        const int32_t cell = (codes[0] - 1) * kSpellLetterCodes + codes[1];
        cells[cell].emplace_back(codes.begin() + 2, codes.end());
    }
    std::string file(size_t(kSpellIndexSize), '\0');
    std::string blocks;
    for (auto& [cell, tails] : cells) {
        std::sort(tails.begin(), tails.end());
        std::string block(1, char(255));
        size_t k = 0;
        for (; k < tails.size() && (tails[k].empty() || tails[k][0] < 14); ++k) {
            PutWordGroup(&block, tails[k]);
        }
        const size_t split = block.size();
        block.push_back(char(255));
        for (; k < tails.size(); ++k) PutWordGroup(&block, tails[k]);
        PutLittleEndian(&file, size_t(4 * cell), uint32_t(blocks.size()), 4);
        PutLittleEndian(&file, size_t(3136 + 2 * cell), uint32_t(block.size()), 2);
        PutLittleEndian(&file, size_t(4704 + 2 * cell), uint32_t(split), 2);
        blocks += block;
    }
    return file + blocks;
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace spell_test

}  // namespace engine
