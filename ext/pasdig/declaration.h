// What the Pascal parser reports for each declaration, and the interface through which it
// reports it (the tag output of pasdig, or a test's recorder).
#pragma once

#include <cstdint>
#include <string_view>

namespace pasdig {

// Tag types (the built-in numbers every tag database shares) that the parser gives.
enum PascalTagType : int32_t {
    kTagProc = 1,
    kTagProto = 2,
    kTagTypedef = 4,
    kTagGlobalVar = 5,
    kTagStruct = 6,
    kTagEnumConstant = 7,
    kTagEnum = 8,
    kTagClass = 9,
    kTagLabel = 11,
    kTagInterface = 12,
    kTagPackage = 15,
    kTagVar = 16,
    kTagLocalVar = 17,
    kTagConst = 18,
    kTagFunc = 19,
    kTagProperty = 20,
    kTagProgram = 21,
    kTagLibrary = 22,
    kTagParam = 23,
    kTagImport = 24,
    kTagProcProto = 36,
};

// Tag flags the parser sets.
inline constexpr uint32_t kFlagVirtual = 0x1;
inline constexpr uint32_t kFlagClassMethod = 0x2;
inline constexpr uint32_t kFlagProtected = 0x4;
inline constexpr uint32_t kFlagPrivate = 0x8;
inline constexpr uint32_t kFlagConstParam = 0x10;
inline constexpr uint32_t kFlagAbstract = 0x40;
inline constexpr uint32_t kFlagConstructor = 0x200;
inline constexpr uint32_t kFlagInsideScope = 0x1000;
inline constexpr uint32_t kFlagDestructor = 0x2000;
inline constexpr uint32_t kFlagExternal = 0x40000;

// A place in the source: the scanner's line number and an absolute byte offset.
struct SourcePosition {
    int32_t line = 0;
    int64_t offset = 0;
    bool operator==(const SourcePosition&) const = default;
};

// One declaration. The texts live only for the call that reports them.
struct Declaration {
    std::string_view name;
    int32_t type = 0;
    std::string_view class_name;   // "" when none; nested classes joined by ':'
    std::string_view outer_scope;  // the unit, program or library; "" when none
    uint32_t flags = 0;
    std::string_view signature;    // return type, then 0x01 and the arguments when there are any
    SourcePosition start, scope, end;
    bool opens_context = false;    // a later EndContext closes it
};

class DeclarationSink {
  public:
    virtual ~DeclarationSink() = default;
    virtual void EmitTag(const Declaration& declaration) = 0;
    // Closes the innermost context still open.
    virtual void EndContext(SourcePosition at) = 0;
    // `qualified_class` (outer "/" class) derives from `parent`.
    virtual void SetClassParents(std::string_view qualified_class, std::string_view parent) = 0;
    // In a search: the searched declaration has been reported, so parsing ends.
    virtual bool Found() const { return false; }
};

}  // namespace pasdig
