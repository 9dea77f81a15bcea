// The module reader: well-formed files split into their parts; damaged ones give -3000 and
// never read outside the bytes given.
#include "engine/macro/modules/module_format.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/error_codes.h"

namespace engine {

namespace {

// A module with one procedure of 2 required and 1 optional parameter at offset 28, whose
// default code pushes nothing, and one symbol (3) naming it.
std::vector<uint8_t> SmallImage() {
    std::vector<uint8_t> image(28, 0);
    // head: 0 locals, 0x80|2, mask 0, max 3, table of 2 entries, default code, 44, body
    const uint8_t head[] = {0, 0x82, 0, 0, 3, 0, 0, 0, 0, 44, 43, 2};
    image.insert(image.end(), head, head + sizeof head);
    PutU16(&image[33], uint16_t(42 - 33));  // entry 0: the body at 28 + 10
    // The entry is a distance from its own position: the 2 stored at 35 leads to 37.
    PutU16(&image[35], uint16_t(37 - 35));  // entry 1: default code at 37 (the 44 at once)
    const int32_t table = int32_t(image.size());
    // Symbols are numbered from 0, so a last symbol of 3 needs four entries of 8 bytes. The table
    // runs from 40 up to 72, and entries 0 to 2 stay zero.
    image.resize(image.size() + 8 * 4, 0);
    PutU16(&image[size_t(table + 8 * 3 + 2)], kSymbolProcedure);
    PutU16(&image[size_t(table + 8 * 3 + 6)], 28);
    const int32_t pool = int32_t(image.size());
    // A length byte precedes the text. The pool takes bytes 72 to 74, which gives an image of 75
    // bytes.
    image.push_back(2);
    image.push_back('h');
    image.push_back('i');
    PutU16(&image[kImageSize], uint16_t(image.size()));
    PutU16(&image[kImageSymbolTable], uint16_t(table));
    PutU16(&image[kImageLastSymbol], 3);
    PutU16(&image[kImageConstantPool], uint16_t(pool));
    PutU16(&image[kImageDefmain], 28);
    return image;
}

std::vector<uint8_t> SmallFile() {
    // The name pool comes first because the parser refuses one that follows the image. Its record
    // ends at byte 10: an 8-byte record header and two bytes of names.
    std::vector<uint8_t> file;
    const uint8_t names[] = {1, 'p'};
    AppendModuleRecord(&file, kRecordNamePool, names, sizeof names);
    const std::vector<uint8_t> image = SmallImage();
    AppendModuleRecord(&file, kRecordModuleImage, image.data(), image.size());
    return file;
}

TEST(ModuleFormat, WellFormedFileSplitsIntoParts) {
    const std::vector<uint8_t> file = SmallFile();
    ModuleFileView view;
    ASSERT_EQ(ParseModuleFile(file.data(), file.size(), &view), 0);
    EXPECT_EQ(view.name_pool_size, 2);
    EXPECT_EQ(view.image_size, int32_t(SmallImage().size()));
    EXPECT_FALSE(view.resident);
    ProcedureHead head;
    // The procedure starts at 28. Its byte 0x82 holds both the 2 required parameters and, in the
    // top bit, the mark that defaults follow.
    ASSERT_EQ(ReadProcedureHead(view.image, view.image_size, 28, &head), 0);
    EXPECT_EQ(head.required, 2);
    EXPECT_EQ(head.maximum, 3);
    EXPECT_TRUE(head.has_defaults);
    std::string_view s;
    // The pool is the last part of the image, so its size is the 3 bytes from its offset to the
    // end.
    EXPECT_TRUE(ReadPoolString(view.image + GetU16(view.image + kImageConstantPool), 3, 0, &s));
    EXPECT_EQ(s, "hi");
}

// Each case spoils one thing in a good file. Image byte n lies at file offset 10 + 8 + n, behind
// the name pool record and the image's own record header. So 10 + 8 + 32 is the maximum of 3, and
// writing 1 there puts it below the 2 required. A last symbol of 9 would need ten entries, 80
// bytes from offset 40, past the image's end at 75.
TEST(ModuleFormat, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    } cases[] = {
        {"wrong version", [](std::vector<uint8_t>& f) { f[0] ^= 1; }},
        {"wrong format byte", [](std::vector<uint8_t>& f) { f[2] = 2; }},
        {"unknown record type", [](std::vector<uint8_t>& f) { f[3] = 5; }},
        {"record longer than the file", [](std::vector<uint8_t>& f) { f[4 + 10 + 2] = 0xFF; }},
        {"truncated header", [](std::vector<uint8_t>& f) { f.resize(f.size() + 3, 0); }},
        {"truncated image", [](std::vector<uint8_t>& f) { f.pop_back(); }},
        {"image size word wrong", [](std::vector<uint8_t>& f) { f[10 + 8] ^= 1; }},
        {"symbol table past the end", [](std::vector<uint8_t>& f) { f[10 + 8 + 2] = 0xF0; }},
        {"too many symbols", [](std::vector<uint8_t>& f) { f[10 + 8 + 4] = 9; }},
        {"entry outside the image", [](std::vector<uint8_t>& f) { f[10 + 8 + 16] = 0xF0; }},
        {"jump table leaves the image", [](std::vector<uint8_t>& f) { f[10 + 8 + 33] = 0x7F; }},
        {"maximum below required", [](std::vector<uint8_t>& f) { f[10 + 8 + 32] = 1; }},
        {"constant pool past the end", [](std::vector<uint8_t>& f) { f[10 + 8 + 25] = 0xF0; }},
        {"two images",
         [](std::vector<uint8_t>& f) {
             const std::vector<uint8_t> image = SmallImage();
             AppendModuleRecord(&f, kRecordModuleImage, image.data(), image.size());
         }},
        {"name pool after the image",
         [](std::vector<uint8_t>& f) { AppendModuleRecord(&f, kRecordNamePool, nullptr, 0); }},
        {"no image", [](std::vector<uint8_t>& f) { f.resize(10); }},
    };
    for (const Case& c : cases) {
        // A fresh file for each case keeps one damage from hiding another.
        std::vector<uint8_t> file = SmallFile();
        c.damage(file);
        ModuleFileView view;
        EXPECT_EQ(ParseModuleFile(file.data(), file.size(), &view), kErrIncorrectVersion) << c.what;
    }
}

TEST(ModuleFormat, PoolStringsMustLieInside) {
    // Lengths take seven bits per byte, low bits first, and a set top bit means another byte
    // follows: 0x85 0x01 is 5 + 128 = 133.
    const uint8_t pool[] = {3, 'a', 'b', 'c', 0x85, 0x01, 'x'};
    std::string_view s;
    EXPECT_TRUE(ReadPoolString(pool, 4, 0, &s));
    EXPECT_EQ(s, "abc");
    // With its length byte abc needs four bytes, so a pool of 3 is too short.
    EXPECT_FALSE(ReadPoolString(pool, 3, 0, &s));
    EXPECT_FALSE(ReadPoolString(pool, sizeof pool, 4, &s));  // 133 bytes claimed
    // Offset 7 equals the pool's size, so there is no length byte left to read.
    EXPECT_FALSE(ReadPoolString(pool, sizeof pool, 7, &s));
    EXPECT_FALSE(ReadPoolString(pool, sizeof pool, -1, &s));
}

}  // namespace

}  // namespace engine
