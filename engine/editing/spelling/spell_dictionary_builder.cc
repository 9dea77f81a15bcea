/*
 * Sorts the lines of a word list into a binary main dictionary and a plain common list. HomeOf
 * picks the place of each line, and ordered sets drop duplicates and put the words in order. The
 * main words are then grouped by their first two letters into cells, each encoded as one block,
 * with an index in front giving the block's offset, length and split. A size over a limit ends the
 * build early with the error text set and no dictionary bytes.
 */
#include "engine/editing/spelling/spell_dictionary_builder.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "engine/editing/spelling/spell_main_dictionary.h"
#include "engine/editing/spelling/spell_word_list.h"

namespace engine {

namespace {

constexpr uint8_t kGroupStartByte = 255;
constexpr uint8_t kGroupEndNoLetter = 254;
constexpr uint8_t kGroupFirstEnding = 225;
// The index keeps a block's length and split in two bytes each, and 65535 is the largest value
// they hold.
constexpr size_t kDictionaryBlockLimit = 65535;
// "n": the words whose third letter is this or later lie after the split.
constexpr int32_t kDictionarySplitCode = 14;

enum class WordHome { kMain, kCommon, kNeither };

// Which file holds a word (see the header).
WordHome HomeOf(std::string_view word) {
    bool capitals = false;
    for (char c : word) {
        if (SpellLetterCode(uint8_t(c)) == 0) return WordHome::kNeither;
        capitals = capitals || (c >= 'A' && c <= 'Z');
    }
    // A word with a capital, a single letter or a word too long for the main dictionary falls
    // through to the common list, if it fits there.
    if (!capitals && word.size() >= 2 && word.size() <= size_t(kSpellMaxWord))
        return WordHome::kMain;
    return word.size() <= size_t(kListWordMax) ? WordHome::kCommon : WordHome::kNeither;
}

// The letter codes of a lower-case word of the main dictionary.
std::vector<uint8_t> DictionaryCodesOf(std::string_view word) {
    std::vector<uint8_t> codes;
    for (char c : word) codes.push_back(uint8_t(SpellLetterCode(uint8_t(c))));
    return codes;
}

void PutDictionaryInteger(std::string* out, size_t at, uint32_t value, int bytes) {
    // The low byte goes first: 0x0102 in two bytes is stored as 02 01. Bytes are overwritten in
    // place, so the string must already reach past them.
    for (int i = 0; i < bytes; ++i) (*out)[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// One word's group: the reset byte, the letters after the first two, the last as an ending.
void PutDictionaryWordGroup(std::string* block, const std::vector<uint8_t>& codes) {
    block->push_back(char(kGroupStartByte));
    if (codes.size() == 2) {
        block->push_back(char(kGroupEndNoLetter));
        return;
    }
    for (size_t i = 2; i + 1 < codes.size(); ++i) block->push_back(char(codes[i]));
    // The last code is shifted into the ending range, so codes 3, 1, 20, 5 are written as 255, 20,
    // 229: the first two are implied by the cell.
    block->push_back(char(kGroupFirstEnding - 1 + codes.back()));
}

std::string DictionaryCellName(int32_t cell) {
    const auto letter = [](int32_t code) { return char(SpellCodeChar(code)); };
    return std::string{letter(cell / kSpellLetterCodes + 1), letter(cell % kSpellLetterCodes)};
}

}  // namespace

SpellDictionaryBuild BuildSpellDictionary(std::string_view list) {
    SpellDictionaryBuild build;
    std::set<std::vector<uint8_t>> words;  // code order is the order a block needs
    std::set<std::string> common;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // A last line without LF leaves the list empty, which ends the loop after that line is
        // handled.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty()) continue;
        const WordHome home = HomeOf(line);
        // The increment runs just for words with no home, so each such line is counted, repeats
        // included, while the text of the first is kept.
        if (home == WordHome::kNeither && build.left_out++ == 0)
            build.first_left_out = std::string(line);
        if (home == WordHome::kMain) words.insert(DictionaryCodesOf(line));
        // The checker asks the main dictionary nothing about words this short.
        if (home == WordHome::kCommon || (home == WordHome::kMain && line.size() <= 2))
            common.emplace(line);
    }
    for (const std::string& word : common) build.common_list += word + "\n";
    if (build.common_list.size() > size_t(kCommonListLimit)) {
        build.common_list.clear();
        build.error = "the common list takes more than the " + std::to_string(kCommonListLimit) +
                      " bytes the spell checker loads";
        return build;
    }
    build.common_words = int32_t(common.size());

    // The cells point into the set's own elements, so words must stay unchanged until the blocks
    // are written. Filling them in set order keeps each cell sorted.
    std::map<int32_t, std::vector<const std::vector<uint8_t>*>> cells;
    for (const std::vector<uint8_t>& codes : words)
        cells[(codes[0] - 1) * kSpellLetterCodes + codes[1]].push_back(&codes);

    // Zero filling gives a cell without words an offset, length and split of 0.
    std::string file(size_t(kSpellIndexSize), '\0');
    std::string blocks;
    for (const auto& [cell, cell_words] : cells) {
        std::string block;
        size_t split = 0;
        bool split_set = false;
        for (const std::vector<uint8_t>* codes : cell_words) {
            // A two-letter word has no third letter and sorts ahead of the longer words in its
            // cell, so it lies before the split. If three-letter words with third codes 5, 14 and
            // 20 make up a cell, each group takes two bytes and the split is 2.
            if (!split_set && codes->size() > 2 && (*codes)[2] >= kDictionarySplitCode) {
                split = block.size();
                split_set = true;
            }
            PutDictionaryWordGroup(&block, *codes);
        }
        // With no word from the split letter on, the split is the block's end and the second part
        // is empty.
        if (!split_set) split = block.size();
        if (block.size() > kDictionaryBlockLimit) {
            build.error = "the words beginning with \"" + DictionaryCellName(cell) + "\" take " +
                          std::to_string(block.size()) + " bytes, more than the " +
                          std::to_string(kDictionaryBlockLimit) +
                          " one block of the dictionary may hold";
            build.common_list.clear();
            return build;
        }
        // The offset counts from the end of the index, not from the start of the file, and must be
        // taken before this block is appended.
        PutDictionaryInteger(&file, size_t(4 * cell), uint32_t(blocks.size()), 4);
        PutDictionaryInteger(&file, size_t(4 * kSpellCellCount + 2 * cell), uint32_t(block.size()),
                             2);
        PutDictionaryInteger(&file, size_t(6 * kSpellCellCount + 2 * cell), uint32_t(split), 2);
        blocks += block;
    }
    // Counted from the set, so a word listed twice counts once.
    build.words = int32_t(words.size());
    build.two_letter_words = int32_t(
        std::count_if(words.begin(), words.end(), [](const auto& w) { return w.size() == 2; }));
    build.bytes = file + blocks;
    return build;
}

}  // namespace engine
