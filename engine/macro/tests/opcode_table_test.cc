// The opcode table against the cell assignment it must keep: every cell's owner, escapes,
// mnemonics and encodings. The ranges below are written out independently of the table.
#include "engine/macro/core/opcode_table.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "engine/macro/core/core_builtins.h"

namespace engine {

namespace {

// One row of the assignment: an owner and the cells it must have, as text. A range such as "8-10"
// includes both ends, and ParseCells turns the text into numbers.
struct OwnerCells {
    CellOwner owner;
    const char* cells;  // "a-b, c, ..."
};

// The rows must not overlap, and together they must cover each table index once, so moving a cell
// to another owner means editing two rows here as well as the table. Adjacent string literals join
// into one list, so a literal that continues on the next line has to end with its comma.
constexpr OwnerCells kAssignment[] = {
    {CellOwner::kCore, "0-4, 8-10, 41-44, 53, 54, 62, 66, 83, 200, 201, 255, 281, 301-304"},
    {CellOwner::kRunTimeErrors, "63"},
    {CellOwner::kCommandLine, "126"},
    {CellOwner::kEvalStack,
     "5-7, 15, 39, 56-58, 61, 70, 72, 91, 109, 111, 112, 120, 121, 273, 274"},
    {CellOwner::kOperators, "11-14, 16-38, 40, 55, 67, 95-98, 113, 115, 118, 119, 122, 123, 305"},
    {CellOwner::kStrings, "45-49, 64, 65, 68, 69, 71, 74-78, 82, 86, 306, 309"},
    {CellOwner::kArrays, "59, 106, 276, 278, 294, 295, 299, 300"},
    {CellOwner::kNames, "87-90, 99-102, 116, 117, 270-272, 283, 284, 288, 296, 307, 308"},
    {CellOwner::kModules, "92, 93, 285, 286"},
    {CellOwner::kEventTables, "103-105, 107, 108, 275, 290"},
    {CellOwner::kDllLoading, "297, 298"},
    {CellOwner::kEnvironment, "51, 52, 287"},
    {CellOwner::kFileListing, "94"},
    {CellOwner::kLexer, "465"},
    {CellOwner::kRecolor, "466, 468"},
    {CellOwner::kPrinting, "435, 440, 480"},
    {CellOwner::kPrinterDevice, "439"},
    {CellOwner::kRefresh, "205, 368-370"},
    {CellOwner::kScrolling, "138, 213"},
    {CellOwner::kProcesses, "127, 233, 359, 492, 493"},
    {CellOwner::kHostWindows, "361, 559-561"},
    {CellOwner::kStorage, "177, 178, 185, 186, 230, 238, 239, 484, 510, 539-544, 553, 554"},
    {CellOwner::kEditing,
     "50, 79, 80, 114, 124, 125, 128-130, 135, 141-149, 152-176, 179-184, 187-190, 193, 194, 198, "
     "199, 202, 206-212, 215-219, 221-224, 226-229, 231, 232, 236, 237, 240-244, 246-251, 253, "
     "254, 289, 291, 356, 357, 360, 365, 373-375, 378-383, 386, 387, 391, 394, 403-405, 409-416, "
     "422-425, 427, 428, 430, 432-434, 436, 443, 444, 446-452, 455, 462, 463, 469, 481-483, "
     "485-490, 494-498, 508, 509, 511, 535, 537, 538, 565, 575-582, 586, 590"},
    {CellOwner::kObjectModel,
     "60, 81, 84, 85, 110, 131-134, 136, 137, 139, 140, 150, 151, 191, 192, 195-197, 204, 220, "
     "225, 234, 235, 245, 252, 292, 293, 358, 362-364, 366, 367, 371, 372, 376, 377, 384, 385, "
     "388-390, 392, 393, 395-402, 406-408, 417-421, 426, 429, 431, 437, 438, 441, 445, 453, 454, "
     "456-461, 464, 467, 491, 534, 536, 583-585"},
    {CellOwner::kControls,
     "470-478, 499-507, 512-533, 545-552, 555-558, 562-564, 566-574, 587-589, 591"},
    {CellOwner::kIllegal, "73, 203, 214, 256-269, 277, 279, 280, 282, 310-355, 442, 479"},
};

// Splits at commas and expands each part into the set: "8-10" gives 8, 9 and 10, while "53" gives
// just 53. The space after a comma is harmless because std::stoi skips leading blanks. A part
// without digits would make std::stoi throw.
std::set<int> ParseCells(const std::string& text) {
    std::set<int> out;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const size_t dash = part.find('-');
        const int a = std::stoi(part.substr(0, dash));
        // Without a dash the range has one cell. The substr above then received npos as its length
        // and took the whole part.
        const int b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
        for (int n = a; n <= b; ++n) out.insert(n);
    }
    return out;
}

TEST(OpcodeTable, EveryCellBelongsToItsSubsystem) {
    std::set<int> seen;
    for (const OwnerCells& o : kAssignment) {
        for (int n : ParseCells(o.cells)) {
            // The set spans all rows, so the insertion fails when an earlier row has already
            // claimed the cell.
            EXPECT_TRUE(seen.insert(n).second) << "cell " << n << " assigned twice";
            // This has to be an ASSERT: it leaves the test before the next lines index the table
            // out of range.
            ASSERT_LT(n, kOpcodeCount);
            // The number stored in a cell must equal its index, since lookups go straight to
            // kOpcodeTable[n].
            EXPECT_EQ(kOpcodeTable[n].number, n);
            EXPECT_EQ(kOpcodeTable[n].owner, o.owner) << "cell " << n;
        }
    }
    // Distinct cells below the count can only reach this size if none is left out. The rows run
    // from 0 to 591, so a full cover is 592 cells.
    EXPECT_EQ(seen.size(), size_t(kOpcodeCount));
}

TEST(OpcodeTable, IllegalAndUnwiredCellsAnswerIllegalOpcode) {
    for (int n = 0; n < kOpcodeCount; ++n) {
        const OpcodeCell& c = kOpcodeTable[n];
        if (c.owner == CellOwner::kIllegal) {
            EXPECT_EQ(c.handler, OpIllegal) << n;
            EXPECT_STREQ(c.operands, "") << n;
        }
        // Illegal cells are included: they carry OpIllegal instead of a null pointer, so a handler
        // can be called without a null test.
        EXPECT_NE(c.handler, nullptr) << n;
    }
    // The core's own cells, the run-time error cell among them, are all wired.
    for (const OwnerCells& o : kAssignment) {
        // For the remaining owners OpIllegal is accepted as a handler, so a cell of theirs that is
        // not wired yet does not fail here.
        if (o.owner != CellOwner::kCore && o.owner != CellOwner::kRunTimeErrors) continue;
        for (int n : ParseCells(o.cells)) EXPECT_NE(kOpcodeTable[n].handler, OpIllegal) << n;
    }
}

TEST(OpcodeTable, MnemonicsAreUniqueAndFound) {
    std::set<std::string> names;
    for (int n = 0; n < kOpcodeCount; ++n) {
        EXPECT_TRUE(names.insert(kOpcodeTable[n].name).second) << kOpcodeTable[n].name;
        // Looking up the name must lead back to the same index, which can only hold for each cell
        // if no two share a mnemonic.
        EXPECT_EQ(FindOpcodeByName(kOpcodeTable[n].name), n);
    }
    // An unknown name gives -1, which must not be used as a table index.
    EXPECT_EQ(FindOpcodeByName("no_such_opcode"), -1);
}

// Cells below 256 encode as their own byte. Cells 256 to 511 take the prefix 255 and then n - 256,
// so 301 gives 255, 45. Cells from 512 take the prefix 42 and then n - 512, so 591 gives 42, 79.
// The prefixes 42 and 255 have no encoding as cells, and neither does 592, past the last cell;
// these give length 0.
TEST(OpcodeTable, EscapesSelectPagesTwoAndThree) {
    struct Case {
        int cell;
        int length;
        uint8_t b0, b1;
    } cases[] = {
        {0, 1, 0, 0},     {41, 1, 41, 0},    {43, 1, 43, 0},     {254, 1, 254, 0},
        {256, 2, 255, 0}, {301, 2, 255, 45}, {511, 2, 255, 255}, {512, 2, 42, 0},
        {591, 2, 42, 79}, {42, 0, 0, 0},     {255, 0, 0, 0},     {592, 0, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t out[2] = {0, 0};
        // A length of 0 ends the case here, as there are no bytes to compare.
        ASSERT_EQ(EncodeOpcode(c.cell, out), c.length) << c.cell;
        if (c.length >= 1) {
            EXPECT_EQ(out[0], c.b0) << c.cell;
        }
        if (c.length == 2) {
            EXPECT_EQ(out[1], c.b1) << c.cell;
        }
    }
}

}  // namespace

}  // namespace engine
