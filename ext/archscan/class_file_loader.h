// The parser of one class: its image (ClassFileBuffer), its constant pool, the source file it
// was compiled from once that is known, and what the walk in progress learnt of the class.
//
// A loader is built with its mode, filled from a file (LoadFile) or an archive entry
// (SetData), walked twice by ProcessClass (class_walker.h) and dropped before the macro call
// returns. The pool and the source name made by the first walk serve the second.
#pragma once

#include <cstdint>
#include <string>

#include "ext/archscan/class_file_buffer.h"
#include "ext/archscan/constant_pool.h"

namespace archscan {

class ClassFileLoader : public ClassFileBuffer {
  public:
    explicit ClassFileLoader(uint8_t mode) : ClassFileBuffer(mode) {}

    // Reads magic and version at the cursor: 0; -4126 without 0xCAFEBABE; -4127 for a major
    // version below 45; or the read error.
    int ReadClassHeader();

    // Finds the Java source of the class between the two walks; `class_path` is the class
    // file's name, or an archive entry's path made absolute against the archive's folder.
    // A source name that names an existing .java (or .jav) file stays; else one of that file
    // name beside the class, else the class path with the extension java, else with jav, is
    // taken when it exists. 0, or -8 when memory runs out.
    int SetSourceFile(const std::string& class_path);

    // For tags of a class whose source is not known: the class path stands as the source.
    void TakeClassPathAsSource(const std::string& class_path) { source_name_ = class_path; }
    bool HasSource() const { return !source_name_.empty(); }
    const std::string& SourceName() const { return source_name_; }
    // Sets the source name once, from a SourceFile attribute's file name (made absolute
    // against the folder of the loader's name; the bare name when that fails).
    void TakeSourceFileAttribute(const std::string& file_name);

    ConstantPool pool;
    int32_t class_id = 0;  // the id the class's own Class entry received; 0 when none
    // Of the walk in progress: the class's qualified name (java.lang/String) and whether it is
    // an interface.
    std::string class_name;
    bool is_interface = false;

  private:
    std::string source_name_;  // empty until found
};

}  // namespace archscan
