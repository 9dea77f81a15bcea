// The built-ins of the column headers of the current list box (set a column's width, style
// and state; set its caption; read them back). List boxes belong to the controls layer, which
// sits above the interpreter and installs the bodies when the program starts; until then each
// cell answers -3014 "Illegal opcode", as an unwired cell would. Each cell reads its argument
// count and hands it on.
#pragma once

#include <cstdint>

#include "engine/storage/engine_namespace.h"

namespace engine {

// The cells, by the names of the opcode table.
inline constexpr int32_t kOpSetColumnHeader = 513;
inline constexpr int32_t kOpSetColumnCaption = 514;
inline constexpr int32_t kOpQueryColumnHeader = 515;
inline constexpr int32_t kOpColumnCaption = 516;

class Interpreter;

struct ColumnHeaderBuiltins {
    int (*set_column)(Interpreter& in, int32_t argc) = nullptr;
    int (*set_caption)(Interpreter& in, int32_t argc) = nullptr;
    int (*query_column)(Interpreter& in, int32_t argc) = nullptr;
    int (*query_caption)(Interpreter& in, int32_t argc) = nullptr;
};

// Installs the bodies; returns the ones they replace.
ColumnHeaderBuiltins SetColumnHeaderBuiltins(ColumnHeaderBuiltins builtins);

void OpSetColumnHeader(Interpreter& in);         // count byte
void OpSetColumnHeaderCaption(Interpreter& in);  // count byte
void OpQueryColumnHeader(Interpreter& in);       // count byte
void OpColumnHeaderCaption(Interpreter& in);     // count byte

}  // namespace engine
