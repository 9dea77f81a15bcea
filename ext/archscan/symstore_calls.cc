/*
 * Forwards calls to the tag library through one process-wide binding. BindSymstore fills the
 * binding's cells, each wrapper picks its own cell at the moment of the call, and UnbindSymstore
 * ends the binding. Nothing is cached in between, so a function put into a cell through
 * BoundSymstore takes effect at the next call. A wrapper called before binding finds a null cell
 * and answers kErrInvalidFunctionPointer without calling out.
 */
#include "ext/archscan/symstore_calls.h"

#include "common/error_codes.h"

using namespace ::common;
using namespace ::platform;

namespace archscan {
namespace {

char* Text(const char* text) {
    // Only the type changes: a null text passes through as null, and nothing is copied, so the
    // caller's text must stay alive during the call.
    return const_cast<char*>(text);  // the tag library only reads its texts
}

// The bound tag library; lives from this library's start to its end.
dllglue::SymstoreBinding& Binding() {
    // Built at the first use, so it does not depend on the order in which other static objects are
    // set up.
    static dllglue::SymstoreBinding binding;
    return binding;
}

}  // namespace

// A reference into the binding itself: writing to it changes what the wrappers call.
SymstoreCalls& BoundSymstore() { return Binding().entries; }

void BindSymstore() {
    dllglue::BindSymstore(&Binding(), dllglue::SymstoreSearch::kBesideEditor);
}

void UnbindSymstore() { dllglue::UnbindSymstore(&Binding()); }

int InsertInstance(const char* name, const char* type, const char* class_name,
                   const char* arguments, const char* file_name, int line) {
    const dllglue::InsertInstanceFn fn = BoundSymstore().insert_instance;
    return fn ? fn(Text(name), Text(type), 0, Text(class_name), Text(arguments), Text(file_name),
                   line)
              : kErrInvalidFunctionPointer;
}

int MatchInstance(const char* name, const char* type, const char* class_name, bool case_sensitive) {
    const dllglue::MatchInstanceFn fn = BoundSymstore().match_instance;
    // The two null texts and the zeros are fixed here; a caller chooses only name, type, class and
    // case, the last passed as 1 or 0.
    return fn ? fn(Text(name), Text(type), 0, Text(class_name), nullptr, nullptr, 0,
                   case_sensitive ? 1 : 0)
              : kErrInvalidFunctionPointer;
}

int InsertReference(int refto_id, int refby_id, const char* ref_file, int ref_type,
                    const char* file_name, int line) {
    const dllglue::InsertReferenceFn fn = BoundSymstore().insert_reference;
    return fn ? fn(refto_id, refby_id, Text(ref_file), ref_type, Text(file_name), line)
              : kErrInvalidFunctionPointer;
}

int InsertSimpleTag(const char* name, int type_id, const char* file_name, int line,
                    const char* class_name, int tag_flags, const char* signature) {
    const dllglue::InsertSimpleFn fn = BoundSymstore().insert_simple;
    return fn ? fn(Text(name), type_id, Text(file_name), line, Text(class_name), tag_flags,
                   Text(signature))
              : kErrInvalidFunctionPointer;
}

int SetInheritance(const char* class_name, const char* parents) {
    const dllglue::SetParentsByNameFn fn = BoundSymstore().set_inheritance;
    return fn ? fn(Text(class_name), Text(parents)) : kErrInvalidFunctionPointer;
}

}  // namespace archscan
