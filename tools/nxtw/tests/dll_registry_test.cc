// Registering extension-library functions by prototype: the record kept, the library entry
// created without loading, commands and procedures, info texts, and refused prototypes.
#include "engine/macro/dll_registry.h"

#include <gtest/gtest.h>

#include "common/error_codes.h"
#include "engine/macro/dll_prototype.h"
#include "machine.h"

namespace {

TEST(DllPrototype, ParsesTypesBitsAndLibrary) {
    DllPrototype p;
    ASSERT_EQ(ParseDllPrototype("_command int mylib:fn(int a, NXHREFVAR b, NXPSZ c)", &p), 0);
    EXPECT_TRUE(p.command);
    EXPECT_EQ(p.return_type, kDllInt);
    EXPECT_EQ(p.library, "mylib.dll");
    EXPECT_EQ(p.function, "fn");
    EXPECT_EQ(p.count, 3);
    EXPECT_EQ(p.argument_bits, 0xFFFD);
    EXPECT_EQ(p.Record(), std::string("\xFD\xFF\x03\x01\x01\x06\x03", 7));
    ASSERT_EQ(ParseDllPrototype("plain", &p), 0);
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.return_type, kDllVoid);
    EXPECT_EQ(p.argument_bits, 0xFFFF);
    ASSERT_EQ(ParseDllPrototype("long f( NXPVOID , ) int x", &p), 0);
    EXPECT_EQ(p.count, 1);  // an empty parameter ends the list

    std::string sixteen = "f(";
    for (int i = 0; i < 16; ++i) sixteen += "int,";
    EXPECT_EQ(ParseDllPrototype(sixteen + ")", &p), kErrNamedInvalidArgument);
    EXPECT_EQ(ParseDllPrototype("integer f", &p), kErrInvalidDllType);
    EXPECT_EQ(ParseDllPrototype("f(Int x)", &p), kErrInvalidDllType);
    EXPECT_EQ(ParseDllPrototype("int", &p), 0);  // the name "int"
    EXPECT_EQ(ParseDllPrototype("  ", &p), kErrNamedInvalidArgument);
}

TEST(DllRegistry, RegistersCommandsAndProceduresAgainstTheirLibrary) {
    Machine m;
    NamesTable* names = &m.memory.names;
    ASSERT_EQ(NXDLLEXPORT(m.in, "_command int mylib:my_func(NXPSZ s)", "does things", 5), 0);
    const int32_t dll = FindNameBytes(names, "MYLIB.DLL", 9, kNameDll | kNameNoCase);
    ASSERT_GT(dll, 0);
    EXPECT_EQ(names->entries[dll].native, nullptr);  // not loaded
    const int32_t fn = FindNameBytes(names, "my_func", 7, kNameCallable);
    ASSERT_GT(fn, 0);
    const NameEntry& e = names->entries[fn];
    EXPECT_EQ(e.kind, kNameCommand | kNameDllFunction | kNameHasInfo);
    EXPECT_EQ(EntryLink16(e.data), dll);
    char info[64];
    EXPECT_EQ(std::string(info, size_t(GetNameInfo(names, fn, info, 64))), "does things,5");
    EXPECT_EQ(NameHeapLstr(names->heap, EntryHigh16(e.data))->view(),
              std::string("\xFF\xFF\x01\x01\x03", 5));

    // Registered again as a procedure without info: same index, no info.
    ASSERT_EQ(NXDLLEXPORT(m.in, "mylib:my_func", nullptr, 0), 0);
    EXPECT_EQ(FindNameBytes(names, "my_func", 7, kNameCallable), fn);
    EXPECT_EQ(names->entries[fn].kind, kNameProcedure | kNameDllFunction);
    // Bound to an address: no library.
    int target = 0;
    ASSERT_EQ(NXLIBEXPORT(m.in, "int inner()", nullptr, 0, &target), 0);
    const int32_t inner = FindNameBytes(names, "inner", 5, kNameCallable);
    EXPECT_EQ(EntryLink16(names->entries[inner].data), 0);
    EXPECT_EQ(names->entries[inner].native, &target);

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
    ASSERT_FALSE(m.host.boxes.empty());
    EXPECT_NE(m.host.boxes.back().text.find("DLLEXPORT: Invalid DLL type 'quad lib:bad(int)'"),
              std::string::npos)
        << m.host.boxes.back().text;
}

}  // namespace
