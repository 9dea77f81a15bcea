// The assembler: the module it writes is laid out as the reader expects, and every error
// names the listing's line.
#include "tools/nxtw/assembler.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/macro/core/opcode_table.h"
#include "engine/macro/modules/module_format.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Assembles one listing that uses most operand kinds, reads it back with the engine's own reader
// and then checks raw offsets. The positions build on each other, so changing a statement in the
// listing shifts the numbers checked after it.
TEST(Assembler, WritesTheModuleLayout) {
    Assembly a;
    AssemblyError e;
    ASSERT_TRUE(AssembleListing(R"(listing 1
const greeting "hello"
global counter
extern elsewhere 2 0x1
entry definit start
proc start params 1 optional 1 locals 2 copyin 0x1
default 1
    push_short -5
body
    push_str greeting
    push_str "hello"          ; the same constant, pooled once
    push_funcptr start
    trap_close
    escape_test:
    301 start
    edit_581 b:1 w:0x1234
    jump escape_test
endproc
)",
                                &a, &e))
        << e.line << ": " << e.message;
    ModuleFileView view;
    // Has to be fatal: the checks below read through view.image, which only a successful parse
    // fills.
    ASSERT_EQ(ParseModuleFile(a.file.data(), a.file.size(), &view), 0);
    const uint8_t* img = view.image;
    const int32_t start = a.procedures.at("start");
    // The first procedure's head directly follows the image header; the const, global, extern and
    // entry statements before it put no bytes into the code.
    EXPECT_EQ(start, kImageHeaderSize);
    EXPECT_EQ(GetU16(img + kImageDefinit), start);
    // Head: 2 locals, 0x80 | 0 required, copy-in 1, maximum 1, two jump entries.
    EXPECT_EQ(img[start], 2);
    EXPECT_EQ(img[start + 1], 0x80);
    EXPECT_EQ(GetU16(img + start + 2), 1);
    EXPECT_EQ(img[start + 4], 1);
    // A jump entry holds a signed distance from the entry's own position, not from the head. Entry
    // 0 sits at start + 5 and leads to the body; entry 1 sits at start + 7 and leads to the
    // default code. Two entries of 2 bytes end the table at start + 9.
    const int32_t entry0 = start + 5 + GetI16(img + start + 5);
    const int32_t entry1 = start + 7 + GetI16(img + start + 7);
    EXPECT_EQ(entry1, start + 9);  // the default code follows the table
    EXPECT_EQ(img[entry1], 58);    // push_short -5
    EXPECT_EQ(GetI16(img + entry1 + 1), -5);
    EXPECT_EQ(img[entry1 + 3], 44);  // ends the default code
    // push_short takes 3 bytes, an opcode and a 16-bit number, and the closing cell one more,
    // hence the 4.
    EXPECT_EQ(entry0, entry1 + 4);   // the body
    EXPECT_EQ(img[entry0], 7);
    // Each push_str is 3 bytes, so the two operands lie at +1 and +4. Equal offsets show that the
    // named constant and the literal share their text.
    EXPECT_EQ(GetU16(img + entry0 + 1), GetU16(img + entry0 + 4));  // one pool entry
    // Page 2 and page 3 escapes.
    const int32_t label = a.labels.at("start.escape_test");
    // Cell 301 is written as 255, 45 and a 2-byte symbol, so cell 581 starts at +4 with 42 and 69.
    // Its byte and word operands end at +8, which puts the jump at +9.
    EXPECT_EQ(img[label], 255);
    EXPECT_EQ(img[label + 1], 301 - 256);
    EXPECT_EQ(img[label + 4], 42);
    EXPECT_EQ(img[label + 5], 581 - 512);
    EXPECT_EQ(img[label + 6], 1);
    EXPECT_EQ(GetU16(img + label + 7), 0x1234);
    EXPECT_EQ(img[label + 9], 8);
    // The jump's distance also counts from its operand, at label + 10; reaching back to the label
    // therefore stores -10.
    EXPECT_EQ(label + 10 + GetI16(img + label + 10), label);
    // Symbols: counter 3, elsewhere 4, start 5 with its code offset; names in stored form.
    EXPECT_EQ(GetU16(img + kImageLastSymbol), 5);
    // Symbol records are 8 bytes and indexed by symbol number, so counter, number 3, is at byte
    // 24. The const takes no number although it is declared first.
    const uint8_t* symbols = img + GetU16(img + kImageSymbolTable);
    EXPECT_EQ(GetU16(symbols + 8 * 3 + 2), kSymbolGlobal);
    EXPECT_EQ(GetU16(symbols + 8 * 4 + 2), kSymbolCall);
    EXPECT_EQ(GetU16(symbols + 8 * 4 + 4), 2);
    EXPECT_EQ(GetU16(symbols + 8 * 4 + 6), 1);
    EXPECT_EQ(GetU16(symbols + 8 * 5 + 2), kSymbolProcedure);
    EXPECT_EQ(GetU16(symbols + 8 * 5 + 6), start);
    std::string_view name;
    ASSERT_TRUE(
        ReadPoolString(view.name_pool, view.name_pool_size, GetU16(symbols + 8 * 5), &name));
    EXPECT_EQ(name, "start");
    std::string_view constant;
    // The constant is the pool's first entry, at offset 0; the size given allows one byte more
    // than the five of its text.
    ASSERT_TRUE(ReadPoolString(img + GetU16(img + kImageConstantPool), 6, 0, &constant));
    EXPECT_EQ(constant, "hello");
}

// Lines are counted from 1 with blank ones included. An error found late still names the telling
// statement: an unknown label gives the jump's line and a missing 'endproc' the line of 'proc',
// while a missing 'body' is noticed at 'endproc'.
TEST(Assembler, ErrorsNameTheLine) {
    struct Case {
        const char* listing;
        int32_t line;
        // Only a part of the message, looked up with find, so the wording around it may change.
        const char* message;
    } cases[] = {
        {"proc a\n  no_such_op\nendproc", 2, "unknown opcode 'no_such_op'"},
        {"proc a\n  push_short 70000\nendproc", 2, "out of range"},
        {"proc a\n  jump nowhere\nendproc", 2, "unknown label 'nowhere'"},
        {"proc a\n  call 1\nendproc", 2, "takes 2 operand(s), not 1"},
        {"proc a\n  call 1 b\nendproc", 2, "unknown symbol 'b'"},
        {"\n\nproc a params 2 optional 1\n  push_short 1\nbody\nendproc", 4,
         "code before the first 'default'"},
        {"proc a params 2 optional 1\ndefault 1\nbody\nendproc", 2, "expected 'default 2'"},
        {"proc a params 2 optional 1\ndefault 2\n push_short 1\nendproc", 4, "no 'body'"},
        {"proc a\nx:\nx:\nendproc", 3, "label 'x' defined twice"},
        {"global g\nglobal g", 2, "declared twice"},
        {"proc a\n push_str \"open\nendproc", 2, "without closing quote"},
        {"proc a\n escape2\nendproc", 2, "is an escape"},
        {"proc a\n object_195 1\nendproc", 2, "need their size"},
        {"proc a\n store nothing\nendproc", 2, "unknown variable 'nothing'"},
        {"const c\n", 1, "expected 'const NAME"},
        {"entry defmain missing\n", 1, "names no procedure 'missing'"},
        {"push_short 1\n", 1, "outside a procedure"},
        {"proc a\n", 1, "without 'endproc'"},
        {"global g = array ( 1", 1, "missing ')'"},
        {"global g = hash ( k 1 )", 1, "a hash key must be a string"},
        {"global g = ref nowhere", 1, "unknown symbol 'nowhere'"},
        {"global g = 1 2", 1, "unexpected '2'"},
        {"global g =", 1, "expected 'global NAME [= VALUE]'"},
        {"global g = thing", 1, "'thing' is not a value"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a line or message left by an earlier one cannot satisfy the
        // checks.
        Assembly a;
        AssemblyError e;
        EXPECT_FALSE(AssembleListing(c.listing, &a, &e)) << c.listing;
        EXPECT_EQ(e.line, c.line) << c.listing;
        EXPECT_NE(e.message.find(c.message), std::string::npos) << c.listing << " -> " << e.message;
    }
}

// Only a dot inside the last path component starts an extension: the one in "dir.v2" does not
// count, nor does the leading dot of ".hidden". Both of those names get ".ex" added whole.
TEST(Assembler, ModulesGoWhereTheEngineLooks) {
    EXPECT_EQ(CompiledModulePath("m.e"), "m.ex");
    EXPECT_EQ(CompiledModulePath("/src/dir.v2/keys.e"), "/src/dir.v2/keys.ex");
    EXPECT_EQ(CompiledModulePath("/src/dir.v2/keys"), "/src/dir.v2/keys.ex");
    EXPECT_EQ(CompiledModulePath(".hidden"), ".hidden.ex");
    EXPECT_EQ(CompiledModulePath("a.nxa"), "a.nxax");
}

TEST(Assembler, RecognisesListings) {
    // Comments and blank lines may come before the statement, and a comment may follow it.
    EXPECT_TRUE(LooksLikeListing("; a listing\n\n  listing 1  ; version\nproc a\nendproc"));
    EXPECT_FALSE(LooksLikeListing("defmain()\n{\n}\n"));
    // The version number is part of the test, not just the word.
    EXPECT_FALSE(LooksLikeListing("listing 2\n"));
    EXPECT_FALSE(LooksLikeListing(""));
}

// The listing has no 'listing 1' line: AssembleListing does not insist on it, unlike the nxtw
// program.
TEST(Assembler, InitialValuesAreSerialised) {
    Assembly a;
    AssemblyError e;
    ASSERT_TRUE(AssembleListing("global g = force array ( \"ab\" at 300 empty )\n", &a, &e))
        << e.message;
    ModuleFileView view;
    ASSERT_EQ(ParseModuleFile(a.file.data(), a.file.size(), &view), 0);
    // The global is the only declaration, so it gets the first number, 3.
    const uint8_t* symbol = view.image + GetU16(view.image + kImageSymbolTable) + 8 * 3;
    EXPECT_EQ(GetU16(symbol + 2), kSymbolGlobal | kSymbolKindExtra);
    // For a global with an initial value this word is the value's offset in the name pool; for an
    // extern the same word holds the argument count.
    const uint8_t* v = view.name_pool + GetU16(symbol + 4);
    // FFFB, FFFD, 2 'a' 'b', FFF9 300, FFFE, FFFF (each varint of 3 bytes below 0x200000)
    const uint8_t expected[] = {0xFB, 0xFF, 0x03, 0xFD, 0xFF, 0x03, 2,    'a',  'b',  0xF9,
                                0xFF, 0x03, 0xAC, 0x02, 0xFE, 0xFF, 0x03, 0xFF, 0xFF, 0x03};
    // Keeps the comparison of 20 bytes inside the pool should the offset be wrong.
    ASSERT_LE(GetU16(symbol + 4) + sizeof expected, size_t(view.name_pool_size));
    EXPECT_EQ(0, std::memcmp(v, expected, sizeof expected));
}

// The same digit is read by operand kind: push_var takes it as argument 0, call as the name of the
// procedure.
TEST(Assembler, DigitsNameAVariableNumberEvenBesideAProcedureNamedByThem) {
    Assembly a;
    AssemblyError e;
    ASSERT_TRUE(AssembleListing(R"(listing 1
proc 0 params 1 command
body
    push_var 0
    call 1 0
    return
endproc
)",
                                &a, &e))
        << e.line << ": " << e.message;
    ModuleFileView view;
    ASSERT_EQ(ParseModuleFile(a.file.data(), a.file.size(), &view), 0);
    // Without optional parameters the head is only the locals, the required count and the 2-byte
    // copy-in mask; the maximum and the jump table are left out.
    const int32_t body = a.procedures.at("0") + 4;  // after the head: no defaults
    EXPECT_EQ(view.image[body], 6);                 // push_var
    EXPECT_EQ(GetU16(view.image + body + 1), 0);    // argument 0
    EXPECT_EQ(view.image[body + 3], 4);             // call
    // The symbol follows the call's opcode and its one-byte argument count. As the only symbol,
    // the procedure has number 3, so a 0 here would mean the digit was taken as a number.
    EXPECT_EQ(GetU16(view.image + body + 5), a.symbols.at("0"));
}

}  // namespace
