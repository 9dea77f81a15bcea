// The check every alignment of two buffers must pass, shared by the random tests of the line
// and the word comparison: both buffers have the same number of lines, no row is padding on
// both sides, two unflagged lines opposite each other are equal, and taking the padding out
// gives each buffer's own lines back.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ext/nxvcs/editor_text.h"
#include "vcs_stand_in.h"

namespace nxvcs {

// Two lists of up to max_lines - 1 lines, each line one of the words.
inline void RandomLinePair(std::mt19937& random, const std::vector<std::string>& words,
                           int max_lines, std::vector<std::string>* la,
                           std::vector<std::string>* lb) {
    la->assign(random() % max_lines, "");
    lb->assign(random() % max_lines, "");
    for (auto& l : *la) l = words[random() % words.size()];
    for (auto& l : *lb) l = words[random() % words.size()];
}

inline std::string AsText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

inline void ExpectAlignedLineForLine(const stand_in::Buffer& ba, const stand_in::Buffer& bb,
                                     const std::vector<std::string>& la,
                                     const std::vector<std::string>& lb, int round) {
    ASSERT_EQ(ba.lines.size(), bb.lines.size()) << "round " << round;
    std::vector<std::string> real_a, real_b;
    for (size_t i = 0; i < ba.lines.size(); ++i) {
        const bool pad_a = (ba.flags[i] & kFlagPadding) != 0;
        const bool pad_b = (bb.flags[i] & kFlagPadding) != 0;
        if (!pad_a) real_a.push_back(ba.lines[i]);
        if (!pad_b) real_b.push_back(bb.lines[i]);
        EXPECT_FALSE(pad_a && pad_b) << "a row of padding only";
        if (ba.flags[i] == 0 && bb.flags[i] == 0) {
            EXPECT_EQ(ba.lines[i], bb.lines[i]);
        }
    }
    EXPECT_EQ(real_a, la) << "round " << round;
    EXPECT_EQ(real_b, lb) << "round " << round;
}

}  // namespace nxvcs
