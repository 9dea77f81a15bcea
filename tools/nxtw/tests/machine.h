// A p-code machine for tests: an interpreter with a scripted host over its own value memory
// and names table, loading modules from inline listings and running their procedures.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/core/names_heap.h"
#include "engine/macro/core/names_table.h"
#include "engine/macro/modules/module_loader.h"
#include "engine/macro/testing/scripted_macro_host.h"
#include "tools/nxtw/assembler.h"

using namespace ::engine;
using namespace ::common;
using namespace ::platform;

// Memory of its own: value memory, names heap and names table, torn down with the machine.
struct MachineMemory {
    ValueMemory vm;
    NameHeap heap;
    NamesTable names;
    MachineMemory() {
        EXPECT_EQ(InitValueMemory(&vm, kStackMaximum), 0);
        EXPECT_EQ(CreateNameHeap(&heap, 20000, 1000), 0);
        EXPECT_EQ(InitNamesTable(&names, &heap), 0);
    }
    ~MachineMemory() {
        DestroyNamesTable(&names);  // frees the images of modules still loaded
        DestroyNameHeap(&heap);
        DestroyValueMemory(&vm);
    }
};

struct Machine {
    MachineMemory memory;
    ScriptedMacroHost host;
    Interpreter in{&host, &memory.vm, &memory.names};
    Assembly assembly;
    int32_t module = 0;

    Machine() { EXPECT_EQ(in.Init(), 0); }

    // Assembles and loads a listing as module `name`; its entry procedures are scheduled.
    ::testing::AssertionResult Load(std::string_view listing, std::string_view name = "m") {
        AssemblyError error;
        if (!AssembleListing(listing, &assembly, &error)) {
            return ::testing::AssertionFailure() << "line " << error.line << ": " << error.message;
        }
        const int32_t rc =
            LoadModuleBytes(in, assembly.file.data(), assembly.file.size(), name, &module);
        if (rc != 0) return ::testing::AssertionFailure() << "load: " << rc;
        return ::testing::AssertionSuccess();
    }

    using Arg = std::variant<int32_t, std::string>;

    // Runs a procedure of the last module from outside p-code (its result goes into rc) and
    // returns rc as an integer (or -99999 when rc holds no integer).
    int32_t Run(std::string_view proc, std::vector<Arg> args = {}, bool allow_reloads = false) {
        for (const Arg& a : args) {
            if (std::holds_alternative<int32_t>(a)) {
                PushInt(&memory.vm, std::get<int32_t>(a));
            } else {
                const std::string& t = std::get<std::string>(a);
                PushBytes(&memory.vm, t.data(), int32_t(t.size()));
            }
        }
        ModuleImage* image = in.ModuleData(module);
        if (!image) return -99999;
        const int32_t offset = assembly.procedures.at(std::string(proc));
        if (in.EnterProcedure(int32_t(args.size()), offset, image, 1) == 0) {
            in.RunMacroLoop(allow_reloads);
        }
        return Rc();
    }

    int32_t Rc() {
        const ValueCell& c = Cell(&memory.vm, kRcCell);
        return c.type == kCellInt ? c.payload : -99999;
    }

    // The text of a cell's value ("<error>" when it has none).
    std::string Text(int32_t cell) {
        LstrBuf<16> buffer;
        const lstr* text = nullptr;
        if (ValueToText(&memory.vm, cell, &text, &buffer) != 0) return "<error>";
        return std::string(text->view());
    }

    // The value of a global variable as text ("" when missing).
    std::string Global(std::string_view name) {
        std::string stored(name);
        for (char& c : stored) {
            if (c == '_') c = '-';
        }
        const int32_t index =
            FindNameBytes(&memory.names, stored.data(), int32_t(stored.size()), kNameGlobal);
        if (!index) return "";
        return Text(GlobalVariableCell(&memory.vm, &memory.names, index));
    }

    int32_t Label(const std::string& proc_dot_label) { return assembly.labels.at(proc_dot_label); }
};
