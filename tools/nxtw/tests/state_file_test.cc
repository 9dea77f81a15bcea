// The state file, the module cache and event tables: written by one machine, read by a fresh
// one as the editor does at start, with data paged in on first use.
#include "engine/macro/modules/state_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/error_codes.h"
#include "common/suballoc.h"
#include "common/tests/temp_dir.h"
#include "engine/macro/core/containers.h"
#include "engine/macro/modules/event_table.h"
#include "engine/macro/modules/module_cache.h"
#include "engine/macro/testing/module_cache_testing.h"
#include "engine/macro/modules/module_format.h"
#include "engine/macro/modules/state_or_pcode_file.h"
#include "machine.h"
#include "platform/os/os_fault.h"
#include "platform/os/testing/os_fault_testing.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

constexpr const char* kModule = R"(
listing 1
global counter = 41
global greeting = "hello"
global table = hash ( "a" 1 "b" array ( 1 at 9 "ten" ) )
global list = array ( "x" at 3 "y" )
global alias = ref counter
proc bump
    push_var counter
    push_short 1
    add
    store counter
    push_var counter
    return
endproc
proc key_a command
    push_short 7
    return
endproc
events "keys" parent none 65 key_a 128 key_a 66 "pfx:ctrl-x"
)";

uint32_t ModeOf(const std::string& path) {
    struct stat s;
    return ::stat(path.c_str(), &s) == 0 ? uint32_t(s.st_mode & 07777) : 0;
}

uint64_t Inode(const std::string& path) {
    struct stat s;
    return ::stat(path.c_str(), &s) == 0 ? uint64_t(s.st_ino) : 0;
}

int32_t Find(Machine& m, std::string_view name, uint32_t mask) {
    return FindNameBytes(&m.memory.names, name.data(), int32_t(name.size()), mask);
}

// A form entry of `bytes` bytes of control records, memory-only (as a new template is).
int32_t AddForm(Machine& m, std::string_view name, int32_t bytes, uint8_t fill) {
    auto* data = static_cast<uint8_t*>(PoolAlloc(bytes));
    std::memset(data, fill, size_t(bytes));
    data[0] = 2;
    NameEntry templ;
    templ.kind = kNameForm | 2u << kNameObjectTypeShift;
    templ.state = kEntryInMemory | kEntryMemoryOnly;
    templ.native = data;
    const int32_t index =
        AddNameEntryBytes(&m.memory.names, name.data(), int32_t(name.size()), templ, nullptr, -1);
    m.memory.names.entries[index].number2 = bytes;
    return index;
}

class StateFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(dir_.path().empty()); }
    std::string Path() const { return dir_.File("norvex.sta"); }

    TempDir dir_{"nx-state-"};
};

TEST_F(StateFile, WrittenAndReadBackKeepsIndexesGlobalsAndTables) {
    Machine a;
    ASSERT_TRUE(a.Load(kModule, "mod.ex"));
    EXPECT_EQ(a.Run("bump"), 42);
    const int32_t keys = Find(a, "keys", kNameEventTable);
    const int32_t prefix = Find(a, "pfx:ctrl-x", kNameEventTable);
    const int32_t key_a = Find(a, "key-a", kNameCommand);
    ASSERT_GT(keys, 0);
    ASSERT_GT(prefix, 0);  // named by the module's table, created empty
    EXPECT_EQ(NXEVENTTABINDEX(&a.memory.names, keys, keys, 65, false), key_a);
    EXPECT_EQ(NXEVENTTABINDEX(&a.memory.names, keys, keys, 66, false), prefix);
    // Characters 128 and above share slot 128.
    EXPECT_EQ(NXEVENTTABINDEX(&a.memory.names, keys, keys, EventCodeToSlot(0xE9), false), key_a);
    ASSERT_EQ(SetNameInfo(&a.memory.names, keys, "the keys", 8), 0);
    // A library's handle is valid only in the process that loaded it.
    NameEntry library;
    library.kind = kNameDll;
    library.native = &library;
    const int32_t dll = AddNameEntryBytes(&a.memory.names, "mylib", 5, library, nullptr, -1);
    ASSERT_GT(dll, 0);
    ASSERT_EQ(WriteStateFile(a.in, Path().c_str()), 0);
    a.memory.names.entries[dll].native = nullptr;

    Machine b;
    ASSERT_EQ(ReadStateFile(b.in, Path().c_str()), 0);
    EXPECT_EQ(Find(b, "keys", kNameEventTable), keys);
    EXPECT_EQ(Find(b, "key-a", kNameCommand), key_a);
    EXPECT_EQ(Find(b, "mylib", kNameDll), dll);
    EXPECT_EQ(b.memory.names.entries[dll].native, nullptr);
    char info[64];
    EXPECT_EQ(std::string(info, size_t(GetNameInfo(&b.memory.names, keys, info, 64))), "the keys");
    EXPECT_EQ(b.Global("counter"), "42");
    EXPECT_EQ(b.Global("greeting"), "hello");
    EXPECT_EQ(b.Global("alias"), "42");
    // The event table stays on disk until it is used.
    EXPECT_FALSE(b.memory.names.entries[keys].state & kEntryInMemory);
    EXPECT_EQ(NXEVENTTABINDEX(&b.memory.names, keys, keys, 65, false), key_a);
    EXPECT_EQ(NXEVENTTABINDEX(&b.memory.names, keys, keys, 128, false), key_a);
    // The module pages in when its code is called.
    b.assembly = a.assembly;
    b.module = FindModuleIndex(b.in, "mod.ex");
    ASSERT_GT(b.module, 0);
    EXPECT_EQ(b.Run("bump"), 43);
    // Containers kept their elements: the saved hash and array as the module built them.
    const int32_t list =
        GlobalVariableCell(&b.memory.vm, &b.memory.names, Find(b, "list", kNameGlobal));
    EXPECT_EQ(ArrayLengthOf(&b.memory.vm, list), 4);
    EXPECT_EQ(b.Text(GetArrayElement(&b.memory.vm, list, 3)), "y");
    const int32_t table =
        GlobalVariableCell(&b.memory.vm, &b.memory.names, Find(b, "table", kNameGlobal));
    const int32_t inner = Deref(&b.memory.vm, GetHashElement(&b.memory.vm, table, "b", 1));
    EXPECT_EQ(b.Text(GetArrayElement(&b.memory.vm, inner, 9)), "ten");
    EXPECT_EQ(b.Text(GetHashElement(&b.memory.vm, table, "a", 1)), "1");
    // A second state file is never read over the first, nor is one loaded as a module.
    EXPECT_EQ(ReadStateFile(b.in, Path().c_str()), kErrIncorrectVersion);
    int32_t module = 0;
    EXPECT_EQ(LoadModuleFile(b.in, Path().c_str(), &module), kErrIncorrectVersion);
}

TEST_F(StateFile, CacheKeepsOnlyWhatFitsUnderTheLimit) {
    Machine a;
    const int32_t forms[3] = {AddForm(a, "f1", 60000, 1), AddForm(a, "f2", 60000, 2),
                              AddForm(a, "f3", 60000, 3)};
    ASSERT_EQ(WriteStateFile(a.in, Path().c_str()), 0);

    Machine b;
    b.in.cache.limit = 100000;
    ASSERT_EQ(ReadStateFile(b.in, Path().c_str()), 0);
    for (int32_t f : forms) {
        ASSERT_EQ(LoadNameData(&b.memory.names, f), 0);
        const auto* data = static_cast<const uint8_t*>(b.memory.names.entries[f].native);
        EXPECT_EQ(data[59999], uint8_t(f == forms[0] ? 1 : f == forms[1] ? 2 : 3));
        EXPECT_EQ(CountedCacheBytes(b.in), 60000);
    }
    int resident = 0;
    for (int32_t f : forms) resident += (b.memory.names.entries[f].state & kEntryInMemory) != 0;
    EXPECT_EQ(resident, 1);
    // Memory-only data stays and is not counted.
    MakeNameDataResident(&b.memory.names, forms[2]);
    ASSERT_EQ(LoadNameData(&b.memory.names, forms[0]), 0);
    EXPECT_TRUE(b.memory.names.entries[forms[2]].state & kEntryInMemory);
    EXPECT_EQ(CountedCacheBytes(b.in), 60000);
    // Without a limit nothing goes.
    SetCacheLimit(b.in, -1);
    ASSERT_EQ(LoadNameData(&b.memory.names, forms[1]), 0);
    EXPECT_TRUE(b.memory.names.entries[forms[0]].state & kEntryInMemory);
    // A read that fails offers a retry; cancelling leaves the data on disk.
    EvictEntry(b.in, forms[1]);
    std::filesystem::resize_file(Path(), 100);
    EXPECT_EQ(LoadNameData(&b.memory.names, forms[1]), kErrReadingFile);
    EXPECT_EQ(b.host.boxes.size(), 1u);
    EXPECT_FALSE(b.memory.names.entries[forms[1]].state & kEntryInMemory);
}

TEST_F(StateFile, RewritingThePagingFileGoesThroughATemporaryFile) {
    Machine a;
    ASSERT_TRUE(a.Load(kModule, "mod.ex"));
    const int32_t form = AddForm(a, "dlg", 1200, 5);
    ASSERT_EQ(WriteStateFile(a.in, Path().c_str()), 0);

    Machine b;
    ASSERT_EQ(ReadStateFile(b.in, Path().c_str()), 0);
    const int32_t keys = Find(b, "keys", kNameEventTable);
    const int32_t key_a = Find(b, "key-a", kNameCommand);
    ASSERT_EQ(NXSETEVENTTABINDEX(&b.memory.names, keys, 67, uint32_t(key_a)), 0);
    EXPECT_TRUE(b.memory.names.entries[keys].state & kEntryMemoryOnly);
    EXPECT_EQ(NXSETEVENTTABINDEX(&b.memory.names, keys, 575, uint32_t(key_a)), kErrInvalidArgument);

    // A failing write leaves the old file whole and in use, and no temporary file behind.
    const uint64_t before = Inode(Path());
    OsSetWriteFaults({.fail_call = 1});
    EXPECT_EQ(WriteStateFile(b.in, Path().c_str()), kErrWritingFile);
    OsClearWriteFaults();
    EXPECT_EQ(Inode(Path()), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1);
    ASSERT_EQ(LoadNameData(&b.memory.names, form), 0);
    EvictEntry(b.in, form);

    // A good write replaces the file and paging goes on from the new one.
    ASSERT_EQ(WriteStateFile(b.in, Path().c_str()), 0);
    EXPECT_NE(Inode(Path()), before);
    EXPECT_FALSE(b.memory.names.entries[keys].state & kEntryMemoryOnly);
    EvictEntry(b.in, keys);
    EXPECT_EQ(NXEVENTTABINDEX(&b.memory.names, keys, keys, 67, false), key_a);
    ASSERT_EQ(LoadNameData(&b.memory.names, form), 0);
    EXPECT_EQ(static_cast<const uint8_t*>(b.memory.names.entries[form].native)[1199], 5);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A first state file gets the permissions of any new file; a rewritten one keeps those the
// user gave the old one.
TEST_F(StateFile, ANewFileTakesTheUmaskAndARewrittenOneKeepsItsPermissions) {
    Machine a;
    ASSERT_TRUE(a.Load(kModule, "mod.ex"));
    const mode_t saved_mask = ::umask(027);
    const int32_t first = WriteStateFile(a.in, Path().c_str());
    ::umask(saved_mask);
    ASSERT_EQ(first, 0);
    EXPECT_EQ(ModeOf(Path()), 0640u);

    ASSERT_EQ(::chmod(Path().c_str(), 0604), 0);
    ASSERT_EQ(WriteStateFile(a.in, Path().c_str()), 0);
    EXPECT_EQ(ModeOf(Path()), 0604u);
}

// The stamp is read from the first 12 bytes only: version, format, and the state word when the
// first record is one; anything that has no such head has no stamp.
TEST_F(StateFile, StampComesFromTheHeadOfTheFile) {
    int32_t version = -1;
    int32_t format = -1;
    const std::string head("\x05\x01\x03\x1c\0\0\0\0\x78\x56\x34\x12", 12);
    EXPECT_EQ(ReadStateFileStamp(dir_.Write("stamped", head + "rest").c_str(), &version, &format),
              0x12345678u);
    EXPECT_EQ(version, 0x105);
    EXPECT_EQ(format, 3);

    std::string other_record = head;
    other_record[3] = 0x1b;
    EXPECT_EQ(ReadStateFileStamp(dir_.Write("other", other_record).c_str(), &version, &format), 0u);
    EXPECT_EQ(version, 0x105);  // the head is still reported

    for (const std::string& path : {dir_.Write("short", head.substr(0, 11)), dir_.File("missing"),
                                    dir_.path()}) {
        version = format = -1;
        EXPECT_EQ(ReadStateFileStamp(path.c_str(), &version, &format), 0u) << path;
        EXPECT_EQ(version, -1) << path;
    }
}

// A state file that lost its tail at any record boundary, or one on-demand entry's record, is
// refused, read whole or paged (where the data records beyond the first pass are only counted).
TEST_F(StateFile, CutFilesAndMissingDataRecordsAreRefused) {
    Machine a;
    ASSERT_TRUE(a.Load(kModule, "mod.ex"));
    AddForm(a, "dlg", 300, 5);
    ASSERT_EQ(WriteStateFile(a.in, Path().c_str()), 0);
    std::string file;
    {
        std::ifstream in(Path(), std::ios::binary);
        file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Record {
        size_t at, size;
        uint8_t type;
    };
    std::vector<Record> records;
    for (size_t at = 0; at < file.size();) {
        ASSERT_LE(at + kRecordHeaderSize, file.size());
        const auto* header = reinterpret_cast<const uint8_t*>(file.data() + at);
        const size_t size = kRecordHeaderSize + GetU32(header + 4);
        records.push_back({at, size, header[3]});
        at += size;
    }
    const std::string damaged = dir_.File("damaged.sta");
    auto refused = [&](const std::string& bytes, int32_t limit) {
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
        Machine b;
        b.in.cache.limit = limit;
        return ReadStateFile(b.in, damaged.c_str()) == kErrIncorrectVersion;
    };
    int data_records = 0;
    for (const Record& r : records) {
        for (int32_t limit : {0, 1 << 20}) {
            EXPECT_TRUE(refused(file.substr(0, r.at), limit)) << "cut at " << r.at;
            if (r.type == kRecordModuleImage || r.type == kRecordResidentModuleImage ||
                r.type == kRecordEventTable || r.type == kRecordForm ||
                r.type == kRecordPicture) {
                std::string without = file;
                without.erase(r.at, r.size);
                EXPECT_TRUE(refused(without, limit)) << "without the record at " << r.at;
            }
        }
        data_records += r.type == kRecordEventTable || r.type == kRecordForm;
    }
    EXPECT_GE(data_records, 3);  // the two event tables and the form
    EXPECT_FALSE(refused(file, 1 << 20));
}

TEST_F(StateFile, RefusedWhileAReloadWaits) {
    Machine a;
    ASSERT_TRUE(a.Load(kModule, "mod.ex"));
    a.in.reload_queue.push_back({a.module, "mod.ex"});
    EXPECT_EQ(WriteStateFile(a.in, Path().c_str()), kErrWriteStateDuringRelink);
    a.in.reload_queue.clear();
}

TEST(EventTableBuiltins, BindLookUpIterateAndParent) {
    Machine m;
    ASSERT_TRUE(m.Load(R"(
listing 1
proc target command
    return
endproc
proc other command
    return
endproc
global slot
global binding
global where
events "base" 10 target 11 target 12 target
events "own" 11 other
proc bind params 3
    push_var 0
    push_var 1
    push_var 2
    set_event_binding 3
    push_var rc
    return
endproc
proc lookup params 3
    push_var 0
    push_var 1
    push_var 2
    event_binding 3
    return
endproc
proc next params 3
    push_var 0
    push_var 1
    push_var 2
    next_command_binding slot binding where
    push_var slot
    return
endproc
proc parent params 2
    push_var 0
    push_var 1
    event_table_parent 2
    return
endproc
global rc
)"));
    const int32_t base = Find(m, "base", kNameEventTable);
    const int32_t own = Find(m, "own", kNameEventTable);
    const int32_t target = Find(m, "target", kNameCommand);
    const int32_t other = Find(m, "other", kNameCommand);
    EXPECT_EQ(m.Run("lookup", {base, own, 11}), other);
    EXPECT_EQ(m.Run("lookup", {base, own, 10}), target);
    EXPECT_EQ(m.Run("lookup", {base, own, 13}), 0);
    // The next slot bound to target: 10, then 12 (11 is hidden by the own table's binding).
    const int32_t slot_cell =
        GlobalVariableCell(&m.memory.vm, &m.memory.names, Find(m, "slot", kNameGlobal));
    SetCellInt(&m.memory.vm, slot_cell, -1);
    EXPECT_EQ(m.Run("next", {base, own, target}), 10);
    EXPECT_EQ(m.Global("where"), std::to_string(base));
    EXPECT_EQ(m.Run("next", {base, own, target}), 12);
    EXPECT_EQ(m.Run("next", {base, own, target}), -1);
    EXPECT_EQ(m.Run("bind", {own, 200, target}), 0);
    EXPECT_EQ(m.Run("lookup", {base, own, 200}), target);
    EXPECT_EQ(m.Run("parent", {own, base}), base);
    EXPECT_EQ(GetSetEventTableParent(&m.memory.names, own, 0, false), base);
    EXPECT_EQ(m.Run("parent", {-own, -1}), base);
}

}  // namespace
