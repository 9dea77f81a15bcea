// Registering extension-library functions by prototype: the record kept, the library entry
// created without loading, commands and procedures, info texts, and refused prototypes.
#include "engine/macro/modules/dll_registry.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "engine/macro/modules/dll_prototype.h"
#include "machine.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

TEST(DllPrototype, ParsesTypesBitsAndLibrary) {
    DllPrototype p;
    ASSERT_EQ(ParseDllPrototype("_command int mylib:fn(int a, NXHREFVAR b, NXPSZ c)", &p), 0);
    EXPECT_TRUE(p.command);
    EXPECT_EQ(p.return_type, kDllInt);
    EXPECT_EQ(p.library, "mylib.dll");
    EXPECT_EQ(p.function, "fn");
    EXPECT_EQ(p.count, 3);
    // The bit at the index of an NXHREFVAR parameter is clear: b has index 1, so 0xFFFF loses
    // 0x0002 and leaves 0xFFFD.
    EXPECT_EQ(p.argument_bits, 0xFFFD);
    // The record holds the argument bits low byte first (FD FF), the count 3, the return type 1,
    // then one type byte per parameter: 1 for int, 6 for NXHREFVAR, 3 for NXPSZ.
    EXPECT_EQ(p.Record(), std::string("\xFD\xFF\x03\x01\x01\x06\x03", 7));
    ASSERT_EQ(ParseDllPrototype("plain", &p), 0);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.return_type, kDllVoid);
    EXPECT_EQ(p.argument_bits, 0xFFFF);
    // Blanks around a type are skipped, and text after the closing parenthesis does not make the
    // parse fail.
    ASSERT_EQ(ParseDllPrototype("long f( NXPVOID , ) int x", &p), 0);
    EXPECT_EQ(p.count, 1);  // an empty parameter ends the list

    // Sixteen parameters are refused for their number: the comma after the last one adds none, as
    // the case above shows.
    std::string sixteen = "f(";
    for (int i = 0; i < 16; ++i) sixteen += "int,";
    EXPECT_EQ(ParseDllPrototype(sixteen + ")", &p), kErrNamedInvalidArgument);
    // A type must match as a whole word, so the leading "int" of "integer" is not enough; the next
    // case shows that letter case counts too.
    EXPECT_EQ(ParseDllPrototype("integer f", &p), kErrInvalidDllType);
    EXPECT_EQ(ParseDllPrototype("f(Int x)", &p), kErrInvalidDllType);
    EXPECT_EQ(ParseDllPrototype("int", &p), 0);  // the name "int"
    EXPECT_EQ(ParseDllPrototype("  ", &p), kErrNamedInvalidArgument);
}

TEST(DllRegistry, RegistersCommandsAndProceduresAgainstTheirLibrary) {
    Machine m;
    NamesTable* names = &m.memory.names;
    ASSERT_EQ(NXDLLEXPORT(m.in, "_command int mylib:my_func(NXPSZ s)", "does things", 5), 0);
    // The prototype says only mylib; the entry carries the added .dll suffix, and kNameNoCase lets
    // the upper-case spelling find it.
    const int32_t dll = FindNameBytes(names, "MYLIB.DLL", 9, kNameDll | kNameNoCase);
    ASSERT_GT(dll, 0);
    EXPECT_EQ(names->entries[dll].native, nullptr);  // not loaded
    const int32_t fn = FindNameBytes(names, "my_func", 7, kNameCallable);
    ASSERT_GT(fn, 0);
    const NameEntry& e = names->entries[fn];
    EXPECT_EQ(e.kind, kNameCommand | kNameDllFunction | kNameHasInfo);
    // The data of a function entry has two parts: one links to the library's entry, the other,
    // read below with EntryHigh16, locates the prototype record in the name heap.
    EXPECT_EQ(EntryLink16(e.data), dll);
    char info[64];
    // The call fills the buffer and returns the length before the string constructor reads from
    // info. Text and number come back joined by a comma.
    EXPECT_EQ(std::string(info, size_t(GetNameInfo(names, fn, info, 64))), "does things,5");
    EXPECT_EQ(NameHeapLstr(names->heap, EntryHigh16(e.data))->view(),
              std::string("\xFF\xFF\x01\x01\x03", 5));

    // Registered again as a procedure without info: same index, no info.
    ASSERT_EQ(NXDLLEXPORT(m.in, "mylib:my_func", nullptr, 0), 0);
    EXPECT_EQ(FindNameBytes(names, "my_func", 7, kNameCallable), fn);
    // The kind is replaced, not added to: kNameCommand and kNameHasInfo from the first
    // registration are gone.
    EXPECT_EQ(names->entries[fn].kind, kNameProcedure | kNameDllFunction);
    // Bound to an address: no library.
    int target = 0;
    // The address is only stored and compared here, so that of an int will do; no macro may call
    // inner.
    ASSERT_EQ(NXLIBEXPORT(m.in, "int inner()", nullptr, 0, &target), 0);
    const int32_t inner = FindNameBytes(names, "inner", 5, kNameCallable);
    EXPECT_EQ(EntryLink16(names->entries[inner].data), 0);
    EXPECT_EQ(names->entries[inner].native, &target);

    // Functions are removed by their library link: my_func links to dll and goes, while inner has
    // link 0 and stays.
    DeleteDllFunctions(names, dll);
    EXPECT_EQ(FindNameBytes(names, "my_func", 7, kNameCallable), 0);
    EXPECT_GT(FindNameBytes(names, "inner", 5, kNameCallable), 0);
}

TEST(DllRegistry, TheBuiltInHaltsOnABadPrototype) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
listing 1
proc reg params 1
    push_var 0
    register_dll_function 1
    push_var rc
    return
endproc
global rc
)"));
    EXPECT_EQ(m.Run("reg", {"int lib:ok(int)"}), 0);
    EXPECT_EQ(m.Run("reg", {"quad lib:bad(int)"}), kErrInvalidDllType);
    // back() on an empty vector is undefined, so a missing box has to end the test here.
    ASSERT_FALSE(m.host.boxes.empty());
    EXPECT_NE(m.host.boxes.back().text.find("DLLEXPORT: Invalid DLL type 'quad lib:bad(int)'"),
              std::string::npos)
        << m.host.boxes.back().text;
}

}  // namespace

namespace {

// Functions the engine registers with their addresses, standing in for a library's exports.
extern "C" int32_t AddThree(int32_t a, int32_t b, int32_t c) {
    return a + b + c;
}
extern "C" const char* Shout(const char* text) {
    // The caller gets only a pointer, so the characters must outlive the call; the next call
    // overwrites them.
    static std::string out;
    out = std::string(text) + "!";
    return out.c_str();
}
extern "C" const char* NoText() {
    return nullptr;
}
// An exported function receives only the arguments of its prototype, so SetVariable reaches the
// value memory through this pointer. A test must point it at its own machine before a macro calls
// the function.
ValueMemory* g_vm = nullptr;
extern "C" int32_t SetVariable(int32_t handle) {
    SetCellInt(g_vm, handle, 99);
    return 0;
}

TEST(DllCall, ArgumentsAndResultsFollowThePrototype) {
    Machine m;
    g_vm = &m.memory.vm;
    ASSERT_EQ(NXLIBEXPORT(m.in, "int add_three(int a, int b, int c)", nullptr, 0,
                          reinterpret_cast<void*>(&AddThree)),
              0);
    ASSERT_EQ(
        NXLIBEXPORT(m.in, "NXPSZ shout(NXPSZ t)", nullptr, 0, reinterpret_cast<void*>(&Shout)), 0);
    ASSERT_EQ(NXLIBEXPORT(m.in, "NXPSZ no_text()", nullptr, 0, reinterpret_cast<void*>(&NoText)),
              0);
    // The same function is registered under two prototypes, so set_ref and set_copy can differ
    // only through NXHREFVAR and NXHVAR.
    ASSERT_EQ(NXLIBEXPORT(m.in, "int set_ref(NXHREFVAR v)", nullptr, 0,
                          reinterpret_cast<void*>(&SetVariable)),
              0);
    ASSERT_EQ(NXLIBEXPORT(m.in, "int set_copy(NXHVAR v)", nullptr, 0,
                          reinterpret_cast<void*>(&SetVariable)),
              0);
    ASSERT_TRUE(m.Load(R"(
listing 1
extern add_three
extern shout
extern no_text
extern set_ref
extern set_copy
global value
proc sum
    push_short 1
    push_short 2
    push_str "3"
    push_short 100
    call 4 add_three
    return
endproc
proc too_few
    push_short 1
    call 1 add_three
    return
endproc
proc loud
    push_str "hey"
    call 1 shout
    return
endproc
proc nothing
    call 0 no_text
    return
endproc
proc by_reference
    push_short 1
    store value
    push_ref value
    call 1 set_ref
    drop
    push_var value
    return
endproc
proc by_value
    push_short 1
    store value
    push_ref value
    call 1 set_copy
    drop
    push_var value
    return
endproc
)"));
    // The text "3" is converted for the int parameter, giving 1 + 2 + 3 = 6.
    EXPECT_EQ(m.Run("sum"), 6);  // the fourth argument is ignored
    EXPECT_EQ(m.Run("too_few"), kErrNeedsMoreArguments);
    m.Run("loud");
    EXPECT_EQ(m.Text(kRcCell), "hey!");
    m.Run("nothing");
    // A null pointer returned as NXPSZ becomes empty text.
    EXPECT_EQ(m.Text(kRcCell), "");
    // With NXHREFVAR the function writes to the variable itself, so 99 replaces the 1 stored
    // before the call.
    EXPECT_EQ(m.Run("by_reference"), 99);
    // With NXHVAR the write does not reach value, which keeps its 1 although the macro passed it
    // with push_ref.
    EXPECT_EQ(m.Run("by_value"), 1);
}

}  // namespace
