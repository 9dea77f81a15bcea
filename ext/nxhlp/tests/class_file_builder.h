// Java class files made for tests: a constant pool of the entries given, then the access flags,
// the this-class and superclass indexes (numbers big-endian, as the format has them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace help_test {

class ClassFileBuilder {
  public:
    // Each adds one entry and returns its pool index (a long takes two).
    uint16_t Utf8(const std::string& text) {
        Put8(1);
        Put16(uint16_t(text.size()));
        pool_ += text;
        return Next(1);
    }
    uint16_t Class(uint16_t name) {
        Put8(7);
        Put16(name);
        return Next(1);
    }
    uint16_t Long(uint64_t value) {
        Put8(5);
        for (int i = 7; i >= 0; --i) Put8(uint8_t(value >> (8 * i)));
        return Next(2);
    }
    uint16_t MethodRef(uint16_t cls, uint16_t name_and_type) {
        Put8(10);
        Put16(cls);
        Put16(name_and_type);
        return Next(1);
    }
    // An entry of any tag with the given bytes after it.
    uint16_t Raw(uint8_t tag, const std::string& bytes, uint16_t slots = 1) {
        Put8(tag);
        pool_ += bytes;
        return Next(slots);
    }

    std::string Build(uint16_t this_class, uint16_t super_class) const {
        std::string out = "\xCA\xFE\xBA\xBE";
        out += std::string("\x00\x00\x00\x34", 4);  // version
        out += char(count_ >> 8);
        out += char(count_ & 0xFF);
        out += pool_;
        for (uint16_t v : {uint16_t(0x21), this_class, super_class}) {
            out += char(v >> 8);
            out += char(v & 0xFF);
        }
        out += std::string(8, '\0');  // no interfaces, fields, methods or attributes
        return out;
    }

  private:
    void Put8(uint8_t v) { pool_ += char(v); }
    void Put16(uint16_t v) {
        Put8(uint8_t(v >> 8));
        Put8(uint8_t(v));
    }
    uint16_t Next(uint16_t slots) {
        const uint16_t index = count_;
        count_ = uint16_t(count_ + slots);
        return index;
    }

    std::string pool_;
    uint16_t count_ = 1;  // slot 0 holds nothing
};

}  // namespace help_test
