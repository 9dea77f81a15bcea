// Built-ins 513 to 516: the column headers of the current list box (set a column's width, style
// and state; set its caption; read them back). List boxes belong to the controls layer, which
// sits above the interpreter and installs the bodies when the program starts; until then each
// cell answers -3014 "Illegal opcode", as an unwired cell would. Each cell reads its argument
// count and hands it on.
#pragma once

#include <cstdint>

class Interpreter;

struct ColumnHeaderBuiltins {
    int (*set_column)(Interpreter& in, int32_t argc) = nullptr;          // 513
    int (*set_caption)(Interpreter& in, int32_t argc) = nullptr;         // 514
    int (*query_column)(Interpreter& in, int32_t argc) = nullptr;        // 515
    int (*query_caption)(Interpreter& in, int32_t argc) = nullptr;       // 516
};

// Installs the bodies; returns the ones they replace.
ColumnHeaderBuiltins SetColumnHeaderBuiltins(ColumnHeaderBuiltins builtins);

void OpSetColumnHeader(Interpreter& in);         // 513: count byte
void OpSetColumnHeaderCaption(Interpreter& in);  // 514: count byte
void OpQueryColumnHeader(Interpreter& in);       // 515: count byte
void OpColumnHeaderCaption(Interpreter& in);     // 516: count byte
