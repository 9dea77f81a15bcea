// One class turned into tags or references, with the tag library replaced by a recording: the
// tags of a nested class, constructors, prototypes, interfaces and synthetic members; what a
// class without a source file gives; the references of a method's code; and a randomized
// comparison of every tag with what the generated class declares.
#include "ext/archscan/class_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "class_writer.h"
#include "common/tests/temp_dir.h"
#include "ext/archscan/archscan_codes.h"
#include "recording_symstore.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

using class_test::ClassWriter;
using class_test::Code;
using class_test::Recording;
using class_test::TagCall;

// The class file format reuses bits between kinds of declaration, so a name here fits just some of
// its uses: 0x0020 is kSuper on a class but synchronized on a method, 0x0040 is volatile on a
// field and bridge on a method, 0x0080 is transient on a field and varargs on a method. The tests
// write the bare number where no name here fits.
constexpr uint16_t kPublic = 0x0001, kPrivate = 0x0002, kProtected = 0x0004, kStatic = 0x0008,
                   kFinal = 0x0010, kSuper = 0x0020, kNative = 0x0100, kInterface = 0x0200,
                   kAbstract = 0x0400, kSynthetic = 0x1000;

// Gives each test its own directory, recording and scope. A test writes a class file into the
// directory, runs LoadClassFile on it and then compares what the recording holds; the recording
// accumulates over calls, so a test that loads twice clears the lists it will count again.
class ClassWalker : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, ClassWriter& w) {
        return dir.Write(name, w.Bytes());
    }
    // Tag names as "class-name/name".
    std::vector<std::string> TagNames() const {
        // A package tag has an empty class name and so comes out with a leading slash: package p
        // reads "/p".
        std::vector<std::string> names;
        for (const TagCall& t : rec.tags) names.push_back(t.class_name + "/" + t.name);
        return names;
    }
    TempDir dir;
    Recording rec;
    // Built from rec, so it has to stay declared after it: members are constructed in this order
    // and destroyed in reverse, which ends the scope while rec still exists.
    Recording::Scope scope{rec};
};

TEST_F(ClassWalker, NestedClassIsTaggedInItsOuterClassAndPackage) {
    ClassWriter w("a/b/Outer$Inner", kPublic | kSuper, "java/lang/Object", "Outer.java");
    w.Implement("x/y/Face");
    w.Field(kPrivate | kStatic, "count", "I");
    w.Field(kFinal | kSynthetic, "this$0", "La/b/Outer;");
    // Volatile and transient on a field both reach the tag: protected 0x1004 plus 0x400 gives
    // 0x1404, and transient adds 0x8000.
    w.Field(kProtected | 0x0040 | 0x0080, "names", "[Ljava/util/List;");
    w.Method(kPublic, "<init>", "(BI)V");
    w.Method(kStatic | kSynthetic, "access$000", "(La/b/Outer$Inner;)I");
    w.Method(kPublic | kAbstract, "run", "()Ljava/lang/String;");
    // The same 0x0080 on a method means varargs and adds no flag: private static gives 0x100A and
    // native 0x10000, together 0x1100A.
    w.Method(kPrivate | kStatic | kNative | 0x0080, "peek", "([[JLjava/util/Map$Entry;)V");
    // With no visibility bit the base is 0x100C; synchronized adds 0x4000 to make 0x500C, and the
    // bridge bit adds nothing.
    w.Method(0x0020 | 0x0040, "lock", "()V");  // synchronized, and a bridge
    const std::string path = Write("Outer$Inner.class", w);
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0);
    // Tag form of a class name: dots inside the package, a slash before the class, and a colon
    // where the class file has a dollar sign.
    const std::string c = "a.b/Outer:Inner";
    // The fourth value is 0 for class and package, 1 for a field and the method's index plus 2 for
    // a method. Synthetic members get no tag but still use up an index: access$000 is method 1, so
    // run, method 2, has 4 and not 3. The signature literals are split after \x01 because a hex
    // escape takes in every hex digit that follows, and "\x01byte" would swallow the b.
    const std::vector<TagCall> want = {
        {"Inner", 9, path, 0, "a.b/Outer", 0x1000, false, ""},
        {"a.b", 15, path, 0, "", 0, false, ""},
        {"count", 16, path, 1, c, 0x100A, true, "int"},
        {"names", 16, path, 1, c, 0x1404 | 0x8000, true, "java.util.List[]"},
        {"Inner", 19, path, 2, c, 0x1000, true,
         "void\x01"
         "byte A,int B"},
        {"run", 2, path, 4, c, 0x1040, true, "java.lang.String"},
        {"peek", 2, path, 5, c, 0x1100A, true,
         "void\x01"
         "long[][] A,java.util.Map:Entry B"},
        {"lock", 19, path, 6, c, 0x500C, true, "void"},
    };
    // Stops the test on a wrong count, since the loop below indexes rec.tags by the size of want.
    ASSERT_EQ(rec.tags.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rec.tags[i], want[i]) << i;
    // Each walk sets the parents; the first knows no source yet and sets none.
    using Parents = std::vector<std::pair<std::string, std::string>>;
    // The superclass comes first, then the interface, joined by a semicolon.
    EXPECT_EQ(rec.parents, (Parents{{c, ""}, {c, "java.lang/Object;x.y/Face"}}));
    EXPECT_TRUE(rec.instances.empty());
    EXPECT_TRUE(rec.references.empty());
}

TEST_F(ClassWalker, InterfaceGetsItsOwnTypeAndOnlyTheInterfacesItExtends) {
    ClassWriter w("p/Shape", kPublic | kInterface | kAbstract, "java/lang/Object", "Shape.java");
    w.Implement("p/Base");
    w.Implement("q/Named");
    w.Method(kPublic | kAbstract, "area", "()D");
    const std::string path = Write("Shape.class", w);
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0);
    ASSERT_EQ(rec.tags.size(), 3u);
    // The flags are public, 0x1000, plus abstract, 0x40; the interface bit shows in the type, 12
    // instead of 9, and not in the flags.
    EXPECT_EQ(rec.tags[0], (TagCall{"Shape", 12, path, 0, "p", 0x1040, false, ""}));
    EXPECT_EQ(rec.tags[2].type, 2);
    // The class file of an interface names java/lang/Object as its superclass, and that must not
    // appear here. back() takes the last walk's entry.
    EXPECT_EQ(rec.parents.back().second, "p/Base;q/Named");
}

TEST_F(ClassWalker, DefaultPackageClassesHaveNoPackageTag) {
    ClassWriter w("Outer$Inner", kPublic, "java/lang/Object", "Outer.java");
    const std::string path = Write("Outer$Inner.class", w);
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0);
    ASSERT_EQ(rec.tags.size(), 1u) << "no package tag named after the outer class";
    // The part before the dollar sign becomes the owner "Outer", which must not be mistaken for a
    // package although it stands where a package name would.
    EXPECT_EQ(rec.tags[0], (TagCall{"Inner", 9, path, 0, "Outer", 0x1000, false, ""}));
}

TEST_F(ClassWalker, WithoutSourceFileTheSourceIsLookedForBesideTheClass) {
    ClassWriter w("p/Lone", kPublic);
    w.Method(kPublic, "go", "()V");
    const std::string path = Write("Lone.class", w);
    // Nothing beside it (a class compiled without debugging information): tagged all the
    // same, under the class file; references need the source, so there are none.
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0);
    EXPECT_EQ(rec.tags, (std::vector<TagCall>{{"Lone", 9, path, 0, "p", 0x1000, false, ""},
                                              {"p", 15, path, 0, "", 0, false, ""},
                                              {"go", 19, path, 2, "p/Lone", 0x1000, true, "void"}}));
    // The count of 3 further down covers everything from here on, so it also shows that the
    // reference runs in between record no tags.
    rec.tags.clear();
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeReferences), 0);
    EXPECT_TRUE(rec.instances.empty());
    EXPECT_TRUE(rec.references.empty());
    // A source with the short extension beside it is taken.
    const std::string short_source = dir.Write("Lone.jav", "class Lone {}");
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeReferences), 0);
    EXPECT_EQ(rec.FileOf("Lone", "class"), short_source);
    // The long one is preferred when both exist.
    const std::string source = dir.Write("Lone.java", "class Lone {}");
    // Drops the instance filed under the short source, so that the lookup below can find just the
    // one from the next reference run.
    rec.instances.clear();
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0);
    EXPECT_EQ(rec.tags.size(), 3u);
    rec.tags.clear();
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeReferences), 0);
    EXPECT_EQ(rec.FileOf("Lone", "class"), source);
    // A class file whose name has no extension never takes itself as its source: its
    // references are left out, its tags are filed under it.
    const std::string bare = Write("Lonely", w);
    rec.instances.clear();
    ASSERT_EQ(LoadClassFile(bare.c_str(), kModeReferences), 0);
    EXPECT_TRUE(rec.instances.empty());
    ASSERT_EQ(LoadClassFile(bare.c_str(), kModeTags), 0);
    ASSERT_EQ(rec.tags.size(), 3u);
    EXPECT_EQ(rec.tags[0].file, bare);
}

// A method of 40 arguments of a long class name: its argument text is cut between whole
// arguments, and "..." stands for those cut, in the tag's signature (within 1023 bytes beside
// its return type) and in the instance's arguments (within 1021).
TEST_F(ClassWalker, LongArgumentListsAreCutBetweenWholeArguments) {
    // This name has 38 characters, so an argument such as "... A" takes 40 and each further one 41
    // with its comma. All 40 arguments would need 1639 bytes, well past both limits.
    const std::string type = "java.util.concurrent.ConcurrentHashMap";
    std::string descriptor = "(";
    for (int i = 0; i < 40; ++i) descriptor += "Ljava/util/concurrent/ConcurrentHashMap;";
    // The long return type leaves 1023 - 900 - 1 = 122 bytes for the arguments. Two of them and
    // ",..." take 85; a third would make 126, so the cut must take the return type into account.
    for (const std::string& return_type : {std::string("V"), "L" + std::string(900, 'r') + ";"}) {
        ClassWriter w("p/Wide", kPublic, "java/lang/Object", "Wide.java");
        w.Method(kPublic, "put", descriptor + ")" + return_type);
        const std::string path = Write("Wide.class", w);
        rec.tags.clear();
        rec.instances.clear();
        ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0);
        ASSERT_EQ(LoadClassFile(path.c_str(), kModeReferences), 0);
        ASSERT_EQ(rec.tags.size(), 3u);
        const std::string& signature = rec.tags[2].signature;
        // The byte \x01 divides the return type from the arguments.
        const size_t separator = signature.find('\x01');
        ASSERT_NE(separator, std::string::npos) << return_type.size();
        EXPECT_EQ(signature.substr(0, separator),
                  return_type == "V" ? "void" : std::string(900, 'r'));
        EXPECT_LE(signature.size(), 1023u);
        std::vector<std::string> texts = {signature.substr(separator + 1)};
        for (const class_test::InstanceCall& i : rec.instances)
            if (i.name == "put") texts.push_back(i.arguments);
        // One text from the tag and one from the instance; any other number means that put was
        // recorded not at all or more than once.
        ASSERT_EQ(texts.size(), 2u);
        for (const std::string& text : texts) {
            EXPECT_LT(text.size(), 1022u);
            // Whole arguments A, B, ... in order, then the mark.
            std::vector<std::string> pieces;
            // Splitting at commas is sound because the type name has none. With no comma left, min
            // turns npos into the text's end, the rest becomes the last piece, and at moves one
            // past the end, which stops the loop. The <= matters: a text ending in a comma yields
            // an empty last piece, which the check for "..." then rejects.
            for (size_t at = 0; at <= text.size();) {
                const size_t comma = std::min(text.find(',', at), text.size());
                pieces.push_back(text.substr(at, comma - at));
                at = comma + 1;
            }
            ASSERT_GE(pieces.size(), 2u);
            EXPECT_EQ(pieces.back(), "...") << text;
            // The single letter holds for every piece: with the mark, 24 arguments take 987 bytes
            // and 25 would take 1028, so the names stop at X at the latest. Adding 1 to i leaves
            // out the mark.
            for (size_t i = 0; i + 1 < pieces.size(); ++i)
                EXPECT_EQ(pieces[i], type + " " + char('A' + i)) << text;
        }
    }
}

// Names beyond the basic plane: the class file writes each as two surrogates of three bytes
// (modified UTF-8); tags and instances carry them as the one four-byte UTF-8 character.
TEST_F(ClassWalker, CharactersBeyondTheBasicPlaneComeOutAsUtf8) {
    // 0x1D518 - 0x10000 = 0xD518; its upper ten bits are 0x35 and its lower ten 0x118, giving the
    // surrogates D835 and DD18, each then written as three bytes.
    const std::string modified = "\xed\xa0\xb5\xed\xb4\x98";  // U+1D518 as two surrogates
    const std::string utf8 = "\xf0\x9d\x94\x98";
    ClassWriter w("p/X" + modified, kPublic, "java/lang/Object", "X" + modified + ".java");
    w.Field(kPublic, "f" + modified, "Lq/T" + modified + ";");
    w.Method(kPublic, "m" + modified, "(Lq/T" + modified + ";)V");
    // A lone surrogate stays as it is, and so does the two-byte zero.
    w.Method(kPublic, "lone\xed\xa0\xb5z\xc0\x80", "()V");
    const std::string path = Write("X.class", w);
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0);
    EXPECT_EQ(TagNames(), (std::vector<std::string>{"p/X" + utf8, "/p", "p/X" + utf8 + "/f" + utf8,
                                                    "p/X" + utf8 + "/m" + utf8,
                                                    "p/X" + utf8 + "/lone\xed\xa0\xb5z\xc0\x80"}));
    EXPECT_EQ(rec.tags[2].signature, "q.T" + utf8);
    EXPECT_EQ(rec.tags[3].signature, "void\x01q.T" + utf8 + " A");
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeReferences), 0);
    // The name from the SourceFile attribute is converted too, before it is joined to the
    // directory; unconverted, it would name a different file.
    EXPECT_EQ(rec.FileOf("X" + utf8, "class"), dir.File("X" + utf8 + ".java"));
}

TEST_F(ClassWalker, SourceFileAttributeNamesTheSourceEvenWhenItIsMissing) {
    ClassWriter w("p/Q", kPublic, "java/lang/Object", "Q.java");
    std::filesystem::create_directory(dir.File("src"));
    const std::string path = dir.Write("src/Q.class", w.Bytes());
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeReferences), 0);
    // The name is joined to the directory of the class file, without a directory for package p.
    // Q.java is never written, so its existence is not a condition.
    EXPECT_EQ(rec.FileOf("Q", "class"), dir.File("src/Q.java"));
}

TEST_F(ClassWalker, FailedClassTagLeavesTheClassWithoutMemberTags) {
    ClassWriter w("p/F", kPublic, "java/lang/Object", "F.java");
    w.Field(kPublic, "x", "I");
    w.Method(kPublic, "m", "()V");
    const std::string path = Write("F.class", w);
    // The recording keeps the calls it makes fail, so a failed tag still counts in the sizes
    // below.
    rec.fail_tags_from = 1;
    EXPECT_EQ(LoadClassFile(path.c_str(), kModeTags), -3911);
    ASSERT_EQ(rec.tags.size(), 2u) << "the class and its package, nothing more";
    EXPECT_EQ(rec.tags[1].type, 15);
    // A failed field tag: the other fields are still tagged, then the walk ends before the
    // methods.
    w.Field(kPublic, "y", "J");
    // The writer can be used again after Bytes(), which builds its output afresh from the stored
    // declarations. Fields are written ahead of methods whatever the order of the calls, so y
    // comes before m although it was added later.
    const std::string two_fields = Write("F2.class", w);
    Recording later;
    later.fail_tags_from = 3;
    // Sends the calls to later while it lives, so the numbering of tags starts anew: class,
    // package, x, y.
    Recording::Scope again(later);
    EXPECT_EQ(LoadClassFile(two_fields.c_str(), kModeTags), -3911);
    ASSERT_EQ(later.tags.size(), 4u);
    EXPECT_EQ(later.tags[3].name, "y");
}

TEST_F(ClassWalker, BadInputEndsTheClassWithItsCode) {
    EXPECT_EQ(LoadClassFile(nullptr, kModeTags), -3073);
    EXPECT_EQ(LoadClassFile("", kModeTags), -3073);
    EXPECT_EQ(LoadClassFile(dir.File("none.class").c_str(), kModeTags), -2);
    ClassWriter w("p/Cut", kPublic, "java/lang/Object", "Cut.java");
    w.Method(kPublic, "m", "()V");
    const std::string bytes = w.Bytes();
    // The first cut leaves the magic number, versions and pool count whole and falls inside the
    // constant pool. With steps of 7 the last cut is at most 7 bytes short, which is inside the
    // 8-byte SourceFile attribute that ends the file. There the methods are already complete, so
    // an empty recording means that nothing is tagged before the whole class has been read.
    for (size_t cut = 16; cut < bytes.size(); cut += 7) {
        const std::string path = dir.Write("cut.class", bytes.substr(0, cut));
        EXPECT_EQ(LoadClassFile(path.c_str(), kModeTags), -53) << cut;
    }
    EXPECT_TRUE(rec.tags.empty()) << "a class cut short tags nothing";
}

// ---- References ------------------------------------------------------------------------

struct Place {
    // Id of the instance referred to. Who refers to it, and the two files, are checked apart from
    // this struct.
    int to;
    // Kinds met in these tests: 2 a method called, 3 a field used, 4 a package, 5 the superclass,
    // 6 the type of a variable, 7 an object made.
    int kind;
    // Source line, or 0 for a reference that does not come from a method's code or local
    // variables.
    int line;
    bool operator==(const Place&) const = default;
};

TEST_F(ClassWalker, MethodCodeRefersToWhatItCallsUsesAndMakesOnItsLines) {
    ClassWriter w("a/b/Worker", kPublic | kSuper, "java/lang/Object", "Worker.java");
    const uint16_t helper = w.Methodref("a/b/Util", "help", "(I)V");
    const uint16_t counter = w.Fieldref("a/b/Util", "counter", "J");
    const uint16_t made = w.Class("java/lang/StringBuilder");
    // Tag 18 is InvokeDynamic. The length is given because the operands contain zero bytes, at
    // which a plain C string would end.
    const uint16_t indy = w.Raw(18, std::string("\0\0\0\x01", 4));
    w.Class("java/lang/String");
    auto be16 = [](uint16_t v) { return ClassWriter::Be16(v); };
    Code code;
    code.bytes = std::string("\x2a\x03\x57\x00", 4);  // 0..3: no references
    code.bytes += "\xb8" + be16(helper);              // 4: invokestatic
    code.bytes += "\xb8" + be16(helper);              // 7: invokestatic again
    code.bytes += "\x03";                             // 10: iconst_0
    // The operands of a tableswitch start at the next multiple of 4 from the start of the code.
    // The opcode is at 11, so they start at 12 with no padding; a change in the length of the code
    // above would call for padding bytes here.
    code.bytes += "\xaa";                             // 11: tableswitch
    // Default offset 32, low -1, high 1. The number of offsets is high - low + 1 = 3, which holds
    // only if low is read as signed; they take 12 bytes, and the next instruction is at 12 + 12 +
    // 12 = 36. A wrong skip would lose step with the instructions that follow.
    code.bytes += std::string(
        "\0\0\0\x20"
        "\xff\xff\xff\xff"
        "\0\0\0\x01",
        12);
    code.bytes += std::string(12, '\x01');                     // three offsets
    code.bytes += "\xb2" + be16(counter);                      // 36: getstatic
    // Five bytes long: the opcode, a two-byte index and two zero bytes. It must be stepped over
    // correctly but gives no reference of its own.
    code.bytes += "\xba" + be16(indy) + std::string(2, '\0');  // 39: invokedynamic
    code.bytes += "\xbb" + be16(made);                         // 44: new
    // A widened iinc has a two-byte index and a two-byte constant, 6 bytes in all, where other
    // widened instructions have 4.
    code.bytes += std::string("\xc4\x84\x01\x00\x00\x05", 6);  // 47: wide iinc
    code.bytes += "\xb1";                                      // 53: return
    // Guards the offsets that the line table and the local variables below rely on.
    ASSERT_EQ(code.bytes.size(), 54u);
    code.lines = {{4, 11}, {7, 12}, {36, 13}, {44, 14}};
    code.locals = {{0, 54, "this", "La/b/Worker;", 0}, {7, 40, "s", "Ljava/lang/String;", 1}};
    w.Field(kPrivate, "label", "Ljava/lang/String;");
    w.Method(kPublic, "work", "()V", &code);
    const std::string path = Write("Worker.class", w);
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeReferences), 0);

    // Finds the id of an instance by name, type and whether it has a file: what Worker declares
    // has one, what it merely refers to has none.
    auto instance = [&](const std::string& name, const std::string& type, bool with_file) {
        for (const auto& i : rec.instances)
            if (i.name == name && i.type == type && i.file.empty() != with_file) return i.id;
        // An ASSERT cannot be used in a lambda that returns a value, so a miss is recorded as a
        // failure and 0 is returned.
        ADD_FAILURE() << name << " " << type;
        return 0;
    };
    const int work = instance("work", "func", true);
    const int label = instance("label", "var", true);
    const int worker = instance("Worker", "class", true);
    const int help = instance("help", "func", false);
    const int count = instance("counter", "var", false);
    const int builder = instance("StringBuilder", "class", false);
    const int string = instance("String", "class", false);
    const int object = instance("Object", "class", false);
    // from_class takes whatever comes neither from work nor from label, so a stray reference from
    // elsewhere shows in its count.
    std::vector<Place> from_work, from_label, from_class;
    for (const auto& r : rec.references) {
        EXPECT_EQ(r.ref_file, path);
        EXPECT_EQ(r.file, dir.File("Worker.java"));
        (r.by == work    ? from_work
         : r.by == label ? from_label
                         : from_class)
            .push_back({r.to, r.kind, r.line});
    }
    // The local variables' types come first (the code is scanned after its attributes).
    EXPECT_EQ(
        from_work,
        (std::vector<Place>{
            {string, 6, 12}, {help, 2, 11}, {help, 2, 12}, {count, 3, 13}, {builder, 7, 14}}));
    // A field has no code and hence no line.
    EXPECT_EQ(from_label, (std::vector<Place>{{string, 6, 0}}));
    // The class: its superclass, then each package once (a.b, java.lang).
    ASSERT_EQ(from_class.size(), 3u);
    EXPECT_EQ(from_class[0], (Place{object, 5, 0}));
    const int a_b = instance("a.b", "package", false);
    const int java_lang = instance("java.lang", "package", false);
    EXPECT_EQ(from_class[1], (Place{a_b, 4, 0}));
    EXPECT_EQ(from_class[2], (Place{java_lang, 4, 0}));
    for (const auto& r : rec.references)
        if (r.kind == 4) {
            EXPECT_EQ(r.by, worker);
        }
}

TEST_F(ClassWalker, SyntheticMembersGetInstancesButNoTags) {
    ClassWriter w("p/S", kPublic, "java/lang/Object", "S.java");
    w.Field(kFinal | kSynthetic, "this$0", "Lp/O;");
    w.Method(kStatic | kSynthetic, "access$000", "()I");
    const std::string path = Write("S.class", w);
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeReferences), 0);
    int named = 0;
    // Each instance adds 0 or 1, so 2 means that both synthetic members are there.
    for (const auto& i : rec.instances) named += i.name == "this$0" || i.name == "access$000";
    EXPECT_EQ(named, 2);
    ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0);
    for (const TagCall& t : rec.tags) EXPECT_EQ(t.name.find('$'), std::string::npos) << t.name;
}

// ---- Every tag agrees with the declarations of a generated class -----------------------

struct ModelType {
    // The type as the class file writes it, and as a tag's signature must show it.
    std::string descriptor, text;
};

ModelType RandomType(std::mt19937& random, bool allow_void) {
    static const ModelType kBase[] = {
        {"B", "byte"},
        {"C", "char"},
        {"D", "double"},
        {"F", "float"},
        {"I", "int"},
        {"J", "long"},
        {"S", "short"},
        {"Z", "boolean"},
        {"Ljava/lang/String;", "java.lang.String"},
        {"Lp/q/Outer$In;", "p.q.Outer:In"},
        {"LTop;", "Top"},
    };
    // Void is possible just for a method's result; fields and arguments pass false.
    if (allow_void && random() % 5 == 0) return {"V", "void"};
    ModelType t = kBase[random() % std::size(kBase)];
    for (int d = int(random() % 4); d > 1; --d) {
        t.descriptor = "[" + t.descriptor;
        t.text += "[]";
    }
    return t;
}

// A declared modifier, its access bit and the tag flag it must give.
struct Modifier {
    uint16_t access;
    int32_t flag;
};

TEST_F(ClassWalker, EveryTagAgreesWithWhatTheGeneratedClassDeclares) {
    // A fixed seed, and plain remainders instead of the library's distributions, whose results
    // differ between implementations, give the same classes on every run.
    std::mt19937 random(20261215);
    const Modifier field_modifiers[] = {
        {kStatic, 0x2}, {kFinal, 0x20}, {0x0040, 0x400}, {0x0080, 0x8000}};
    const Modifier method_modifiers[] = {
        {kStatic, 0x2}, {kFinal, 0x20}, {0x0020, 0x4000}, {kNative, 0x10000}, {kAbstract, 0x40}};
    // Exactly one is drawn for each member. No access bit at all means package access, whose flag
    // 0x100C has both the 0x8 of private and the 0x4 of protected.
    const std::pair<uint16_t, int32_t> visibilities[] = {
        {kPublic, 0x1000}, {kPrivate, 0x1008}, {kProtected, 0x1004}, {0, 0x100C}};
    for (int round = 0; round < 40; ++round) {
        const std::string package = round % 3 == 0 ? "" : "pk" + std::to_string(round) + "/sub/";
        const std::string simple = "C" + std::to_string(round);
        const std::string qualified =
            package.empty() ? simple : package.substr(0, package.size() - 1) + "/" + simple;
        // Round 1 has qualified "pk1/sub/C1" and model_class "pk1.sub/C1"; round 0 has no package,
        // and both are "C0".
        std::string model_class = qualified;  // in tag form
        if (!package.empty()) {
            model_class = package.substr(0, package.size() - 1);
            std::replace(model_class.begin(), model_class.end(), '/', '.');
            model_class += "/" + simple;
        }
        ClassWriter w(qualified, kPublic | kSuper | (round % 2 ? kFinal : 0), "java/lang/Object",
                      simple + ".java");
        // The class's owner is what precedes the slash, or empty without one. kSuper is set in
        // every round and must add no flag. The file stays empty until the path is known.
        std::vector<TagCall> want = {
            {simple, 9, "", 0,
             model_class.substr(
                 0, model_class.rfind('/') == std::string::npos ? 0 : model_class.rfind('/')),
             0x1000 | (round % 2 ? 0x20 : 0), false, ""}};
        if (!package.empty()) want.push_back({want[0].class_name, 15, "", 0, "", 0, false, ""});
        const int fields = int(random() % 6);
        for (int f = 0; f < fields; ++f) {
            const auto [visibility, base] = visibilities[random() % 4];
            uint16_t access = visibility;
            int32_t flags = base;
            // Modifiers are drawn independently, so a field may be both final and volatile, which
            // Java source does not allow; the flags are still expected bit by bit.
            for (const Modifier& m : field_modifiers)
                if (random() % 3 == 0) access |= m.access, flags |= m.flag;
            const ModelType type = RandomType(random, false);
            const std::string name = "f" + std::to_string(f);
            w.Field(access, name, type.descriptor);
            want.push_back({name, 16, "", 1, model_class, flags, true, type.text});
        }
        const int methods = int(random() % 6);
        for (int m = 0; m < methods; ++m) {
            const auto [visibility, base] = visibilities[random() % 4];
            uint16_t access = visibility;
            int32_t flags = base;
            for (const Modifier& mod : method_modifiers)
                if (random() % 4 == 0) access |= mod.access, flags |= mod.flag;
            // Even rounds make their first method a constructor: written as <init> returning void,
            // and expected under the class's simple name.
            const bool constructor = m == 0 && round % 2 == 0;
            const ModelType result =
                constructor ? ModelType{"V", "void"} : RandomType(random, true);
            std::string descriptor = "(", arguments;
            const int count = int(random() % 4);
            for (int a = 0; a < count; ++a) {
                const ModelType t = RandomType(random, false);
                descriptor += t.descriptor;
                // Arguments are named A, B, C by position: a descriptor starting "(I[J" gives "int
                // A,long[] B". Without arguments the signature is the result alone, with no \x01.
                arguments += (a ? "," : "") + t.text + " " + char('A' + a);
            }
            descriptor += ")" + result.descriptor;
            const std::string name = constructor ? "<init>" : "m" + std::to_string(m);
            w.Method(access, name, descriptor);
            std::string signature = result.text;
            if (!arguments.empty()) signature += "\x01" + arguments;
            // A method without a body, native or abstract, has type 2, any other 19. No member
            // here is synthetic, so m + 2 runs without gaps.
            want.push_back({constructor ? simple : name, (access & (kNative | kAbstract)) ? 2 : 19,
                            "", m + 2, model_class, flags, true, signature});
        }
        const std::string path = dir.Write(simple + ".class", w.Bytes());
        for (TagCall& t : want) t.file = path;
        // Leaves just this round's tags to compare, position by position.
        rec.tags.clear();
        ASSERT_EQ(LoadClassFile(path.c_str(), kModeTags), 0) << round;
        ASSERT_EQ(rec.tags.size(), want.size()) << round;
        for (size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(rec.tags[i], want[i]) << round << " " << i;
    }
}

}  // namespace
}  // namespace archscan
