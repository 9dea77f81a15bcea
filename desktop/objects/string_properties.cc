#include "desktop/objects/string_properties.h"

#include <cstring>
#include <string_view>

#include "common/block_heap.h"
#include "common/error_codes.h"
#include "desktop/objects/property_access.h"
#include "desktop/objects/property_block.h"
#include "desktop/objects/property_table.h"
#include "engine/editing/window_record.h"
#include "engine/macro/core/eval_stack.h"
#include "engine/macro/core/interpreter.h"
#include "engine/macro/modules/form_template.h"

namespace desktop {

namespace {

const lstr kEmpty{0};

// The 16-bit field of a string property: the property table gives its word, mask and shift.
// Only string rows with a field are passed here; any other row reads 0 and takes no store.
bool HasStringField(int32_t property) {
    return IsValidPropertyNumber(property) && kPropertyTable[property].word >= 0;
}

int32_t ReadStringField(const uint32_t* block, int32_t property) {
    return HasStringField(property) ? int32_t(GetPropertyField(block, property) & 0xffff) : 0;
}

void WriteStringField(uint32_t* block, int32_t property, int32_t handle) {
    if (HasStringField(property)) SetPropertyField(block, property, uint32_t(handle) & 0xffff);
}

// The ten distinct string fields (214, 216 and 94 share those of 29, 162 and 52).
constexpr int32_t kStringFields[] = {25, 26, 28, 29, 30, 52, 86, 92, 93, 162};

// Writes length, bytes and the trailing zero into a property string block whose data is at
// `data` (the bytes are already in place when `bytes` is null).
void FillPropertyBlock(char* data, int32_t length) {
    std::memcpy(data, &length, sizeof length);
    data[4 + length] = '\0';
}

}  // namespace

const lstr* EmptyLstr() {
    return &kEmpty;
}

std::string_view StringHandleText(int32_t handle) {
    const char* data = handle != 0 ? GetBlockData(handle) : nullptr;
    if (data == nullptr) return {};
    int32_t length;
    std::memcpy(&length, data, sizeof length);
    return {data + sizeof length, size_t(length)};
}

std::string_view GetPropertyString(const WindowRecord* object, int32_t property) {
    return StringHandleText(ReadStringField(object->property_words, property));
}

int32_t SetPropertyBytes(uint32_t* block, int32_t property, const char* bytes, int32_t length) {
    int32_t handle = ReadStringField(block, property);
    if (bytes == nullptr) {
        FreeBlockHandle(handle);
        handle = 0;
    } else if (handle == 0) {
        handle = AllocBlock(bytes, length, 4, 1);
        // A handle must fit the 16-bit field; a larger one would name another block.
        if (handle >= 0x10000) {
            FreeBlockHandle(handle);
            handle = 0;
        }
        if (handle == 0) return kErrNotEnoughMemory;
        FillPropertyBlock(GetBlockData(handle), length);
    } else {
        const int rc = StoreBlockData(handle, bytes, length, 4, 1);
        if (rc != 0) return rc;
        FillPropertyBlock(GetBlockData(handle), length);
    }
    WriteStringField(block, property, handle);
    return 0;
}

int32_t SetPropertyString(WindowRecord* object, int32_t property, const lstr* text) {
    if (text == nullptr) return SetPropertyBytes(object->property_words, property, nullptr, 0);
    return SetPropertyBytes(object->property_words, property, text->text(), text->len);
}

int32_t SetPropertyStringZ(WindowRecord* object, int32_t property, const char* text) {
    LstrWork copy;
    CopyZToLstrBounded(copy, text, kLstrWorkSize);
    return SetPropertyString(object, property, copy);
}

int32_t AssignStringHandle(int32_t* handle, const lstr* text) {
    if (text == nullptr) {
        FreeBlockHandle(*handle);
        *handle = 0;
        return 0;
    }
    // The whole lstr, its length word included.
    const int32_t size = int32_t(sizeof(lstr)) + text->len;
    if (*handle == 0) {
        const int32_t fresh = AllocBlock(text, size, 0, 0);
        if (fresh == 0) return kErrNotEnoughMemory;
        *handle = fresh;
        return 0;
    }
    return StoreBlockData(*handle, text, size, 0, 0) == 0 ? 0 : kErrNotEnoughMemory;
}

void FreeObjectStringProperties(WindowRecord* object) {
    for (int32_t property : kStringFields) {
        SetPropertyBytes(object->property_words, property, nullptr, 0);
    }
}

int PushStringProperty(Interpreter& in, int32_t property) {
    const PropertyAccess& access = g_property_access;
    if (access.target_object == nullptr) {
        const std::string_view text = GetControlStringProp(
            in, reinterpret_cast<const uint8_t*>(access.target_block), property);
        return PushBytes(in.vm, text.data(), int32_t(text.size()));
    }
    const std::string_view text = StringHandleText(ReadStringField(access.target_block, property));
    return PushBytes(in.vm, text.data(), int32_t(text.size()));
}

int StoreStringProperty(Interpreter& in, int32_t property) {
    const PropertyAccess& access = g_property_access;
    const lstr* value = access.string_value != nullptr ? access.string_value : &kEmpty;
    if (access.target_object == nullptr) {
        return SetControlStringProp(in, reinterpret_cast<uint8_t*>(access.target_block),
                                    property, value->view());
    }
    // The value may itself lie in the string space (a property read and set back); the heap
    // copies from its own blocks safely.
    if (SetPropertyBytes(access.target_block, property, value->text(), value->len) != 0) {
        in.HaltMacroWithError(kErrNotEnoughMemory);
        return kErrNotEnoughMemory;
    }
    return 0;
}

namespace {

template <int32_t N>
int GetStringRow(Interpreter& in) {
    return PushStringProperty(in, N);
}

template <int32_t N>
int SetStringRow(Interpreter& in) {
    return StoreStringProperty(in, N);
}

template <int32_t N>
void InstallStringRow() {
    SetPropertyHandlers(N, GetStringRow<N>, SetStringRow<N>);
}

}  // namespace

void InstallStringPropertyHandlers() {
    InstallStringRow<kPropMacroString>();
    InstallStringRow<kPropFieldString>();
    InstallStringRow<kPropViewString>();
    InstallStringRow<kPropCommand>();
    InstallStringRow<kPropMessage>();
    InstallStringRow<kPropCategories>();
    InstallStringRow<kPropHelp>();
}

}  // namespace desktop
