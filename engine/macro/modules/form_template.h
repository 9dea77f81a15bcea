// Form templates in the names table: an entry of kind form (object type in bits 11 to 15)
// whose data is an array of 120-byte control records, record 0 being the form itself. The first
// 16-bit word of a record is its object type (0: a free record); the other words are properties
// that the object model reads and writes by number through its property table. This layer owns
// the template side: registering a template (from a macro, another template or a compiled
// module file), the text properties kept in the names heap, the default event tables of forms
// and controls, the event tables a form takes with it, and the bitmaps of picture entries.
//
// Properties this layer relies on:
//   28                                       name (of the form in record 0, else the control)
//   25, 26, 28, 29, 30, 52, 86, 92, 93, 162  texts: a names-heap handle (0 = empty)
//   27, 76                                   event tables (names indexes)
//   57, 189                                  pictures (names indexes of picture entries)
//
// In a compiled module file a form (record type 27, run-length packed) unpacks to its records
// followed by a string area: record 0's property 28 holds the byte size of the record part
// (where the area starts) and the form's name is the first string of the area; every other text
// property, the event-table properties and the picture properties hold 0 or an area offset + 1.
// A string of the area is a varint length and its bytes.
//
// Where each property lies in the record is the object model's: it installs its property
// access (ControlPropertyAccess); until then no property can be read and templates hold only
// their object types.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/property_numbers.h"
#include "engine/macro/core/names_table.h"
#include "engine/storage/engine_namespace.h"

namespace engine {

class Interpreter;

inline constexpr int32_t kTextProperties[] = {
    kPropMacroString, kPropFieldString, kPropName,    kPropCaption, kPropFontFace,
    kPropText,        kPropViewString,  kPropCommand, kPropMessage, kPropHelp};
inline constexpr int32_t kPictureProperties[] = {kPropPicture, kPropCollapsedButton};
inline constexpr int32_t kFormGrowthRecords = 4;

// The object model's property access into a control record.
struct ControlPropertyAccess {
    uint32_t (*get)(const uint8_t* record, int32_t property) = nullptr;
    void (*set)(uint8_t* record, int32_t property, uint32_t value) = nullptr;
};

// The access every interpreter made afterwards starts with: the object model installs it once
// at start, before the engine's interpreter is made. Returns the one it replaces.
ControlPropertyAccess SetDefaultControlPropertyAccess(ControlPropertyAccess access);
ControlPropertyAccess DefaultControlPropertyAccess();

// What the interpreter keeps for templates: the property access and the bitmaps loaded for
// picture entries, by names index (grown to the index + 30, new entries null).
// The bitmaps belong to the picture layer, which is called to free those left at the end.
struct FormTemplates {
    FormTemplates() = default;
    FormTemplates(const FormTemplates&) = delete;
    FormTemplates& operator=(const FormTemplates&) = delete;
    ~FormTemplates();

    ControlPropertyAccess access = DefaultControlPropertyAccess();
    std::vector<void*> bitmaps;
};

// Built-in 293 (a count byte; no arguments used): save the current object as a template and
// push the result. The object model installs the body; until then the cell answers -3014
// "Illegal opcode", as an unwired cell does. Returns the body it replaces.
using SaveTemplateBuiltin = int (*)(Interpreter& in, int32_t argc);
SaveTemplateBuiltin SetSaveTemplateBuiltin(SaveTemplateBuiltin body);
void OpSaveFormTemplate(Interpreter& in);

// Installs the names-table hooks that reach into templates (controls by name, type and name,
// the release of a form's texts and of a picture's bitmap) and the one that makes a picture
// entry's data (picture_entries.h).
void InstallFormServices(Interpreter& in);

// Registers a template: `records` (a sub-allocator block the names table takes over) of `size`
// bytes. From a module file the block holds the records and the string area. Returns
// form index << 16, -3002 when memory runs out, -3000 for a damaged module-file form, or the
// paging error of an event table.
int32_t RegisterForm(Interpreter& in, uint8_t* records, int32_t size, bool from_module_file);

// The record a form or composite index names (record 0 for a plain form index) and the count
// of records; null for no form, a form that cannot be paged in, or a control number at or
// beyond the count.
uint8_t* GetFormControlRecord(Interpreter& in, int32_t index, int32_t* count);
// A free record (cleared), the first whose type word is 0, else the first of 4 new records;
// the form becomes memory-only. Null when the form cannot be paged in or memory runs out.
uint8_t* AddFormControlRecord(Interpreter& in, int32_t form);
// Copies `count` records, giving each text property of a copy its own heap copy.
void CopyFormRecords(Interpreter& in, uint8_t* destination, const uint8_t* source, int32_t count);
// Type word 0; every text property's handle freed and the property 0.
void ClearControlRecord(Interpreter& in, uint8_t* record);
void ClearFormRecords(Interpreter& in, int32_t form);

// Text properties: the text ("" for handle 0); store (a handle taken on first use; -3002 when
// none); store always into a new handle (length 0 stores 0); free.
std::string_view GetControlStringProp(Interpreter& in, const uint8_t* record, int32_t property);
int32_t SetControlStringProp(Interpreter& in, uint8_t* record, int32_t property,
                             std::string_view text);
int32_t SetControlPropBytes(Interpreter& in, uint8_t* record, int32_t property, const char* bytes,
                            int32_t length);
void FreeControlStringProp(Interpreter& in, uint8_t* record, int32_t property);

// The number of the first record whose name is exactly the bytes; -1 when none or no form.
int32_t FindControlByName(Interpreter& in, std::string_view name, int32_t form);

// Calls back for the event table named exactly like the form, then for every event table whose
// name starts with the form's name and '.', in index order. 0, the first non-zero result, or
// -33 when a table cannot be paged in.
int32_t ForEachFormEventTable(Interpreter& in, std::string_view form_name,
                              int32_t (*callback)(Interpreter& in, int32_t table, void* argument),
                              void* argument);

// Registers every form (record type 27) of a compiled module file. 0, -3000 for a damaged
// record, -8 when its block cannot be had, or RegisterForm's error.
int32_t RegisterModuleForms(Interpreter& in, const uint8_t* file, size_t size);
// What a form or picture that goes leaves behind: the form's text handles, the picture's bitmap.
void ReleaseFormTemplateData(Interpreter& in, int32_t index, uint32_t kind);

// Calls unmark for every picture that a picture property of some form's control names (stopping
// at the first form that cannot be paged in).
void ReportFormPictureUses(Interpreter& in, void (*unmark)(NamesTable* table, int32_t index));
// Sets the event-table property of the form or control named `name` ("form" or
// "form.control") to `table`, when the names table has one; the form becomes memory-only.
void BindFormEventTable(Interpreter& in, std::string_view name, int32_t table);
// Kind 45 of a module: the list at `list` of groups (a form's name, then the names of the
// controls the module uses, each group ended by 0xFFFF; a form-name length of 0xFFFF ends the
// list; strings are varint lengths and bytes). Every control that an existing form (type 2)
// lacks is posted as -3088. False when the list runs past the pool.
bool CheckFormControlRefs(Interpreter& in, std::string_view module, const uint8_t* list,
                          const uint8_t* end);

// Bitmaps of picture entries (only picture entries have one).
void SetPictureBitmap(Interpreter& in, int32_t picture, void* bitmap);
void* GetPictureBitmap(Interpreter& in, int32_t picture);

}  // namespace engine
