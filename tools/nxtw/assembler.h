// nxtw's assembler: turns a p-code listing into a compiled module file, laid out exactly as
// the engine's module reader expects (engine/macro/modules/module_format.h): a name-pool record and
// one module-image record with header, code, symbol table and constant pool.
//
// THE LISTING FORMAT
//
// A listing is text, one statement per line. ";" starts a comment that runs to the end of the
// line (outside string literals). Blank lines are ignored. Words are separated by blanks or
// tabs. Numbers are decimal, optionally negative, or hexadecimal with "0x". Strings are in
// double quotes with the escapes \" \\ \n \t and \xHH.
//
// Module-level statements:
//   listing 1                   marks the text as a listing (the nxtw program requires it as
//                               the first statement; the library accepts it anywhere once)
//   resident                    the image is written as a resident module (record type 25)
//   entry defmain|definit|defload PROC
//                               an entry point of the module, at procedure PROC
//   const NAME "text"           a constant-pool string that operands can name
//   global NAME [= VALUE]       a global variable (symbol kind 36; 164 with an initial value)
//   static NAME [= VALUE]       a static variable of the module (symbol kind 39; 167 with one)
//   extern NAME [ARGS [BITS]]   a call to a procedure defined elsewhere (kind 35): the argument
//                               count the calls pass and the bits of uninitialised arguments
//   symbol NAME KIND W0 W4 W6   a raw symbol; each word a number, or name:TEXT (a name-pool
//                               offset) or const:TEXT (a constant-pool offset)
//   events NAME [parent PARENT|none] [SLOT TARGET]...
//                               an event table the module file carries (records 24 and 22):
//                               its parent (left as it is when not given) and the slots it
//                               binds to procedures, commands or (names with ':') prefix
//                               tables; the target "unbind" clears the slot
//
// Initial values (written to the name pool):
//   "text" or NUMBER            a string (a number is its decimal text)
//   empty                       the empty value
//   keep                        nothing: the variable keeps what it holds
//   ref SYMBOL                  a procedure's function pointer, or a reference to a global's or
//                               static's cell
//   array ( VALUE... )          an array from index 0; "at N" inside moves to index N
//   hash ( "KEY" VALUE... )     a hash table
//   force VALUE                 (first only) a global that exists already is set too
// Parentheses are words of their own: "array ( 1 2 )".
//
// Symbols are numbered from 3 in the order they are declared, procedures included. Names of
// symbols are written to the name pool in stored form ('_' becomes '-').
//
// Procedures:
//   proc NAME [params N] [optional M] [locals L] [copyin MASK] [static|command]
//     A procedure (symbol kind 34), a module-local procedure (40) or a command (38) with N
//     parameters of which the last M are optional, L locals and the copy-in mask.
//   default K                   the code after it pushes the default of argument K; with M
//                               optional parameters, blocks for K = N-M+1 .. N follow in order
//   body                        the procedure's own code starts (required after defaults)
//   LABEL:                      a branch target (labels are local to their procedure)
//   OPCODE OPERANDS...          an instruction: a mnemonic of the opcode table or a cell
//                               number; escapes to pages 2 and 3 are added as needed
//   .byte N...  .word N...  .long N...    raw bytes, 16-bit or 32-bit words
//   endproc                     ends the procedure
//
// Operands follow the cell's layout (engine/macro/core/opcode_table.h):
//   b, k  a number 0..255             w  a number 0..65535
//   h     a number -32768..32767      d  a 32-bit number
//   j     a label of the procedure    s  a symbol name or number
//   c     a const name or a string literal (added to the constant pool)
//   v     a number 0..1015 (argument 0-15, local 16 and up) or a global/static symbol name;
//         digits are always the number, also where a procedure is named by them ("0")
// Cells whose layout belongs to a subsystem not built yet ("*") take operands written with
// their size: b:N w:N h:N d:N j:LABEL s:NAME c:"text" v:NAME.
//
// Example:
//   proc twice params 2 optional 1
//   default 2
//       push_short 2
//   body
//       push_var 0
//       return
//   endproc
//
// Every error names the listing's line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct AssemblyError {
    int32_t line = 0;  // 1-based; 0 for errors of the whole listing
    std::string message;
};

struct Assembly {
    std::vector<uint8_t> file;                  // the compiled module file
    std::map<std::string, int32_t> procedures;  // code offsets of the procedures' heads
    std::map<std::string, int32_t> symbols;     // symbol numbers
    std::map<std::string, int32_t> labels;      // "proc.label" -> image offset
};

// Assembles a listing. True on success; otherwise the first error.
bool AssembleListing(std::string_view text, Assembly* out, AssemblyError* error);

// True when the text's first statement is "listing 1".
bool LooksLikeListing(std::string_view text);

// Where the module of a source goes, named as the engine looks for it: "x" appended to the
// source's extension ("m.e" gives "m.ex"), or ".ex" added when the file name has none.
std::string CompiledModulePath(std::string_view source);
