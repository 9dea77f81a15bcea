// The p-code interpreter against Lua 5.4 on the same small programs, in one binary:
//   int_loop    10 million iterations of an add, a modulo and a compare-and-branch
//   string_build  a 1 MB string built from 8-byte pieces
//   hash        1 million hash-table inserts, then 1 million lookups
//   calls       1000 calls of a procedure that returns a constant (the core's call path),
//               found through the names table; static_calls: of a module-local procedure
//   buffer_lines  every line of a 20000-line buffer of words read into a string (get_line,
//               down) and searched for a word with pos (Lua: string.find, plain, over a
//               table of the same lines)
//   word_hash   the same lines read and cut into words at their spaces (pos from the word's
//               start, substr), each word counted in a hash table (Lua: string.find and
//               string.sub over the table of lines)
// Each program returns what it computed (the loop's sum, the string's length, the count of
// lines or of the last word), and the two sides of a case must return the same, else the case
// fails instead of giving a time (bench_check.h).
// Goal for every case: ours at most 1.2 times Lua's time (medians of 5 repetitions, pinned to
// one core). The two call cases show what a call and return cost.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <lua.hpp>
#include <string>
#include <utility>

#include "bench/bench_check.h"
#include "bench/interp/text_buffer.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/testing/null_macro_host.h"
#include "tools/nxtw/assembler.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

namespace {

// Both interpreters take their memory from the C heap of this one process. With the heap's
// default policy, a case that builds megabytes of text gives them back to the system at the end
// of every run and faults them in again in the next; on a shared virtual machine those page
// faults cost more than either interpreter's work and vary fivefold from run to run. The heap
// keeps what it has instead, for both sides alike.
const bool kHeapKept = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return true;
}();

constexpr const char* kIntLoop = R"(
proc main locals 2
    push_int 0
    store 16
    push_int 0
    store 17
top:
    push_var 17
    push_var 16
    add
    push_short 7
    mod
    store 17
    int_inc 16
    push_var 16
    push_int 10000000
    jlt top
    push_var 17
    return
endproc
)";

constexpr const char* kStringBuild = R"(
proc main locals 2
    push_str ""
    store 16
    push_int 0
    store 17
top:
    push_str "abcdefgh"
    append 16
    int_inc 17
    push_var 17
    push_int 131072
    jlt top
    push_var 16
    strlen 1
    return
endproc
)";

constexpr const char* kHash = R"(
proc main locals 3
    push_int 0
    store 17
    push_int 0
    store 18
insert:
    push_var 17
    hash_ref 16
    push_var 17
    assign 0
    int_inc 17
    push_var 17
    push_int 1000000
    jlt insert
    push_int 0
    store 17
look:
    push_var 18
    push_var 17
    hash_ref 16
    add
    store 18
    int_inc 17
    push_var 17
    push_int 1000000
    jlt look
    push_var 18
    return
endproc
)";

// Calls of a procedure found through the names table, or (static) of a module-local one.
std::string CallsListing(bool local) {
    std::string s = local ? "proc leaf static\n" : "proc leaf\n";
    s += " push_short 1\n return\nendproc\nproc main\n";
    for (int i = 0; i < 1000; ++i) s += " call 0 leaf\n drop\n";
    s += " push_short 0\n return\nendproc\n";
    return s;
}

using interp_bench::kSoughtWord;
using interp_bench::kTextLines;

// A listing with $LINES and $WORD replaced by the text's line count and sought word.
std::string ForTheText(std::string listing) {
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"$LINES", std::to_string(kTextLines)},
          {"$WORD", kSoughtWord}}) {
        for (size_t at; (at = listing.find(name)) != std::string::npos;) {
            listing.replace(at, name.size(), value);
        }
    }
    return listing;
}

// Every line of the buffer read into a string (get_line) and searched for a word (pos).
std::string BufferLinesListing() {
    return ForTheText(R"(
proc main locals 3
    top
    push_int 0
    store 17
    push_int 0
    store 18
line:
    get_line 16
    push_str "$WORD"
    push_var 16
    pos 2
    push_short 0
    jeq next
    int_inc 17
next:
    down 0
    int_inc 18
    push_var 18
    push_int $LINES
    jlt line
    push_var 17
    return
endproc
)");
}

// Every line of the buffer read and cut at its spaces (pos from the word's start, substr);
// each word's count in a hash table is set to 1 when its element is new (empty), else goes up
// by one.
std::string WordHashListing() {
    return ForTheText(R"(
proc main locals 6
    top
    push_int 0
    store 21
line:
    get_line 16
    push_short 1
    store 18
word:
    push_str " "
    push_var 16
    push_var 18
    pos 3
    store 19
    push_var 19
    push_short 0
    jne cut
    push_var 16
    strlen 1
    push_short 1
    add
    store 19
cut:
    push_var 16
    push_var 18
    push_var 19
    push_var 18
    sub
    substr 3
    store 20
    push_var 20
    hash_ref 17
    is_empty
    jump_false counted
    push_var 20
    hash_ref 17
    push_short 1
    assign 0
    jump advance
counted:
    push_var 20
    hash_ref 17
    push_var 20
    hash_ref 17
    push_short 1
    add
    assign 0
advance:
    push_var 19
    push_short 1
    add
    store 18
    push_var 18
    push_var 16
    strlen 1
    jle word
    down 0
    int_inc 21
    push_var 21
    push_int $LINES
    jlt line
    push_var 20
    hash_ref 17
    return
endproc
)");
}

// Sets the global `lines` of a Lua state to a table of the buffer's lines.
void SetLuaLines(lua_State* L) {
    const std::string& text = interp_bench::TextOfWords();
    lua_newtable(L);
    lua_Integer n = 0;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find('\n', at);
        lua_pushlstring(L, text.data() + at, end - at);
        lua_rawseti(L, -2, ++n);
        at = end + 1;
    }
    lua_setglobal(L, "lines");
}

// The value the program left in rc, as text: a number is written in decimal.
std::string ResultText(Interpreter& in) {
    const int32_t rc = Deref(in.vm, kRcCell);
    switch (Cell(in.vm, rc).type) {
        case kCellInt:
            return std::to_string(Cell(in.vm, rc).payload);
        case kCellString:
            return std::string(CellString(in.vm, rc)->view());
        default:
            return "<a value of type " + std::to_string(Cell(in.vm, rc).type) + ">";
    }
}

void RunLoaded(benchmark::State& state, const char* case_name, Interpreter& in,
               const std::string& listing) {
    Assembly assembly;
    AssemblyError error;
    if (!AssembleListing(listing, &assembly, &error)) {
        state.SkipWithError(("listing: " + error.message).c_str());
        return;
    }
    int32_t module = 0;
    if (LoadModuleBytes(in, assembly.file.data(), assembly.file.size(), "bench", &module) != 0) {
        state.SkipWithError("module did not load");
        return;
    }
    ModuleImage* image = in.ModuleData(module);
    const int32_t offset = assembly.procedures.at("main");
    for (auto _ : state) {
        if (in.EnterProcedure(0, offset, image, 1) == 0) in.RunMacroLoop(false);
        benchmark::DoNotOptimize(Cell(in.vm, kRcCell).payload);
    }
    if (in.vm->last_status < 0) {
        const std::string why = "the program halted with " + std::to_string(in.vm->last_status);
        state.SkipWithError(why.c_str());
        return;
    }
    bench_check::ExpectSameResult(state, case_name, ResultText(in));
}

void RunOurs(benchmark::State& state, const char* case_name, const std::string& listing) {
    ValueMemory vm;
    NameHeap heap;
    NamesTable names;
    InitValueMemory(&vm, kStackMaximum);
    CreateNameHeap(&heap, 20000, 1000);
    InitNamesTable(&names, &heap);
    // Says yes to the question before a large string is made.
    struct YesHost : NullMacroHost {
        bool AskYesNo(std::string_view, std::string_view) override { return true; }
    } host;
    Interpreter in(&host, &vm, &names);
    in.Init();
    RunLoaded(state, case_name, in, listing);
    DestroyNamesTable(&names);
    DestroyNameHeap(&heap);
    DestroyValueMemory(&vm);
}

void RunLua(benchmark::State& state, const char* case_name, const std::string& chunk,
            void (*setup)(lua_State*) = nullptr) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (setup != nullptr) setup(L);
    if (luaL_loadstring(L, chunk.c_str()) != LUA_OK) {
        state.SkipWithError(lua_tostring(L, -1));
        lua_close(L);
        return;
    }
    const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_pushnil(L);  // stack slot 1: the last run's result
    bool failed = false;
    for (auto _ : state) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        if (lua_pcall(L, 0, 1, 0) != LUA_OK) {
            state.SkipWithError(lua_tostring(L, -1));
            failed = true;
            break;
        }
        benchmark::DoNotOptimize(lua_tointeger(L, -1));
        lua_replace(L, 1);
    }
    if (!failed) {
        size_t length = 0;
        const char* text = luaL_tolstring(L, 1, &length);
        bench_check::ExpectSameResult(state, case_name, std::string(text, length));
    }
    lua_close(L);
}

void IntLoopOurs(benchmark::State& s) {
    RunOurs(s, "int_loop", kIntLoop);
}
void IntLoopLua(benchmark::State& s) {
    RunLua(s, "int_loop",
           "local i, s = 0, 0 while i < 10000000 do s = (s + i) % 7 i = i + 1 end return s");
}

void StringBuildOurs(benchmark::State& s) {
    RunOurs(s, "string_build", kStringBuild);
}
void StringBuildLua(benchmark::State& s) {
    RunLua(s, "string_build",
           "local t, n = {}, 0 while n < 131072 do n = n + 1 t[n] = 'abcdefgh' end "
           "return #table.concat(t)");
}

void HashOurs(benchmark::State& s) {
    RunOurs(s, "hash", kHash);
}
void HashLua(benchmark::State& s) {
    RunLua(s, "hash",
           "local h, i, s = {}, 0, 0 while i < 1000000 do h[tostring(i)] = i i = i + 1 end "
           "i = 0 while i < 1000000 do s = s + h[tostring(i)] i = i + 1 end return s");
}

void CallsOurs(benchmark::State& s) {
    RunOurs(s, "calls", CallsListing(false));
}
void StaticCallsOurs(benchmark::State& s) {
    RunOurs(s, "static_calls", CallsListing(true));
}
void CallsLua(benchmark::State& s, const char* case_name) {
    std::string chunk = "local function leaf() return 1 end ";
    for (int i = 0; i < 1000; ++i) chunk += "leaf() ";
    chunk += "return 0";
    RunLua(s, case_name, chunk);
}

void BufferLinesOurs(benchmark::State& s) {
    interp_bench::ShowTextBuffer();
    RunOurs(s, "buffer_lines", BufferLinesListing());
}
void BufferLinesLua(benchmark::State& s) {
    const std::string find = "string.find(lines[i], '" + std::string(kSoughtWord) + "', 1, true)";
    RunLua(s, "buffer_lines",
           "local n = 0 for i = 1, #lines do if " + find + " then n = n + 1 end end return n",
           SetLuaLines);
}

void WordHashOurs(benchmark::State& s) {
    interp_bench::ShowTextBuffer();
    RunOurs(s, "word_hash", WordHashListing());
}
void WordHashLua(benchmark::State& s) {
    RunLua(s, "word_hash",
           "local h, w = {}, nil for i = 1, #lines do local line = lines[i] local start = 1 "
           "while start <= #line do "
           "local space = string.find(line, ' ', start, true) or #line + 1 "
           "w = string.sub(line, start, space - 1) h[w] = (h[w] or 0) + 1 start = space + 1 "
           "end end return h[w]",
           SetLuaLines);
}

}  // namespace

BENCHMARK(IntLoopOurs)->Name("int_loop/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(IntLoopLua)->Name("int_loop/lua")->Unit(benchmark::kMillisecond);
BENCHMARK(StringBuildOurs)->Name("string_build/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(StringBuildLua)->Name("string_build/lua")->Unit(benchmark::kMillisecond);
BENCHMARK(HashOurs)->Name("hash/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(HashLua)->Name("hash/lua")->Unit(benchmark::kMillisecond);
BENCHMARK(CallsOurs)->Name("calls/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CallsLua, calls, "calls")->Name("calls/lua")->Unit(benchmark::kMicrosecond);
BENCHMARK(StaticCallsOurs)->Name("static_calls/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CallsLua, static_calls, "static_calls")
    ->Name("static_calls/lua")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BufferLinesOurs)->Name("buffer_lines/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BufferLinesLua)->Name("buffer_lines/lua")->Unit(benchmark::kMillisecond);
BENCHMARK(WordHashOurs)->Name("word_hash/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(WordHashLua)->Name("word_hash/lua")->Unit(benchmark::kMillisecond);
