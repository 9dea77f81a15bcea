// String-valued properties kept in the string space.
//
// A string property of a window object keeps only a 16-bit handle in its field of the
// object's property words; the text lives in a block of the engine's block heap (the string
// space), which moves blocks when it compacts or grows. So an address handed out here is used
// at once (pushed, copied) and never kept across another string-space allocation.
//
// Block layouts:
//   property string (SetPropertyBytes)     offset 0: i32 length n; 4: n bytes; 4 + n: one zero
//                                          byte, so the text also reads as a zero-terminated one
//   plain string (AssignStringHandle)      an lstr as it is: i32 length, then the bytes
//
// Handle 0 means "no string" and reads as the empty string, which is one shared constant that
// callers never write into. Setting "" keeps (or creates) a block of length 0; only a null
// string frees the block. A replacement keeps the handle when the block can be resized, so the
// property word changes only when a string is first created or freed. The window object owns
// its blocks; FreeObjectStringProperties frees them with the object.
//
// Template records (a form's stored control records) hold names-heap handles in the same
// fields instead; the shared handlers below read and write those through the form-template
// layer.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/lstr.h"
#include "desktop/frontend/desktop_namespace.h"

namespace engine { class Interpreter; }
namespace engine { struct WindowRecord; }

namespace desktop {

// The empty string that handle 0 reads as.
const lstr* EmptyLstr();

// The text of a plain or property string handle; empty for 0. Blocks of the string space are
// not aligned, so the length is read out of the block rather than handed out as an lstr.
std::string_view StringHandleText(int32_t handle);

// The string of a string-valued property of a window object (one of 25, 26, 28, 29, 30, 52,
// 86, 92, 93, 94, 162, 214, 216); empty when its field holds no handle. The text is followed by
// a zero byte in the block, so its data can be handed to window-text calls as it is.
std::string_view GetPropertyString(const WindowRecord* object, int32_t property);
// Stores the string (null frees it). 0, -2029 "Not enough memory", or the block heap's failure;
// on failure the property keeps its old string.
int32_t SetPropertyString(WindowRecord* object, int32_t property, const lstr* text);
// The same with a copy of at most 1024 bytes of the zero-terminated text.
int32_t SetPropertyStringZ(WindowRecord* object, int32_t property, const char* text);
// SetPropertyString on a property block (the 30-word block of a window object).
int32_t SetPropertyBytes(uint32_t* block, int32_t property, const char* bytes, int32_t length);

// Replaces the plain string of a handle variable (allocating a block when it is 0), or with
// null frees the block and sets the variable to 0. 0 or -2029.
int32_t AssignStringHandle(int32_t* handle, const lstr* text);

// Frees the blocks of all ten string fields of the object and clears the fields.
void FreeObjectStringProperties(WindowRecord* object);

// The shared string getter and setter of property n on the target of the access in progress:
// a window object's string (a failed set halts the macro with -2029), or a template record's
// text (a failed set returns -3002 without halting).
int PushStringProperty(Interpreter& in, int32_t property);
int StoreStringProperty(Interpreter& in, int32_t property);

// Installs the shared getter and setter on the rows whose value is nothing but a string: 25,
// 26, 86, 92, 93, 94 and 162. (Rows 28, 29, 30, 52, 214 and 216 do more on a set and are
// installed with their object families, which call the two functions above.)
void InstallStringPropertyHandlers();

}  // namespace desktop
