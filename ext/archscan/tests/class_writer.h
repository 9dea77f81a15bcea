// A small writer of class files for the tests: a constant pool that hands out indexes (equal
// constants share one), the class's access, names, fields and methods (with code, a line table
// and local variables), and any attribute as raw bytes. What it writes is what a compiler
// writes for the same declarations, down to the byte, in the order given.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace class_test {

// Big-endian bytes appended to a string.
inline void PutU8(std::string& out, uint32_t v) {
    out += char(v & 0xff);
}
inline void PutU16(std::string& out, uint32_t v) {
    PutU8(out, v >> 8);
    PutU8(out, v);
}
inline void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v >> 16);
    PutU16(out, v);
}

struct LocalVariable {
    uint16_t start_pc;
    uint16_t length;
    std::string name;
    std::string descriptor;
    uint16_t slot;
};

struct Code {
    std::string bytes;                                 // the instructions
    std::vector<std::pair<uint16_t, uint16_t>> lines;  // (start_pc, line)
    std::vector<LocalVariable> locals;
};

class ClassWriter {
  public:
    // A class of major version 52 named `internal_name` (a/b/Outer$Inner), extending
    // `super_name` (empty: none), with its source file named when `source` is not empty.
    ClassWriter(std::string internal_name, uint16_t access = 0x0021,
                std::string super_name = "java/lang/Object", std::string source = "")
        : name_(std::move(internal_name)),
          super_(std::move(super_name)),
          source_(std::move(source)),
          access_(access) {}

    // ---- The constant pool (indexes from 1; a Long takes two) ----
    uint16_t Utf8(const std::string& text) { return Constant(1, Be16(text.size()) + text); }
    uint16_t Class(const std::string& name) { return Constant(7, Be16(Utf8(name))); }
    uint16_t String(const std::string& text) { return Constant(8, Be16(Utf8(text))); }
    uint16_t NameAndType(const std::string& name, const std::string& descriptor) {
        return Constant(12, Be16(Utf8(name)) + Be16(Utf8(descriptor)));
    }
    uint16_t Fieldref(const std::string& owner, const std::string& name, const std::string& d) {
        return Constant(9, Be16(Class(owner)) + Be16(NameAndType(name, d)));
    }
    uint16_t Methodref(const std::string& owner, const std::string& name, const std::string& d,
                       bool interface = false) {
        return Constant(interface ? 11 : 10, Be16(Class(owner)) + Be16(NameAndType(name, d)));
    }
    uint16_t Long(uint64_t value) {
        const uint16_t index =
            Constant(5, Be16(value >> 48) + Be16(value >> 32) + Be16(value >> 16) + Be16(value));
        pool_.emplace_back();  // the unusable slot after it
        return index;
    }
    // Any constant as its tag and operand bytes (never shared).
    uint16_t Raw(uint8_t tag, const std::string& operands) {
        pool_.push_back(char(tag) + operands);
        return uint16_t(pool_.size());
    }

    // ---- Declarations ----
    void Implement(const std::string& interface_name) { interfaces_.push_back(interface_name); }
    void Field(uint16_t access, const std::string& name, const std::string& descriptor) {
        std::string f;
        PutU16(f, access);
        PutU16(f, Utf8(name));
        PutU16(f, Utf8(descriptor));
        PutU16(f, 0);
        fields_.push_back(f);
    }
    // A method; with `code` a Code attribute (max_stack 4, max_locals 4) carrying its line
    // table and local variables when it has them.
    void Method(uint16_t access, const std::string& name, const std::string& descriptor,
                const Code* code = nullptr) {
        std::string m;
        PutU16(m, access);
        PutU16(m, Utf8(name));
        PutU16(m, Utf8(descriptor));
        if (!code) {
            PutU16(m, 0);
        } else {
            PutU16(m, 1);
            m += Attribute("Code", CodeBody(*code));
        }
        methods_.push_back(m);
    }
    // An attribute of the class itself, as its name and body.
    void ClassAttribute(const std::string& name, const std::string& body) {
        class_attributes_.push_back(Attribute(name, body));
    }
    std::string Attribute(const std::string& name, const std::string& body) {
        std::string a;
        PutU16(a, Utf8(name));
        PutU32(a, uint32_t(body.size()));
        return a + body;
    }

    std::string Bytes() {
        const uint16_t this_class = Class(name_);
        const uint16_t super_class = super_.empty() ? 0 : Class(super_);
        std::vector<uint16_t> interfaces;
        for (const std::string& i : interfaces_) interfaces.push_back(Class(i));
        std::vector<std::string> attributes = class_attributes_;
        if (!source_.empty()) attributes.push_back(Attribute("SourceFile", Be16(Utf8(source_))));
        std::string out;
        PutU32(out, 0xCAFEBABE);
        PutU16(out, 0);
        PutU16(out, 52);
        PutU16(out, uint32_t(pool_.size() + 1));
        for (const std::string& c : pool_) out += c;
        PutU16(out, access_);
        PutU16(out, this_class);
        PutU16(out, super_class);
        PutU16(out, uint32_t(interfaces.size()));
        for (uint16_t i : interfaces) PutU16(out, i);
        PutU16(out, uint32_t(fields_.size()));
        for (const std::string& f : fields_) out += f;
        PutU16(out, uint32_t(methods_.size()));
        for (const std::string& m : methods_) out += m;
        PutU16(out, uint32_t(attributes.size()));
        for (const std::string& a : attributes) out += a;
        return out;
    }

    static std::string Be16(uint32_t v) {
        std::string s;
        PutU16(s, v);
        return s;
    }

  private:
    uint16_t Constant(uint8_t tag, const std::string& operands) {
        const std::string entry = char(tag) + operands;
        auto found = shared_.find(entry);
        if (found != shared_.end()) return found->second;
        pool_.push_back(entry);  // an empty entry stands for the slot after a Long
        const uint16_t index = uint16_t(pool_.size());
        shared_[entry] = index;
        return index;
    }

    std::string CodeBody(const Code& code) {
        std::string body;
        PutU16(body, 4);
        PutU16(body, 4);
        PutU32(body, uint32_t(code.bytes.size()));
        body += code.bytes;
        PutU16(body, 0);  // no exception table
        std::vector<std::string> attributes;
        if (!code.lines.empty()) {
            std::string t;
            PutU16(t, uint32_t(code.lines.size()));
            for (auto [pc, line] : code.lines) {
                PutU16(t, pc);
                PutU16(t, line);
            }
            attributes.push_back(Attribute("LineNumberTable", t));
        }
        if (!code.locals.empty()) {
            std::string t;
            PutU16(t, uint32_t(code.locals.size()));
            for (const LocalVariable& v : code.locals) {
                PutU16(t, v.start_pc);
                PutU16(t, v.length);
                PutU16(t, Utf8(v.name));
                PutU16(t, Utf8(v.descriptor));
                PutU16(t, v.slot);
            }
            attributes.push_back(Attribute("LocalVariableTable", t));
        }
        PutU16(body, uint32_t(attributes.size()));
        for (const std::string& a : attributes) body += a;
        return body;
    }

    std::string name_, super_, source_;
    uint16_t access_;
    std::vector<std::string> interfaces_;
    std::vector<std::string> pool_;  // each entry: tag byte and operands ("" after a Long)
    std::map<std::string, uint16_t> shared_;
    std::vector<std::string> fields_, methods_, class_attributes_;
};

}  // namespace class_test
