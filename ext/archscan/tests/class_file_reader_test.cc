// Reading one class file: the checked big-endian reads, the header, the constant pool (with
// the kinds current compilers write), the lookups on it, and descriptors turned into text.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "class_writer.h"
#include "common/tests/temp_dir.h"
#include "ext/archscan/access_flags.h"
#include "ext/archscan/archscan_codes.h"
#include "ext/archscan/class_file_loader.h"
#include "ext/archscan/descriptor_text.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

using class_test::ClassWriter;

// Copies by length, so zero bytes inside `bytes` survive; no terminator is added behind them.
PoolBlock Block(const std::string& bytes) {
    PoolBlock block = NewPoolBlock(int64_t(bytes.size()));
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

// A loader over the bytes, the cursor after the header.
struct Loaded {
    // SetData hands over the bytes without reading them. A test that wants the pool therefore has
    // to call ReadClassHeader first, while the buffer test below starts reading at offset 0.
    explicit Loaded(const std::string& bytes) : loader(kModeTags) {
        loader.SetData("T.class", Block(bytes), int32_t(bytes.size()));
    }
    ClassFileLoader loader;
};

TEST(ClassFileBuffer, ReadsAreBigEndianAndNeverPassTheEnd) {
    // Seven bytes are enough for one four-byte and one two-byte read, which leave the cursor at 6
    // with a single byte over for the failing cases.
    Loaded l(std::string("\x01\x02\x03\x04\x05\x06\x07", 7));
    ClassFileLoader& b = l.loader;
    uint32_t u32 = 0;
    uint16_t u16 = 0;
    uint8_t u8 = 0;
    ASSERT_EQ(b.ReadU32(&u32), 0);
    EXPECT_EQ(u32, 0x01020304u);
    ASSERT_EQ(b.ReadU16(&u16), 0);
    EXPECT_EQ(u16, 0x0506);
    EXPECT_EQ(b.ReadU16(&u16), -53) << "one byte left";
    EXPECT_EQ(b.Offset(), 6u) << "a failed read leaves the cursor";
    EXPECT_EQ(b.Skip(2), -53);
    // In 32 bits 6 + 0xFFFFFFFF wraps to 5, which lies inside the seven bytes. A check that added
    // first and compared afterwards would let this skip through and move the cursor backwards.
    EXPECT_EQ(b.Skip(0xFFFFFFFFu), -53) << "no wrap-around";
    ASSERT_EQ(b.ReadU8(&u8), 0);
    EXPECT_EQ(u8, 7);
    EXPECT_EQ(b.ReadU8(&u8), -53);
}

TEST(ClassFileBuffer, FilesShorterThan16BytesAreRefused) {
    TempDir dir;
    const std::string bytes = ClassWriter("A").Bytes();
    ClassFileLoader loader(kModeTags);
    // One byte under the limit: the load is refused before the loader takes the data, so its size
    // stays 0.
    EXPECT_EQ(loader.LoadFile(dir.Write("short.class", bytes.substr(0, 15)).c_str()), -4150);
    EXPECT_EQ(loader.Size(), 0);
    // Sixteen bytes pass the size test and fail in the pool.
    ASSERT_EQ(loader.LoadFile(dir.Write("sixteen.class", bytes.substr(0, 16)).c_str()), 0);
    // The header uses eight of the sixteen bytes. The eight left hold the pool's count and only
    // the beginning of its entries, so the pool read runs into the end and gives -53, not a code
    // for a bad entry.
    EXPECT_EQ(loader.ReadClassHeader(), 0);
    EXPECT_EQ(loader.pool.Read(loader, false), -53);
    EXPECT_EQ(loader.LoadFile(dir.File("missing.class").c_str()), -2);
}

TEST(ClassFileLoader, HeaderNeedsTheMagicAndVersion45OrLater) {
    struct Case {
        // The lengths are spelled out because the bytes contain zeros, at which a plain literal
        // would end. The last two bytes are the major version: 0x2D is 45, the lowest accepted,
        // and 0x2C is 44. The seven-byte case stops in the middle of that field.
        std::string bytes;
        int rc;
    } cases[] = {
        {std::string("\xCA\xFE\xBA\xBE\0\0\0\x2D", 8), 0},
        {std::string("\xCA\xFE\xBA\xBE\0\0\0\x41", 8), 0},  // current compilers
        {std::string("\xCA\xFE\xBA\xBE\0\0\0\x2C", 8), -4127},
        {std::string("\xCA\xFE\xBA\xBF\0\0\0\x2D", 8), -4126},
        {std::string("\xCA\xFE\xBA\xBE\0\0\0", 7), -53},
    };
    for (const Case& c : cases) {
        Loaded l(c.bytes);
        EXPECT_EQ(l.loader.ReadClassHeader(), c.rc);
    }
}

// The pool of a class file as the writer made it, read after the header.
int ReadPool(ClassWriter& w, Loaded** out) {
    *out = new Loaded(w.Bytes());
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
    // returning int cannot do.
    EXPECT_EQ((*out)->loader.ReadClassHeader(), 0);
    // The caller owns `*out` whether the read succeeds or fails, and has to delete it.
    return (*out)->loader.pool.Read((*out)->loader, false);
}

TEST(ConstantPool, LongsTakeTwoSlotsAndTheLastSlotCannotHoldOne) {
    ClassWriter w("p/A");
    const uint16_t before = w.Utf8("before");
    const uint16_t wide = w.Long(0x0102030405060708ull);
    const uint16_t after = w.Utf8("after");
    // The writer numbers slots as the class format does, so the Long's second slot is skipped. A
    // reader that counted one slot for it would find `after` one index too early.
    EXPECT_EQ(after, wide + 2);
    Loaded* l = nullptr;
    ASSERT_EQ(ReadPool(w, &l), 0);
    std::unique_ptr<Loaded> owner(l);
    std::string_view text;
    ASSERT_TRUE(l->loader.pool.Utf8At(after, &text));
    EXPECT_EQ(text, "after");
    ASSERT_TRUE(l->loader.pool.Utf8At(before, &text));
    // The eight bytes are spread over both slots: `a` of the first holds the top 16 bits, 0x0102,
    // and `b` of the second the lowest 16, 0x0708.
    EXPECT_EQ(l->loader.pool.At(wide).a, 0x0102);
    EXPECT_EQ(l->loader.pool.At(wide + 1).b, 0x0708);

    // A pool whose count ends right after a Long: the low half has no slot.
    std::string bytes("\xCA\xFE\xBA\xBE\0\0\0\x34\0\x02\x05", 11);
    // The count of 2 leaves index 1 as the only usable slot, while a Long there also needs index
    // 2. Its eight bytes and sixteen more are present, so the refusal must come from the missing
    // slot (-4128) and not from running out of data (-53).
    bytes += std::string(8, '\x01');
    bytes += std::string(16, '\0');
    Loaded last(bytes);
    ASSERT_EQ(last.loader.ReadClassHeader(), 0);
    EXPECT_EQ(last.loader.pool.Read(last.loader, false), -4128);
}

TEST(ConstantPool, KindsOfCurrentCompilersAreSteppedOverByTheirSizes) {
    ClassWriter w("p/Lambdas");
    // Each entry has the payload size of its kind: 3 bytes for 15, 2 for 16, 19 and 20, 4 for 17
    // and 18. One wrong size would make the reader take payload for the next tag, so finding the
    // Utf8 entry at the end checks all six.
    w.Raw(15, std::string("\x06\x00\x01", 3));  // method handle
    w.Raw(16, ClassWriter::Be16(1));            // method type
    w.Raw(17, std::string("\0\0\0\x01", 4));    // dynamic constant
    w.Raw(18, std::string("\0\0\0\x01", 4));    // invokedynamic
    w.Raw(19, ClassWriter::Be16(1));            // module
    w.Raw(20, ClassWriter::Be16(1));            // package
    const uint16_t last = w.Utf8("still read");
    Loaded* l = nullptr;
    ASSERT_EQ(ReadPool(w, &l), 0);
    std::unique_ptr<Loaded> owner(l);
    std::string_view text;
    ASSERT_TRUE(l->loader.pool.Utf8At(last, &text));
    EXPECT_EQ(text, "still read");
    std::string name;
    EXPECT_EQ(l->loader.pool.ClassNameAt(1, &name), -4131) << "a handle is no class";

    // 13, 14, 21 and 0 are not tags of the class format. Their size is unknown, so the reader
    // cannot step over them and has to refuse the pool.
    for (char unknown : {'\x0d', '\x0e', '\x15', '\x00'}) {
        ClassWriter bad("p/Bad");
        bad.Raw(uint8_t(unknown), ClassWriter::Be16(1));
        ASSERT_EQ(ReadPool(bad, &l), -4128) << int(unknown);
        // ReadPool makes a new loader in each round. `owner` still holds the first one, so reusing
        // `l` does not lose it.
        delete l;
    }
}

TEST(ConstantPool, NamesOfClassesAndMembers) {
    ClassWriter w("a/b/Outer$Inner");
    const uint16_t inner = w.Class("a/b/Outer$Inner");
    const uint16_t string = w.Class("java/lang/String");
    const uint16_t plain = w.Class("Plain");
    const uint16_t init = w.Methodref("java/lang/String", "<init>", "([BI)V");
    const uint16_t call = w.Methodref("java/util/List", "add", "(Ljava/lang/Object;)Z", true);
    const uint16_t field = w.Fieldref("a/b/Outer", "count", "[J");
    const uint16_t text = w.String("hello");
    const uint16_t long_name = w.Class(std::string(1500, 'x'));
    Loaded* l = nullptr;
    ASSERT_EQ(ReadPool(w, &l), 0);
    std::unique_ptr<Loaded> owner(l);
    const ConstantPool& pool = l->loader.pool;
    std::string name, member, type;
    ASSERT_EQ(pool.ClassNameAt(inner, &name), 0);
    // The last '/' stays as the border between package and class, the earlier ones become '.', and
    // '$' becomes ':'.
    EXPECT_EQ(name, "a.b/Outer:Inner");
    ASSERT_EQ(pool.ClassNameAt(string, &name), 0);
    EXPECT_EQ(name, "java.lang/String");
    ASSERT_EQ(pool.ClassNameAt(plain, &name), 0);
    EXPECT_EQ(name, "Plain");
    ASSERT_EQ(pool.ClassNameAt(long_name, &name), 0);
    // Names are cut, not refused: 1500 characters come back as 1023.
    EXPECT_EQ(name.size(), 1023u);
    EXPECT_EQ(pool.ClassNameAt(text, &name), -4131);
    // Slot 0 is unused in a class file and 60000 lies beyond this pool's count; both get the same
    // code as an entry of the wrong kind.
    EXPECT_EQ(pool.ClassNameAt(0, &name), -4131);
    EXPECT_EQ(pool.ClassNameAt(60000, &name), -4131);

    ASSERT_EQ(pool.MethodRefText(init, &name, &member, &type), 0);
    EXPECT_EQ(name, "java.lang/String");
    EXPECT_EQ(member, "String") << "a constructor is named after its class";
    // For a method the type text is the argument list alone. "([BI)V" gives "byte[] A,int B", with
    // the arguments lettered in order and the return type left out.
    EXPECT_EQ(type, "byte[] A,int B");
    ASSERT_EQ(pool.MethodRefText(call, &name, &member, &type), 0);
    EXPECT_EQ(name + " " + member + " " + type, "java.util/List add java.lang.Object A");
    // The lookups check the entry's kind: a field reference is refused here although it also has a
    // class, a name and a descriptor.
    EXPECT_EQ(pool.MethodRefText(field, &name, &member, &type), -4131);
    ASSERT_EQ(pool.FieldRefText(field, &name, &member, &type), 0);
    EXPECT_EQ(name + " " + member + " " + type, "a.b/Outer count long[]");

    std::string_view bytes;
    ASSERT_TRUE(pool.Utf8At(text, &bytes)) << "a String gives its text";
    EXPECT_EQ(bytes, "hello");
    // The limit counts a terminating zero, so a room of 3 gives two characters.
    EXPECT_EQ(pool.CopyUtf8(text, 3), "he");
    EXPECT_EQ(pool.CopyUtf8(inner, 100), "") << "a Class is no text";
}

TEST(ConstantPool, QualifiedNamesSplitAtTheirLastSeparator) {
    struct Case {
        // The cut is at the last '/' or ':', whichever comes later. A qualifier of up to 1023
        // characters is kept; one of 1024 is dropped whole instead of being shortened, while the
        // simple name is still returned.
        std::string text, simple, qualifier;
    } cases[] = {
        {"a.b/Outer:Inner", "Inner", "a.b/Outer"},
        {"java.lang/String", "String", "java.lang"},
        {"Plain", "Plain", ""},
        {"/Rooted", "Rooted", ""},
        {std::string(1024, 'q') + "/Far", "Far", ""},
        {std::string(1023, 'q') + "/Near", "Near", std::string(1023, 'q')},
    };
    for (const Case& c : cases) {
        const SplitName split = SplitQualifiedName(c.text);
        EXPECT_EQ(split.simple, c.simple) << c.text.substr(0, 20);
        EXPECT_EQ(split.qualifier, c.qualifier) << c.text.substr(0, 20);
    }
}

TEST(DescriptorText, TypesAndArgumentLists) {
    struct Case {
        std::string descriptor, text, return_part;
    } cases[] = {
        {"(ILjava/lang/String;[[J)V", "int A,java.lang.String B,long[][] C", "V"},
        {"()Ljava/util/Map$Entry;", "", "Ljava/util/Map$Entry;"},
        {"(BCDFSZ)[I", "byte A,char B,double C,float D,short E,boolean F", "[I"},
        {"(IQI)V", "int A", ""},           // Q names no type: the conversion ends there
        {"(Ljava/lang/String)V", "", ""},  // an object type without its ';'
    };
    for (const Case& c : cases) {
        std::string return_part;
        EXPECT_EQ(DescriptorToText(c.descriptor, &return_part), c.text) << c.descriptor;
        // An empty `return_part` in the table means that the case does not check it, not that it
        // is expected to be empty.
        if (!c.return_part.empty()) {
            EXPECT_EQ(return_part, c.return_part) << c.descriptor;
        }
    }
    // The array marks move behind the type, and every '/' becomes '.', unlike ClassNameAt, which
    // keeps the last one.
    EXPECT_EQ(TypeToText("[Lx/y/Z$W;"), "x.y.Z:W[]");
    EXPECT_EQ(TypeToText("V"), "void");
    EXPECT_EQ(TypeToText("Q"), "");
    std::string raw;
    // Without a '(' the second argument decides. Given a place for the return part, the whole
    // descriptor goes there unconverted and the text is empty; given null, the descriptor is
    // converted as a single type.
    EXPECT_EQ(DescriptorToText("Ljava/lang/Object;", &raw), "") << "a field with a return part";
    EXPECT_EQ(raw, "Ljava/lang/Object;");
    EXPECT_EQ(DescriptorToText("Ljava/lang/Object;", nullptr), "java.lang.Object");
}

TEST(DescriptorText, ArgumentsAfterThe52ndHaveNoName) {
    // The letters A to Z and then a to z name 52 arguments, so 53 is the smallest count that shows
    // what happens after them.
    const std::string descriptor = "(" + std::string(53, 'I') + ")V";
    const std::string text = DescriptorToText(descriptor, nullptr);
    EXPECT_EQ(text.substr(0, 12), "int A,int B,");
    EXPECT_NE(text.find("int Y,int Z,int a,"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 10), ",int z,int") << "the 53rd: a type, no name";
    // Texts stay below 1022 bytes: pieces beyond that are dropped.
    const std::string many = "(" + std::string(300, 'D') + ")V";
    // Uncut, the list would take 2203 bytes: 52 named pieces of 9 with their commas, 248 unnamed
    // ones of 7, less the last comma. The lower bound of 1000 makes sure that the room is really
    // used before pieces are dropped.
    const std::string long_text = DescriptorToText(many, nullptr);
    EXPECT_LT(long_text.size(), 1022u);
    EXPECT_GT(long_text.size(), 1000u);
}

TEST(DescriptorText, ACutListKeepsWholeArgumentsAndMarksTheCut) {
    std::string descriptor = "(";
    // Forty arguments of 40 bytes with 39 commas make 1639 bytes, well past the default room.
    for (int i = 0; i < 40; ++i) descriptor += "Ljava/util/concurrent/ConcurrentHashMap;";
    descriptor += ")[J";
    std::string return_part;
    const std::string text = DescriptorToText(descriptor, &return_part);
    EXPECT_EQ(return_part, "[J") << "the return part is found past the cut";
    const std::string argument = "java.util.concurrent.ConcurrentHashMap ";
    // 24 arguments of 40 bytes, their 23 commas and ",..." stay below 1022.
    std::string want;
    // 24 arguments take 960 bytes, their commas 23 and the mark 4, together 987. A 25th would
    // bring the arguments and commas alone to 1024.
    for (int i = 0; i < 24; ++i) want += (i ? "," : "") + argument + char('A' + i);
    EXPECT_EQ(text, want + ",...");
    // A smaller room: fewer whole arguments; no room for one: the mark alone.
    EXPECT_EQ(DescriptorToText(descriptor, nullptr, 100), argument + "A," + argument + "B,...");
    EXPECT_EQ(DescriptorToText(descriptor, nullptr, 10), "...");
    // The mark needs three bytes and a terminating zero, so a room of 3 cannot hold even that and
    // the text stays empty.
    EXPECT_EQ(DescriptorToText(descriptor, nullptr, 3), "");
    // A list that fits is not marked.
    EXPECT_EQ(DescriptorToText("(II)V", nullptr, 12), "int A,int B");
}

TEST(AccessFlags, MapToTagFlags) {
    struct Case {
        uint16_t access;
        int32_t flags;
    } cases[] = {
        {0x0001, 0x1000}, {0x0002, 0x1008}, {0x0004, 0x1004}, {0x0000, 0x100C}, {0x0009, 0x1002},
        {0x0011, 0x1020}, {0x0020, 0x500C}, {0x0040, 0x140C}, {0x0080, 0x900C}, {0x0100, 0x1100C},
        {0x0400, 0x104C}, {0x0200, 0x100C}, {0x0003, 0x1000},  // public wins
    };
    // Every result holds 0x1000, and visibility adds 0 for public, 4 for protected, 8 for private
    // and 0xC when none is set. So 0x0009, public static, is 0x1000 + 2, while 0x0020 alone is
    // 0x1000 + 0x4000 + 0xC = 0x500C. The interface bit 0x0200 adds nothing of its own.
    for (const Case& c : cases) EXPECT_EQ(AccessToTagFlags(c.access), c.flags) << c.access;
}

}  // namespace
}  // namespace archscan
