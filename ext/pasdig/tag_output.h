// TagOutput: where the declarations of a Pascal source go. One call of pasdig writes them to
// one place, chosen by its settings:
//   a search    the first declaration matching the searched description moves the cursor to
//               itself and becomes the answer; nothing is written anywhere;
//   0x40        the tag library's context list (module, class and enumeration contexts opened
//               and closed as the parser meets them), or its locals list for the locals calls;
//   0x4 / 0x10  items of a tree (the types the proctree mask lets through) or of a list;
//   database    TAG_INSERT_SIMPLE into the current tag database (a file name and no target);
//   lines       otherwise: " name(class:type)", or the start line with 0x1, inserted after the
//               cursor line of the target window (of the current one without a target).
// Class inheritance goes to the context or locals entry, or to the database's class list.
#pragma once

#include <cstdint>
#include <string>

#include "ext/dllglue/symstore_binding.h"
#include "ext/pasdig/context_stack.h"
#include "ext/pasdig/declaration.h"
#include "ext/pasdig/search_description.h"

namespace pasdig {

using dllglue::SymstoreEntries;

// Output flags.
inline constexpr uint32_t kOutputLineNumbers = 0x1;
inline constexpr uint32_t kOutputTree = 0x4;
inline constexpr uint32_t kOutputTreeFlag = 0x8;
inline constexpr uint32_t kOutputList = 0x10;
inline constexpr uint32_t kOutputContext = 0x40;

struct OutputSettings {
    int32_t target = 0;      // window (lines), tree index (tree), 0 (database)
    std::string file_name;   // the file the tags are for
    uint32_t output_flags = 0;
    int32_t control = 0;     // the tree or list control
    int32_t proctree_mask = -1;
    bool locals_output = false;
    bool search = false;
    SearchDescription wanted;  // in a search
};

class TagOutput : public DeclarationSink {
  public:
    explicit TagOutput(const SymstoreEntries* symstore) : symstore_(symstore) {}

    // New settings for a call: found, answer, last local id and last insertion cleared (the
    // context stack is cleared by ClearContexts).
    void Begin(OutputSettings settings);
    void ClearContexts() { contexts_.Clear(); }

    bool Found() const override { return found_; }
    const std::string& answer() const { return answer_; }
    int32_t last_insertion() const { return last_insertion_; }

    void EmitTag(const Declaration& d) override;
    void EndContext(SourcePosition at) override;
    void SetClassParents(std::string_view qualified_class, std::string_view parent) override;

  private:
    void ReportMatch(const Declaration& d, const std::string& class_type);
    void InsertContextOrLocal(const Declaration& d, std::string qualified);
    void InsertTreeItem(const Declaration& d, std::string qualified);
    void InsertListItem(const Declaration& d, std::string qualified);
    void InsertDatabaseTag(const Declaration& d, std::string qualified);
    void InsertLine(const Declaration& d, const std::string& class_type);

    const SymstoreEntries* symstore_;
    OutputSettings settings_;
    ContextStack contexts_;
    bool found_ = false;
    std::string answer_;
    int32_t last_local_id_ = 0;
    int32_t last_insertion_ = 0;
};

// The qualified class of a declaration: outer "/" class, or whichever of the two is given.
std::string QualifiedClass(std::string_view outer, std::string_view class_name);

}  // namespace pasdig
