// A p-code machine for tests: an interpreter with a scripted host and the interim names,
// loading modules from inline listings and running their procedures from outside p-code.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/macro/interim_names.h"
#include "engine/macro/interpreter.h"
#include "engine/macro/module_loader.h"
#include "engine/macro/scripted_macro_host.h"
#include "tools/nxtw/assembler.h"

struct Machine {
    ScriptedMacroHost host;
    InterimNames names;
    Interpreter in{&host, &names};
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
    int32_t Run(std::string_view proc, std::vector<Arg> args = {}) {
        for (const Arg& a : args) {
            if (std::holds_alternative<int32_t>(a)) {
                in.values.PushInt(std::get<int32_t>(a));
            } else {
                in.values.PushText(std::get<std::string>(a));
            }
        }
        ModuleImage* image = names.ModuleData(module);
        if (!image) return -99999;
        const int32_t offset = assembly.procedures.at(std::string(proc));
        if (in.EnterProcedure(int32_t(args.size()), offset, image, 1) == 0) in.RunMacroLoop(false);
        return Rc();
    }

    int32_t Rc() {
        const interim::ValueCell& c = in.values.Cell(interim::kRcCell);
        return c.type == interim::kCellInt ? c.value : -99999;
    }

    // The value of a global variable as text ("" when missing).
    std::string Global(std::string_view name) {
        std::string stored(name);
        for (char& c : stored) {
            if (c == '_') c = '-';
        }
        const int32_t index = names.Find(stored, kNameGlobal);
        if (!index) return "";
        std::string text;
        in.values.ToText(names.GlobalCell(index), &text);
        return text;
    }

    int32_t Label(const std::string& proc_dot_label) { return assembly.labels.at(proc_dot_label); }
};
