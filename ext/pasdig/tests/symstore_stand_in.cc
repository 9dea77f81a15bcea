/*
 * Turns calls made through the binding table into text lines that a test can compare. Install
 * fills the table with the functions defined here and makes a fresh recorder. The functions are
 * bound as plain pointers with no argument for an owner, so they find the recorder through
 * g_symstore, and Install has to run before one of them is called. Context, local and tree
 * insertions answer with an id; the other functions answer 0.
 */
#include "symstore_stand_in.h"

#include <algorithm>
#include <initializer_list>
#include <string>

namespace pasdig_test {
namespace {

// Owned here and replaced by Install, so a reference from an earlier Install dangles after the
// next one.
SymstoreStandIn* g_symstore = nullptr;

// Joins the parts with single spaces. An empty part in the middle still gets its space, so
// {"context", "1", "X", "", "Unit1"} gives two spaces between X and Unit1, and expected lines must
// have both.
std::string Line(std::initializer_list<std::string> parts) {
    std::string line;
    for (const std::string& p : parts) line += (line.empty() ? "" : " ") + p;
    return line;
}
int InsertContext(int, NXPSZ name, NXPSZ type, NXPSZ, int start_line, int, int, int, int end_line,
                  int, NXPSZ cls, int flags, NXPSZ) {
    SymstoreStandIn& s = *g_symstore;
    // A non-zero context_answer leaves the counter alone. With contexts at 2, an answer of -5 is
    // returned as -5, and once it is set back to 0 the next id is 3.
    const int id = s.context_answer != 0 ? s.context_answer : ++s.contexts;
    s.calls.push_back(Line({"context", std::to_string(id), name, type, cls,
                            std::to_string(flags), std::to_string(start_line),
                            std::to_string(end_line)}));
    return id;
}
int EndContext(int id, int line, int) {
    g_symstore->calls.push_back(Line({"end", std::to_string(id), std::to_string(line)}));
    return 0;
}
int ClearContext() {
    g_symstore->calls.push_back("clear contexts");
    return 0;
}
int SetContextParents(int id, NXPSZ parents) {
    g_symstore->calls.push_back(Line({"context parents", std::to_string(id), parents}));
    return 0;
}
int InsertLocal(NXPSZ name, NXPSZ type, NXPSZ, int start_line, int, int, int, int, int,
                NXPSZ cls, int flags, NXPSZ sig) {
    SymstoreStandIn& s = *g_symstore;
    std::string signature = sig;
    // The 0x01 between result type and parameters becomes visible, so "Integer", 0x01, "a:Integer"
    // is recorded as "Integer|a:Integer".
    std::replace(signature.begin(), signature.end(), '\x01', '|');
    s.calls.push_back(Line({"local", std::to_string(++s.locals), name, type, cls,
                            std::to_string(flags), std::to_string(start_line), signature}));
    return s.locals;
}
int ClearLocals(int id) {
    g_symstore->calls.push_back("clear locals " + std::to_string(id));
    return 0;
}
int SetLocalParents(int id, NXPSZ parents) {
    g_symstore->calls.push_back(Line({"local parents", std::to_string(id), parents}));
    return 0;
}
int TreeInsert(int control, int index, int include_tab, int force_leaf, int tree_flags,
               NXPSZ name, NXPSZ type, NXPSZ, int line, NXPSZ cls, int, NXPSZ) {
    SymstoreStandIn& s = *g_symstore;
    s.calls.push_back(Line({"tree", std::to_string(control), std::to_string(index),
                            std::to_string(include_tab), std::to_string(force_leaf),
                            std::to_string(tree_flags), name, type, std::to_string(line), cls}));
    return ++s.nodes;
}
int ListInsert(int control, int include_tab, int indent, NXPSZ name, NXPSZ type, NXPSZ,
               int line, NXPSZ cls, int, NXPSZ) {
    g_symstore->calls.push_back(Line({"list", std::to_string(control),
                                      std::to_string(include_tab), std::to_string(indent), name,
                                      type, std::to_string(line), cls}));
    return 0;
}
int SetInheritance(NXPSZ cls, NXPSZ parents) {
    g_symstore->calls.push_back(Line({"inheritance", cls, parents}));
    return 0;
}

}  // namespace

// Entries not assigned here keep what the caller had put in them. Counters and context_answer
// start again at 0.
SymstoreStandIn& SymstoreStandIn::Install(dllglue::SymstoreEntries* entries) {
    delete g_symstore;
    g_symstore = new SymstoreStandIn;
    entries->tree_insert_tag = &TreeInsert;
    entries->list_insert_tag = &ListInsert;
    entries->set_inheritance = &SetInheritance;
    entries->insert_context = &InsertContext;
    entries->end_context = &EndContext;
    entries->clear_context = &ClearContext;
    entries->set_context_parents = &SetContextParents;
    entries->insert_local2 = &InsertLocal;
    entries->clear_locals = &ClearLocals;
    entries->set_local_parents = &SetLocalParents;
    return *g_symstore;
}

}  // namespace pasdig_test
