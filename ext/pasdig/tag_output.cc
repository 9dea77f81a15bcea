/*
 * Routes each declaration the parser reports to one destination, picked from the settings of the
 * current call. Begin installs the settings, EmitTag chooses the destination for each declaration,
 * and EndContext and SetClassParents complete entries that EmitTag made earlier. They find those
 * entries through shared state: the stack of open context ids and the id of the last local. The
 * destinations in the tag library are reached through entry points that may be null, so each one
 * is tested before it is called.
 */
#include "ext/pasdig/tag_output.h"

#include <algorithm>
#include <utility>

#include "api/nxapi.h"
#include "common/property_numbers.h"
#include "common/tag_types.h"

using namespace ::common;
using namespace ::platform;

namespace pasdig {
namespace {

constexpr int kCurrentWindow = 0;

// Seek positions travel to the tag library as 32-bit ints.
int SeekInt(int64_t offset) {
    // Offsets beyond the int range stick to its nearest end; a plain cast could turn a large
    // offset into a negative one, which ReportMatch takes for a missing offset.
    return int(std::clamp<int64_t>(offset, INT32_MIN, INT32_MAX));
}

// A mutable copy for the NXPSZ parameters of the tag library.
std::string Text(std::string_view text) {
    // The copy also supplies the terminating zero, which a string_view need not have.
    return std::string(text);
}

const char* TypeName(int32_t type) {
    const char* name = BuiltinTypeName(type);
    // The callers build a std::string from this answer, and a null pointer there would be
    // undefined behaviour.
    return name != nullptr ? name : "";
}

// The proctree-mask bit of a tag type.
uint32_t TypeFilterBit(int32_t type) {
    return type >= 0 && type <= kBuiltinTagTypeCount
               ? kBuiltinTagTypes[size_t(type)].filter
               : kOtherTypeFilter;
}

}  // namespace

// Outer "Hdr" and class "TKid" give "Hdr/TKid"; with either one empty there is no slash, and with
// both empty the answer is empty.
std::string QualifiedClass(std::string_view outer, std::string_view class_name) {
    if (!outer.empty() && !class_name.empty()) {
        std::string text(outer);
        text += '/';
        text += class_name;
        return text;
    }
    return std::string(!outer.empty() ? outer : class_name);
}

void TagOutput::Begin(OutputSettings settings) {
    settings_ = std::move(settings);
    found_ = false;
    answer_.clear();
    last_local_id_ = 0;
    last_insertion_ = 0;
}

void TagOutput::EmitTag(const Declaration& d) {
    std::string qualified = QualifiedClass(d.outer_scope, d.class_name);
    if (settings_.search) {
        // The first match wins: later declarations would otherwise move the cursor again and
        // replace the answer.
        if (found_) return;
        const std::string class_type = ClassAndType(qualified, TypeName(d.type));
        if (settings_.wanted.Matches(d.name, class_type)) ReportMatch(d, class_type);
        return;
    }
    const uint32_t flags = settings_.output_flags;
    // The order of these tests settles combined flags: context goes before tree and tree before
    // list. Flags 0x14, for example, fill the tree and leave the list alone.
    if (flags & kOutputContext) {
        InsertContextOrLocal(d, std::move(qualified));
    } else if (flags & kOutputTree) {
        InsertTreeItem(d, std::move(qualified));
    } else if (flags & kOutputList) {
        InsertListItem(d, std::move(qualified));
    } else if (!settings_.file_name.empty() && settings_.target == 0) {
        InsertDatabaseTag(d, std::move(qualified));
    } else {
        InsertLine(d, ClassAndType(qualified, TypeName(d.type)));
    }
}

void TagOutput::ReportMatch(const Declaration& d, const std::string& class_type) {
    // A negative offset means that only the line is known, so the cursor goes to column 1 of that
    // line.
    if (d.start.offset >= 0) {
        NXGOTOROFFSET(kCurrentWindow, SeekInt(d.start.offset));
    } else {
        NXPROPSETI(kCurrentWindow, kPropRealLineNumber, d.start.line);
        NXPROPSETI(kCurrentWindow, kPropCursorColumn, 1);
    }
    answer_ = DescribeMatch(d.name, class_type, d.flags, d.signature);
    found_ = true;
}

void TagOutput::InsertContextOrLocal(const Declaration& d, std::string qualified) {
    std::string name = Text(d.name), type = TypeName(d.type), file = settings_.file_name;
    std::string signature = Text(d.signature);
    // A local is not pushed on the context stack; its id is kept so that a following
    // SetClassParents can name it.
    if (settings_.locals_output) {
        if (symstore_->insert_local2 == nullptr) return;
        last_local_id_ = symstore_->insert_local2(
            name.data(), type.data(), file.data(), d.start.line, SeekInt(d.start.offset),
            d.scope.line, SeekInt(d.scope.offset), d.end.line, SeekInt(d.end.offset),
            qualified.data(), int(d.flags), signature.data());
        return;
    }
    const int id = symstore_->insert_context == nullptr
                       ? 0
                       : symstore_->insert_context(
                             0, name.data(), type.data(), file.data(), d.start.line,
                             SeekInt(d.start.offset), d.scope.line, SeekInt(d.scope.offset),
                             d.end.line, SeekInt(d.end.offset), qualified.data(), int(d.flags),
                             signature.data());
    // An id of 0 is pushed too, when the insertion failed or its entry point is null. Each later
    // EndContext pops one entry, so leaving this one out would make it close the enclosing context
    // instead.
    if (d.opens_context) contexts_.Open(id);
}

void TagOutput::InsertTreeItem(const Declaration& d, std::string qualified) {
    if (settings_.target == 0 || settings_.control == 0) return;
    // The default mask of -1 has all 32 bits set and so lets through each type whose filter is not
    // 0.
    if ((uint32_t(settings_.proctree_mask) & TypeFilterBit(d.type)) == 0) return;
    if (symstore_->tree_insert_tag == nullptr) return;
    std::string name = Text(d.name), type = TypeName(d.type), file = settings_.file_name;
    std::string signature = Text(d.signature);
    const int tree_flags = (settings_.output_flags & kOutputTreeFlag) ? 1 : 0;
    const int node = symstore_->tree_insert_tag(
        settings_.control, settings_.target, 1, -1, tree_flags, name.data(), type.data(),
        file.data(), d.start.line, qualified.data(), int(d.flags), signature.data());
    // Without a node there is nothing to attach the line to, so no cell is allocated.
    if (node <= 0) return;
    // The node's user data: a value cell holding the start line, owned by the tree from here.
    const int cell = NXHVARALLOC(0);
    if (cell <= 0) return;
    NXHVARSETI(cell, d.start.line);
    // When the tree refuses the cell, ownership stays here and the cell must be freed.
    if (NXTREESETUSERINFO(settings_.control, node, cell) < 0) NXHVARFREE(cell);
}

void TagOutput::InsertListItem(const Declaration& d, std::string qualified) {
    constexpr int kIndentX = 60;
    if (settings_.target == 0 || settings_.control == 0) return;
    if (symstore_->list_insert_tag == nullptr) return;
    std::string name = Text(d.name), type = TypeName(d.type), file = settings_.file_name;
    std::string signature = Text(d.signature);
    symstore_->list_insert_tag(settings_.control, 1, kIndentX, name.data(), type.data(),
                               file.data(), d.start.line, qualified.data(), int(d.flags),
                               signature.data());
}

void TagOutput::InsertDatabaseTag(const Declaration& d, std::string qualified) {
    if (symstore_->insert_simple == nullptr) return;
    std::string name = Text(d.name), file = settings_.file_name, signature = Text(d.signature);
    // The database takes the type as a number, where the context, tree and list insertions take
    // its name.
    const int answer = symstore_->insert_simple(name.data(), d.type, file.data(), d.start.line,
                                                qualified.data(), int(d.flags),
                                                signature.data());
    // A later success does not wipe out an earlier nonzero answer: the answers -5, 0 leave -5.
    if (answer != 0) last_insertion_ = answer;
}

void TagOutput::InsertLine(const Declaration& d, const std::string& class_type) {
    std::string line;
    if (settings_.output_flags & kOutputLineNumbers) {
        // Line numbers need an explicit target window; the name form below falls back to the
        // current window.
        if (settings_.target == 0) return;
        line = std::to_string(d.start.line);
    } else {
        line = " " + Text(d.name) + "(" + class_type + ")";
    }
    NXINSERTLINE(settings_.target != 0 ? settings_.target : kCurrentWindow, line.c_str(),
                 int(line.size()));
}

void TagOutput::EndContext(SourcePosition at) {
    // An end without an open context is ignored, which also covers locals, since they open none.
    if (!(settings_.output_flags & kOutputContext) || contexts_.depth() == 0) return;
    const int32_t id = contexts_.Close();
    // An id of 0 marks a context that was never inserted: it is popped but not reported.
    if (id > 0 && symstore_->end_context != nullptr)
        symstore_->end_context(id, at.line, SeekInt(at.offset));
}

// Must follow the EmitTag of the class and come before its EndContext, because the locals and
// context branches attach the parent to the last local or to the top of the stack. Only the
// database branch looks at qualified_class.
void TagOutput::SetClassParents(std::string_view qualified_class, std::string_view parent) {
    if (settings_.search) return;
    std::string parents = Text(parent);
    if (settings_.locals_output) {
        if (symstore_->set_local_parents != nullptr)
            symstore_->set_local_parents(last_local_id_, parents.data());
    } else if (settings_.output_flags & kOutputContext) {
        const int32_t top = contexts_.Top();
        if (top > 0 && symstore_->set_context_parents != nullptr)
            symstore_->set_context_parents(top, parents.data());
    } else if (settings_.output_flags & (kOutputTree | kOutputList)) {
        // trees and lists show no inheritance
    } else if (symstore_->set_inheritance != nullptr) {
        std::string class_name = Text(qualified_class);
        symstore_->set_inheritance(class_name.data(), parents.data());
    }
}

}  // namespace pasdig
